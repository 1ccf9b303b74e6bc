// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "DialogDriver.h"
#include "engine/FrameDigest.h"
#include "engine/Player.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "ui/main/MainDialog.h"

namespace qv {
namespace {

// Walks a recording picture by picture with the step keys and compares what the window shows with
// the digests msdtool prints for the same file. Each IndexModeCase adds its options to the write
// command and names the mode the player must then report. The test writes the file, takes the
// digest lines as its reference, opens the file through the history list and steps to the end and
// back. Key events are handled before sendEvent returns, so every step must have its picture in
// the ring by then.
struct IndexModeCase {
    const char* name;
    const char* writeOptions;
    int32_t indexMode;
};

using test::Lines;

class KeyStepWalk : public testing::TestWithParam<IndexModeCase> {};

// Stepping with '.' from the first picture to the last and with ',' back again shows,
// picture for picture, what a run from the start presents (msdtool frames --digest).
TEST_P(KeyStepWalk, StepsThroughTheWholeRecordingShowExactlyTheDigestedPictures) {
    test::TempFolder folder;
    const std::string path = (folder / "walk.msd").string();
    std::vector<std::string> write = {
        "write", "video", path, "--synthetic", "1.2", "--key-interval", "12", "--relative", "2"};
    // An entry such as "--revision 1" has to reach msdtool as two arguments.
    for (const std::string& option : test::Words(GetParam().writeOptions)) {
        write.push_back(option);
    }
    ASSERT_EQ(test::RunMsdtool(folder, write).status, 0);
    const test::MsdtoolResult digest = test::RunMsdtool(folder, {"frames", path, "--digest"});
    ASSERT_EQ(digest.status, 0) << digest.err;
    const std::vector<std::string> expected = Lines(digest.out);
    // A fixed count keeps a digest that lost pictures from serving as the reference.
    ASSERT_EQ(expected.size(), 30u);

    test::DialogDriver driver;
    ASSERT_TRUE(driver.WaitForFirstRepaint());
    MainDialog& dialog = driver.Dialog();
    dialog.HistoryList().AddEntry(path);
    ASSERT_EQ(dialog.HistoryList().SelectEntry(0), 1);
    // Without this check the three cases could all run on the same index unnoticed.
    ASSERT_EQ(dialog.PlayerObject()->IndexModeValue(), GetParam().indexMode);
    driver.Settle();

    const auto shown = [&] {
        FrameRing& ring = dialog.Ring();
        // The player fills the ring from its own thread, so the slot is locked until its line is
        // built. A picture must already be there, as newestSlot is used as an index.
        platform::LockGuard guard(ring.ringLock);
        const FrameSlot& slot = ring.ringSlots[ring.newestSlot];
        std::string line = FrameDigestLine(static_cast<uint32_t>(slot.facts.packetIndex), slot);
        line.pop_back();  // its newline
        return line;
    };
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(test::Widget(dialog, "slider"), &event);
    };
    press(Qt::Key_Home);
    // Home gives the first of the 30 lines and 29 steps give the rest.
    std::vector<std::string> forward{shown()};
    for (size_t i = 1; i < expected.size(); ++i) {
        press(Qt::Key_Period);
        forward.push_back(shown());
    }
    EXPECT_EQ(forward, expected);
    // Starts with the last picture, still on show, so the way back also has 30 lines and matches
    // the reference reversed.
    std::vector<std::string> backward{shown()};
    for (size_t i = 1; i < expected.size(); ++i) {
        press(Qt::Key_Comma);
        backward.push_back(shown());
    }
    EXPECT_EQ(backward, std::vector<std::string>(expected.rbegin(), expected.rend()));
}

// The case names become part of the test names, where GoogleTest takes letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    IndexModes, KeyStepWalk,
    testing::Values(IndexModeCase{"Scanned", "--no-companions", Player::kScanned},
                    IndexModeCase{"Revision1", "--revision 1", Player::kKtpRevision1},
                    IndexModeCase{"Revision2", "--revision 2", Player::kKtpRevision2}),
    [](const testing::TestParamInfo<IndexModeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qv
