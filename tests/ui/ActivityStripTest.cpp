// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>

#include "DialogDriver.h"
#include "container/ContentKey.h"
#include "container/MsdHeader.h"
#include "review/ActivityBins.h"
#include "review/ActivityCacheStore.h"
#include "review/ActivityWork.h"
#include "support/ActivityRecording.h"
#include "support/TempFolder.h"
#include "ui/widgets/ActivityStrip.h"
#include "util/File.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

// Two stretches: the square moves over pictures 10 to 14 and 80 to 85 (40 ms apart), still
// for longer than a stretch bridges between. The pictures are those of one scene whose
// square moves over 10 to 20, held still between.
bool WriteTwoStretches(const std::string& path) {
    const test::ActivityScene scene{160, 120, 100, 10, 21, 0, {}};
    MsdWriter writer(WriterOptions::VideoRecording(2));
    VideoStreamOptions options;
    options.keyInterval = 10;
    VideoStreamWriter stream(writer, options);
    for (uint32_t i = 0; i < scene.pictures; ++i) {
        const uint32_t inScene = i < 15 ? i : i < 80 ? 14 : i < 86 ? i - 65 : 20;
        if (!stream.Add(scene.Picture(inScene))) {
            return false;
        }
    }
    return writer.Finish(path);
}

void PressN(MainDialog& dialog, bool shift) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, shift ? Qt::ShiftModifier : Qt::NoModifier,
                    shift ? QStringLiteral("N") : QStringLiteral("n"));
    QApplication::sendEvent(&dialog, &press);
}

// The estimate comes first and the measurement replaces it; n and Shift+n go to the starts
// of the next and the previous stretch, and the strip says how many there are.
TEST(ActivityStrip, JumpsGoToTheStretchStartsAndTheStripDescribesThem) {
    TempFolder folder;
    const std::string path = (folder / "two.msd").string();
    ASSERT_TRUE(WriteTwoStretches(path));
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForIdle());
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Activity().measured; }));
    ASSERT_EQ(dialog.Stretches().size(), 2u);
    const auto startMs = [&](size_t i) {
        return static_cast<uint32_t>(
            dialog.Activity().pictures[dialog.Stretches()[i].first].timeMs);
    };
    EXPECT_EQ(startMs(0), 10u * 40);
    EXPECT_EQ(startMs(1), 80u * 40);
    EXPECT_EQ(test::Widget(dialog, "activityStrip")->accessibleDescription(),
              QStringLiteral("動き: しきい値を超える区間 2 か所"));

    driver.PressKey(Qt::Key_Home);
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() == 0; }));
    struct Step {
        bool shift;
        uint32_t ms;
    };
    for (const Step step : {Step{false, 400}, Step{false, 3200}, Step{false, 3200}, Step{true, 400},
                            Step{true, 400}}) {
        PressN(dialog, step.shift);
        EXPECT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() == step.ms; }))
            << step.shift << " " << step.ms << " at " << dialog.SliderPositionMs();
    }
}

MsdHeader HeaderOf(const std::string& path) {
    File file;
    MsdHeader header;
    EXPECT_TRUE(file.Open(path) && ReadMsdHeader(file.Get(), header));
    return header;
}

