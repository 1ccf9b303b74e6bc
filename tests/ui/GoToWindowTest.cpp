// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "ScriptedPrompt.h"
#include "engine/Player.h"
#include "support/SetBackRecording.h"
#include "support/TempFolder.h"
#include "ui/main/MainDialog.h"

namespace qv {
namespace {

// The window's go to over a clock set back: a capture time the clock shows twice goes to the
// place after the set-back and names both; asked again it goes to the other; the forms the
// readout prints are recorded times.
TEST(GoToWindow, ACaptureTimeShownTwiceOffersBothPlaces) {
    test::TempFolder folder;
    const std::string path = (folder / "setback.msd").string();
    ASSERT_TRUE(test::WriteSetBackRecording(path));
    test::DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    driver.Load(path);
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Timeline().Pictures().size() == 9; }));
    const auto goTo = [&](const char* text) {
        driver.Prompt().goToTexts = {text};
        test::Trigger(dialog, "goTo");
        driver.Settle();
        FrameRing& ring = dialog.Ring();
        platform::LockGuard guard(ring.ringLock);
        return ring.newestSlot < 0 ? -1 : ring.ringSlots[ring.newestSlot].timeMs;
    };
    EXPECT_EQ(goTo("2007-10-28 02:00:00"), 6000);
    EXPECT_NE(dialog.Notice().find("#3"), std::string::npos) << dialog.Notice();
    EXPECT_NE(dialog.Notice().find("#7"), std::string::npos) << dialog.Notice();
    EXPECT_EQ(goTo("2007-10-28 02:00:00"), 2000);
    EXPECT_EQ(goTo("2007-10-28 02:00:00"), 6000);
    EXPECT_EQ(goTo("@02:00:02"), 8000);
    EXPECT_EQ(dialog.Notice().find("#"), std::string::npos) << dialog.Notice();
    EXPECT_EQ(goTo("00:00:03"), 3000);
    EXPECT_EQ(goTo("0:00:01.000"), 1000);
    EXPECT_EQ(goTo("5"), 5000);
    EXPECT_EQ(goTo("2.5"), 2000);
    EXPECT_TRUE(driver.Prompt().goToReasons.empty());
}

}  // namespace
}  // namespace qv
