// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/EngineEvents.h"
#include "presentation/FrameRing.h"

namespace qv {

// The picture control (202) the renderer draws into. Both calls come from the renderer's
// thread; the control takes a copy and repaints on its own thread.
class PictureSurface {
  public:
    virtual ~PictureSurface() = default;
    // A bottom-up bitmap of 3-byte blue-green-red pixels, rows packed, drawn scaled to
    // destWidth x destHeight at the control's top-left corner.
    virtual void Draw(const uint8_t* bits, int32_t width, int32_t height, int32_t destWidth,
                      int32_t destHeight) = 0;
    // Erases (0, 0)-(destWidth, destHeight) to the control's black.
    virtual void Clear(int32_t destWidth, int32_t destHeight) = 0;
    // What the next Draw or Clear shows, with its recorded time; called just before it, for
    // the same picture.
    virtual void Describe(const PictureFacts& facts, int32_t timeMs) {
        (void)facts;
        (void)timeMs;
    }
};

// What the FrameRenderer needs of the window that owns it.
class RendererHost {
  public:
    virtual ~RendererHost() = default;
    virtual FrameRing& Ring() = 0;
    // From any thread: queued and handled on the window's thread.
    virtual void Notify(EngineEvent event, uint32_t timeMs) = 0;
    // The size fields; read and written under ringLock.
    virtual int32_t SizeMode() const = 0;
    virtual int32_t ScreenWidth() const = 0;
    virtual int32_t ScreenHeight() const = 0;
    // The picture widget, or null when the window has none.
    virtual PictureSurface* PictureControl() = 0;
};

}  // namespace qv
