// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RecordingScript.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "video/SecurityCode.h"

namespace qv {
namespace {

using test::Indexing;
using test::RecordingScript;

// Runs the frames command of msdtool on recordings written by the tests and checks its digest
// lines, its image files and its exit statuses. A RecordingScript both writes the recording and
// gives the lines expected of it, so a test compares the tool with the script rather than with
// stored output. RunFrames runs the tool and splits what it printed into a ToolResult, and the
// files of each test live in its own TempDir.
struct ToolResult {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

// Runs msdtool frames; its output comes back split into lines.
ToolResult RunFrames(const test::TempDir& dir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "frames");
    const test::ProgramRun run = test::RunMsdtool(dir, std::move(arguments));
    ToolResult result;
    result.status = run.status;
    std::istringstream text(run.out);
    // getline drops the line end, so it is put back to match the script's lines, which carry
    // theirs. Empty output gives no lines at all.
    for (std::string l; std::getline(text, l);) {
        result.lines.push_back(l + "\n");
    }
    result.err = run.err;
    return result;
}

// Seven packets, numbered from 0: the setup key is not counted, packet 2 has sound only and packet
// 4 is the half-size key. That makes six pictures, of packets 0, 1, 3, 4, 5 and 6.
RecordingScript ToolScript() {
    RecordingScript script(2);
    script.SetupKey(21);
    script.Relative(42).Difference().AudioOnly().Difference();
    script.Key(21, /*halfSize=*/true).Key(21).Difference();
    return script;
}

TEST(FramesCommand, DigestListsEveryPresentedPictureFromTheStart) {
    test::TempDir dir;
    const RecordingScript script = ToolScript();
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(script.Write(rec, Indexing::kRevision2));
    const ToolResult all = RunFrames(dir, {rec, "--digest"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.lines, script.ExpectedLines());

    const uint32_t fromPacket = 2;  // no picture: the run shows from packet 3 on
    const ToolResult later = RunFrames(
        dir, {rec, "--start", std::to_string(script.PacketTimes()[fromPacket]), "--digest"});
    EXPECT_EQ(later.status, 0) << later.err;
    // Packets 0 and 1 account for the two lines skipped, as packet 2 has none. Packet 3 is a
    // difference picture, yet its line must equal that of the full run, although the start lies
    // after the pictures before it.
    EXPECT_EQ(later.lines, std::vector<std::string>(script.ExpectedLines().begin() + 2,
                                                    script.ExpectedLines().end()));
}

TEST(FramesCommand, TheCodeUnlocksProtectedPictures) {
    test::TempDir dir;
    RecordingScript script(3);
    script.Protect(DeriveCodeValues("20261218")).Key(21).Relative(42).Difference();
    const std::string rec = dir.File("protected.msd");
    ASSERT_TRUE(script.Write(rec, Indexing::kRevision1));
    EXPECT_EQ(RunFrames(dir, {rec, "--code", "20261218", "--digest"}).lines,
              script.ExpectedLines());
    const ToolResult wrong = RunFrames(dir, {rec, "--code", "20261219", "--digest"});
    // Must stop the test on a mismatch: with no lines the loop below would check nothing and pass.
    // A wrong code still lists all three pictures, but with dashes for values.
    ASSERT_EQ(wrong.lines.size(), 3u);
    for (const std::string& line : wrong.lines) {
        EXPECT_NE(line.find(" 0 - - -"), std::string::npos) << line;
    }
}

TEST(FramesCommand, ImagesAreTheDrawnPictures) {
    test::TempDir dir;
    const RecordingScript script = ToolScript();
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(script.Write(rec, Indexing::kScanned));
    const std::string images = dir.File("images");
    std::filesystem::create_directory(images);
    const ToolResult result = RunFrames(dir, {rec, "--images", "-o", images});
    ASSERT_EQ(result.status, 0) << result.err;
    // The half-size picture of packet 4 is enlarged to the recording's size.
    const std::string half = test::Slurp(images + "/000004_0000000160.ppm");
    EXPECT_EQ(half.substr(0, 15), "P6\n160 120\n255\n");
    // The header is 3 + 8 + 4 = 15 bytes, then come three bytes a pixel: 57615 in all.
    EXPECT_EQ(half.size(), 15u + 160 * 120 * 3);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(images)) {
        ++files;
    }
    // One image for each digest line, so six here and none for the sound-only packet.
    EXPECT_EQ(files, script.ExpectedLines().size());
}

TEST(FramesCommand, UsageAndFailures) {
    test::TempDir dir;
    const RecordingScript script = ToolScript();
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(script.Write(rec, Indexing::kScanned));
    const std::string audio = dir.File("audio.msd");
    MsdWriter audioWriter(WriterOptions::AudioRecording('2'));
    audioWriter.AddAudioPacket(0, 0, std::vector<uint8_t>(100, 0x80));
    ASSERT_TRUE(audioWriter.Finish(audio));
    { std::ofstream(dir.File("a-file")) << "not a folder\n"; }
    // Status 2 is for arguments that are wrong in themselves, such as neither or both of --digest
    // and --images; status 1 is for well-formed ones that fail on the files or the time asked for.
    struct Case {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{rec}, 2},
        {{rec, "--digest", "--images", "-o", dir.File("")}, 2},
        {{rec, "--digest", "--code", "12a"}, 2},
        {{rec, "--digest", "--code", "123456789"}, 2},
        {{rec, "--digest", "--start", "-5"}, 2},
        {{dir.File("missing.msd"), "--digest"}, 1},
        {{rec, "--digest", "--start", "999999"}, 1},
        {{rec, "--images", "-o", dir.File("a-file")}, 1},  // not a folder
        {{audio, "--digest"}, 1},
    };
    for (const Case& c : cases) {
        const ToolResult result = RunFrames(dir, c.arguments);
        EXPECT_EQ(result.status, c.status) << ::testing::PrintToString(c.arguments);
        EXPECT_FALSE(result.err.empty()) << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
}  // namespace qv
