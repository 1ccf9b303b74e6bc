// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ActivityCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "review/ActivityCacheStore.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

std::vector<PictureActivity> Pictures(size_t count) {
    std::vector<PictureActivity> pictures(count);
    for (uint32_t i = 0; i < count; ++i) {
        pictures[i] = {
            2 * i + 1,  static_cast<int32_t>(40 * i),        {},
            i % 7 != 0, static_cast<float>(i % 10001) / 100, static_cast<float>(i % 255001) / 1000};
    }
    return pictures;
}

// Bytes that are damaged, of another version or threshold, or hold a figure out of its
// range are not used; what the writer makes is read back to the hundredth and thousandth.
TEST(ActivityCache, ReadsWhatItWroteAndRefusesEverythingElse) {
    const std::vector<PictureActivity> pictures = Pictures(3);
    const std::string bytes = ActivityCacheBytes(pictures);
    ASSERT_EQ(bytes.size(), 20u + 3 * 15u);
    std::vector<PictureActivity> back;
    ASSERT_TRUE(PicturesOfCache(bytes, back));
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].packetIndex, pictures[i].packetIndex);
        EXPECT_EQ(back[i].timeMs, pictures[i].timeMs);
        EXPECT_EQ(back[i].shown, pictures[i].shown);
        EXPECT_FLOAT_EQ(back[i].changedPercent, pictures[i].changedPercent);
        EXPECT_FLOAT_EQ(back[i].meanDifference, pictures[i].meanDifference);
    }
    // Picture 1 starts at byte 35: packet, time, shown, share, mean.
    const auto changed = [&](const std::function<void(std::string&)>& change) {
        std::string copy = bytes;
        change(copy);
        return copy;
    };
    const auto figure = [&](size_t at, std::string value) {
        // With the checksum made right again: the range checks alone refuse it.
        std::string copy = bytes;
        copy.replace(at, value.size(), value);
        std::string body = copy.substr(20);
        uint32_t hash = 2166136261u;
        for (const char c : body) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        for (size_t i = 0; i < 4; ++i) {
            copy[16 + i] = static_cast<char>((hash >> (8 * i)) & 0xff);
        }
        return copy;
    };
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"empty", ""},
        {"head only, cut", bytes.substr(0, 19)},
        {"cut", bytes.substr(0, bytes.size() - 1)},
        {"longer", bytes + "x"},
        {"version 2", changed([](std::string& b) { b[7] = 2; })},
        {"other threshold", changed([](std::string& b) { b[8] = 9; })},
        {"more pictures said", changed([](std::string& b) { b[12] = 4; })},
        {"a flipped byte", changed([](std::string& b) { b[40] ^= 1; })},
        {"packets not rising", figure(35, std::string("\x01\0\0\0", 4))},
        {"negative time", figure(39, std::string("\0\0\0\x80", 4))},
        {"shown 2", figure(43, std::string("\x02", 1))},
        {"share over 100 %", figure(44, std::string("\x11\x27", 2))},
        {"mean over 255", figure(46, std::string("\x19\xe4\x03\0", 4))},
        {"the JSON of old", "{\"version\":2}"},
    };
    for (const auto& c : refused) {
        back = pictures;
        EXPECT_FALSE(PicturesOfCache(c.bytes, back)) << c.name;
        EXPECT_TRUE(back.empty()) << c.name;
    }
    EXPECT_TRUE(PicturesOfCache(figure(44, std::string("\x10\x27", 2)), back));  // 100 %
}

// 360,000 pictures fit in 5.4 MB; figures too many for one file are not kept (and no older
// file stands in for them); the folder as a whole is held to its bound, oldest first.
TEST(ActivityCacheStore, KeepsFiguresCompactAndTheFolderBounded) {
    test::TempFolder dir;
    ActivityCacheStore cache((dir / "activity").string());
    const std::string key(64, 'a'), other(64, 'b');
    std::string reason;
    std::vector<PictureActivity> back;
    EXPECT_FALSE(cache.Read(key, back, reason));
    EXPECT_EQ(reason, "");
    const std::vector<PictureActivity> hour = Pictures(360000);
    ASSERT_TRUE(cache.Write(key, hour, reason)) << reason;
    EXPECT_EQ(std::filesystem::file_size(cache.PathOf(key)), 20u + 360000u * 15u);
    ASSERT_TRUE(cache.Read(key, back, reason)) << reason;
    EXPECT_EQ(back.size(), hour.size());
    EXPECT_EQ(back.back().timeMs, hour.back().timeMs);

    EXPECT_EQ(ActivityCacheBytes(Pictures(kMaxActivityCacheBytes / 15)), "");
    EXPECT_FALSE(cache.Write(key, Pictures(kMaxActivityCacheBytes / 15), reason));
    EXPECT_NE(reason.find("too many pictures"), std::string::npos) << reason;
    EXPECT_FALSE(std::filesystem::exists(cache.PathOf(key)));

    // Files of others as large as the bound (sparse): the oldest goes, the newest stays.
    const std::string old(64, 'c');
    for (const std::string& name : {old, other}) {
        std::ofstream(cache.PathOf(name)).put('x');
    }
    std::filesystem::resize_file(cache.PathOf(old), kMaxActivityCacheFolderBytes / 2);
    std::filesystem::last_write_time(
        cache.PathOf(old), std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    std::filesystem::resize_file(cache.PathOf(other), kMaxActivityCacheFolderBytes / 2);
    ASSERT_TRUE(cache.Write(key, hour, reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(cache.PathOf(old)));
    EXPECT_TRUE(std::filesystem::exists(cache.PathOf(other)));
    EXPECT_TRUE(cache.Read(key, back, reason)) << reason;
}

}  // namespace
}  // namespace qv
