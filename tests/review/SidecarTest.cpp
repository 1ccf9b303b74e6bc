// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/Sidecar.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "review/SidecarJson.h"
#include "support/OldSidecar.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

const std::string kKey(64, 'c');

std::string Repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class SidecarTest : public ::testing::Test {
  protected:
    nlohmann::json Read(const std::string& section) {
        nlohmann::json value;
        std::string reason = "a reason left from before";  // not taken for a failure
        EXPECT_TRUE(store.ReadSection(kKey, section, value, reason)) << reason;
        return value;
    }
    void Write(const std::string& section, const nlohmann::json& value) {
        std::string reason = "a reason left from before";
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
    Write("marks", {{"in", 4}});
    EXPECT_EQ(Read("marks"), (nlohmann::json{{"in", 4}}));
    EXPECT_EQ(Read("bookmarks")[0]["note"], "車, \"白\"\n");
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    const test::TempDir scratch;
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

    Write("bookmarks", nlohmann::json::array());
    EXPECT_EQ(test::ReadTextFile(store.PathOf(kKey).string() + ".bad"), damaged);
    EXPECT_TRUE(Read("bookmarks").is_array());

    // A second damaged file goes beside the first; with every place taken nothing is lost.
    test::WriteTextFile(store.PathOf(kKey), "[]");
    Write("marks", {{"in", 1}});
    EXPECT_EQ(test::ReadTextFile(store.PathOf(kKey).string() + ".bad.2"), "[]");
    for (int n = 3; n <= 9; ++n) {
        test::WriteTextFile(store.PathOf(kKey).string() + ".bad." + std::to_string(n), "x");
    }
    test::WriteTextFile(store.PathOf(kKey), "not json");
    EXPECT_FALSE(store.WriteSection(kKey, "marks", {{"in", 2}}, reason));
    EXPECT_EQ(test::ReadTextFile(store.PathOf(kKey)), "not json");
}

// What no writer of ours makes: each is read as damaged with its reason, never parsed into
// a crash, and moved aside whole by the next write.
TEST_F(SidecarTest, FilesThatAreNotOursAreRefusedWithTheirReason) {
    const std::string deep =
        std::string(kMaxSidecarDepth, '[') + std::string(kMaxSidecarDepth, ']');
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // nullptr: read as it is
    };
    const Case cases[] = {
        {"deepest allowed", "{\"x\":" + deep.substr(1, deep.size() - 2) + "}", nullptr},
        {"one level deeper", "{\"x\":" + deep + "}", "nested too deep"},
        {"600 KB of nesting", std::string(600000, '['), "nested too deep"},
        {"nesting under a key", "{\"x\":" + Repeated("{\"a\":", 100000), "nested too deep"},
        {"an array", "[]", "not a JSON object"},
        {"trailing text", "{} {}", "not a JSON object"},
        {"too large", "{\"x\":\"" + std::string(kMaxSidecarBytes, 'a') + "\"}", "too large"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(folder);
        std::filesystem::remove(store.PathOf(kKey).string() + ".bad");
        test::WriteTextFile(store.PathOf(kKey), c.text);
        nlohmann::json value;
        std::string reason;
        EXPECT_EQ(store.ReadSection(kKey, "x", value, reason), c.reason == nullptr) << c.name;
        if (c.reason != nullptr) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        }
        Write("marks", {{"in", 1}});
        EXPECT_EQ(Read("marks"), (nlohmann::json{{"in", 1}})) << c.name;
        EXPECT_EQ(std::filesystem::exists(store.PathOf(kKey).string() + ".bad"),
                  c.reason != nullptr)
            << c.name;
    }
}

// Content under a key no feature knows is carried over at the size it came in, however
// often the file is rewritten (indentation that grows with the depth made it quadratic).
TEST_F(SidecarTest, RewritesKeepTheSizeOfWhatTheyCarry) {
    std::string nested;
    for (int i = 0; i < 2000; ++i) {
        nested += "[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]],";
    }
    const std::string text = "{\"unknown\":[" + nested + "0]}";
    std::filesystem::create_directories(folder);
    test::WriteTextFile(store.PathOf(kKey), text);
    for (int i = 0; i < 20; ++i) {
        Write("marks", {{"in", i}});
    }
    EXPECT_LT(std::filesystem::file_size(store.PathOf(kKey)), text.size() + 100);
    EXPECT_EQ(Read("unknown"), nlohmann::json::parse(text)["unknown"]);
}

