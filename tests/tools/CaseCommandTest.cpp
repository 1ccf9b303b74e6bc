// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/FlipByte.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::FlipByte;
using test::Lines;
using test::RunMsdtool;
using test::Slurp;

void WriteText(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before another program opens it. Binary mode keeps the bytes exact, which matters
    // because the log is checked by hash.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Takes lines without their newline and ends each with one, the last too, because the log itself
// ends in a newline. An empty vector gives an empty text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A case with a recording copied in and three more lines: info, frames and an export.
struct CaseFixture {
    // Must stay the first member: folder and recording are initialised from it, in the order of
    // declaration.
    test::TempDir dir;
    std::string folder = dir.File("case");
    std::string recording = dir.File("rec.msd");

    // Returns void because the ASSERT macros leave the function with a bare return. That ends only
    // Make, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Make() {
        ASSERT_EQ(RunMsdtool(dir, {"write", "video", recording, "--synthetic", "1"}).status, 0);
        ASSERT_EQ(RunMsdtool(
                      dir, {"case", "init", folder, "--name", "Case 7", "--examiner", "K. Example"})
                      .status,
                  0);
        const test::ProgramRun added =
            RunMsdtool(dir, {"case", "add", folder, recording, "--copy"});
        ASSERT_EQ(added.status, 0) << added.err;
        // The two codes are given in both spellings, as a word of its own (--code 24680) and
        // joined with an equals sign (--sound-code=13579), so that the log test can look for
        // either one leaking.
        for (const std::vector<std::string>& step :
             {std::vector<std::string>{"info", recording},
              {"frames", recording, "--digest", "--code", "24680"},
              {"export", recording, dir.File("clip.y4m"), "--end", "400", "--sha256",
               "--sound-code=13579"}}) {
            // The step is const, so a copy takes the --case option that makes the command log
            // itself.
            std::vector<std::string> arguments = step;
            arguments.insert(arguments.end(), {"--case", folder});
            const test::ProgramRun run = RunMsdtool(dir, arguments);
            ASSERT_EQ(run.status, 0) << run.err;
        }
        // The tests index up to lines[4], so a log of another length has to stop them here.
        ASSERT_EQ(Lines(Slurp(Log())).size(), 5u);
    }
    std::string Log() const { return folder + "/log.jsonl"; }
    test::ProgramRun Verify() const { return RunMsdtool(dir, {"case", "verify", folder}); }
};

