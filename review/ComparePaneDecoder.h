// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "container/PictureTimeline.h"
#include "platform/NewestRequestThread.h"

namespace qv {

class PictureStepper;
class Player;
class PlayerHost;
struct SecurityCode;

// One pane's Player on a thread of its own: every Player operation runs there. The
// window asks for a picture (by its index in file order) and the thread shows the newest
// request when it is free, so a pane that cannot keep up skips pictures instead of
// falling behind. Qt-free; the public calls come from the window's thread.
class ComparePaneDecoder {
  public:
    using SteadyTime = std::chrono::steady_clock::time_point;
    // How many pictures were asked for, shown, shown later than this after they were due,
    // and dropped for a newer request.
    static constexpr std::chrono::milliseconds kLateAfter{50};
    struct Counts {
        uint64_t requested = 0;
        uint64_t shown = 0;
        uint64_t late = 0;
        uint64_t skipped = 0;
    };

    // clearPicture runs on the decoder's thread when the pane is to show nothing.
    ComparePaneDecoder(PlayerHost& host, std::function<void()> clearPicture);
    ~ComparePaneDecoder();
    ComparePaneDecoder(const ComparePaneDecoder&) = delete;
    ComparePaneDecoder& operator=(const ComparePaneDecoder&) = delete;

    // Opens the recording and lists its pictures (waits for the thread); false with the
    // reason when it cannot be opened or is no video recording.
    bool Open(const std::string& path, PictureTimeline& timeline, std::string& reason);
    // Show a picture (nullopt: nothing) that is due at `due`; replaces a request not yet
    // taken.
    void Show(std::optional<size_t> picture, SteadyTime due);
    // The security code changed: later pictures are decoded under it, the one on screen
    // again. After Open.
    void CodeChanged(const SecurityCode& code);
    // No request waits and none is being carried out.
    bool Idle() const;
    Counts Taken() const;

  private:
    struct Request {
        // Show asked for picture, due then; the code changed since the last request.
        bool show = false;
        std::optional<size_t> picture;
        SteadyTime due;
        bool codeChanged = false;
    };
    void Carry(const Request& request);
    void Present(std::optional<size_t> picture);

    PlayerHost& host;
    const std::function<void()> clearPicture;

    // Made on the decoder thread by Open, then used there only (SetSecurityCode aside).
    std::unique_ptr<Player> player;
    PictureTimeline timeline;
    std::unique_ptr<PictureStepper> stepper;

    mutable std::mutex countsLock;  // guards counts
    Counts counts;
    // Declared last: stopped first, before anything Carry uses goes away.
    platform::NewestRequestThread<Request> thread;
};

}  // namespace qv
