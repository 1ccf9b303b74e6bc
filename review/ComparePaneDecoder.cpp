// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ComparePaneDecoder.h"

#include "engine/FramePublishing.h"
#include "engine/Player.h"
#include "review/PictureStepper.h"

namespace qv {

// Feeds one comparison pane from a dedicated decoder thread. Open builds the player, the picture
// list and the stepper on that thread and waits for the outcome. After that, Show and CodeChanged
// edit the one pending request, the thread hands it to Carry, and Carry goes through Present to
// the stepper. Carry touches no picture until Open has made a stepper. The counters are written
// from both threads, so countsLock covers them.
ComparePaneDecoder::ComparePaneDecoder(PlayerHost& host, std::function<void()> clearPicture)
    : host(host),
      clearPicture(std::move(clearPicture)),
      thread([this](const Request& request) { Carry(request); }) {}

ComparePaneDecoder::~ComparePaneDecoder() {
    thread.Stop();
}

bool ComparePaneDecoder::Open(const std::string& path, PictureTimeline& listed,
                              std::string& reason) {
    bool opened = false;
    thread.Run([&] {
        player = std::make_unique<Player>(&host);
        if (!player->Init() || player->Open(path) == 0) {
            reason = "cannot be opened";
        } else if (!player->IsVideo()) {
            reason = "holds no pictures";
        } else if (!timeline.Build(path, player->Header()) && timeline.Pictures().empty()) {
            // Reached only when Build fails and has listed nothing; a failed Build that still
            // yielded pictures is opened with those.
            reason = "its pictures cannot be listed";
        } else {
            stepper = std::make_unique<PictureStepper>(*player, timeline);
            opened = true;
        }
    });
    if (opened) {
        listed = timeline;
    }
    return opened;
}

void ComparePaneDecoder::Show(std::optional<size_t> picture, SteadyTime due) {
    const bool skipped = thread.Ask([&](std::optional<Request>& pending) {
        // Only a waiting request for a real picture counts as skipped; a waiting code change or a
        // request to clear the pane does not.
        const bool waiting = pending && pending->show && pending->picture;
        // Carried over into the replacement, or the thread would never learn that the code
        // changed.
        const bool codeChanged = pending && pending->codeChanged;
        pending = Request{true, picture, due, codeChanged};
        return waiting;
    });
    std::lock_guard<std::mutex> guard(countsLock);
    counts.skipped += skipped ? 1 : 0;
    counts.requested += picture ? 1 : 0;
}

void ComparePaneDecoder::CodeChanged(const SecurityCode& code) {
    if (player) {
        player->SetSecurityCode(code);
    }
    thread.Ask([](std::optional<Request>& pending) {
        if (!pending) {
            pending = Request{};
        }
        pending->codeChanged = true;
    });
}

bool ComparePaneDecoder::Idle() const {
    return thread.Idle();
}

ComparePaneDecoder::Counts ComparePaneDecoder::Taken() const {
    std::lock_guard<std::mutex> guard(countsLock);
    return counts;
}

// A new code decodes the picture on screen again with it, unless another is asked for.
void ComparePaneDecoder::Carry(const Request& request) {
    if (stepper) {
        std::optional<size_t> picture = request.picture;
        if (request.codeChanged) {
            if (!request.show) {
                // Shown is read before Forget below. When Show did ask, its own picture stands,
                // even if that is nullopt.
                picture = stepper->Shown();
            }
            stepper->Forget();
        }
        Present(picture);
    }
    if (request.show && request.picture) {
        const bool late = std::chrono::steady_clock::now() - request.due > kLateAfter;
        std::lock_guard<std::mutex> guard(countsLock);
        ++counts.shown;
        counts.late += late ? 1 : 0;
    }
}

void ComparePaneDecoder::Present(std::optional<size_t> picture) {
    // A wish for nothing and a picture the stepper fails to show end alike: the pane is emptied
    // instead of keeping the old picture.
    if (!picture || !stepper->Show(*picture)) {
        ResetRing(host);
        clearPicture();
        stepper->Forget();
    }
}

}  // namespace qv
