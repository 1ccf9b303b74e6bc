// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/FilmSound.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "container/MsdHeader.h"
#include "jobs/CompareClock.h"
#include "jobs/CompareSound.h"
#include "jobs/ParallelSound.h"
#include "jobs/SectionFormat.h"
#include "util/File.h"

namespace qv {
namespace {

// Sound kept for a film: at most this many samples (an hour at 22,050 Hz).
constexpr int64_t kMostSamples = int64_t{22050} * 3600;

// Multiplying before dividing keeps parts of a second: 250 ms at 8,000 Hz is 250 * 8000 / 1000 =
// 2,000 samples. A negative time gives a negative count, which Load needs for packets that lie
// before its stretch.
int64_t SamplesIn(int64_t ms, uint32_t rate) {
    return ms * rate / 1000;
}

// Reads no more than the header; a file that cannot be opened or has no readable header counts as
// no sound recording.
bool IsSoundRecording(const std::filesystem::path& path) {
    File file;
    MsdHeader header;
    return file.Open(path.string()) && ReadMsdHeader(file.Get(), header) && header.IsAudio();
}

}  // namespace

// The first 11 characters of an instant are the date and the space after it, as in "2007-05-01 ",
// so equal ones are cut from the second end.
std::string ClockSpanText(int64_t fromMs, int64_t toMs) {
    const std::string from = InstantText(fromMs);
    const std::string to = InstantText(toMs);
    // The date once when both ends share it.
    return from + " to " + (from.compare(0, 11, to, 0, 11) == 0 ? to.substr(11) : to);
}

bool FilmSound::Load(const std::string& path, int32_t codeValue, int jobs, int64_t from, int64_t to,
                     std::string& reason) {
    CompareSoundTrack track;
    if (!track.Open(path, reason)) {
        reason = path + ": " + reason;
        return false;
    }
    const ComparePlacement& placement = track.Placement();
    firstMs = placement.FirstMs();
    endMs = placement.EndMs();
    // Both spans are half-open: a recording that ends exactly at `from`, or starts exactly at
    // `to`, does not overlap.
    if (endMs <= from || firstMs >= to) {
        reason = path + " (captured " + ClockSpanText(firstMs, endMs) +
                 ") does not overlap the pictures (captured " + ClockSpanText(from, to) + ")";
        return false;
    }
    // The highest rate of the sections, as a WAV of the recording has it.
    rate = 0;
    // This first pass over the recording only learns the rate. The size of the buffer and the
    // place of each sample depend on it, so it must be settled before the second pass places
    // anything.
    const bool walked =
        DecodeRecordingAudioOn(path, codeValue, jobs, [&](const DecodedAudioSection& section) {
            if (!section.pcm.empty()) {
                rate = std::max(rate, section.sampleRate);
            }
        });
    if (!walked || rate == 0) {
        reason = path + (walked ? ": holds no sound" : ": cannot be read to its end");
        return false;
    }
    fromMs = from;
    // Ten seconds at 8,000 Hz make 80,000 samples, and the cap is 79,380,000. The lower bound of 0
    // below keeps a reversed stretch from turning into a huge unsigned size. The zeros filled in
    // are the silence that stays where no packet lands.
    const int64_t count = std::min(SamplesIn(to - from, rate), kMostSamples);
    samples.assign(static_cast<size_t>(std::max<int64_t>(count, 0)), 0);
    platform::WaveFormat format;
    format.samplesPerSec = rate;
    format.bitsPerSample = 16;
    std::vector<uint8_t> converted;
    const std::vector<ComparePlacement::Picture>& packets = placement.Pictures();
    DecodeRecordingAudioOn(path, codeValue, jobs, [&](const DecodedAudioSection& section) {
        // The binary search needs the placement's entries in rising order of packetIndex.
        const auto packet = std::lower_bound(packets.begin(), packets.end(), section.packetIndex,
                                             [](const ComparePlacement::Picture& p,
                                                uint32_t index) { return p.packetIndex < index; });
        if (packet == packets.end() || packet->packetIndex != section.packetIndex) {
            return;  // a packet the placement has no capture time for
        }
        const std::span<const uint8_t> bytes = SectionInFormat(section, format, converted);
        // Negative for a packet captured before the stretch: 100 ms early at 8,000 Hz gives -800,
        // so its first 800 samples fail the range test below and the 801st lands at 0.
        const int64_t at = SamplesIn(packet->clockMs - fromMs, rate);
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const int64_t place = at + static_cast<int64_t>(i / 2);
            if (place >= 0 && place < static_cast<int64_t>(samples.size())) {
                // Low byte first: 0x34 then 0x12 gives 0x1234. Where two sections cover the same
                // place, the one handled later stays.
                samples[static_cast<size_t>(place)] =
                    static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
            }
        }
    });
    return true;
}

// Needs a finished Load for rate and fromMs. A start before the stretch takes from its first
// sample; one past the end leaves nothing to take.
void FilmSound::Start(int64_t clockMs) {
    startMs = clockMs;
    taken = static_cast<size_t>(std::clamp<int64_t>(SamplesIn(clockMs - fromMs, rate), 0,
                                                    static_cast<int64_t>(samples.size())));
}

std::span<const int16_t> FilmSound::Until(int64_t filmMs) {
    // The end is worked out from the whole film time, not added up per call, so rounding does not
    // pile up. At 22,050 Hz with the film starting at fromMs, 33 ms ends at 727 and 66 ms at
    // 1,455, so the second part has 728 samples. An earlier time than before gives an empty part,
    // as the end cannot fall below `taken`.
    const int64_t end =
        std::clamp<int64_t>(SamplesIn(startMs + filmMs - fromMs, rate), static_cast<int64_t>(taken),
                            static_cast<int64_t>(samples.size()));
    // The span points into `samples` and holds only until the next Load replaces them.
    const std::span<const int16_t> part(samples.data() + taken, static_cast<size_t>(end) - taken);
    taken = static_cast<size_t>(end);
    return part;
}

std::string FilmSound::PlacementText(const std::string& name) const {
    // Meaningful after Start has set startMs. With the sound at 5,000 and the picture at 5,200 the
    // lead is -200, told as 200 ms before.
    const int64_t lead = firstMs - startMs;
    return "sound " + name + ": placed on the capture clock as the compare view places it; " +
           "its first packet at " + InstantText(firstMs) + ", the first picture at " +
           InstantText(startMs) + " (the sound starts " + std::to_string(lead >= 0 ? lead : -lead) +
           " ms " + (lead >= 0 ? "after" : "before") + " the first picture)";
}

std::vector<std::string> OverlappingSoundRecordings(const std::string& recording, int64_t fromMs,
                                                    int64_t toMs) {
    std::vector<std::string> found;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(recording).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(
             folder.empty() ? std::filesystem::path(".") : folder, error)) {
        const std::filesystem::path& path = entry.path();
        // The cheap test of the name comes first and the one that opens the file last. equivalent
        // compares the files themselves, so the recording is left out however its path is spelt.
        if (path.extension() != ".msd" || !entry.is_regular_file(error) ||
            std::filesystem::equivalent(path, recording, error) || !IsSoundRecording(path)) {
            continue;
        }
        CompareSoundTrack track;
        std::string reason;
        if (track.Open(path.string(), reason) && track.Placement().EndMs() > fromMs &&
            track.Placement().FirstMs() < toMs) {
            // A recording named without a folder gets its neighbours named the same way, without a
            // leading "./".
            found.push_back(folder.empty() ? path.filename().string() : path.string());
        }
    }
    // Directory order is unspecified; sorting makes the hints come in the same order each time.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace qv
