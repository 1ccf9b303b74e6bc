// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/FrameRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/EngineEvents.h"
#include "presentation/PictureConversion.h"
#include "presentation/RendererHost.h"

namespace qv {
namespace {

// Shows the newest decoded picture on a thread of its own. RenderLoop waits for the ring's event,
// TakeNewestSlot copies the slot under ringLock, and DrawPicture converts and scales that copy
// without the lock, then takes it again to draw. Producers are therefore held up only by the
// copying and the drawing, and pictures that arrive faster than they are drawn are skipped. Stop
// wakes the loop through the same event.
std::unique_ptr<uint8_t[]> ZeroFilled(int32_t bytes) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]());
}

}  // namespace

FrameRenderer::FrameRenderer(RendererHost* dialog) : dialog(dialog) {}

FrameRenderer::~FrameRenderer() {
    Stop();
}

bool FrameRenderer::Init() {
    yCopy = ZeroFilled(kLumaBytes);
    // Each allocation is tried only if the one before succeeded, so testing `rgb2` alone covers
    // all five.
    uCopy = yCopy ? ZeroFilled(kChromaBytes) : nullptr;
    vCopy = uCopy ? ZeroFilled(kChromaBytes) : nullptr;
    rgb1 = vCopy ? ZeroFilled(kRgbBytes) : nullptr;
    rgb2 = rgb1 ? ZeroFilled(kRgbBytes) : nullptr;
    if (!rgb2) {
        return false;
    }
    // Cleared before the thread starts; left at 1 by an earlier Stop, it would end the loop at
    // once.
    stopFlag = 0;
    return thread.Start(this, &FrameRenderer::RenderLoop);
}

void FrameRenderer::Stop() {
    if (!thread.IsRunning()) {
        return;
    }
    FrameRing& ring = dialog->Ring();
    // The flag goes up before the event: woken the other way round, the loop could still read 0,
    // clear the event and wait again.
    stopFlag = 1;
    ring.frameReadyEvent.Set();
    thread.Join(10000);
    // Takes back the wake-up signal, so that a later Init does not begin with it.
    ring.frameReadyEvent.Reset();
}

FrameRenderer::Size FrameRenderer::DestinationSize(int32_t sizeMode, int32_t screenWidth,
                                                   int32_t screenHeight) {
    switch (sizeMode) {
        case 0:
            return {640, 480};
        case 1:
            return {320, 240};
        default:
            return {screenWidth, screenHeight};
    }
}

FrameRenderer::Size FrameRenderer::CurrentDestination() const {
    return DestinationSize(dialog->SizeMode(), dialog->ScreenWidth(), dialog->ScreenHeight());
}

void FrameRenderer::InvalidatePicture() {
    PictureSurface* surface = dialog->PictureControl();
    if (surface == nullptr) {
        return;
    }
    // The same lock is held for drawing in DrawPicture, so the clear cannot fall in the middle of
    // a draw.
    platform::LockGuard guard(dialog->Ring().ringLock);
    const Size destination = CurrentDestination();
    surface->Clear(destination.width, destination.height);
}

// The event is cleared inside ringLock: a producer sets it under the same lock, so a
// picture published right after the copy keeps its signal. It is also cleared when the
// ring is empty, which would otherwise keep the loop spinning until the next picture.
bool FrameRenderer::TakeNewestSlot(Picture& picture) {
    FrameRing& ring = dialog->Ring();
    platform::LockGuard guard(ring.ringLock);
    if (ring.newestSlot < 0 || ring.newestSlot >= FrameRing::kSlotCount) {
        ring.frameReadyEvent.Reset();
        return false;
    }
    const FrameSlot& slot = ring.ringSlots[ring.newestSlot];
    // The sizes are limited to the plane copies. A 4:1:1 chroma plane needs a quarter of the luma
    // bytes, so half is enough for it.
    const int32_t lumaBytes = std::clamp(slot.ySize, 0, kLumaBytes);
    const int32_t chromaBytes = std::min(lumaBytes / 2, kChromaBytes);
    std::memcpy(yCopy.get(), slot.y.get(), lumaBytes);
    std::memcpy(uCopy.get(), slot.u.get(), chromaBytes);
    std::memcpy(vCopy.get(), slot.v.get(), chromaBytes);
    // The reset count is read under the same lock as the samples, which ties it to this picture
    // for the check in DrawPicture.
    picture = {slot.width,  slot.height, slot.halfSize, slot.noPicture,
               slot.timeMs, slot.facts,  ring.resets};
    ring.frameReadyEvent.Reset();
    return true;
}

