// SPDX-License-Identifier: GPL-3.0-or-later
// Named pipes, folders and devices where msdtool expects a recording or a companion: no
// command waits on them, a recording that is not a regular file is refused with the
// reason, and a companion that is not one counts as absent (the recording is scanned).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/NonRegularFile.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::NonRegular;

// Puts each of these kinds in the place of a recording or of one companion, runs commands on it
// and checks the status, the message and that nothing blocked. Both tests walk this list, so a
// kind added here is tried in both roles. The watchdog that comes with a replacement is kept until
// the commands have run and is then asked whether a reader waited; it can be null, so it is tested
// first.
constexpr NonRegular kKinds[] = {NonRegular::kNamedPipe, NonRegular::kDirectory,
                                 NonRegular::kDevice};

class NonRegularFile : public ::testing::Test {
  protected:
    test::MsdtoolResult Run(std::vector<std::string> arguments) {
        return test::RunMsdtool(dir, std::move(arguments));
    }
    // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
    // function that returns void.
    void WriteDemo() { ASSERT_EQ(Run({"write", "video", "--synthetic", "3", rec}).status, 0); }

    test::TempDir dir;
    std::string rec = dir.File("rec.msd");
};

TEST_F(NonRegularFile, ARecordingThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string out = dir.File("out.y4m");
    const std::vector<std::string> commands[] = {
        {"info", rec},        {"info", "--json", rec}, {"verify", rec}, {"frames", "--digest", rec},
        {"export", rec, out},
    };
    for (const NonRegular kind : kKinds) {
        // Every kind takes the same path in turn, so each replacement has to displace the one
        // before it.
        const auto watchdog = test::ReplaceWithNonRegular(rec, kind);
        for (const std::vector<std::string>& command : commands) {
            const test::MsdtoolResult result = Run(command);
            EXPECT_EQ(result.status, 1) << NameOf(kind) << " " << command[0];
            EXPECT_NE(result.err.find("not a regular file"), std::string::npos)
                << NameOf(kind) << " " << command[0] << result.err;
        }
        if (watchdog) {
            EXPECT_FALSE(watchdog->ReaderWaited()) << "a command waited for a writer";
        }
    }
}

TEST_F(NonRegularFile, ACompanionThatIsNotARegularFileCountsAsAbsent) {
    WriteDemo();
    // The digests with both companions in place are the reference for all cases below. They can be
    // compared because each case writes its recording with the same arguments as WriteDemo.
    const test::MsdtoolResult withBoth = Run({"frames", "--digest", rec});
    ASSERT_EQ(withBoth.status, 0) << withBoth.err;
    for (const char* companion : {"hdp", "ktp"}) {
        for (const NonRegular kind : kKinds) {
            // Each case needs a recording whose other companion is still a regular file, so
            // nothing is shared with the case before.
            test::TempDir fresh;
            const std::string path = fresh.File("rec.msd");
            ASSERT_EQ(Run({"write", "video", "--synthetic", "3", path}).status, 0);
            const std::string companionPath = fresh.File(std::string("rec.") + companion);
            const auto watchdog = test::ReplaceWithNonRegular(companionPath, kind);
            const std::string name = std::string(companion) + " " + NameOf(kind);

            const test::MsdtoolResult info = Run({"info", path});
            EXPECT_EQ(info.status, 0) << name << info.err;
            EXPECT_NE(info.out.find(std::string(companion) + " no"), std::string::npos)
                << name << info.out;
            EXPECT_NE(info.out.find("index mode: 1 (scan)"), std::string::npos) << name << info.out;

            // The scan presents the same pictures as the companions did.
            const test::MsdtoolResult frames = Run({"frames", "--digest", path});
            EXPECT_EQ(frames.status, 0) << name << frames.err;
            EXPECT_EQ(frames.out, withBoth.out) << name;

            const test::MsdtoolResult verify = Run({"verify", path});
            // An unreadable companion earns a note with its path and the reason, but is no problem
            // of the recording, so the status stays 0.
            EXPECT_EQ(verify.status, 0) << name << verify.out;
            EXPECT_NE(verify.out.find("note: " + companionPath + " cannot be read ("),
                      std::string::npos)
                << name << verify.out;
            EXPECT_NE(verify.out.find("not a regular file"), std::string::npos) << name;
            if (watchdog) {
                EXPECT_FALSE(watchdog->ReaderWaited()) << name << ": a command waited";
            }
        }
    }
}

}  // namespace
}  // namespace qv
