// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "jobs/RangePlan.h"

namespace qv {
namespace {

constexpr uint32_t kLeastRangePictures = 100;
// Enough ranges that workers which finish early find more to do.
constexpr uint32_t kRangesPerWorker = 4;
// Ranges a worker may start ahead of the one given out last: bounds what waits in memory.
constexpr size_t kRangesAheadPerWorker = 2;

// How the run that produced a range left it.
enum class RangeEnd { kHandedOver, kFinished, kFailed, kVisitorStopped, kNotStarted, kCancelled };

PictureRun::End RunEndOf(RangeEnd end) {
    switch (end) {
        case RangeEnd::kFailed:
            return PictureRun::End::kFailed;
        case RangeEnd::kVisitorStopped:
            return PictureRun::End::kVisitorStopped;
        case RangeEnd::kNotStarted:
            return PictureRun::End::kNotStarted;
        case RangeEnd::kCancelled:
            return PictureRun::End::kCancelled;
        case RangeEnd::kHandedOver:
        case RangeEnd::kFinished:
            break;
    }
    return PictureRun::End::kFinished;
}

RangeEnd RangeEndOf(PictureRun::End end) {
    switch (end) {
        case PictureRun::End::kFailed:
            return RangeEnd::kFailed;
        case PictureRun::End::kVisitorStopped:
            return RangeEnd::kVisitorStopped;
        case PictureRun::End::kNotStarted:
            return RangeEnd::kNotStarted;
        case PictureRun::End::kCancelled:
            return RangeEnd::kCancelled;
        case PictureRun::End::kFinished:
            break;
    }
    return RangeEnd::kFinished;
}

PictureResult NewResult(uint32_t packetIndex, const SourcePicture& picture, uint64_t ordinal) {
    PictureResult result;
    result.packetIndex = packetIndex;
    result.timeMs = static_cast<int32_t>(picture.timeMs);
    result.noPicture = picture.shown ? 0 : 1;
    result.outcome = picture.outcome;
    result.ordinal = ordinal;
    return result;
}

// About how many pictures a run from startMs to endMs presents, from the header.
uint32_t PicturesBetween(const MsdHeader& header, uint32_t startMs, uint32_t endMs) {
    const uint64_t duration = header.durationMs;
    if (duration == 0) {
        return header.videoPacketCount;
    }
    const uint64_t span =
        std::min<uint64_t>(endMs, duration) - std::min<uint64_t>(startMs, duration);
    return static_cast<uint32_t>(uint64_t{header.videoPacketCount} * span / duration);
}

// QUENVISTA_RANGE_PICTURES sets the least range size, so that tests can cut small
// recordings into many ranges.
uint32_t RangePicturesFor(uint32_t asked, uint32_t videoPackets, int workers) {
    if (const char* text = std::getenv("QUENVISTA_RANGE_PICTURES"); text != nullptr) {
        const long value = std::strtol(text, nullptr, 10);
        if (value > 0) {
            return static_cast<uint32_t>(value);
        }
    }
    if (asked > 0) {
        return asked;
    }
    return std::max(kLeastRangePictures,
                    videoPackets / (static_cast<uint32_t>(workers) * kRangesPerWorker));
}

}  // namespace

// The ranges and who produces them. Every field is guarded by mutex, but the plans,
// which do not change once the run begins.
struct ParallelRun::Shared {
    struct Range {
        PictureRange plan;
        bool taken = false;
        // Held by the producer while it computes a picture, and by whoever changes the
        // producer: a worker that loses its range writes nothing after the new producer.
        std::mutex computing;
        // Worker whose results count if kept; -1 before one took the range. Written
        // under both locks.
        int producer = -1;
        // The producer's decoder is known to be in the state of a single run.
        bool kept = false;
        // The worker that took the range reported how its run reached the first picture:
        // the state digest there, or none when it did not reach it.
        bool startKnown = false;
        std::optional<uint64_t> startDigest;
        bool complete = false;
        RangeEnd end = RangeEnd::kFinished;
        std::vector<PictureResult> results;
        // With acrossRanges: the first picture as the worker that handed over computed it.
        std::optional<PictureResult> handedOver;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Range> ranges;
    size_t nextToTake = 1;
    size_t emitted = 0;
    size_t aheadLimit = 1;
    // Set under mutex; read also without it.
    std::atomic<bool> over{false};

