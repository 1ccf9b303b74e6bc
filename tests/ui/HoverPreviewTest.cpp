// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/HoverPreview.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

#include "DialogDriver.h"
#include "container/CaptureTime.h"
#include "support/CaptureRecording.h"
#include "support/TempFolder.h"
#include "ui/widgets/ActivityStrip.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

// No button is held, so the widget sees a hover and not a drag. sendEvent delivers the move before
// it returns, but the popup appears later and has to be waited for.
void MoveOver(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// True only if the widget both handled the help event and left it accepted.
bool ToolTipTaken(QWidget* widget) {
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 2), widget->mapToGlobal(QPoint(5, 2)));
    return QApplication::sendEvent(widget, &help) && help.isAccepted();
}

// The picture the popup shows is the preview of the newest request, at a picture's time.
void ExpectPictureOfItsTime(HoverPreview& previews, const test::CaptureRecording& recording) {
    PreviewPicture made;
    ASSERT_TRUE(previews.Decoder().Take(1, made));
    ASSERT_TRUE(made.shown);
    EXPECT_EQ(made.width, 160);
    // The time must equal that of a recorded picture exactly; a preview labelled with the
    // pointer's time between two pictures would not be found.
    const auto at = std::find_if(recording.pictures.begin(), recording.pictures.end(),
                                 [&](const auto& p) { return p.timeMs == uint32_t(made.timeMs); });
    ASSERT_NE(at, recording.pictures.end());
    // The distance from the beginning is the picture's index from 0, while the readout counts from
    // 1: index 0 reads コマ 1.
    EXPECT_EQ(made.facts.pictureNumber, at - recording.pictures.begin());
    EXPECT_TRUE(previews.Readouts().contains(QStringLiteral("コマ %1 / %2")
                                                 .arg(made.facts.pictureNumber + 1)
                                                 .arg(recording.pictures.size())));
    EXPECT_TRUE(previews.Readouts().contains(
        QStringLiteral("撮影時刻 ") +
        QString::fromStdString(CaptureDisplayText(made.facts.capture))));
    EXPECT_TRUE(previews.Readouts().contains(DisplayedTime(static_cast<uint32_t>(made.timeMs))));
}

// Resting over the slider or the strip shows the picture there with its readouts instead
// of the tooltip; a key or leaving hides it, and the window's own picture stays put.
TEST(HoverPreview, RestingShowsThePictureUnderThePointer) {
    TempFolder folder;
    const std::string path = (folder / "capture.msd").string();
    const test::CaptureRecording recording =
        test::WriteCaptureRecording(path, '2', kWriteCompanions);
    ASSERT_FALSE(recording.pictures.empty());
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForIdle());
    HoverPreview& previews = *dialog.Previews();
    QWidget* slider = test::Widget(dialog, "slider");
    QWidget* strip = test::Widget(dialog, "activityStrip");
    // Taken before any hovering and compared at the end, to show that previews do not move the
    // Player.
    const uint32_t shownMs = dialog.PlayerObject()->PositionMs();

    // Three quarters along the slider, and later one quarter along the strip, so the two previews
    // are asked for at different places.
    MoveOver(slider, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    ASSERT_TRUE(driver.WaitUntil([&] { return previews.Popup()->isVisible(); }));
    ExpectPictureOfItsTime(previews, recording);
    EXPECT_EQ(previews.Popup()->accessibleName(), QStringLiteral("プレビュー"));
    EXPECT_TRUE(previews.Popup()->accessibleDescription().contains(QStringLiteral("録画時間")));
    // The slider takes the help event and still no tooltip shows, because the popup stands in its
    // place.
    EXPECT_TRUE(ToolTipTaken(slider));
    EXPECT_FALSE(QToolTip::isVisible());
    // The key goes to the dialog and not to the slider, and the popup must be hidden by the time
    // the call returns, with no waiting.
    driver.PressKey(Qt::Key_Shift);
    EXPECT_FALSE(previews.Popup()->isVisible());

    MoveOver(strip, QPoint(strip->width() / 4, strip->height() / 2));
    ASSERT_TRUE(driver.WaitUntil([&] { return previews.Popup()->isVisible(); }));
    ExpectPictureOfItsTime(previews, recording);
    // Expected over the strip, in addition to the readouts checked for both places.
    EXPECT_TRUE(previews.Readouts().contains(QStringLiteral("動き:")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip, &leave);
    EXPECT_FALSE(previews.Popup()->isVisible());

    // Handles events still queued, so that a late seek or start caused by the previews would show
    // in the two checks below.
    driver.Settle();
    EXPECT_EQ(dialog.PlayerObject()->PositionMs(), shownMs);
    EXPECT_EQ(dialog.PlayerObject()->State(), 0);
}

}  // namespace
}  // namespace qv
