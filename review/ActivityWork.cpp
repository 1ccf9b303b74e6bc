// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ActivityWork.h"

#include <algorithm>

#include "container/ContentKey.h"
#include "engine/ActivityEstimate.h"
#include "jobs/ActivityRun.h"
#include "platform/ThreadPriority.h"
#include "platform/UsableCpus.h"
#include "review/ActivityCacheStore.h"

namespace qv {
namespace {

// Half the CPUs given to the process: the rest stay with playback and whatever else the
// machine does.
int MeasuringWorkers() {
    return std::max(1, platform::UsableCpus() / 2);
}

bool WithoutCode(const SecurityCode& code) {
    return code.codeValue == 0 && code.codeKeyY == 0 && code.codeKeyU == 0 && code.codeKeyV == 0;
}

}  // namespace

// A run that stops as soon as the work is cancelled, and says nothing.
class ActivityWork::Observer : public JobObserver {
  public:
    explicit Observer(const std::atomic<bool>& cancel) : cancel(cancel) {}
    bool Cancelled() const override { return cancel.load(std::memory_order_relaxed); }

  private:
    const std::atomic<bool>& cancel;
};

ActivityWork::ActivityWork(std::string cacheFolder, std::function<void(uint64_t)> ready)
    : cacheFolder(std::move(cacheFolder)), ready(std::move(ready)) {}

ActivityWork::~ActivityWork() {
    Cancel();
}

uint64_t ActivityWork::Start(const std::string& path, const MsdHeader& header,
                             const SecurityCode& code) {
    Cancel();
    cancel = false;
    started.emplace(path, header);
    const uint64_t from = ++generation;
    worker = std::thread([this, path, header, code, from] { Work(path, header, code, from); });
    return from;
}

uint64_t ActivityWork::Restart(const SecurityCode& code) {
    if (!started) {
        return 0;
    }
    const auto [path, header] = *started;
    return Start(path, header, code);
}

void ActivityWork::Cancel() {
    cancel = true;
    if (worker.joinable()) {
        worker.join();
    }
    started.reset();
}

bool ActivityWork::Take(uint64_t wanted, KnownActivity& known) {
    const std::lock_guard guard(lock);
    if (!left || leftGeneration != wanted || wanted != generation) {
        return false;
    }
    known = std::move(*left);
    left.reset();
    return true;
}

void ActivityWork::Leave(uint64_t from, std::vector<PictureActivity> pictures, bool measured) {
    {
        const std::lock_guard guard(lock);
        left = KnownActivity{std::move(pictures), measured};
        leftGeneration = from;
    }
    ready(from);
}

void ActivityWork::Work(const std::string& path, const MsdHeader& header, const SecurityCode& code,
                        uint64_t from) {
    // The threads of its run inherit the priority.
    platform::LowerThisThread(platform::ThreadPriority::kBackground);
    const std::vector<PictureActivity> estimate = EstimateActivity(path, header, &cancel);
    if (cancel) {
        return;
    }
    Leave(from, estimate, false);
    ActivityCacheStore cache(cacheFolder);
    std::string key, reason;
    const bool kept = WithoutCode(code) && ContentKeyOf(path, key, reason);
    std::vector<PictureActivity> pictures;
    if (kept && cache.Read(key, pictures, reason)) {
        AttachCaptureTimes(pictures, estimate);
        Leave(from, std::move(pictures), true);
        return;
    }
    Observer observer(cancel);
    if (MeasureActivity(path, code, MeasuringWorkers(), observer, pictures, reason) !=
        PictureRun::End::kFinished) {
        return;
    }
    const bool allShown = std::all_of(pictures.begin(), pictures.end(),
                                      [](const PictureActivity& picture) { return picture.shown; });
    // Pictures a protected recording or damage kept from the screen would be kept as
    // unchanged. Figures that cannot be kept only cost the measurement next time.
    if (kept && allShown) {
        cache.Write(key, pictures, reason);
    }
    Leave(from, std::move(pictures), true);
}

}  // namespace qv
