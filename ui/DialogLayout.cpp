/*
 * Arranges the dialog for its size modes: two fixed window sizes with every control placed from
 * one table, and full screen, where the picture and its frame cover the screen and the other
 * controls are hidden. Apply holds the ring lock for the whole change. Both ways set the window
 * flags first, then the window's size and place, then the controls, and record the new mode last,
 * because the mode being left is still needed on the way.
 */
#include "ui/DialogLayout.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/Lock.h"
#include "ui/ControlIds.h"

namespace qv {
namespace {

// The rectangles are relative to the dialog's client area, in pixels.
struct ControlPlace {
    int id;
    QRect large;   // L
    QRect medium;  // M
};

// Outer sizes, frame included.
constexpr QSize kWindowSizes[] = {{870, 610}, {550, 370}};

// From left to right: the index in this list gives a button its place in the row.
constexpr int kButtonOrder[] = {
    ids::kStillButton, ids::kGoToStartButton, ids::kStepBackButton,    ids::kStopButton,
    ids::kPlayButton,  ids::kPauseButton,     ids::kStepForwardButton, ids::kFastForwardButton};

// Built once, at the first call. ApplyWindowed and ApplyFullScreen look up each id with at(),
// which throws for an unknown one, so a control listed here must also exist in the map.
const std::vector<ControlPlace>& ControlPlaces() {
    static const std::vector<ControlPlace> places = [] {
        std::vector<ControlPlace> list = {
            {ids::kPictureFrame, {5, 5, 650, 490}, {5, 5, 330, 250}},
            {ids::kPicture, {10, 10, 640, 480}, {10, 10, 320, 240}},
            {ids::kTransportBox, {5, 495, 330, 85}, {5, 255, 330, 85}},
            {ids::kSlider, {15, 510, 310, 25}, {15, 270, 310, 25}},
            {ids::kHistoryHeading, {660, 5, 200, 20}, {340, 5, 200, 20}},
            {ids::kHistoryList, {660, 30, 200, 465}, {340, 30, 200, 225}},
            {ids::kTimeBox, {660, 495, 200, 85}, {340, 255, 200, 85}},
            {ids::kCurrentTimeLabel, {665, 510, 50, 15}, {345, 270, 50, 15}},
            {ids::kCurrentTime, {745, 510, 110, 15}, {425, 270, 110, 15}},
            {ids::kTotalTimeLabel, {665, 525, 60, 15}, {345, 285, 60, 15}},
            {ids::kTotalTime, {745, 525, 110, 15}, {425, 285, 110, 15}},
            {ids::kCodeLabel, {665, 540, 100, 15}, {345, 300, 100, 15}},
            {ids::kCodeEdit, {665, 555, 100, 20}, {345, 315, 100, 20}},
            {ids::kApplyCodeButton, {775, 545, 75, 30}, {455, 305, 75, 30}},
        };
        for (size_t i = 0; i < std::size(kButtonOrder); ++i) {
            // Buttons 35 wide every 40 pixels leave gaps of 5. The eighth starts at 12 + 40 * 7 =
            // 292 and ends at 327, inside the transport box, which ends at 335. Both sizes share x
            // and differ in y.
            const int x = 12 + 40 * static_cast<int>(i);
            list.push_back({kButtonOrder[i], {x, 540, 35, 35}, {x, 300, 35, 35}});
        }
        return list;
    }();
    return places;
}

}  // namespace

DialogLayout::DialogLayout(QWidget& window, const std::map<int, QWidget*>& controls,
                           platform::Lock& ringLock)
    : window(window), controls(controls), ringLock(ringLock) {}

int DialogLayout::Apply(int mode) {
    platform::LockGuard guard(ringLock);
    // A mode that is neither L nor M means full screen. The result is 1, or 0 when there is no
    // screen to fill.
    return mode == kLarge || mode == kMedium ? ApplyWindowed(mode) : ApplyFullScreen();
}

int DialogLayout::ApplyWindowed(int mode) {
    // ApplyFullScreen leaves this flag alone, so it can be set just before going to full screen; a
    // return to a window clears it.
    leaveFullScreenAtEnd = 0;
    // Taken before the flags and the size change. From one window size to the other the corner
    // stays put; from full screen the window goes to the screen's corner.
    const QPoint topLeft =
        sizeMode == kFullScreen ? QPoint(0, 0) : window.frameGeometry().topLeft();
    SetCaption(true);
    // The table holds outer sizes but setFixedSize wants the client area: with a frame adding 10 x
    // 35, L becomes 860 x 575. The mode is the index, so the rows must stay in the order L, M.
    window.setFixedSize(kWindowSizes[mode] - FrameMargins());
    window.move(topLeft);
    for (const ControlPlace& place : ControlPlaces()) {
        QWidget* control = controls.at(place.id);
        control->setGeometry(mode == kLarge ? place.large : place.medium);
        control->show();
    }
    sizeMode = mode;
    return 1;
}

int DialogLayout::ApplyFullScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Leaves before anything is changed, so the old layout stays whole.
    if (screen == nullptr) {
        return 0;
    }
    screenWidth = screen->geometry().width();
    screenHeight = screen->geometry().height();
    SetCaption(false);
    // Without a caption the window has no frame: its client area is the whole window.
    window.setFixedSize(screenWidth, screenHeight);
    window.setGeometry(0, 0, screenWidth, screenHeight);
    for (const ControlPlace& place : ControlPlaces()) {
        QWidget* control = controls.at(place.id);
        if (place.id == ids::kPictureFrame || place.id == ids::kPicture) {
            control->setGeometry(0, 0, screenWidth, screenHeight);
        } else {
            control->hide();
        }
    }
    // Must come before sizeMode is overwritten: it is the mode that the dialog restores after full
    // screen.
    previousSizeMode = sizeMode;
    sizeMode = kFullScreen;
    return 1;
}

QSize DialogLayout::FrameMargins() const {
    // Before the window is shown there is no frame to measure, so the table's size is then used
    // for the client area.
    if (!window.isVisible()) {
        return {0, 0};
    }
    return window.frameGeometry().size() - window.geometry().size();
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
