// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/Readout.h"

#include <gtest/gtest.h>

#include <mutex>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "support/CaptureRecording.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// Checks the text of the readout: first ReadoutLines on states made by hand, then the short
// command notices, then a whole recording played through Player. ReadoutLines takes its translated
// words from this shared set, while "key", "diff", "protected" and "max" come out the same
// whatever is passed. In the playback test an observer turns the facts of each published frame
// into lines, which are compared once the run has ended.
const ReadoutWords kWords{"コマ",
                          "パケット",
                          std::string(kTimePattern),
                          "暗証番号が違います",
                          "元になるキーコマを表示できません",
                          "データが壊れています"};

using Lines = std::vector<std::string>;

TEST(Readout, LinesForEachState) {
    PictureFacts key;
    key.packetIndex = 811;
    // Counted from 0: 799 is shown as 800 of 1500. The packet index is shown as it is.
    key.pictureNumber = 799;
    key.pictureCount = 1500;
    key.capture = {2007, 5, 1, 14, 32, 5};
    PictureFacts protectedDiff = key;
    // Of these flags kVideoInter shows, as "diff"; the other two add no text to the expected line.
    protectedDiff.videoAttributes = kVideoInter | kVideoRelative | kTableModeKept;
    protectedDiff.needsCode = true;
    // 30 February does not exist, so a dash takes the place of the date and the rest of the line
    // stays.
    protectedDiff.capture = {2007, 2, 30, 14, 32, 5};
    PictureFacts waiting = key;
    waiting.videoAttributes = kVideoInter;
    waiting.hidden = PictureFacts::Hidden::kNoReference;
    PictureFacts damaged = key;
    damaged.hidden = PictureFacts::Hidden::kDamaged;
    PictureFacts unnumbered = key;
    // -1 means unknown: the number becomes "?" while the count stays, and the packet part is left
    // out.
    unnumbered.pictureNumber = -1;
    unnumbered.packetIndex = -1;

    struct Case {
        const char* name;
        ReadoutState state;
        Lines lines;
    };
    // The state's values are, in order: has a picture, its facts, time known, time in ms, running,
    // rate, notice, adjusted. 62040 ms reads as 1 minute 2.040 seconds. The rate shows on the
    // first line during a run: 0.25 as ×¼, 0.0 as "max", 1.0 not at all. A notice gets a line of
    // its own at the end, which is why ×¼ appears twice in the speed case.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"key picture",
         {true, key, true, 62040, false, 1.0, ""},
         {"コマ 800 / 1500  パケット 811  00時間01分02.040秒", "2007-05-01 14:32:05  key"}},
        {"protected difference picture with an impossible date",
         {true, protectedDiff, true, 62040, false, 1.0, ""},
         {"コマ 800 / 1500  パケット 811  00時間01分02.040秒",
          "—  diff  protected: 暗証番号が違います"}},
        {"a difference picture without its key picture",
         {true, waiting, true, 62040, false, 1.0, ""},
         {"コマ 800 / 1500  パケット 811  00時間01分02.040秒",
          "2007-05-01 14:32:05  diff  not shown: 元になるキーコマを表示できません"}},
        {"a damaged picture",
         {true, damaged, true, 62040, false, 1.0, ""},
         {"コマ 800 / 1500  パケット 811  00時間01分02.040秒",
          "2007-05-01 14:32:05  key  not shown: データが壊れています"}},
        {"adjusted display",
         {true, protectedDiff, true, 62040, false, 1.0, "", true},
         {"コマ 800 / 1500  パケット 811  00時間01分02.040秒",
          "—  diff  protected: 暗証番号が違います  adjusted"}},
        {"speed during a run",
         {true, key, true, 0, true, 0.25, "×¼"},
         {"コマ 800 / 1500  パケット 811  00時間00分00.000秒  ×¼", "2007-05-01 14:32:05  key",
          "×¼"}},
        {"the recorded pace says nothing",
         {true, key, true, 0, true, 1.0, ""},
         {"コマ 800 / 1500  パケット 811  00時間00分00.000秒", "2007-05-01 14:32:05  key"}},
        {"fast-forward",
         {true, key, true, 0, true, 0.0, ""},
         {"コマ 800 / 1500  パケット 811  00時間00分00.000秒  max", "2007-05-01 14:32:05  key"}},
        {"a picture without a known number",
         {true, unnumbered, false, 0, false, 1.0, ""},
         {"コマ ? / 1500", "2007-05-01 14:32:05  key"}},
        {"sound: time only",
         {false, {}, true, 1500, false, 1.0, "×1 only for sound"},
         {"00時間00分01.500秒", "×1 only for sound"}},
        {"failed open",
         {false, {}, false, 0, false, 1.0, "not a recording: bad header"},
         {"not a recording: bad header"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadoutLines(c.state, kWords), c.lines);
    }
}

