/*
 * Runs one player on a dedicated thread and feeds it through a mutex and a single condition
 * variable. Open hands the thread a job and blocks until it is done, while Show and CodeChanged
 * just leave a request or a flag and return. Loop takes these one at a time, in the order quit,
 * job, picture, reshow, and releases the mutex while it works. Until an Open has succeeded there
 * is no stepper, and picture requests have no effect.
 */
#include "ui/ComparePaneDecoder.h"

#include "engine/FramePublishing.h"
#include "engine/Player.h"
#include "ui/PictureStepper.h"

namespace qv {

ComparePaneDecoder::ComparePaneDecoder(PlayerHost& host, std::function<void()> clearPicture)
    : host(host), clearPicture(std::move(clearPicture)), thread([this] { Loop(); }) {}

ComparePaneDecoder::~ComparePaneDecoder() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        quit = true;
    }
    wake.notify_all();
    thread.join();
}

bool ComparePaneDecoder::Open(const std::string& path, PictureTimeline& listed,
                              std::string& reason) {
    bool opened = false;
    std::unique_lock<std::mutex> lock(mutex);
    // Capturing the caller's locals by reference works because Open does not return before jobDone
    // is set.
    job = [&] {
        player = std::make_unique<Player>(&host);
        if (!player->Init() || player->Open(path) == 0) {
            reason = "cannot be opened";
        } else if (!player->IsVideo()) {
            // A failed Build still counts as success if it listed some pictures.
            reason = "holds no pictures";
        } else if (!timeline.Build(path, player->Header()) && timeline.Pictures().empty()) {
            reason = "its pictures cannot be listed";
        } else {
            stepper = std::make_unique<PictureStepper>(*player, timeline);
            opened = true;
        }
    };
    jobDone = false;
    wake.notify_all();
    wake.wait(lock, [this] { return jobDone; });
    if (opened) {
        listed = timeline;
    }
    return opened;
}

void ComparePaneDecoder::Show(std::optional<size_t> picture, SteadyTime due) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        // With Show(4) and Show(5) during a long decode, requested grows by 2, skipped by 1 and
        // shown by 1.
        if (pending && pending->picture) {
            ++counts.skipped;
        }
        pending = Request{picture, due};
        if (picture) {
            ++counts.requested;
        }
    }
    wake.notify_all();
}

void ComparePaneDecoder::CodeChanged() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        reshow = true;
    }
    wake.notify_all();
}

bool ComparePaneDecoder::Idle() const {
    std::lock_guard<std::mutex> guard(mutex);
    return !pending && !reshow && !busy;
}

ComparePaneDecoder::Counts ComparePaneDecoder::Taken() const {
    std::lock_guard<std::mutex> guard(mutex);
    return counts;
}

void ComparePaneDecoder::Loop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return quit || job || pending || reshow; });
        if (quit) {
            break;
        }
        // Set under the same lock that takes the request, so Idle cannot report true between the
        // two.
        busy = true;
        if (job) {
            const std::function<void()> work = std::move(job);
            // A moved-from std::function has no specified state; clearing it keeps the wait from
            // seeing the job again.
            job = nullptr;
            lock.unlock();
            work();
            lock.lock();
            jobDone = true;
            wake.notify_all();
        } else if (pending) {
            const Request request = *pending;
            pending.reset();
            lock.unlock();
            Carry(request);
            lock.lock();
            if (request.picture) {
                const bool late = std::chrono::steady_clock::now() - request.due > kLateAfter;
                ++counts.shown;
                counts.late += late ? 1 : 0;
            }
        } else {
            reshow = false;
            lock.unlock();
            if (stepper) {
                player->ApplySecurityCode();
                // Read before Forget, which would otherwise come between the picture and its
                // repeat.
                const std::optional<size_t> again = stepper->Shown();
                stepper->Forget();
                Carry({again, std::chrono::steady_clock::now()});
            }
            lock.lock();
        }
        busy = false;
    }
    lock.unlock();
    // The stepper was built on *player, so it goes first.
    stepper.reset();
    player.reset();
}

void ComparePaneDecoder::Carry(const Request& request) {
    if (!stepper) {
        return;
    }
    if (!request.picture || !stepper->Show(*request.picture)) {
        ResetRing(host);
        clearPicture();
        stepper->Forget();
    }
}

}  // namespace qv