    uint32_t startMs = 0;
    uint32_t endMs = UINT32_MAX;
    const Compute* compute = nullptr;
    bool acrossRanges = false;
};

// One worker: runs the ranges it takes on its own source and carries its decoder on into
// the next range when the next range's own run cannot be kept.
class ParallelRun::Worker {
  public:
    Worker(Shared& shared, int id, PictureRun& run) : shared(shared), id(id), run(run) {}

    void Work(bool startWithFirstRange) {
        size_t range = 0;
        if (!startWithFirstRange && !Take(range)) {
            return;
        }
        do {
            RunFrom(range);
        } while (Take(range));
    }

  private:
    enum class Crossing { kHandedOver, kCarriedOn, kDropped };

    bool Take(size_t& range) {
        std::unique_lock lock(shared.mutex);
        for (;;) {
            while (shared.nextToTake < shared.ranges.size() &&
                   shared.ranges[shared.nextToTake].taken) {
                ++shared.nextToTake;
            }
            if (shared.over || shared.nextToTake >= shared.ranges.size()) {
                return false;
            }
            if (shared.nextToTake < shared.emitted + shared.aheadLimit) {
                break;
            }
            shared.changed.wait(lock);
        }
        range = shared.nextToTake++;
        Shared::Range& taken = shared.ranges[range];
        taken.taken = true;
        taken.producer = id;
        return true;
    }

    bool KeptOrDropped(const Shared::Range& range) const {
        return shared.over || range.producer != id || range.kept;
    }

    void Complete(Shared::Range& range, RangeEnd end, std::vector<PictureResult>& results) {
        range.results = std::move(results);
        results.clear();
        range.end = end;
        range.complete = true;
        if (end != RangeEnd::kHandedOver) {
            shared.over = true;
        }
        shared.changed.notify_all();
    }

    void PublishStart(size_t range, std::optional<uint64_t> digest) {
        std::lock_guard lock(shared.mutex);
        shared.ranges[range].startKnown = true;
        shared.ranges[range].startDigest = digest;
        shared.changed.notify_all();
    }

    // Computes the picture unless this worker no longer produces the range.
    bool ComputeIfStillMine(size_t range, const SourcePicture& picture, PictureResult& result,
                            bool& computed) {
        Shared::Range& mine = shared.ranges[range];
        std::lock_guard lock(mine.computing);
        if (shared.over || mine.producer != id) {
            return false;
        }
        const PictureContext context{id, runStart};
        runStart = false;
        computed = (*shared.compute)(context, picture, result);
        return true;
    }

    // At the first picture of range current + 1: waits until this worker's own range is
    // kept or dropped, then hands over to the next range's worker when it arrived in the
    // same state, and otherwise carries its decoder on into the next range.
    Crossing Cross(size_t current, std::optional<uint64_t> digest,
                   std::vector<PictureResult>& results, std::optional<PictureResult>& early) {
        std::unique_lock lock(shared.mutex);
        Shared::Range& mine = shared.ranges[current];
        shared.changed.wait(lock, [&] { return KeptOrDropped(mine); });
        if (shared.over || mine.producer != id) {
            return Crossing::kDropped;
        }
        Shared::Range& next = shared.ranges[current + 1];
        if (next.taken) {
            shared.changed.wait(lock, [&] { return shared.over || next.startKnown; });
            if (shared.over) {
                return Crossing::kDropped;
            }
        }
        const bool handOver = next.taken && digest && next.startDigest == digest;
        if (!handOver) {
            std::lock_guard computing(next.computing);
            next.taken = true;
            next.producer = id;
        }
        if (handOver && early) {
            next.handedOver = std::move(early);
            early.reset();
        }
        next.kept = true;
        Complete(mine, RangeEnd::kHandedOver, results);
        return handOver ? Crossing::kHandedOver : Crossing::kCarriedOn;
    }