// Runs the work to its end and gives what it left last.
KnownActivity WorkOut(ActivityWork& work, std::atomic<int>& readies, const std::string& path,
                      const char* code = "") {
    readies = 0;
    const uint64_t generation = work.Start(path, HeaderOf(path), DeriveCodeValues(code));
    KnownActivity known;
    for (int i = 0; i < 2000 && !known.measured; ++i) {
        work.Take(generation, known);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return known;
}

// The measurement is kept in the cache under the recording's content: a renamed copy
// finds it there instead of measuring again (the kept figures are told apart here by
// being changed by hand).
TEST(ActivityWork, KeepsTheMeasurementInTheCacheByContent) {
    TempFolder folder;
    const std::string path = (folder / "rec.msd").string();
    ASSERT_TRUE(test::WriteActivityRecording(path, test::ActivityScene{}));
    const std::string caches = (folder / "activity").string();
    std::atomic<int> readies{0};
    ActivityWork work(caches, [&](uint64_t) { ++readies; });
    const KnownActivity measured = WorkOut(work, readies, path);
    ASSERT_TRUE(measured.measured);
    ASSERT_EQ(measured.pictures.size(), 60u);
    EXPECT_GT(measured.pictures[25].changedPercent, 1);
    EXPECT_EQ(measured.pictures[25].capture, (CaptureStamp{2026, 1, 1, 0, 0, 1}));

    std::string key, reason;
    ASSERT_TRUE(ContentKeyOf(path, key, reason)) << reason;
    ActivityCacheStore cache(caches);
    std::vector<PictureActivity> kept;
    ASSERT_TRUE(cache.Read(key, kept, reason)) << reason;
    kept[5].changedPercent = 42;
    ASSERT_TRUE(cache.Write(key, kept, reason)) << reason;

    const std::string copy = (folder / "renamed copy.msd").string();
    std::filesystem::copy_file(path, copy);
    const KnownActivity cached = WorkOut(work, readies, copy);
    ASSERT_TRUE(cached.measured);
    EXPECT_EQ(cached.pictures[5].changedPercent, 42);
    EXPECT_EQ(cached.pictures[25].capture, measured.pictures[25].capture);

    // A damaged cache file is measured again and replaced.
    test::WriteTextFile(cache.PathOf(key), "QVACTIV");
    const KnownActivity again = WorkOut(work, readies, copy);
    ASSERT_TRUE(again.measured);
    EXPECT_EQ(again.pictures[5].changedPercent, measured.pictures[5].changedPercent);
    EXPECT_TRUE(cache.Read(key, kept, reason)) << reason;
}

// Nothing measured under a code is kept, and nothing kept is served under a code: the
// figures of a protected recording stay with its code, and an open recording's kept
// figures (told apart by a hand-made change) do not stand for what a code shows of it.
TEST(ActivityWork, KeepsNothingAcrossCodes) {
    TempFolder folder;
    const std::string open = (folder / "open.msd").string();
    const std::string locked = (folder / "locked.msd").string();
    const test::ActivityScene scene;
    ASSERT_TRUE(test::WriteActivityRecording(open, scene));
    ASSERT_TRUE(test::WriteActivityRecording(locked, scene, nullptr, kNoCompanions, 25, "1234"));
    const std::string caches = (folder / "activity").string();
    ActivityCacheStore cache(caches);
    std::atomic<int> readies{0};
    ActivityWork work(caches, [&](uint64_t) { ++readies; });
    const auto shown = [](const KnownActivity& known) {
        return std::count_if(known.pictures.begin(), known.pictures.end(),
                             [](const PictureActivity& p) { return p.shown; });
    };

    const KnownActivity underCode = WorkOut(work, readies, locked, "1234");
    ASSERT_TRUE(underCode.measured);
    EXPECT_EQ(shown(underCode), 60);
    EXPECT_EQ(FindStretches(underCode.pictures, kDefaultActivityThreshold).size(), 1u);
    std::string lockedKey, reason;
    ASSERT_TRUE(ContentKeyOf(locked, lockedKey, reason)) << reason;
    std::vector<PictureActivity> kept;
    EXPECT_FALSE(cache.Read(lockedKey, kept, reason));
    EXPECT_EQ(reason, "");
    const KnownActivity withoutCode = WorkOut(work, readies, locked);
    ASSERT_TRUE(withoutCode.measured);
    EXPECT_EQ(withoutCode.pictures.size(), 60u);
    EXPECT_EQ(shown(withoutCode), 0);

    ASSERT_TRUE(WorkOut(work, readies, open).measured);
    std::string openKey;
    ASSERT_TRUE(ContentKeyOf(open, openKey, reason)) << reason;
    ASSERT_TRUE(cache.Read(openKey, kept, reason)) << reason;
    kept[25].changedPercent = 42;
    ASSERT_TRUE(cache.Write(openKey, kept, reason)) << reason;
    const KnownActivity openUnderCode = WorkOut(work, readies, open, "1234");
    ASSERT_TRUE(openUnderCode.measured);
    EXPECT_EQ(openUnderCode.pictures.size(), 60u);
    EXPECT_EQ(shown(openUnderCode), 0);
    EXPECT_EQ(WorkOut(work, readies, open).pictures[25].changedPercent, 42);
}

// Times and shares as a companion or a sidecar may hold them: only pictures the player
// could show at their time, with a share from 0 to 100, are drawn, each in its own column.
TEST(ActivityBins, DrawOnlyWhatTheRecordingCanShow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int32_t timeMs;
        float changed;
        bool shown;
        int column;  // -1: not drawn
    };
    const Case cases[] = {
        {"start", 0, 5, true, 0},
        {"end", 1000, 5, true, 9},
        {"middle", 550, 5, true, 5},
        {"past the end", 1001, 5, true, -1},
        {"huge", INT32_MAX, 5, true, -1},
        {"negative", INT32_MIN, 5, true, -1},
        {"not shown", 500, 5, false, -1},
        {"share over 100", 500, 101, true, -1},
        {"share below 0", 500, -1, true, -1},
        {"share not a number", 500, nan, true, -1},
    };
    for (const Case& c : cases) {
        PictureActivity picture;
        picture.timeMs = c.timeMs;
        picture.changedPercent = c.changed;
        picture.shown = c.shown;
        for (const int columns : {10, 0, -5}) {
            const std::vector<float> bins = BinActivity({&picture, 1}, 1000, columns);
            ASSERT_EQ(bins.size(), columns > 0 ? 10u : 1u) << c.name;
            const int expected = columns > 0 ? c.column : c.column < 0 ? -1 : 0;
            for (int i = 0; i < static_cast<int>(bins.size()); ++i) {
                EXPECT_EQ(bins[static_cast<size_t>(i)], i == expected ? c.changed : 0.0f)
                    << c.name << " column " << i << " of " << columns;
            }
        }
        std::vector<PictureActivity> kept{picture};
        HideImpossiblePictures(kept, 1000);
        EXPECT_EQ(kept[0].shown, c.column >= 0) << c.name;
    }
    // A recording of no length puts everything at its one instant.
    PictureActivity zero;
    zero.shown = true;
    zero.changedPercent = 3;
    EXPECT_EQ(BinActivity({&zero, 1}, 0, 4), (std::vector<float>{3, 0, 0, 0}));
}

