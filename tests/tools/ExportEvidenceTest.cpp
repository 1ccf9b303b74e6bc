// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RecordingScript.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::Indexing;
using test::Lines;
using test::Slurp;

// Pictures at 0, 100, 300, 400, 500 and 600 ms (#1 to #6); sound only at 200 ms.
test::RecordingScript EvidenceScript() {
    test::RecordingScript script(2);
    script.Delay(100).SetupKey(21);
    // The sound-only packet takes the 200 ms slot but no picture number, so the difference after
    // it is #3 at 300 ms. Relative(42) takes neither a slot nor a number.
    script.Relative(42).Difference().AudioOnly().Difference();
    // These are #4 to #6 at 400, 500 and 600 ms, so a range that holds #4 and #5 crosses a change
    // of picture size.
    script.Key(21, /*halfSize=*/true).Key(21).Difference();
    return script;
}

// std::system gives a wait status, not an exit status, so it is unpacked here. A shell ended by a
// signal gives -1, which no exit status (0 to 255) can equal.
int Shell(const std::string& line) {
    const int raw = std::system(line.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// XOR with 1 turns over one bit, so the byte always differs while the size stays the same. Opening
// for in and out together keeps the old content. The file must hold at least one byte.
void FlipFirstByte(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    char byte = 0;
    file.read(&byte, 1);
    byte = static_cast<char>(byte ^ 0x01);
    // The read left the stream at byte 1; without going back, the write would land on the second
    // byte. A file stream also needs a reposition between a read and a write.
    file.seekp(0);
    file.write(&byte, 1);
}

// Every kind of export with --sha256: sha256sum -c passes in the folder of NAME.sha256
// over every file written and the report, and fails once a byte of an exported file
// changes.
TEST(ExportEvidence, Sha256sumChecksEveryFileWrittenAndNoticesAChangedByte) {
    test::TempDir dir;
    const std::string video = dir.File("rec.msd"), sound = dir.File("sound.msd");
    ASSERT_TRUE(EvidenceScript().Write(video, Indexing::kRevision2));
    ASSERT_EQ(
        test::RunMsdtool(dir, {"write", "audio", sound, "--tone", "440", "--ms", "500"}).status, 0);
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_directory(dir / "out" / "pictures");
    struct Case {
        std::vector<std::string> arguments;
        std::string name;                // NAME, inside out/
        std::vector<std::string> files;  // listed in NAME.sha256 besides the report
    };
    // From 150 to 550 ms the script has #3, #4 and #5, at 300, 400 and 500 ms; the image names
    // carry the number and then the time.
    const Case cases[] = {
        {{video, dir.File("out/clip.y4m"), "--start", "150", "--end", "550"},
         "clip.y4m",
         {"clip.y4m", "clip.y4m.timestamps"}},
        {{video, dir.File("out/pictures"), "--images", "--format", "png", "--start", "150", "--end",
          "550"},
         "pictures",
         {"pictures/000003_0000000300.png", "pictures/000004_0000000400.png",
          "pictures/000005_0000000500.png"}},
        {{sound, dir.File("out/sound.wav")}, "sound.wav", {"sound.wav"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"export"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {"--sha256", "-j", "2"});
        const test::MsdtoolResult result = test::RunMsdtool(dir, arguments);
        ASSERT_EQ(result.status, 0) << ::testing::PrintToString(arguments) << "\n" << result.err;
        const std::string sums = dir.File("out/" + c.name + ".sha256");
        std::vector<std::string> listed;
        for (const std::string& line : Lines(Slurp(sums))) {
            // A line is 64 hex digits, two spaces and the name, so the name starts at 66. The
            // assertion comes first because substr(66) throws on a shorter line.
            ASSERT_GT(line.size(), 66u) << line;
            EXPECT_EQ(line.substr(64, 2), "  ") << line;
            listed.push_back(line.substr(66));
        }
        std::vector<std::string> expected = c.files;
        expected.push_back(c.name + ".report.txt");
        EXPECT_EQ(listed, expected) << c.name;
        // The listed names are relative to out/, hence the cd, which lasts only as long as this
        // shell.
        const std::string check = "cd '" + dir.File("out") + "' && sha256sum --quiet -c '" +
                                  c.name + ".sha256' >/dev/null 2>&1";
        // Passing here first shows that the failure after the flip comes from the flipped byte.
        EXPECT_EQ(Shell(check), 0) << c.name;
        FlipFirstByte(dir.File("out/" + c.files.front()));
        EXPECT_NE(Shell(check), 0) << c.name;
    }
}

// report --json parses with Python's json module and carries the recording's size and
// SHA-256 as sha256sum and the file system see them, and the pictures of the range.
TEST(ExportEvidence, ReportNamesTheRecordingAndTheRangeOfPictures) {
    test::TempDir dir;
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(EvidenceScript().Write(rec, Indexing::kScanned));
    const std::string sum = dir.File("sum");
    ASSERT_EQ(Shell("sha256sum '" + rec + "' >'" + sum + "'"), 0);
    const std::string recording = "size " + std::to_string(std::filesystem::file_size(rec)) +
                                  " sha256 " + Slurp(sum).substr(0, 64) + "\n";
    const std::string script = dir.File("fields.py");
    // The temporary stream closes at the end of this statement, so the script is complete before
    // Python runs it. The get calls give None for an empty range, where first and last are
    // missing, instead of raising an error.
    std::ofstream(script) << "import json, sys\n"
                             "d = json.load(open(sys.argv[1]))\n"
                             "r, v = d['range'], d['verify']\n"
                             "print('size', d['recording']['size'], 'sha256', "
                             "d['recording']['sha256'])\n"
                             "f, l = r.get('first', {}), r.get('last', {})\n"
                             "print(r['pictureCount'], f.get('picture'), l.get('picture'),"
                             " f.get('recordedMs'), l.get('recordedMs'), v['verdict'],"
                             " v['pictureCount'], v['shownPictureCount'])\n";
    struct Case {
        std::string options;
        // For example, 3 3 5 300 500 ok 3 3 is three pictures, #3 to #5, at 300 to 500 ms, verdict
        // ok, three counted and three shown.
        std::string range;  // count, first and last picture and time, verdict, counts
        int status;         // as verify's: 0 only when the range decodes whole
    };
    const Case cases[] = {
        {"", "6 1 6 0 600 ok 6 6", 0},
        {"--start 150 --end 550", "3 3 5 300 500 ok 3 3", 0},
        {"--start 250 --end 450", "2 3 4 300 400 ok 2 2", 0},
        // Nothing to show: a run cannot start there, as an export could not.
        {"--start 610", "0 None None None None problems 0 0", 1},
    };
    for (const Case& c : cases) {
        const std::string json = dir.File("report.json");
        std::vector<std::string> arguments = {"report", rec, "--json"};
        for (const std::string& option : test::Words(c.options)) {
            arguments.push_back(option);
        }
        const test::MsdtoolResult result =
            test::RunMsdtool(dir, arguments, test::Streams::Output(json));
        // A run that ends with 1 must still leave a whole JSON report, as the checks below hold
        // for that case too.
        ASSERT_EQ(result.status, c.status) << c.options << "\n" << result.err;
        EXPECT_EQ(Shell("python3 -m json.tool '" + json + "' >/dev/null"), 0) << c.options;
        const std::string fields = dir.File("fields");
        ASSERT_EQ(Shell("python3 '" + script + "' '" + json + "' >'" + fields + "'"), 0)
            << c.options;
        // The recording line is the same for each case, since size and hash are of the whole file
        // and not of the range.
        EXPECT_EQ(Slurp(fields), recording + c.range + "\n") << c.options;
    }
    const test::MsdtoolResult text =
        test::RunMsdtool(dir, {"report", rec, "--start", "150", "--end", "550"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "recording: " + rec);
    EXPECT_EQ(lines[4], "pictures: #3 to #5 (3)");
    EXPECT_EQ(lines[5], "recorded times: 300 ms to 500 ms");
    EXPECT_EQ(lines[7], "verify: ok, 3 of 3 pictures shown");
}

}  // namespace
}  // namespace qv