    // The run ended inside range current: its results are final if they are kept.
    void Finish(size_t current, RangeEnd end, std::vector<PictureResult>& results) {
        std::unique_lock lock(shared.mutex);
        Shared::Range& mine = shared.ranges[current];
        shared.changed.wait(lock, [&] { return KeptOrDropped(mine); });
        if (!shared.over && mine.producer == id) {
            Complete(mine, end, results);
        }
    }

    void RunFrom(size_t range) {
        const uint32_t first = shared.ranges[range].plan.firstPacket;
        const size_t count = shared.ranges.size();
        size_t current = range;
        bool started = range == 0;
        bool dropped = false;
        runStart = true;
        std::optional<RangeEnd> stoppedFor;
        std::vector<PictureResult> results;
        const uint32_t startMs = range == 0 ? shared.startMs : shared.ranges[range].plan.startMs;
        const auto visit = [&](uint32_t packetIndex, const SourcePicture& picture) {
            if (!started) {
                // Packets before the start point, at its time, are decoded but not ours.
                if (packetIndex < first) {
                    return PictureRun::Next::kContinue;
                }
                started = true;
                const bool atFirst = packetIndex == first;
                PublishStart(range, atFirst ? std::optional(Digest()) : std::nullopt);
                if (!atFirst) {
                    dropped = true;
                    return PictureRun::Next::kDone;
                }
            }
            std::optional<PictureResult> early;
            while (current + 1 < count &&
                   packetIndex >= shared.ranges[current + 1].plan.firstPacket) {
                const bool atNext = packetIndex == shared.ranges[current + 1].plan.firstPacket;
                if (atNext && shared.acrossRanges && picture.timeMs <= shared.endMs) {
                    // Computed before the crossing, while the picture before is still this
                    // worker's last.
                    early = NewResult(packetIndex, picture,
                                      shared.ranges[current + 1].plan.picturesBefore);
                    bool computed = false;
                    if (!ComputeIfStillMine(current, picture, *early, computed)) {
                        dropped = true;
                        return PictureRun::Next::kDone;
                    }
                    if (!computed) {
                        stoppedFor = RangeEnd::kVisitorStopped;
                        return PictureRun::Next::kStop;
                    }
                }
                switch (Cross(current, atNext ? std::optional(Digest()) : std::nullopt, results,
                              early)) {
                    case Crossing::kHandedOver:
                        stoppedFor = RangeEnd::kHandedOver;
                        return PictureRun::Next::kDone;
                    case Crossing::kDropped:
                        dropped = true;
                        return PictureRun::Next::kDone;
                    case Crossing::kCarriedOn:
                        ++current;
                        break;
                }
            }
            if (picture.timeMs > shared.endMs) {
                stoppedFor = RangeEnd::kFinished;
                return PictureRun::Next::kDone;
            }
            if (early) {
                // Carried on into the range: the picture is computed already.
                results.push_back(std::move(*early));
                return PictureRun::Next::kContinue;
            }
            PictureResult result = NewResult(
                packetIndex, picture, shared.ranges[current].plan.picturesBefore + results.size());
            bool computed = false;
            if (!ComputeIfStillMine(current, picture, result, computed)) {
                dropped = true;
                return PictureRun::Next::kDone;
            }
            if (!computed) {
                stoppedFor = RangeEnd::kVisitorStopped;
                return PictureRun::Next::kStop;
            }
            results.push_back(std::move(result));
            return PictureRun::Next::kContinue;
        };
        const PictureRun::End end = run.RunQuietly(startMs, visit);
        if (!started) {
            PublishStart(range, std::nullopt);
            if (range > 0) {
                return;
            }
        }
        if (dropped || stoppedFor == RangeEnd::kHandedOver) {
            return;
        }
        Finish(current, stoppedFor.value_or(RangeEndOf(end)), results);
    }

