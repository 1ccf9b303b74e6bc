// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <Qt>
#include <cstdint>
#include <memory>

class QWidget;

namespace qv {

namespace platform {
class Lock;
}

// The window's geometry in its three size modes: L (640 x 480 picture), M (320 x 240) and
// full screen (the picture alone over the whole screen, in the window manager's full-screen
// state). The windowed sizes and places are those of the window's frame: the client area
// follows from the frame margins, which the window manager may give only once the window is
// shown or its caption is back, so the frame is fitted again whenever they change. The size
// fields are read by the renderer under ringLock, so they change only under it.
class DialogLayout {
  public:
    enum Mode : int32_t { kLarge = 0, kMedium = 1, kFullScreen = 2 };

    // The windowed modes' flags: a caption with a system menu, a minimize and a close box,
    // and no sizing border.
    static constexpr Qt::WindowFlags kWindowFlags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

    // Places the window's controls, found by their objectNames.
    DialogLayout(QWidget& window, platform::Lock& ringLock);
    ~DialogLayout();
    DialogLayout(const DialogLayout&) = delete;
    DialogLayout& operator=(const DialogLayout&) = delete;

    // Returns 1, or 0 when the screen size cannot be measured for full screen.
    int Apply(int mode);
    // The window has been shown: from now on its frame margins are watched.
    void WindowShown();

    // A command-line run without a size asked for plays in full screen and leaves it at
    // its end; any size change in between clears that.
    void LeaveFullScreenAtEndOfRun() { leaveFullScreenAtEnd = 1; }
    bool FullScreenEndsWithRun() const {
        return sizeMode == kFullScreen && leaveFullScreenAtEnd == 1;
    }

    int32_t SizeMode() const { return sizeMode; }
    int32_t PreviousSizeMode() const { return previousSizeMode; }
    int32_t ScreenWidth() const { return screenWidth; }
    int32_t ScreenHeight() const { return screenHeight; }
    int32_t LeaveFullScreenAtEnd() const { return leaveFullScreenAtEnd; }

  private:
    class FrameWatcher;

    int ApplyWindowed(int mode);
    int ApplyFullScreen();
    void SetCaption(bool withCaption);
    QMargins FrameMargins() const;
    // Sizes and places the window so that its frame has the mode's outer size at
    // frameTopLeft, with the margins known now.
    void FitFrame();
    void FrameMayHaveChanged();

    QWidget& Placed(const char* name) const;

    QWidget& window;
    platform::Lock& ringLock;
    std::unique_ptr<FrameWatcher> watcher;
    QPoint frameTopLeft;
    QMargins fittedMargins;

    // Guarded by ringLock.
    int32_t sizeMode = kLarge;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t previousSizeMode = kLarge;
    int32_t leaveFullScreenAtEnd = 0;
};

}  // namespace qv
