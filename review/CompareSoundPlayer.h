// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "jobs/CompareSound.h"
#include "video/SecurityCode.h"

namespace qv {

class CompareSoundHost;
class Player;

// The sound track's Player on a thread of its own, like a pane's decoder: every Player
// operation runs there. The window says what the shared clock does; the sound plays only
// while it runs forward at the recorded pace, from the packet that is heard at its own
// instant. The shared clock is the master: when a packet is handed to the sound output
// more than kDriftLimit away from when the clock says, the run is started again from the
// clock. Qt-free; the public calls come from the window's thread.
class CompareSoundPlayer {
  public:
    using SteadyTime = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds kDriftLimit{80};
    // A clock that moved by more than this beyond the time passed was moved by the user.
    static constexpr std::chrono::milliseconds kJumpLimit{20};

    // The shared clock: at `at` it showed clockMs and runs at 1x from there (running), or
    // it stands, runs at another speed or steps (not running: silence).
    struct Course {
        bool running = false;
        double clockMs = 0;
        SteadyTime at{};
        int64_t offsetMs = 0;
    };
    struct Counts {
        uint64_t starts = 0;
        uint64_t resyncs = 0;
        uint64_t refused = 0;  // runs the Player did not start (no sound output)
    };

    CompareSoundPlayer();
    ~CompareSoundPlayer();
    CompareSoundPlayer(const CompareSoundPlayer&) = delete;
    CompareSoundPlayer& operator=(const CompareSoundPlayer&) = delete;

    // Opens the track's recording (waits for the thread); false with the reason.
    bool Open(const CompareSoundTrack& track, std::string& reason);
    void Follow(const Course& course);
    // The security code changed: the sound from now on is unscrambled with it.
    void SetCode(const SecurityCode& code);
    // A run is on (or waits for its instant).
    bool Sounding() const;
    // Every request has been carried out.
    bool Idle() const;
    Counts Taken() const;
    // How far from the clock a packet may be handed over before the run starts again
    // (kDriftLimit). A test on a slow build (sanitizers) widens it to hear one run alone.
    void SetDriftLimit(std::chrono::milliseconds limit) { driftLimitMs = limit.count(); }

  private:
    struct Run {
        CompareSoundTrack::Start start;
        SteadyTime due{};
        bool started = false;
        uint32_t lastPresenting = 0;
    };
    void Loop();
    // The sound's thread only, the mutex not held.
    void StopRun();
    void Schedule(const Course& on, SteadyTime now);
    void Carry(const Course& next, SteadyTime now);
    // Starts a run that is due, ends one that reached its end, resyncs one that drifted.
    void Advance(const Course& on, SteadyTime now);

    // Made before the thread and kept until it is joined; it carries its own locks.
    std::unique_ptr<CompareSoundHost> host;
    // The sound's thread only, once Open has returned.
    std::unique_ptr<Player> player;
    CompareSoundTrack track;
    std::optional<Run> run;
    Course followed;
    // How much earlier than their instant runs are started: what the output took to open.
    double startDelayMs = 0;
    // Set from any thread, read on the sound's thread.
    std::atomic<int64_t> driftLimitMs{kDriftLimit.count()};

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    std::function<void()> job;  // Open's work, run once on the thread
    bool jobDone = false;
    Course course;
    bool courseChanged = false;
    bool reapply = false;
    // The code the next Open and the next reapply hand to the Player.
    SecurityCode pendingCode;
    bool busy = false;
    bool sounding = false;
    bool quit = false;
    Counts counts;
    // Declared last: started when everything above exists, joined first.
    std::thread thread;
};

// Where the clock of a course stands at `now`.
double ClockAt(const CompareSoundPlayer::Course& course, CompareSoundPlayer::SteadyTime now);

}  // namespace qv
