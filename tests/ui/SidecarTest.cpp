// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Sidecar.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "ui/TempFolder.h"

namespace qv {
namespace {

// 64 lowercase hex digits, a shape of key the store takes; OnlyHexKeysNameFiles shows that 63
// digits or capitals are refused.
const std::string kKey(64, 'c');

// The members are built in the order they are declared, each from the one before: the store needs
// the folder's path, and the folder's path needs the temporary folder.
class SidecarTest : public ::testing::Test {
  protected:
    // A section that does not exist is a successful read that yields null, so this helper fails
    // only when the store reports an error.
    nlohmann::json Read(const std::string& section) {
        nlohmann::json value;
        std::string reason;
        EXPECT_TRUE(store.ReadSection(kKey, section, value, reason)) << reason;
        return value;
    }
    void Write(const std::string& section, const nlohmann::json& value) {
        std::string reason;
        ASSERT_TRUE(store.WriteSection(kKey, section, value, reason)) << reason;
    }

    test::TempFolder dir;
    std::filesystem::path folder = dir / "data" / "sidecars";
    SidecarStore store{folder.string()};
};

TEST_F(SidecarTest, SectionsAreKeptApartAndReadBackByPython) {
    EXPECT_TRUE(Read("marks").is_null());  // neither folder nor file yet
    Write("marks", {{"in", 3}, {"out", 9}});
    Write("bookmarks", nlohmann::json::array({{{"picture", 5}, {"note", "車, \"白\"\n"}}}));
    // Writing a section replaces it whole: "out" is gone afterwards, while "bookmarks" keeps its
    // content.
    Write("marks", {{"in", 4}});
    EXPECT_EQ(Read("marks"), (nlohmann::json{{"in", 4}}));
    EXPECT_EQ(Read("bookmarks")[0]["note"], "車, \"白\"\n");
    EXPECT_TRUE(Read("activity").is_null());
    // The mask drops the set-id and sticky bits, leaving exactly 0700 to compare.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    const test::TempDir scratch;
    // A second JSON reader checks the file itself: UTF-8, with the two sections as its only
    // top-level members. On a mismatch the assert prints what it found to standard error, which
    // the check below shows.
    const test::ProgramRun python = test::RunProgram(
        scratch, {"python3", "-c",
                  "import json, sys\n"
                  "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                  "assert d == {'marks': {'in': 4}, 'bookmarks': [{'picture': 5, 'note': "
                  "'\\u8eca, \"\\u767d\"\\n'}]}, d\n",
                  store.PathOf(kKey).string()});
    EXPECT_EQ(python.status, 0) << python.err;

    Write("marks", nullptr);  // removes the section alone
    EXPECT_TRUE(Read("marks").is_null());
    EXPECT_FALSE(Read("bookmarks").is_null());
}

TEST_F(SidecarTest, ADamagedFileIsReportedAndKeptAside) {
    const std::string damaged = "{\"marks\": {\"in\": 3";
    test::WriteTextFile(store.PathOf(kKey), damaged);
    nlohmann::json value;
    std::string reason;
    EXPECT_FALSE(store.ReadSection(kKey, "marks", value, reason));
    EXPECT_NE(reason.find("damaged"), std::string::npos) << reason;

    // Unlike a read, a write gets past the damaged file: its bytes move unchanged to ".bad" and a
    // new file takes its place.
    Write("bookmarks", nlohmann::json::array());
    EXPECT_EQ(test::ReadTextFile(store.PathOf(kKey).string() + ".bad"), damaged);
    EXPECT_TRUE(Read("bookmarks").is_array());

    // A second damaged file goes beside the first; with every place taken nothing is lost.
    test::WriteTextFile(store.PathOf(kKey), "[]");
    // "[]" is valid JSON but not an object of sections, so it counts as damaged too.
    Write("marks", {{"in", 1}});
    EXPECT_EQ(test::ReadTextFile(store.PathOf(kKey).string() + ".bad.2"), "[]");
    // With ".bad" and ".bad.2" in use, 3 to 9 fill the remaining places, so the next write must
    // refuse.
    for (int n = 3; n <= 9; ++n) {
        test::WriteTextFile(store.PathOf(kKey).string() + ".bad." + std::to_string(n), "x");
    }
    test::WriteTextFile(store.PathOf(kKey), "not json");
    EXPECT_FALSE(store.WriteSection(kKey, "marks", {{"in", 2}}, reason));
    EXPECT_EQ(test::ReadTextFile(store.PathOf(kKey)), "not json");
}

TEST_F(SidecarTest, OnlyHexKeysNameFiles) {
    // The first key is 3 + 61 = 64 characters long, so its length alone would not refuse it.
    for (const std::string& key : {std::string("../") + std::string(61, 'a'), std::string(64, 'A'),
                                   std::string(63, 'a'), std::string()}) {
        nlohmann::json value;
        std::string reason;
        EXPECT_FALSE(store.ReadSection(key, "marks", value, reason)) << key;
        EXPECT_FALSE(store.WriteSection(key, "marks", 1, reason)) << key;
    }
    // Even the refused writes must not have created the folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(SidecarFolder, LiesInTheUsersDataFolder) {
    {
        const test::ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(SidecarStore::DefaultFolder(), "/srv/data/quenvista/sidecars");
    }
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and the default
    // under HOME is used.
    const test::ScopedEnvironment data("XDG_DATA_HOME", "relative");
    EXPECT_EQ(SidecarStore::DefaultFolder(),
              std::string(std::getenv("HOME")) + "/.local/share/quenvista/sidecars");
}

}  // namespace
}  // namespace qv
