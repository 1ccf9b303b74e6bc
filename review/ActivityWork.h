// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "container/MsdHeader.h"
#include "engine/Activity.h"
#include "video/SecurityCode.h"

namespace qv {

// A recording's activity as far as it is known: the estimate until the measurement is in.
struct KnownActivity {
    std::vector<PictureActivity> pictures;
    bool measured = false;
};

// Works out the activity of the recording opened last on a thread of its own, at a low
// priority and on half the cores, so that playback keeps its pace:
// first the estimate, then the figures the cache keeps for the recording's content or,
// without them, the measurement, which is then kept there. The cache only ever holds
// figures measured without a code and is not used under one: what a protected recording
// shows is nobody's to see without its code, and neither the code nor anything derived
// from it is written. A new start or the owner's end cancels the work before.
class ActivityWork {
  public:
    // ready(generation) is called on the worker thread whenever it has left something new.
    ActivityWork(std::string cacheFolder, std::function<void(uint64_t)> ready);
    ~ActivityWork();
    ActivityWork(const ActivityWork&) = delete;
    ActivityWork& operator=(const ActivityWork&) = delete;

    // Returns the generation of the new work. UI thread only, as Cancel.
    uint64_t Start(const std::string& path, const MsdHeader& header, const SecurityCode& code);
    // The recording of the last start again, under another code; 0 when there is none.
    uint64_t Restart(const SecurityCode& code);
    // Stops the work under way, waits for its thread and forgets the recording.
    void Cancel();
    // What the work of that generation left since the last Take; false when nothing new
    // was left or a later start superseded it.
    bool Take(uint64_t generation, KnownActivity& known);

  private:
    class Observer;

    void Work(const std::string& path, const MsdHeader& header, const SecurityCode& code,
              uint64_t generation);
    void Leave(uint64_t generation, std::vector<PictureActivity> pictures, bool measured);

    const std::string cacheFolder;
    const std::function<void(uint64_t)> ready;
    // UI thread only.
    std::thread worker;
    uint64_t generation = 0;
    std::optional<std::pair<std::string, MsdHeader>> started;
    // Set by the UI thread, read by the worker and its run.
    std::atomic<bool> cancel{false};
    // Guards left and leftGeneration.
    std::mutex lock;
    std::optional<KnownActivity> left;
    uint64_t leftGeneration = 0;
};

}  // namespace qv
