// SPDX-License-Identifier: GPL-3.0-or-later
// A long recording's marks and bookmarks against its activity figures: whatever their size,
// the figures never take the user's bookmarks with them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>

#include "DialogDriver.h"
#include "ScriptedPrompt.h"
#include "container/ContentKey.h"
#include "engine/Player.h"
#include "review/ActivityCacheStore.h"
#include "review/Sidecar.h"
#include "review/SidecarJson.h"
#include "support/CaptureRecording.h"
#include "support/OldSidecar.h"
#include "support/TempFolder.h"
#include "ui/main/MainDialog.h"

namespace qv {
namespace {

// The figures of a 360,000-picture recording (made cheaply: a short recording whose cache
// and old sidecar hold figures at that size): the old sidecar, over the reader's old limit,
// gives its bookmark back, and three restarts each add one and find all before.
TEST(LongRecordingMarks, BookmarksSurviveThreeRestartsBesideAnHourOfFigures) {
    test::TempFolder folder;
    const std::string path = (folder / "long.msd").string();
    const test::CaptureRecording recording = test::WriteCaptureRecording(path, '2', kNoCompanions);
    test::DialogDriver driver;  // the folders, and an event loop to drive
    std::string key, reason;
    ASSERT_TRUE(ContentKeyOf(path, key, reason)) << reason;
    const SidecarStore sidecars(SidecarStore::DefaultFolder());
    std::filesystem::create_directories(sidecars.PathOf(key).parent_path());
    std::filesystem::permissions(sidecars.PathOf(key).parent_path(),
                                 std::filesystem::perms::owner_all);
    const std::string old =
        "{\n\"activity\": " + test::OldActivitySection(600000) +
        ",\n\"bookmarks\": [{\"timeMs\":" + std::to_string(recording.pictures[1].timeMs) +
        ",\"picture\":2,\"packet\":" + std::to_string(recording.pictures[1].packetIndex) +
        ",\"note\":\"before\"}]\n}\n";
    ASSERT_GT(old.size(), kMaxSidecarBytes);
    test::WriteTextFile(sidecars.PathOf(key), old);
    std::vector<PictureActivity> hour(360000);
    for (uint32_t i = 0; i < hour.size(); ++i) {
        hour[i] = {i, static_cast<int32_t>(i * 10), {}, true, static_cast<float>(i % 3), 1};
    }
    ActivityCacheStore cache(ActivityCacheStore::DefaultFolder());
    ASSERT_TRUE(cache.Write(key, hour, reason)) << reason;

    std::vector<std::string> notes = {"before"};
    for (uint32_t restart = 1; restart <= 3; ++restart) {
        auto scripted = std::make_unique<test::ScriptedPrompt>();
        test::ScriptedPrompt& prompt = *scripted;
        MainDialog window(StartupRequest{1, 1, {path}}, "/usr/bin/quenvista", std::move(scripted));
        window.show();
        // An hour of figures is read on the activity thread: slow under a sanitizer on a
        // loaded machine, so the wait is long (it ends as soon as they are in).
        ASSERT_TRUE(driver.WaitUntil(
            [&] {
                return window.PlayerObject() != nullptr && window.PlayerObject()->Path() == path &&
                       window.Timeline().Pictures().size() == recording.pictures.size() &&
                       window.Activity().measured;
            },
            120000));
        EXPECT_EQ(window.Activity().pictures.size(), hour.size()) << restart;
        ASSERT_EQ(window.Marks().Bookmarks().size(), notes.size()) << restart;
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(window.Marks().Bookmarks()[i].note, notes[i]) << restart;
        }
        const uint32_t number = 5 * restart;
        window.PlayerObject()->ShowFrameAt(recording.pictures[number - 1].timeMs);
        ASSERT_TRUE(driver.WaitUntil([&] {
            FrameRing& ring = window.Ring();
            platform::LockGuard guard(ring.ringLock);
            return ring.newestSlot >= 0 &&
                   ring.ringSlots[ring.newestSlot].timeMs ==
                       static_cast<int32_t>(recording.pictures[number - 1].timeMs);
        }));
        driver.Settle();
        const std::string note = "restart " + std::to_string(restart);
        prompt.bookmarkNotes = {note};
        QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
        driver.Settle(0);
        notes.push_back(note);
        ASSERT_EQ(window.Marks().Bookmarks().size(), notes.size()) << restart;
        EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
        // Small, and nothing set aside; the figures still cached beside it.
        EXPECT_LT(std::filesystem::file_size(sidecars.PathOf(key)), 4096u) << restart;
        EXPECT_FALSE(std::filesystem::exists(sidecars.PathOf(key).string() + ".bad"));
        std::vector<PictureActivity> cached;
        EXPECT_TRUE(cache.Read(key, cached, reason)) << reason;
        EXPECT_EQ(cached.size(), hour.size());
    }
}

}  // namespace
}  // namespace qv
