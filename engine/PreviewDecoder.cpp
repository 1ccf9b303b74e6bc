// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PreviewDecoder.h"

#include <algorithm>

#include "engine/Player.h"
#include "presentation/PictureShrink.h"

namespace qv {

// Makes small pictures of single moments by seeking a second Player on a background thread. Open
// and Ask only write into one pending request; Carry takes it there, reopens if asked, and seeks,
// during which Draw receives the picture and shrinks it. The result is swapped into made under
// resultLock, then ready tells the caller to fetch it with Take. The Player and the picture in the
// making stay on the decoder thread and need no lock.
PreviewDecoder::QuietHost::QuietHost() {
    WithoutSoundDevice();
}

PreviewDecoder::PreviewDecoder(std::function<void(uint64_t)> ready)
    : ready(std::move(ready)),
      thread([this](const Request& request) { Carry(request); },
             platform::ThreadPriority::kBackground) {}

PreviewDecoder::~PreviewDecoder() {
    thread.Stop();
}

void PreviewDecoder::Open(const std::string& path, const SecurityCode& code) {
    // The whole pending request is overwritten, so a picture waiting in it gets no ready call and
    // is not counted as replaced.
    thread.Ask(
        [&](std::optional<Request>& pending) { pending = Request{true, path, code, false, 0, 0}; });
}

uint64_t PreviewDecoder::Ask(uint32_t timeMs) {
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> guard(resultLock);
        serial = nextSerial++;
        ++counts.asked;
    }
    const bool replaced = thread.Ask([&](std::optional<Request>& pending) {
        const bool waiting = pending && pending->picture;
        // A pending reopen is kept and only gains the picture, so an Ask right after Open seeks in
        // the new recording.
        if (!pending) {
            pending = Request{};
        }
        pending->picture = true;
        pending->timeMs = timeMs;
        pending->serial = serial;
        return waiting;
    });
    if (replaced) {
        std::lock_guard<std::mutex> guard(resultLock);
        ++counts.replaced;
    }
    return serial;
}

bool PreviewDecoder::Take(uint64_t serial, PreviewPicture& picture) {
    std::lock_guard<std::mutex> guard(resultLock);
    // Serial 0 means nothing is made yet. With 7 made, asking for 5 succeeds and asking for 8
    // fails.
    if (made.serial == 0 || made.serial < serial) {
        return false;
    }
    picture = made;
    return true;
}

PreviewDecoder::Counts PreviewDecoder::Taken() const {
    std::lock_guard<std::mutex> guard(resultLock);
    return counts;
}

void PreviewDecoder::Carry(const Request& request) {
    if (request.reopen) {
        Reopen(request);
    }
    if (!request.picture) {
        return;
    }
    // The swap below leaves an older picture in making, so its fields are reset first.
    making.serial = request.serial;
    making.askedMs = request.timeMs;
    making.shown = false;
    making.width = 0;
    making.height = 0;
    making.pixels.clear();
    making.timeMs = 0;
    making.facts = {};
    if (opened) {
        // What it shows arrives through Draw, on this thread.
        player->SeekToTime(request.timeMs);
    }
    {
        std::lock_guard<std::mutex> guard(resultLock);
        std::swap(made, making);
        ++counts.carried;
    }
    // Called after resultLock is released, so ready may itself call Take without deadlock.
    ready(request.serial);
}

void PreviewDecoder::Reopen(const Request& request) {
    if (!player) {
        host.SetFrameObserver([this](const FrameSlot& slot) { Draw(slot); });
        player = std::make_unique<Player>(&host);
        usable = player->Init() && drawn.Allocate();
    }
    if (player) {
        player->SetSecurityCode(request.code);
    }
    opened =
        usable && !request.path.empty() && player->Open(request.path) == 1 && player->IsVideo();
}

void PreviewDecoder::Draw(const FrameSlot& slot) {
    // Set before the early return, so a picture that cannot be shown still carries its time and
    // facts.
    making.timeMs = slot.timeMs;
    making.facts = slot.facts;
    if (slot.noPicture != 0 || !drawn.DrawPixels({slot.y.get(), slot.u.get(), slot.v.get(),
                                                  slot.width, slot.height, slot.halfSize})) {
        return;
    }
    const int32_t width = std::min(kPreviewWidth, drawn.Width());
    // A 704 by 576 picture becomes 160 by 130 (576 * 160 / 704, rounded down).
    const int32_t height = std::max(1, drawn.Height() * width / std::max(1, drawn.Width()));
    making.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    ShrinkPixels(drawn.Pixels(), drawn.Width(), drawn.Height(), making.pixels.data(), width,
                 height);
    making.shown = true;
    making.width = width;
    making.height = height;
}

}  // namespace qv
