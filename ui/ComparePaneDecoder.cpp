#include "ui/ComparePaneDecoder.h"

#include <algorithm>

#include "engine/FramePublishing.h"
#include "engine/Player.h"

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
    job = [&] {
        player = std::make_unique<Player>(&host);
        if (!player->Init() || player->Open(path) == 0) {
            reason = "cannot be opened";
        } else if (!player->IsVideo()) {
            reason = "holds no pictures";
        } else if (!timeline.Build(path, player->Header()) && timeline.Pictures().empty()) {
            reason = "its pictures cannot be listed";
        } else {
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
        busy = true;
        if (job) {
            const std::function<void()> work = std::move(job);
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
            player->ApplySecurityCode();
            const std::optional<size_t> again = shownPicture;
            shownPicture.reset();
            Carry({again, std::chrono::steady_clock::now()});
            lock.lock();
        }
        busy = false;
    }
    lock.unlock();
    player.reset();
}

void ComparePaneDecoder::Carry(const Request& request) {
    if (!player) {
        return;
    }
    if (!request.picture || !ShowPicture(*request.picture)) {
        ResetRing(host);
        clearPicture();
        shownPicture.reset();
    }
}

// From the picture on screen by steps (each decodes only what that picture depends on);
// a seek first when nothing is on screen yet.
bool ComparePaneDecoder::ShowPicture(size_t picture) {
    const std::vector<PictureTimeline::Picture>& pictures = timeline.Pictures();
    if (picture >= pictures.size()) {
        return false;
    }
    if (shownPicture == picture) {
        return true;
    }
    if (!shownPicture) {
        if (player->SeekToTime(pictures[picture].timeMs) == 0) {
            return false;
        }
        shownPicture = PictureOfPacket(player->PresentingPacket());
        if (!shownPicture) {
            return false;
        }
    }
    const int64_t delta = static_cast<int64_t>(picture) - static_cast<int64_t>(*shownPicture);
    const int stepped = delta > 0   ? player->StepForward(static_cast<int32_t>(delta))
                        : delta < 0 ? player->StepBack(static_cast<int32_t>(-delta))
                                    : 1;
    shownPicture = stepped ? std::optional<size_t>(picture) : std::nullopt;
    return stepped != 0;
}

std::optional<size_t> ComparePaneDecoder::PictureOfPacket(uint32_t packetIndex) const {
    const std::vector<PictureTimeline::Picture>& pictures = timeline.Pictures();
    const auto found = std::lower_bound(
        pictures.begin(), pictures.end(), packetIndex,
        [](const PictureTimeline::Picture& p, uint32_t index) { return p.packetIndex < index; });
    if (found == pictures.end() || found->packetIndex != packetIndex) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - pictures.begin());
}

}  // namespace qv