// Each kind of tampering is found and named: the first line that breaks, or the exhibit.
TEST(CaseCommand, VerifyFindsEveryKindOfTampering) {
    // The texts also steer the test: "nothing" in what selects exit status 0, and a said that
    // starts with "log:" adds the check that the log takes no more lines. Rewording them changes
    // what is checked.
    struct Case {
        const char* what;
        std::function<void(CaseFixture&)> tamper;
        const char* said;  // in verify's output
    };
    // Turns an edit of the lines into a tampering of the whole fixture: read the log, edit, write
    // it back. The edit is captured by value because the returned function outlives this call.
    const auto editLines = [](std::function<void(std::vector<std::string>&)> edit) {
        return [edit](CaseFixture& fixture) {
            std::vector<std::string> lines = Lines(Slurp(fixture.Log()));
            edit(lines);
            WriteText(fixture.Log(), Joined(lines));
        };
    };
    const Case cases[] = {
        {"nothing", [](CaseFixture&) {}, "verdict: sound"},
        {"a byte of line 2 changed", editLines([](std::vector<std::string>& lines) {
             lines[1][lines[1].find("\"copy\"") + 2] = 'O';
         }),
         "log: breaks at line 3: "},
        {"a byte of line 2 changed so that it is no JSON",
         editLines([](std::vector<std::string>& lines) { lines[1][0] = '['; }),
         "log: breaks at line 2: "},
        {"a byte of the last line changed", editLines([](std::vector<std::string>& lines) {
             lines[4].replace(lines[4].find("\"result\":\"ok\""), 13, "\"result\":\"OK\"");
         }),
         "log: breaks at line 5: "},
        {"line 3 removed",
         editLines([](std::vector<std::string>& lines) { lines.erase(lines.begin() + 2); }),
         "log: breaks at line 3: "},
        {"the last line removed",
         editLines([](std::vector<std::string>& lines) { lines.pop_back(); }),
         "log: breaks at line 5: "},
        {"the first line removed",
         editLines([](std::vector<std::string>& lines) { lines.erase(lines.begin()); }),
         "log: breaks at line 1: "},
        {"lines 3 and 4 swapped",
         editLines([](std::vector<std::string>& lines) { std::swap(lines[2], lines[3]); }),
         "log: breaks at line 3: "},
        {"an exhibit changed after add",
         [](CaseFixture& fixture) { FlipByte(fixture.folder + "/exhibits/rec.msd", 5000); },
         "exhibit exhibits/rec.msd (line 2): changed: SHA-256 "},
        {"an exhibit's companion removed",
         [](CaseFixture& fixture) {
             std::filesystem::remove(fixture.folder + "/exhibits/rec.ktp");
         },
         "exhibit exhibits/rec.ktp (line 2): missing"},
        {"case.json changed",
         [](CaseFixture& fixture) { FlipByte(fixture.folder + "/case.json", 12); },
         "exhibit case.json (line 1): changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new case for each tampering, so that no damage carries over to the next.
        CaseFixture fixture;
        ASSERT_NO_FATAL_FAILURE(fixture.Make());
        c.tamper(fixture);
        const test::ProgramRun verify = fixture.Verify();
        EXPECT_NE(verify.out.find(c.said), std::string::npos) << verify.out << verify.err;
        // The conversion to std::string makes this compare the text; two const char pointers would
        // compare addresses.
        const bool untouched = std::string(c.what) == "nothing";
        EXPECT_EQ(verify.status, untouched ? 0 : 1) << verify.out;
        // A log that no longer matches its head takes no more lines: the change stays found.
        if (!untouched && std::string(c.said).starts_with("log:")) {
            // Only damage to the log gets here. A changed exhibit or case.json leaves the chain of
            // lines whole.
            const std::string before = Slurp(fixture.Log());
            EXPECT_EQ(RunMsdtool(fixture.dir, {"info", fixture.recording, "--case", fixture.folder})
                          .status,
                      1);
            EXPECT_EQ(Slurp(fixture.Log()), before);
        }
    }
}

// The lines are JSON to another reader: the chain holds (each previous is the SHA-256 of
// the line before), the inputs and outputs carry the hashes of the files, and the code is
// only "applied".
TEST(CaseCommand, LogLinesNameFilesByHashAndNeverTheCode) {
    CaseFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.Make());
    const std::string script = fixture.dir.File("check.py");
    // The raw string ends at the first round bracket followed by a double quote, so the Python
    // text keeps to single quotes. Each line is hashed without its newline, and a path that does
    // not start with a slash is taken from the case folder, the script's second argument.
    WriteText(script, R"(import hashlib, json, sys
def sha(path): return hashlib.sha256(open(path, 'rb').read()).hexdigest()
raw = open(sys.argv[1], 'rb').read().split(b'\n')
assert raw[-1] == b''
previous = '0' * 64
for number, line in enumerate(raw[:-1], 1):
    entry = json.loads(line)
    assert entry['line'] == number and entry['previous'] == previous, number
    previous = hashlib.sha256(line).hexdigest()
    for f in entry['inputs'] + entry['outputs']:
        path = f['path'] if f['path'].startswith('/') else sys.argv[2] + '/' + f['path']
        assert f['sha256'] == sha(path), path
actions = [json.loads(l)['action'] for l in raw[:-1]]
assert actions == ['case init', 'case add', 'info', 'frames', 'export'], actions
add, frames, export = (json.loads(raw[i]) for i in (1, 3, 4))
assert [f['role'] for f in add['inputs']] == ['recording', 'companion', 'companion']
assert [f['path'] for f in add['outputs']] == ['exhibits/rec.msd', 'exhibits/rec.hdp', 'exhibits/rec.ktp']
assert frames['parameters']['code'] == 'applied'
assert '(code applied)' in frames['parameters']['arguments']
outputs = sorted(f['path'].rsplit('/', 1)[1] for f in export['outputs'])
assert outputs == ['clip.y4m', 'clip.y4m.report.txt', 'clip.y4m.sha256', 'clip.y4m.timestamps'], outputs
assert all(e['result'] == 'ok' and e['user'] and e['time'].endswith('Z') for e in map(json.loads, raw[:-1]))
)");
    // A failed assert ends Python with a status other than 0 and puts its message on stderr, which
    // is printed below.
    const test::ProgramRun check =
        test::RunProgram(fixture.dir, {"python3", script, fixture.Log(), fixture.folder});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(Slurp(fixture.Log()).find("24680"), std::string::npos);
    EXPECT_EQ(Slurp(fixture.Log()).find("13579"), std::string::npos);
    EXPECT_EQ(fixture.Verify().status, 0);
}

// An add that cannot finish leaves no copy and logs why; a folder that holds no case is
// refused before the command runs.
TEST(CaseCommand, RefusalsLeaveNothingHalfDone) {
    CaseFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.Make());
    const std::string other = fixture.dir.File("other.msd");
    ASSERT_EQ(RunMsdtool(fixture.dir, {"write", "demo", other}).status, 0);
    // other.msd is copied first, then rec.msd is already an exhibit: neither stays.
    const test::ProgramRun twice = RunMsdtool(
        fixture.dir, {"case", "add", fixture.folder, other, fixture.recording, "--copy"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("holds an exhibit of that name already"), std::string::npos)
        << twice.err;
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fixture.folder + "/exhibits")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"rec.hdp", "rec.ktp", "rec.msd"}));
    const std::vector<std::string> lines = Lines(Slurp(fixture.Log()));
    // The five lines of Make and one for the failed add, which is logged although it left no copy.
    ASSERT_EQ(lines.size(), 6u);
    // The quote stays open after "failed: " because the reason follows inside the same string.
    EXPECT_NE(lines[5].find("\"result\":\"failed: "), std::string::npos) << lines[5];
    EXPECT_EQ(fixture.Verify().status, 0);

    // Status 2 goes with a command line that cannot be used: a --case folder without a case, a
    // missing option, an unknown action. Status 1 goes with what the files hold: clip.y4m exists,
    // since Make exported it, but is no recording.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* said;
    } refusals[] = {
        {{"info", fixture.recording, "--case", fixture.dir.File("none")}, 2, "not a case"},
        {{"case", "init", fixture.folder, "--name", "x", "--examiner", "y"}, 1, "not an empty"},
        {{"case", "init", fixture.dir.File("new"), "--name", "x"}, 2, "--examiner"},
        {{"case", "add", fixture.folder, fixture.dir.File("clip.y4m")}, 1, "not a recording"},
        {{"case", "shred", fixture.folder}, 2, "unknown case action"},
    };
    for (const auto& refusal : refusals) {
        const test::ProgramRun run = RunMsdtool(fixture.dir, refusal.arguments);
        EXPECT_EQ(run.status, refusal.status) << run.err;
        EXPECT_NE(run.err.find(refusal.said), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace qv
