// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/WorkerThread.h"
#include "presentation/PictureFacts.h"

namespace qv {

class PictureSurface;
class RendererHost;

// Draws the newest picture of the host's FrameRing on a thread of its own: copies the
// newest slot under ringLock, posts EngineEvent::kFrameTime, converts, widens or enlarges, and
// hands the bitmap to the picture control at the destination size of the size mode.
class FrameRenderer {
  public:
    struct Size {
        int32_t width;
        int32_t height;
    };

    explicit FrameRenderer(RendererHost* dialog);
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;
    ~FrameRenderer();

    // Allocates the copies and the RGB buffers and starts the render loop.
    bool Init();
    // Erases the destination rectangle of the current size mode in the picture control.
    void InvalidatePicture();

    // 640 x 480 (L), 320 x 240 (M), the screen size (full screen).
    static Size DestinationSize(int32_t sizeMode, int32_t screenWidth, int32_t screenHeight);

    bool IsRunning() { return thread.IsRunning(); }

  private:
    static constexpr int32_t kLumaBytes = 307200;
    static constexpr int32_t kChromaBytes = 153600;
    static constexpr int32_t kRgbBytes = 921600;

    struct Picture {
        int32_t width = 0;
        int32_t height = 0;
        int32_t halfSize = 0;
        int32_t noPicture = 0;
        int32_t timeMs = 0;
        PictureFacts facts;
        uint32_t ringResets = 0;  // the ring's resets when the picture was taken
    };

    int RenderLoop();
    bool TakeNewestSlot(Picture& picture);
    Size CurrentDestination() const;
    bool EnsureBitmap(int32_t width, int32_t height);
    // false when the loop must end (no working memory for Enlarge).
    bool DrawPicture(PictureSurface* surface, Picture picture);
    void Stop();

    RendererHost* dialog;
    std::unique_ptr<uint8_t[]> bitmapBits;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    std::unique_ptr<uint8_t[]> yCopy;
    std::unique_ptr<uint8_t[]> uCopy;
    std::unique_ptr<uint8_t[]> vCopy;
    std::unique_ptr<uint8_t[]> rgb1;
    std::unique_ptr<uint8_t[]> rgb2;
    platform::WorkerThread thread;
    std::atomic<uint32_t> stopFlag{0};
};

}  // namespace qv