bool FrameRenderer::EnsureBitmap(int32_t width, int32_t height) {
    if (bitmapBits && width == bitmapWidth && height == bitmapHeight) {
        return true;
    }
    // The old size is forgotten with the old bitmap, so after a failed allocation the next call
    // tries again.
    bitmapBits.reset();
    bitmapWidth = 0;
    bitmapHeight = 0;
    bitmapBits = ZeroFilled(width * height * 3);
    if (!bitmapBits) {
        return false;
    }
    bitmapWidth = width;
    bitmapHeight = height;
    return true;
}

// False, which ends RenderLoop, comes only from a failed enlargement. A picture that cannot be
// shown is skipped with true.
bool FrameRenderer::DrawPicture(PictureSurface* surface, Picture picture) {
    int32_t width = picture.width;
    int32_t height = picture.height;
    // Nothing to draw from a picture that does not fit the plane copies.
    if (width <= 0 || height <= 0 || width * height > kLumaBytes) {
        return true;
    }
    // Tests for a 4:3 shape without dividing: 320 x 240 gives 960 on both sides and stays, 160 x
    // 240 gives 480 against 960 and is doubled in width.
    const bool widen = 3 * width != 4 * height;
    ConvertBottomUp(yCopy.get(), uCopy.get(), vCopy.get(), rgb1.get(), width, height);

    const int32_t scale = picture.halfSize == 1 ? 2 : 1;
    // The final size is worked out ahead of the scaling, so that nothing too large is written to
    // `rgb2`. A half-size 160 x 240 picture comes to 640 x 480.
    const int32_t drawnWidth = (widen ? 2 * width : width) * scale;
    const int32_t drawnHeight = height * scale;
    // A widened half-size picture would outgrow the RGB buffers: it is not shown.
    if (drawnWidth * drawnHeight * 3 > kRgbBytes || !EnsureBitmap(drawnWidth, drawnHeight)) {
        return true;
    }
    if (widen) {
        Widen(rgb1.get(), rgb2.get(), width, height);
        width *= 2;
    } else {
        // Enlarge works in place on `rgb2`, so the picture must be there whether widened or not.
        std::memcpy(rgb2.get(), rgb1.get(), width * height * 3);
    }
    if (picture.halfSize == 1) {
        if (!Enlarge(rgb2.get(), width, height)) {
            return false;
        }
        width *= 2;
        height *= 2;
    }
    std::memcpy(bitmapBits.get(), rgb2.get(), width * height * 3);

    platform::LockGuard guard(dialog->Ring().ringLock);
    // The ring was reset while this picture was being converted, so it is out of date and is
    // dropped.
    if (dialog->Ring().resets != picture.ringResets) {
        return true;
    }
    const Size destination = CurrentDestination();
    surface->Draw(bitmapBits.get(), bitmapWidth, bitmapHeight, destination.width,
                  destination.height);
    return true;
}

int FrameRenderer::RenderLoop() {
    FrameRing& ring = dialog->Ring();
    while (stopFlag == 0) {
        ring.frameReadyEvent.Wait();
        // Looked at again after the wait, because Stop sets the event just to wake the loop.
        if (stopFlag == 1) {
            break;
        }
        Picture picture;
        if (!TakeNewestSlot(picture)) {
            // TakeNewestSlot has cleared the event, so this goes back to waiting instead of
            // spinning.
            continue;
        }
        PictureSurface* surface = dialog->PictureControl();
        if (surface == nullptr) {
            break;
        }
        dialog->Notify(EngineEvent::kFrameTime, static_cast<uint32_t>(picture.timeMs));
        surface->Describe(picture.facts, picture.timeMs);
        if (picture.noPicture == 1) {
            platform::LockGuard guard(ring.ringLock);
            const Size destination = CurrentDestination();
            surface->Clear(destination.width, destination.height);
            continue;
        }
        if (!DrawPicture(surface, picture)) {
            break;
        }
    }
    return 0;
}

}  // namespace qv
