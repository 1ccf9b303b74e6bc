// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/PathParts.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Splits paths into folder, name and extension, joins them again, and derives sibling paths that
// differ only in the extension. The folder keeps its trailing slash and the extension its dot,
// which lets the parts rebuild the exact input.
TEST(PathParts, SplitsAndRebuilds) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // Only the last dot of the final component starts an extension: a.b.msd gives a.b and .msd,
    // while the dot in rec.d belongs to the folder.
    const Case cases[] = {
        {"/data/rec/cam1.msd", "/data/rec/", "cam1", ".msd"},
        {"cam1.msd", "", "cam1", ".msd"},
        {"/data/rec.d/cam1", "/data/rec.d/", "cam1", ""},
        {"/data/a.b.msd", "/data/", "a.b", ".msd"},
        {"/data/", "/data/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, "");
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.extension, c.extension);
        EXPECT_EQ(MakePath(parts), c.path);
    }
}

TEST(PathParts, MakePathAddsMissingSeparators) {
    EXPECT_EQ(MakePath({"", "/data", "still", "jpg"}), "/data/still.jpg");
}

TEST(PathParts, CompanionPathReplacesOnlyTheExtension) {
    EXPECT_EQ(CompanionPath("/data/rec.d/cam1.msd", kHdpExtension), "/data/rec.d/cam1.hdp");
    EXPECT_EQ(CompanionPath("/data/rec.d/cam1", kKtpExtension), "/data/rec.d/cam1.ktp");
    EXPECT_EQ(CompanionPath("cam1.MSD", kKtpExtension), "cam1.ktp");
}

}  // namespace
}  // namespace qv