    uint64_t Digest() const { return run.Source().DecodingStateDigest(); }

    Shared& shared;
    const int id;
    PictureRun& run;
    // The next picture computed is the first of a run of this worker.
    bool runStart = true;
};

ParallelRun::ParallelRun(std::string path, const SecurityCode& code, int workers,
                         JobObserver& observer, uint32_t rangePictures)
    : path(std::move(path)),
      code(code),
      workers(std::max(workers, 1)),
      observer(observer),
      rangePictures(rangePictures),
      first(std::make_unique<PictureRun>(this->path, code, observer)) {}

ParallelRun::~ParallelRun() = default;

bool ParallelRun::Open(std::string& reason) {
    return first->Open(reason);
}

PictureRun::End ParallelRun::Run(uint32_t startMs, uint32_t endMs, const Compute& compute,
                                 const Emit& emit) {
    if (workers == 1) {
        return first->Run(
            startMs, endMs,
            [&, ordinal = uint64_t{0}](uint32_t packetIndex, const SourcePicture& picture) mutable {
                PictureResult result = NewResult(packetIndex, picture, ordinal);
                const PictureContext context{0, ordinal++ == 0};
                return compute(context, picture, result) && emit(result);
            });
    }
    Shared shared;
    shared.startMs = startMs;
    shared.endMs = endMs;
    shared.compute = &compute;
    shared.acrossRanges = acrossRanges;
    shared.aheadLimit = kRangesAheadPerWorker * static_cast<size_t>(workers);
    const MsdHeader& header = first->Source().Header();
    for (const PictureRange& plan : PlanPictureRanges(
             path, header, startMs, endMs,
             RangePicturesFor(rangePictures, PicturesBetween(header, startMs, endMs), workers))) {
        shared.ranges.emplace_back().plan = plan;
    }
    shared.ranges[0].taken = true;
    shared.ranges[0].producer = 0;
    shared.ranges[0].kept = true;

    std::vector<std::thread> threads;
    threads.emplace_back([&] { Worker(shared, 0, *first).Work(true); });
    const int extra = static_cast<int>(std::min<size_t>(shared.ranges.size(), workers)) - 1;
    for (int id = 1; id <= extra; ++id) {
        threads.emplace_back([&, id] {
            PictureRun own(path, code, observer);
            std::string reason;
            if (own.Open(reason)) {
                Worker(shared, id, own).Work(false);
            }
        });
    }

    PictureRun::End end = PictureRun::End::kFinished;
    {
        CountScope counting(observer, "pictures", header.videoPacketCount);
        uint64_t presented = 0;
        for (size_t i = 0;; ++i) {
            std::vector<PictureResult> results;
            RangeEnd rangeEnd = RangeEnd::kFinished;
            {
                std::unique_lock lock(shared.mutex);
                shared.changed.wait(lock, [&] { return shared.ranges[i].complete; });
                results = std::move(shared.ranges[i].results);
                rangeEnd = shared.ranges[i].end;
                const std::optional<PictureResult>& handedOver = shared.ranges[i].handedOver;
                if (handedOver && !results.empty() && results[0].ordinal == handedOver->ordinal) {
                    results[0] = *handedOver;
                }
            }
            bool stopped = false;
            for (const PictureResult& result : results) {
                if (!emit(result)) {
                    stopped = true;
                    break;
                }
                counting.Count(++presented);
            }
            const bool last = stopped || rangeEnd != RangeEnd::kHandedOver;
            {
                std::lock_guard lock(shared.mutex);
                shared.emitted = i + 1;
                shared.over = shared.over || last;
            }
            shared.changed.notify_all();
            if (last) {
                end = stopped ? PictureRun::End::kVisitorStopped : RunEndOf(rangeEnd);
                break;
            }
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    first->ReportEnd(end, startMs);
    return end;
}

}  // namespace qv
