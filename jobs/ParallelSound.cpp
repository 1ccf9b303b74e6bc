// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/ParallelSound.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioDecoder.h"
#include "container/MsdHeader.h"
#include "jobs/SoundRangePlan.h"
#include "util/File.h"

namespace qv {
namespace {

constexpr uint32_t kLeastRangeSections = 16;
// Enough stretches that workers which finish early find more to do.
constexpr uint32_t kRangesPerWorker = 4;
// Stretches a worker may start ahead of the one given out: bounds the decoders at work.
constexpr size_t kRangesAheadPerWorker = 2;
// Sound a stretch holds before its turn comes; its worker waits beyond it, so memory
// grows with the workers, not with the recording.
constexpr size_t kBytesAhead = size_t{8} << 20;

// QUENVISTA_RANGE_SECTIONS sets the least stretch size, so that tests can cut small
// recordings into many stretches.
uint32_t RangeSectionsFor(uint32_t packets, int workers) {
    if (const char* text = std::getenv("QUENVISTA_RANGE_SECTIONS"); text != nullptr) {
        const long value = std::strtol(text, nullptr, 10);
        if (value > 0) {
            return static_cast<uint32_t>(value);
        }
    }
    return std::max(kLeastRangeSections,
                    packets / (static_cast<uint32_t>(workers) * kRangesPerWorker));
}

struct OwnedSection {
    DecodedAudioSection facts;
    std::vector<uint8_t> pcm;
};

// The sections of one stretch that its worker decoded and the calling thread has not
// given out yet.
struct RangeOutput {
    std::deque<OwnedSection> sections;
    size_t bytes = 0;
    bool done = false;
    bool read = true;
};

class SoundRun {
  public:
    SoundRun(const std::string& path, int32_t codeValue, std::vector<AudioStretch> plans,
             int workers)
        : path(path),
          codeValue(codeValue),
          plans(std::move(plans)),
          workers(std::min(this->plans.size(), static_cast<size_t>(workers))),
          aheadLimit(kRangesAheadPerWorker * static_cast<size_t>(workers)),
          outputs(this->plans.size()) {}

    bool Run(const AudioSectionVisit& each) {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < workers; ++i) {
            threads.emplace_back([this] { Work(); });
        }
        const bool read = GiveOut(each);
        {
            std::lock_guard lock(mutex);
            over = true;
        }
        changed.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
        return read;
    }

  private:
    // On a worker: takes stretches in order, no further ahead than aheadLimit.
    void Work() {
        for (;;) {
            size_t range = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return over || nextToTake >= plans.size() || nextToTake < head + aheadLimit;
                });
                if (over || nextToTake >= plans.size()) {
                    return;
                }
                range = nextToTake++;
            }
            Decode(range);
        }
    }

    void Decode(size_t range) {
        RangeOutput& output = outputs[range];
        const bool read = DecodeRecordingAudio(
            path, codeValue,
            [&](const DecodedAudioSection& section) {
                OwnedSection owned{section, {section.pcm.begin(), section.pcm.end()}};
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return over || output.bytes < kBytesAhead; });
                if (over) {
                    return;
                }
                output.bytes += owned.pcm.size();
                output.sections.push_back(std::move(owned));
                changed.notify_all();
            },
            plans[range]);
        std::lock_guard lock(mutex);
        output.done = true;
        output.read = read;
        changed.notify_all();
    }

    // On the calling thread: every stretch's sections in order, until one that cannot be
    // read to its end.
    bool GiveOut(const AudioSectionVisit& each) {
        uint8_t carried = AudioDecoder::kInitialCarriedSample;
        for (size_t range = 0; range < plans.size(); ++range) {
            RangeOutput& output = outputs[range];
            for (;;) {
                OwnedSection section;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return output.done || !output.sections.empty(); });
                    if (output.sections.empty()) {
                        if (!output.read) {
                            return false;
                        }
                        head = range + 1;
                        break;
                    }
                    section = std::move(output.sections.front());
                    output.sections.pop_front();
                    output.bytes -= section.pcm.size();
                }
                changed.notify_all();
                CarrySample(section.facts.carried, section.pcm, carried);
                section.facts.pcm = section.pcm;
                each(section.facts);
            }
            changed.notify_all();
        }
        return true;
    }

    const std::string path;
    const int32_t codeValue;
    const std::vector<AudioStretch> plans;
    const size_t workers;
    const size_t aheadLimit;
    std::mutex mutex;  // guards outputs' contents, nextToTake, head and over
    std::condition_variable changed;
    std::deque<RangeOutput> outputs;
    size_t nextToTake = 0;
    // The stretch being given out.
    size_t head = 0;
    bool over = false;
};

}  // namespace

bool DecodeRecordingAudioOn(const std::string& path, int32_t codeValue, int workers,
                            const AudioSectionVisit& each) {
    File file;
    MsdHeader header;
    if (workers <= 1 || !file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        return DecodeRecordingAudio(path, codeValue, each);
    }
    std::vector<AudioStretch> plans =
        PlanSoundRanges(path, header, RangeSectionsFor(header.packetCount, workers));
    if (plans.size() == 1) {
        return DecodeRecordingAudio(path, codeValue, each);
    }
    return SoundRun(path, codeValue, std::move(plans), workers).Run(each);
}

}  // namespace qv