// The window opens a recording whose companion holds a time far past its end, and one whose
// kept figures put a picture there, and draws the strip without it.
TEST(ActivityStrip, DamagedTimesInTheCompanionOrTheSidecarAreNotDrawn) {
    for (const bool inSidecar : {false, true}) {
        TempFolder folder;
        const std::string path = (folder / "rec.msd").string();
        ASSERT_TRUE(test::WriteActivityRecording(
            path, test::ActivityScene{160, 120, 4, 1, 3, 0, {}}, nullptr, kWriteCompanions, 2));
        const std::filesystem::path hdp = folder / "rec.hdp";
        std::string bytes = test::ReadTextFile(hdp);
        ASSERT_EQ(bytes.size(), 32u);
        DialogDriver driver;  // sets the cache folder the figures go to
        if (inSidecar) {
            std::string key, reason;
            ASSERT_TRUE(ContentKeyOf(path, key, reason)) << reason;
            std::vector<PictureActivity> pictures(4);
            for (uint32_t i = 0; i < 4; ++i) {
                pictures[i] = {i, static_cast<int32_t>(40 * i), {}, true, 50, 1};
            }
            pictures[2].timeMs = INT32_MAX;
            ActivityCacheStore cache(ActivityCacheStore::DefaultFolder());
            ASSERT_TRUE(cache.Write(key, pictures, reason)) << reason;
        } else {
            for (const size_t record : {2, 3}) {
                bytes[record * 8 + 4] = bytes[record * 8 + 5] = bytes[record * 8 + 6] = '\xff';
                bytes[record * 8 + 7] = '\x7f';
            }
            test::WriteTextFile(hdp, bytes);
        }
        MainDialog& dialog = driver.Dialog();
        driver.Load(path);
        ASSERT_TRUE(driver.WaitForIdle());
        ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Activity().measured; })) << inSidecar;
        for (const PictureActivity& picture : dialog.Activity().pictures) {
            EXPECT_TRUE(!picture.shown || picture.timeMs <= 120) << inSidecar;
        }
        EXPECT_NE(dialog.Notice().find("コマは動きの帯に描きません"), std::string::npos)
            << dialog.Notice();
        test::Widget(dialog, "activityStrip")->repaint();
    }
}

}  // namespace
}  // namespace qv