// The writer never makes what its reader refuses: a file that would be too large is not
// written at all, and what is there stays.
TEST_F(SidecarTest, TheWriterStaysWithinTheReadersLimit) {
    const std::string large(kMaxSidecarBytes / 2 + 1, 'a');
    Write("bookmarks", large);
    std::string reason;
    EXPECT_FALSE(store.WriteSection(kKey, "marks", large + large, reason));
    EXPECT_NE(reason.find("too large"), std::string::npos) << reason;
    EXPECT_EQ(Read("bookmarks"), large);
    EXPECT_LE(std::filesystem::file_size(store.PathOf(kKey)), kMaxSidecarBytes);
}

// A file of an earlier version, made too large by 600,000 pictures of activity figures, is
// read without them: its marks and bookmarks come back, the next write (or the tidy-up)
// makes it small, and nothing is set aside. Anything else that large is still refused.
TEST_F(SidecarTest, AnOldFileLargeWithActivityKeepsItsMarks) {
    const std::string marks = "{\"in\":{\"picture\":3}}";
    const std::string bookmarks = "[{\"picture\":7,\"note\":\"門\"}]";
    const std::string old = "{\n\"marks\": " + marks +
                            ",\n\"activity\": " + test::OldActivitySection(600000) +
                            ",\n\"bookmarks\": " + bookmarks + "\n}\n";
    ASSERT_GT(old.size(), kMaxSidecarBytes);
    std::filesystem::create_directories(folder);
    for (const bool tidy : {false, true}) {
        test::WriteTextFile(store.PathOf(kKey), old);
        nlohmann::json value;
        std::string reason;
        bool oldActivity = false;
        ASSERT_TRUE(store.ReadSection(kKey, "bookmarks", value, reason, &oldActivity)) << reason;
        EXPECT_TRUE(oldActivity);
        EXPECT_EQ(value, nlohmann::json::parse(bookmarks));
        EXPECT_TRUE(Read("activity").is_null());
        if (tidy) {
            ASSERT_TRUE(store.DropOldActivity(kKey, reason)) << reason;
        } else {
            nlohmann::json more = nlohmann::json::parse(bookmarks);
            more.push_back({{"picture", 9}, {"note", ""}});
            Write("bookmarks", more);
        }
        EXPECT_LT(std::filesystem::file_size(store.PathOf(kKey)), 200u) << tidy;
        EXPECT_EQ(Read("marks"), nlohmann::json::parse(marks));
        EXPECT_EQ(Read("bookmarks").size(), tidy ? 1u : 2u);
        ASSERT_TRUE(store.ReadSection(kKey, "marks", value, reason, &oldActivity)) << reason;
        EXPECT_FALSE(oldActivity);
        EXPECT_FALSE(std::filesystem::exists(store.PathOf(kKey).string() + ".bad"));
    }
    std::string reason;
    EXPECT_TRUE(store.DropOldActivity(kKey, reason)) << reason;  // nothing left to do

    test::WriteTextFile(store.PathOf(kKey),
                        "{\"other\": \"" + std::string(kMaxSidecarBytes, 'x') + "\"}");
    nlohmann::json value;
    EXPECT_FALSE(store.ReadSection(kKey, "marks", value, reason));
    EXPECT_NE(reason.find("too large"), std::string::npos) << reason;
    std::string aside;
    ASSERT_TRUE(store.WriteSection(kKey, "marks", {{"in", 1}}, reason,
                                   SidecarStore::OnDamage::kSetAside, &aside))
        << reason;
    EXPECT_EQ(aside, store.PathOf(kKey).string() + ".bad");
    EXPECT_GT(std::filesystem::file_size(aside), kMaxSidecarBytes);
}

// A link in the folder is neither read nor written through: what it points to stays as it
// was, and the link is moved aside like any file that is not ours.
TEST_F(SidecarTest, NothingIsReadOrWrittenThroughALink) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = dir / "elsewhere.json";
    test::WriteTextFile(target, "{\"marks\": {\"in\": 99}}");
    std::filesystem::create_symlink(target, store.PathOf(kKey));
    nlohmann::json value;
    std::string reason;
    EXPECT_FALSE(store.ReadSection(kKey, "marks", value, reason));
    EXPECT_NE(reason.find("symbolic link"), std::string::npos) << reason;
    Write("marks", {{"in", 1}});
    EXPECT_EQ(test::ReadTextFile(target), "{\"marks\": {\"in\": 99}}");
    EXPECT_TRUE(std::filesystem::is_symlink(store.PathOf(kKey).string() + ".bad"));
    EXPECT_FALSE(std::filesystem::is_symlink(store.PathOf(kKey)));
    EXPECT_EQ(Read("marks"), (nlohmann::json{{"in", 1}}));
}

