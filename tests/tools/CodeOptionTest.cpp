// SPDX-License-Identifier: GPL-3.0-or-later
// The security code given as --code DIGITS, in a file (--code-file) or on standard input
// (--code -) unlocks the same pictures; a file without a code is a usage error.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// Writes one recording under a security code and compares the picture digests that frames prints
// for each way of giving the code. The run with --code is the reference; it must differ from the
// run without a code, or equal outputs would prove nothing. The last runs check how bad code
// options are refused.
TEST(CodeOption, EveryFormOfTheCodeUnlocksTheSamePictures) {
    test::TempDir dir;
    const std::string rec = dir.File("protected.msd");
    ASSERT_EQ(test::RunMsdtool(
                  dir, {"write", "video", "--synthetic", "1", "--security-code", "12345678", rec})
                  .status,
              0);
    const std::string codeFile = dir.File("code"), wrongFile = dir.File("wrong");
    // The newline is not part of the code: the file must work like the bare digits.
    std::ofstream(codeFile) << "12345678\n";
    std::ofstream(wrongFile) << "not digits\n";
    const test::MsdtoolResult locked = test::RunMsdtool(dir, {"frames", "--digest", rec});
    const test::MsdtoolResult given =
        test::RunMsdtool(dir, {"frames", "--digest", "--code", "12345678", rec});
    ASSERT_EQ(given.status, 0) << given.err;
    ASSERT_NE(given.out, locked.out) << "the code changes nothing";

    const test::MsdtoolResult fromFile =
        test::RunMsdtool(dir, {"frames", "--digest", "--code-file", codeFile, rec});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, given.out);
    // The dash stands for standard input, which is connected to the code file here.
    const test::MsdtoolResult fromInput = test::RunMsdtool(
        dir, {"frames", "--digest", "--code", "-", rec}, test::Streams::Input(codeFile));
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, given.out);

    EXPECT_EQ(test::RunMsdtool(dir, {"frames", "--digest", "--code-file", wrongFile, rec}).status,
              2);
    // A file that cannot be read gives 1; one without a code, or two codes at once, gives 2.
    EXPECT_EQ(
        test::RunMsdtool(dir, {"frames", "--digest", "--code-file", dir.File("none"), rec}).status,
        1);
    EXPECT_EQ(
        test::RunMsdtool(dir, {"frames", "--digest", "--code", "1", "--code-file", codeFile, rec})
            .status,
        2);
    EXPECT_NE(test::RunMsdtool(dir, {"frames", "--help"}).out.find("--code-file FILE"),
              std::string::npos);
}

}  // namespace
}  // namespace qv
