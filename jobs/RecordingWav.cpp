// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RecordingWav.h"
#include "audio/ScrambledSound.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "jobs/ParallelSound.h"
#include "jobs/PlayerCheck.h"
#include "jobs/RecordingFiles.h"
#include "jobs/SectionFormat.h"
#include "platform/WavFileWriter.h"
#include "util/AtomicFile.h"

namespace qv {
namespace {

// Writes the sound of a recording to one WAV file by decoding it twice. The first pass finds the
// rate and sample width the file needs and notes each section's time and length as a SoundPiece.
// StretchOf turns the wanted times into sample positions from these pieces, and the second pass
// converts each section and appends the part that lies between them. Positions are counted across
// sections in order, so both passes must see the same sections in the same order.
struct SoundPiece {
    uint32_t timeMs = 0;
    uint64_t samples = 0;  // at the file's rate
};

// The samples of the whole sound, back to back, that [startMs, endMs) of recorded time
// covers: a time falls in the first section whose sound lasts past it, as many samples
// after that section's first as the time lies after its packet's (none before it).
std::pair<uint64_t, uint64_t> StretchOf(const std::vector<SoundPiece>& pieces, uint32_t rate,
                                        uint32_t startMs, uint32_t endMs) {
    // At 11025 Hz, take pieces of 11025 samples at 0 ms and at 2000 ms. 2500 ms is sample 27562,
    // 5512 past the second piece's first (22050), so the result is 11025 + 5512 = 16537. 1500 ms
    // falls in the gap and gives 11025, the start of the second piece.
    const auto sampleAt = [&](uint32_t ms) {
        const int64_t wanted = int64_t{ms} * rate / 1000;
        uint64_t before = 0;
        for (const SoundPiece& piece : pieces) {
            const int64_t first = int64_t{piece.timeMs} * rate / 1000;
            if (first + static_cast<int64_t>(piece.samples) > wanted) {
                return before + static_cast<uint64_t>(std::max<int64_t>(wanted - first, 0));
            }
            before += piece.samples;
        }
        return before;
    };
    uint64_t total = 0;
    for (const SoundPiece& piece : pieces) {
        total += piece.samples;
    }
    const uint64_t from = sampleAt(startMs);
    // UINT32_MAX means no end and takes the full total, whatever the packet times say. Otherwise
    // the end is held at or above from, because the caller subtracts the two as unsigned numbers.
    return {from, endMs == UINT32_MAX ? total : std::max(from, sampleAt(endMs))};
}

}  // namespace

bool WriteRecordingWav(const std::string& recording, int32_t codeValue, int jobs,
                       const std::string& out, JobObserver& observer, std::string& note,
                       std::string& reason, uint32_t startMs, uint32_t endMs) {
    uint32_t rate = 0;
    uint32_t bits = 0;
    bool mixed = false;
    uint64_t sections = 0;
    std::vector<SoundPiece> pieces;
    ScrambleMeter scramble;
    if (!OpenSoundAsThePlayerDoes(recording, reason)) {
        return false;
    }
    if (!DecodeRecordingAudioOn(
            recording, codeValue, jobs, [&](const DecodedAudioSection& section) {
                ++sections;
                // A section without samples still counts towards the progress total, but has no
                // say in the format and leaves no piece.
                if (section.pcm.empty()) {
                    return;
                }
                scramble.Add(section);
                // The file's rate is not known until the pass ends, so lengths are kept at 44,100
                // Hz for now: 11025 samples at 11025 Hz become 44100.
                pieces.push_back({section.timeMs, section.pcm.size() / (section.bitsPerSample / 8) *
                                                      (44100 / section.sampleRate)});
                // rate is 0 until the first section with sound, which therefore cannot count as a
                // difference. Once set, mixed stays set.
                mixed |= rate != 0 && (rate != section.sampleRate || bits != section.bitsPerSample);
                rate = std::max(rate, section.sampleRate);
                bits = std::max(bits, section.bitsPerSample);
            })) {
        reason = recording + ": cannot be read to its end";
        return false;
    }
    platform::WaveFormat format;
    // A recording whose sections all came out empty still gets a valid format: 11025 Hz, 8 bits.
    format.samplesPerSec = rate != 0 ? rate : 11025;
    format.bitsPerSample = static_cast<uint16_t>(mixed ? 16 : (bits != 0 ? bits : 8));
    if (mixed) {
        note = "formats differ between sections: written as 16-bit at " + std::to_string(rate) +
               " Hz (8-bit samples widened, 11,025 Hz samples repeated)";
    }
    if (scramble.LooksScrambled()) {
        note += (note.empty() ? "" : "; ") + std::string(kScrambledSoundNote);
    }
    format.blockAlign = format.bitsPerSample / 8;
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    for (SoundPiece& piece : pieces) {
        // For a file at 22050 Hz the divisor is 2, so the 44100 noted for one second becomes
        // 22050.
        piece.samples /= 44100 / format.samplesPerSec;  // counted at 44,100 Hz above
    }
    // Named copies, not structured bindings: clang 14 does not let the lambda below take those.
    const std::pair<uint64_t, uint64_t> keep =
        StretchOf(pieces, format.samplesPerSec, startMs, endMs);
    const uint64_t keepFrom = keep.first;
    const uint64_t keepTo = keep.second;
    uint64_t position = 0;
    // "-" is standard output, whose reader cannot wait for the header's sizes.
    const bool streamed = out == "-";
    const auto failedWrite = [&](AtomicOutput& output) {
        if (streamed) {
            reason = std::string("standard output: ") + std::strerror(errno);
        } else {
            output.Failed(errno);
            reason = output.Reason();
        }
        return false;
    };
    AtomicOutput output;
    if (!streamed && !output.Create(out, RecordingFiles(recording))) {
        reason = output.Reason();
        return false;
    }
    platform::WavFileWriter writer;
    // Clears what the first decode may have left, so that a failure below is not explained by an
    // older error.
    errno = 0;
    if (streamed) {
        // The stream gets a descriptor of its own, so closing it leaves the process's standard
        // output open.
        const int descriptor = dup(STDOUT_FILENO);
        std::FILE* stream = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
        if (!writer.OpenStream(stream, format,
                               static_cast<uint32_t>((keepTo - keepFrom) * format.blockAlign))) {
            return failedWrite(output);
        }
    } else if (!writer.Open(output.TemporaryPath(), format)) {
        return failedWrite(output);
    }
    std::vector<uint8_t> converted;
    bool written = true;
    bool cancelled = false;
    uint64_t done = 0;
    CountScope counting(observer, "audio sections", sections);
    const bool decoded =
        DecodeRecordingAudioOn(recording, codeValue, jobs, [&](const DecodedAudioSection& section) {
            // The decoder runs to the end; a cancelled export only stops writing.
            cancelled = cancelled || observer.Cancelled();
            if (cancelled) {
                return;
            }
            counting.Count(++done);
            std::span<const uint8_t> samples = SectionInFormat(section, format, converted);
            const uint64_t count = samples.size() / format.blockAlign;
            // Cuts the kept range down to this section, relative to its start. With position 1000,
            // count 500 and a range of 1200 to 3000, from is 200 and to is 500. A section outside
            // the range gets equal values and nothing is appended.
            const uint64_t from = std::clamp(keepFrom, position, position + count) - position;
            const uint64_t to = std::clamp(keepTo, position, position + count) - position;
            position += count;
            samples = samples.subspan(from * format.blockAlign, (to - from) * format.blockAlign);
            // After one failed Append no further one is tried, though the decoder still runs on.
            written =
                written && (samples.empty() ||
                            writer.Append(samples.data(), static_cast<uint32_t>(samples.size())));
        });
    if (cancelled) {
        reason = kCancelledReason;
        return false;
    }
    // Closing comes before Commit, so that the temporary file is complete when it takes its final
    // name.
    if (!written || !writer.Close()) {
        return failedWrite(output);
    }
    // Tested before Commit as well: sound that stops early must not appear as a finished file.
    if (!decoded) {
        reason = recording + ": cannot be read to its end";
        return false;
    }
    if (!streamed && !output.Commit()) {
        reason = output.Reason();
        return false;
    }
    return true;
}

}  // namespace qv