TEST(Readout, CommandNotices) {
    // The sign is the typographic minus, not the ASCII hyphen, so a plain number conversion would
    // not match.
    EXPECT_EQ(StepNotice(-1), "step −1");
    EXPECT_EQ(StepNotice(10), "step +10");
    EXPECT_EQ(SeekNotice(300000), "→ 00:05:00.000");
    // 100 hours are 360000000 ms, leaving 3.723 s: the hours grow past two digits and do not wrap
    // into days.
    EXPECT_EQ(SeekNotice(360003723), "→ 100:00:03.723");
    // The number is printed as given; the step from 0-based to 1-based that ReadoutLines makes is
    // not repeated here.
    EXPECT_EQ(PictureNotice(812), "→ #812");
}

// The readout of every picture of a writer-made recording, as a run at full speed
// publishes them, in the scanned mode and both companion modes.
TEST(Readout, EveryPictureOfARecordingWithKnownCaptureTimes) {
    // The first element is spelled std::pair because the list's type is deduced from it; the bare
    // braces after it cannot supply one.
    for (const auto& [revision, companions] :
         {std::pair{'2', kNoCompanions}, {'1', kWriteCompanions}, {'2', kWriteCompanions}}) {
        SCOPED_TRACE(std::string(1, revision) + (companions ? " companions" : " scanned"));
        // A new folder for each round, so companion files of one mode are not found by the next.
        test::TempDir dir;
        const std::string path = dir.File("capture.msd");
        const test::CaptureRecording recording =
            test::WriteCaptureRecording(path, revision, companions);
        ASSERT_EQ(recording.pictures.size(), test::CaptureRecording::kPictures);

        HeadlessHost host;
        Player player(&host);
        ASSERT_TRUE(player.Init());
        std::mutex mutex;
        Lines second;  // the picture line of every published picture
        Lines first;
        // The lines are built before the lock is taken, so it covers just the two appends. The
        // rate is passed as 1.0 although the run goes at 0.0, which keeps "max" out of the
        // expected lines.
        host.SetFrameObserver([&](const FrameSlot& slot) {
            const Lines lines = ReadoutLines(
                {true, slot.facts, true, static_cast<uint32_t>(slot.timeMs), false, 1.0, ""},
                kWords);
            std::lock_guard guard(mutex);
            first.push_back(lines.at(0));
            second.push_back(lines.at(1));
        });
        ASSERT_EQ(player.Open(path), 1);
        // 0.0 is the rate the readout shows as "max": the run does not keep to the recorded pace.
        player.SetRate(0.0);
        ASSERT_EQ(player.Play(0), 1);
        ASSERT_TRUE(host.WaitForRunEnd(60000).has_value());
        player.EndRun();

        std::lock_guard guard(mutex);
        // Equal sizes show that no picture was skipped or published twice, and they make the fixed
        // indices below valid.
        ASSERT_EQ(second.size(), recording.pictures.size());
        EXPECT_EQ(first[0], "コマ 1 / 30  パケット 0  00時間00分00.000秒");
        // Packets and pictures are counted apart: the fourth picture is in packet 4 and the
        // thirtieth in packet 38, so one cannot be worked out from the other.
        EXPECT_EQ(first[3], "コマ 4 / 30  パケット 4  00時間00分00.350秒");
        EXPECT_EQ(first[29], "コマ 30 / 30  パケット 38  00時間00分03.350秒");
        EXPECT_EQ(second[0], "2007-05-01 14:32:05  key");
        EXPECT_EQ(second[1], "2007-05-01 14:32:05  diff");
        // The capture clock starts at 14:32:05, so 1050 ms is the first of these pictures in the
        // next second.
        EXPECT_EQ(second[9], "2007-05-01 14:32:06  diff");   // 1050 ms
        EXPECT_EQ(second[10], "2007-05-01 14:32:06  key");   // 1200 ms
        // The date comes from the recording's own clock and may run backwards; it is not the start
        // time plus the position.
        EXPECT_EQ(second[13], "2007-05-01 14:31:00  diff");  // set back at 1500 ms
        EXPECT_EQ(second[22], "—  diff");                    // impossible from 2500 ms
    }
}

}  // namespace
}  // namespace qv