// A folder others may write to, or that is not the user's, is refused with its reason for
// reads and writes alike, and nothing is written into it.
TEST_F(SidecarTest, AFolderOthersControlIsRefused) {
    struct Case {
        const char* name;
        std::filesystem::perms mode;
        uid_t owner;
        const char* reason;
    };
    const uid_t me = ::geteuid();
    std::vector<Case> cases = {
        {"world-writable", std::filesystem::perms::all, me, "written by others (mode 0777)"},
        {"group-writable", std::filesystem::perms(0770), me, "written by others (mode 0770)"},
    };
    if (me == 0) {  // only root can give a folder away
        cases.push_back({"another user's", std::filesystem::perms(0700), 12345,
                         "belongs to another user (uid 12345)"});
    }
    for (const Case& c : cases) {
        std::filesystem::create_directories(folder);
        Write("marks", {{"in", 1}});
        std::filesystem::permissions(folder, c.mode);
        ASSERT_EQ(::chown(folder.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        nlohmann::json value;
        std::string reason;
        EXPECT_FALSE(store.ReadSection(kKey, "marks", value, reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        reason.clear();
        EXPECT_FALSE(store.WriteSection(kKey, "marks", {{"in", 2}}, reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        ASSERT_EQ(::chown(folder.c_str(), me, static_cast<gid_t>(-1)), 0);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_EQ(Read("marks"), (nlohmann::json{{"in", 1}})) << c.name;
    }
}

// A writer killed between its temporary and the rename leaves it behind: the next write
// removes it, and nothing else.
TEST_F(SidecarTest, TemporariesOfEarlierRunsAreRemoved) {
    std::filesystem::create_directories(folder);
    const std::vector<std::string> leftovers = {"." + kKey + ".json.Ab12Cd",
                                                "." + std::string(64, 'd') + ".json.zzzzzz"};
    const std::vector<std::string> others = {".hidden", "notes.txt", "." + kKey + ".json.bad"};
    for (const std::string& name : leftovers) {
        test::WriteTextFile(folder / name, "{\"marks\":");
    }
    for (const std::string& name : others) {
        test::WriteTextFile(folder / name, "kept");
    }
    Write("marks", {{"in", 1}});
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    }
    for (const std::string& name : others) {
        EXPECT_EQ(test::ReadTextFile(folder / name), "kept") << name;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names.size(), others.size() + 2) << "the file and the lock";
}

// Writers on two threads that each add to one section through its current value lose
// nothing of each other's: every read-modify-write holds the lock.
TEST_F(SidecarTest, ChangesOfOneSectionFromTwoWritersAllSurvive) {
    constexpr int kEach = 40;
    const auto add = [this](int from) {
        SidecarStore mine(folder.string());
        for (int i = 0; i < kEach; ++i) {
            std::string reason;
            ASSERT_TRUE(mine.UpdateSection(
                kKey, "bookmarks",
                [&](const nlohmann::json& current) {
                    nlohmann::json list = current.is_array() ? current : nlohmann::json::array();
                    list.push_back(from + i);
                    return SidecarStore::SectionChange{list};
                },
                reason))
                << reason;
        }
    };
    std::thread first(add, 0), second(add, 1000);
    first.join();
    second.join();
    EXPECT_EQ(Read("bookmarks").size(), 2u * kEach);
}

TEST_F(SidecarTest, OnlyHexKeysNameFiles) {
    for (const std::string& key : {std::string("../") + std::string(61, 'a'), std::string(64, 'A'),
                                   std::string(63, 'a'), std::string()}) {
        nlohmann::json value;
        std::string reason;
        EXPECT_FALSE(store.ReadSection(key, "marks", value, reason)) << key;
        EXPECT_FALSE(store.WriteSection(key, "marks", 1, reason)) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(SidecarFolder, LiesInTheUsersDataFolder) {
    {
        const test::ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(SidecarStore::DefaultFolder(), "/srv/data/quenvista/sidecars");
    }
    const test::ScopedEnvironment data("XDG_DATA_HOME", "relative");
    EXPECT_EQ(SidecarStore::DefaultFolder(),
              std::string(std::getenv("HOME")) + "/.local/share/quenvista/sidecars");
}

}  // namespace
}  // namespace qv
