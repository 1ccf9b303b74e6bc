// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/DialogLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <string_view>
#include <vector>

#include "platform/Lock.h"

namespace qv {
namespace {

struct ControlPlace {
    const char* name;  // the control's objectName
    QRect large;       // L
    QRect medium;      // M
};

constexpr int kFullScreenStripHeight = 6;

// Outer sizes, frame included.
constexpr QSize kWindowSizes[] = {{870, 610}, {550, 370}};

constexpr const char* kButtonOrder[] = {"stillButton",       "goToStartButton",  "stepBackButton",
                                        "stopButton",        "playButton",       "pauseButton",
                                        "stepForwardButton", "fastForwardButton"};

const std::vector<ControlPlace>& ControlPlaces() {
    static const std::vector<ControlPlace> places = [] {
        std::vector<ControlPlace> list = {
            {"pictureFrame", {5, 5, 650, 490}, {5, 5, 330, 250}},
            {"picture", {10, 10, 640, 480}, {10, 10, 320, 240}},
            {"transportBox", {5, 495, 330, 85}, {5, 255, 330, 85}},
            {"slider", {15, 510, 310, 25}, {15, 270, 310, 25}},
            {"activityStrip", {15, 533, 310, 6}, {15, 293, 310, 6}},
            {"historyHeading", {660, 5, 200, 20}, {340, 5, 200, 20}},
            {"historyList", {660, 30, 200, 465}, {340, 30, 200, 225}},
            {"timeBox", {660, 495, 200, 85}, {340, 255, 200, 85}},
            {"currentTimeLabel", {665, 510, 50, 15}, {345, 270, 50, 15}},
            {"currentTime", {745, 510, 110, 15}, {425, 270, 110, 15}},
            {"totalTimeLabel", {665, 525, 60, 15}, {345, 285, 60, 15}},
            {"totalTime", {745, 525, 110, 15}, {425, 285, 110, 15}},
            {"codeLabel", {665, 540, 100, 15}, {345, 300, 100, 15}},
            {"codeEdit", {665, 555, 100, 20}, {345, 315, 100, 20}},
            {"applyCodeButton", {775, 545, 75, 30}, {455, 305, 75, 30}},
        };
        for (size_t i = 0; i < std::size(kButtonOrder); ++i) {
            const int x = 12 + 40 * static_cast<int>(i);
            list.push_back({kButtonOrder[i], {x, 540, 35, 35}, {x, 300, 35, 35}});
        }
        return list;
    }();
    return places;
}

}  // namespace

// Any of these may come with new frame margins: the window was decorated, or the
// decoration changed.
class DialogLayout::FrameWatcher : public QObject {
  public:
    explicit FrameWatcher(DialogLayout& layout) : layout(layout) {}

    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize) {
            layout.FrameMayHaveChanged();
        }
        return false;
    }

  private:
    DialogLayout& layout;
};

DialogLayout::DialogLayout(QWidget& window, platform::Lock& ringLock)
    : window(window), ringLock(ringLock) {}

QWidget& DialogLayout::Placed(const char* name) const {
    auto* control =
        window.findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(control != nullptr);
    return *control;
}

DialogLayout::~DialogLayout() = default;

int DialogLayout::Apply(int mode) {
    platform::LockGuard guard(ringLock);
    return mode == kLarge || mode == kMedium ? ApplyWindowed(mode) : ApplyFullScreen();
}

void DialogLayout::WindowShown() {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return;
    }
    if (!watcher) {
        watcher = std::make_unique<FrameWatcher>(*this);
        handle->installEventFilter(watcher.get());
    }
    FrameMayHaveChanged();
}

int DialogLayout::ApplyWindowed(int mode) {
    leaveFullScreenAtEnd = 0;
    const bool fromFullScreen = sizeMode == kFullScreen;
    SetCaption(true);
    if (fromFullScreen) {
        // The frame goes to the screen's corner, where full screen had put the window.
        window.showNormal();
        frameTopLeft = window.screen()->availableGeometry().topLeft();
    } else if (window.testAttribute(Qt::WA_WState_Created)) {
        const QMargins margins = FrameMargins();
        frameTopLeft = window.geometry().topLeft() - QPoint(margins.left(), margins.top());
    } else {
        frameTopLeft = window.pos();
    }
    sizeMode = mode;
    FitFrame();
    for (const ControlPlace& place : ControlPlaces()) {
        QWidget& control = Placed(place.name);
        control.setGeometry(mode == kLarge ? place.large : place.medium);
        control.show();
    }
    return 1;
}

void DialogLayout::FitFrame() {
    const QMargins margins = FrameMargins();
    const QSize client = kWindowSizes[sizeMode].shrunkBy(margins);
    fittedMargins = margins;
    window.setFixedSize(client);
    if (window.testAttribute(Qt::WA_WState_Created)) {
        window.setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), client));
    } else {
        // Before the window exists, Qt places it by its frame.
        window.move(frameTopLeft);
    }
}

void DialogLayout::FrameMayHaveChanged() {
    if (sizeMode != kFullScreen && FrameMargins() != fittedMargins) {
        FitFrame();
    }
}

int DialogLayout::ApplyFullScreen() {
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        return 0;
    }
    const QRect area = screen->geometry();
    screenWidth = area.width();
    screenHeight = area.height();
    // Before the window changes: the frame is no longer fitted from here on.
    previousSizeMode = sizeMode;
    sizeMode = kFullScreen;
    SetCaption(false);
    // The window manager sizes a window in its full-screen state; without one, the window
    // covers the screen by itself.
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.setGeometry(area);
    window.showFullScreen();
    for (const ControlPlace& place : ControlPlaces()) {
        QWidget* control = &Placed(place.name);
        const std::string_view name = place.name;
        if (name == "pictureFrame" || name == "picture") {
            control->setGeometry(0, 0, screenWidth, screenHeight);
        } else if (name == "activityStrip") {
            // Along the bottom edge, over the picture.
            control->setGeometry(0, screenHeight - kFullScreenStripHeight, screenWidth,
                                 kFullScreenStripHeight);
            control->show();
            control->raise();
        } else {
            control->hide();
        }
    }
    return 1;
}

// As the platform knows them now: none before the window exists or while it has no frame.
QMargins DialogLayout::FrameMargins() const {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

void DialogLayout::SetCaption(bool withCaption) {
    const Qt::WindowFlags flags = withCaption ? kWindowFlags : Qt::Dialog | Qt::FramelessWindowHint;
    // Recreating the native window would hide the dialog and end its modal loop, so the
    // flags of an existing window are changed in place.
    if (QWindow* handle = window.windowHandle()) {
        if (handle->flags() != flags) {
            handle->setFlags(flags);
        }
    } else {
        window.setWindowFlags(flags);
    }
}

}  // namespace qv
