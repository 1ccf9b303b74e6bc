// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "container/PacketWalk.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/WalkedFile.h"

namespace qv {
namespace {

using test::MainPackets;
using test::MsdtoolResult;
using test::NthLaterKey;
using test::Overwrite;
using test::With;

// Checks that msdtool gives the same result with several workers as with one, on recordings the
// tests write themselves. A command is run once with -j 1 for reference, then with different
// worker counts and range sizes, and its status, both streams and any written files are compared.
// The range size travels in an environment variable of the test process, which the runs inherit,
// so the order of setting and clearing it matters.
class ParallelRunTest : public ::testing::Test {
  protected:
    // Clears the variable even if a test ends early, so that later tests in the same process do
    // not run with it.
    ~ParallelRunTest() override { unsetenv("QUENVISTA_RANGE_PICTURES"); }

    // Uses EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    std::string Write(const std::string& name, const std::string& options) {
        const std::string path = dir.File(name);
        const MsdtoolResult written =
            test::RunMsdtool(dir, With({"write", "video", path}, options));
        EXPECT_EQ(written.status, 0) << options << "\n" << written.err;
        return path;
    }

    // The files a command wrote, each path's bytes.
    static std::string Outputs(const std::vector<std::string>& paths) {
        std::string all;
        for (const std::string& path : paths) {
            // The path goes in front of the bytes, so contents that ended up in the wrong file
            // make a difference.
            all += path + "\n" + test::Slurp(path);
        }
        return all;
    }

    // The command with -j 1 and with several workers and range sizes: the same output,
    // messages, exit status and written files.
    void ExpectSameAsOneJob(const std::string& what, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& written = {}) {
        // The reference run must not pick up a range size set earlier.
        unsetenv("QUENVISTA_RANGE_PICTURES");
        const MsdtoolResult one = test::RunMsdtool(dir, With(arguments, "-j 1"));
        // Read at once, since the runs below write to the same paths.
        const std::string oneFiles = Outputs(written);
        for (const char* rangePictures : {"1", "12"}) {
            // The last argument allows overwriting. Without it the second round would still run
            // with ranges of 1.
            setenv("QUENVISTA_RANGE_PICTURES", rangePictures, 1);
            for (const char* jobs : {"3", "8"}) {
                const MsdtoolResult many =
                    test::RunMsdtool(dir, With(arguments, std::string("-j ") + jobs));
                const std::string label = what + ": " + ::testing::PrintToString(arguments) +
                                          " -j " + jobs + ", ranges of " + rangePictures;
                EXPECT_EQ(many.status, one.status) << label;
                EXPECT_EQ(many.out, one.out) << label;
                EXPECT_EQ(many.err, one.err) << label;
                // Compared inside EXPECT_TRUE so that a failure prints the label and not whole
                // files.
                EXPECT_TRUE(Outputs(written) == oneFiles) << label;
            }
        }
        unsetenv("QUENVISTA_RANGE_PICTURES");
    }

    test::TempDir dir;
};

// The cases of every index mode, damage and export are tests/jobs/ParallelRunTest, in
// the process; here each command once through msdtool, on a damaged recording.
TEST_F(ParallelRunTest, EveryCommandGivesOnSeveralWorkersWhatOneRunGives) {
    const std::string y4m = dir.File("out.y4m");
    const std::string rec = Write("rec.msd", "--synthetic 2 --key-interval 5 --relative 1");
    const std::vector<WalkedPacket> packets = MainPackets(rec);
    const WalkedPacket* key = NthLaterKey(packets, 2);
    ASSERT_NE(key, nullptr);
    // Spoils the last 40 bytes of the packet without moving anything: for a packet of 500 bytes at
    // offset 1000 these are bytes 1460 to 1499. The packets after it stay where they were.
    Overwrite(rec, key->offset + key->header.packetSize - 40, std::string(40, '\xff'));
    ExpectSameAsOneJob("frames", {"frames", rec, "--digest"});
    ExpectSameAsOneJob("verify", {"verify", rec});
    ExpectSameAsOneJob("export", {"export", rec, y4m}, {y4m, y4m + ".timestamps"});
}

// 0 and 257 lie just outside the accepted range of 1 to 256. The -3 looks like an option but must
// be taken as the value of -j, so the complaint is about the number.
TEST_F(ParallelRunTest, JobsMustBeAPositiveNumber) {
    const std::string rec = Write("rec.msd", "--synthetic 1");
    for (const char* jobs : {"0", "-3", "x", "257", ""}) {
        const MsdtoolResult result = test::RunMsdtool(dir, {"frames", rec, "--digest", "-j", jobs});
        EXPECT_EQ(result.status, 2) << jobs;
        EXPECT_NE(result.err.find("-j takes a number"), std::string::npos) << jobs << result.err;
    }
}

}  // namespace
}  // namespace qv
