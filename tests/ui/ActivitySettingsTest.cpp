// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

#include "DialogDriver.h"
#include "jobs/ActivityRun.h"
#include "support/ActivityRecording.h"
#include "support/TempFolder.h"
#include "ui/widgets/ActivitySettingsBox.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

// Writing, applying and the direct measurement share this code; they must agree for the stretches
// to match.
constexpr const char* kCode = "12345678";

// sendEvent delivers the key before it returns, so a test can check the effect on the next line
// without waiting. It goes straight to the widget, whichever has the focus.
void Type(QWidget* widget, Qt::Key key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// Reads the strip's state from its accessible description, so the test needs no look at the
// painted pixels.
QString StripText(MainDialog& dialog) {
    return test::Widget(dialog, "activityStrip")->accessibleDescription();
}

// The box moves the threshold as its value changes, in the steps of Alt + wheel: the
// stretches, the strip and n follow at once, an Alt + wheel moves the box along, Cancel
// puts back the threshold it opened with and OK keeps the new one.
TEST(ActivitySettings, TheBoxMovesTheThresholdLiveAndCancelPutsItBack) {
    TempFolder folder;
    const std::string path = (folder / "rec.msd").string();
    ASSERT_TRUE(test::WriteActivityRecording(path, test::ActivityScene{}));
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForIdle());
    // The measurement is awaited by itself: the dialog being idle is not taken to mean that it is
    // done.
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Activity().measured; }));
    ASSERT_EQ(dialog.Stretches().size(), 1u);
    const double before = dialog.ActivityThreshold();

    test::Trigger(dialog, "activitySettings");
    ActivitySettingsBox* box = dialog.OpenActivitySettings();
    ASSERT_NE(box, nullptr);
    QDoubleSpinBox* spin = box->ThresholdBox();
    EXPECT_EQ(spin->value(), before);
    EXPECT_EQ(box->StretchesLabel()->text(), QStringLiteral("動き: しきい値を超える区間 1 か所"));

    Type(spin, Qt::Key_Up);
    // An exact comparison: the box and the wheel must use the same step, or the wheel below would
    // not land on the old value.
    EXPECT_EQ(dialog.ActivityThreshold(), before + kThresholdStep);
    // An angle of -120 is one wheel notch down, which undoes the Up key's step.
    QWheelEvent alt(QPointF(5, 2), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::AltModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(test::Widget(dialog, "activityStrip"), &alt);
    EXPECT_EQ(dialog.ActivityThreshold(), before);
    EXPECT_EQ(spin->value(), before);
    EXPECT_EQ(dialog.Notice(), "しきい値 0.25% (区間 1 か所)");

    // With the old value selected, the two digits replace it: the threshold passes through 9 and
    // ends at 99, above all the activity in the recording.
    spin->selectAll();
    Type(spin, Qt::Key_9, QStringLiteral("9"));
    Type(spin, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(dialog.ActivityThreshold(), 99);
    EXPECT_TRUE(dialog.Stretches().empty());
    EXPECT_EQ(StripText(dialog), QStringLiteral("動き: しきい値を超える区間 0 か所"));
    EXPECT_EQ(box->StretchesLabel()->text(), StripText(dialog));
    // The key goes to the dialog while the box is still open, so the box must not block it.
    driver.PressKey(Qt::Key_N);
    EXPECT_EQ(dialog.Notice(), "動きのある区間はありません");

    // Cancel goes back to the value at opening, not to the one before the last change, and the
    // stretch must return with it.
    box->CancelButton()->click();
    EXPECT_EQ(dialog.OpenActivitySettings(), nullptr);
    EXPECT_EQ(dialog.ActivityThreshold(), before);
    EXPECT_EQ(dialog.Stretches().size(), 1u);

    test::Trigger(dialog, "activitySettings");
    // The box is asked for again, because the earlier pointer belongs to the box that was closed.
    dialog.OpenActivitySettings()->ThresholdBox()->setValue(99);
    dialog.OpenActivitySettings()->OkButton()->click();
    EXPECT_EQ(dialog.OpenActivitySettings(), nullptr);
    EXPECT_EQ(dialog.ActivityThreshold(), 99);
    EXPECT_TRUE(dialog.Stretches().empty());
}

// A protected recording shows nothing without its code, so nothing moves; the code
// applied after the open measures it again, and the stretches are then those of the
// measurement under that code, where the square moves.
TEST(ActivitySettings, ACodeAppliedAfterTheOpenMeasuresTheRecordingAgain) {
    TempFolder folder;
    const std::string path = (folder / "protected.msd").string();
    const test::ActivityScene scene;
    ASSERT_TRUE(test::WriteActivityRecording(path, scene, nullptr, kNoCompanions, 25, kCode));
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForIdle());
    // A recording that shows nothing still counts as measured, with no stretches as its result.
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Activity().measured; }));
    EXPECT_TRUE(dialog.Stretches().empty());

    qobject_cast<QLineEdit*>(test::Widget(dialog, "codeEdit"))->setText(QString::fromLatin1(kCode));
    driver.Click("applyCodeButton");
    // The old result must be dropped at once; otherwise the wait below would end on the
    // measurement made without the code.
    EXPECT_FALSE(dialog.Activity().measured);
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Activity().measured; }));

    JobObserver quiet;
    std::vector<PictureActivity> direct;
    std::string reason;
    // Measures the file without the dialog, under the same code, to have something independent to
    // compare with.
    ASSERT_EQ(MeasureActivity(path, DeriveCodeValues(kCode), 2, quiet, direct, reason),
              PictureRun::End::kFinished)
        << reason;
    const std::vector<ActivityStretch> expected = FindStretches(direct, dialog.ActivityThreshold());
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(expected[0].first, scene.moveFrom);
    // moveTo is the first picture after the movement, while a stretch's last is still part of it.
    EXPECT_EQ(expected[0].last, scene.moveTo - 1);
    ASSERT_EQ(dialog.Stretches().size(), 1u);
    EXPECT_EQ(dialog.Stretches()[0].first, expected[0].first);
    EXPECT_EQ(dialog.Stretches()[0].last, expected[0].last);
    // The peak has to match exactly too, so equal bounds found from other measured values would
    // not pass.
    EXPECT_EQ(dialog.Stretches()[0].peak, expected[0].peak);
}

}  // namespace
}  // namespace qv
