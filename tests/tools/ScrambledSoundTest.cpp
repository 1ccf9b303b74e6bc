// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs msdtool on sound recordings and checks when its commands print the note about a security
// code. NotesOf runs the commands on one recording and pairs each command's name with whether the
// note was found. The first test writes recordings in several codings and compares those flags
// with whether a code was used in writing, then reads the protected ones again with the right
// code. The second expects silence on the conformance recordings. As both match this exact text,
// only the coded recordings of the first test prove that the wording is still current.
constexpr const char* kNote = "the sound may be protected by a security code";

// Where each command says the note: verify and report among their lines, export and audio
// on stderr.
std::vector<std::pair<std::string, bool>> NotesOf(const test::TempDir& dir, const std::string& rec,
                                                  const std::vector<std::string>& code) {
    const auto with = [&](std::vector<std::string> words) {
        words.insert(words.end(), code.begin(), code.end());
        return words;
    };
    // The two streams are searched as one text, so it does not matter which of them a command uses
    // for the note.
    const auto said = [&](const std::vector<std::string>& words) {
        const test::ProgramRun run = test::RunMsdtool(dir, with(words));
        // A command line refused with status 2 would print no note either and pass for a silent
        // command. Other statuses are left to the caller's comparison of the flags.
        EXPECT_NE(run.status, 2) << words[0] << run.err;
        return (run.out + run.err).find(kNote) != std::string::npos;
    };
    // The entries are evaluated in order. For export --sha256 the && runs the export before its
    // report file is read, and the flag is true only if both the output and that file carry the
    // note.
    return {
        {"verify", said({"verify", rec})},
        {"verify --json", said({"verify", rec, "--json"})},
        {"report", said({"report", rec})},
        {"report --json", said({"report", rec, "--json"})},
        {"export", said({"export", rec, dir.File("out.wav")})},
        {"export --sha256",
         said({"export", rec, dir.File("evidence.wav"), "--sha256"}) &&
             test::Slurp(dir.File("evidence.wav.report.txt")).find(std::string("note: ") + kNote) !=
                 std::string::npos},
        {"audio --digest", said({"audio", rec, "--digest"})},
        {"audio -o", said({"audio", rec, "-o", dir.File("audio.wav")})}};
}

// GSM sound written under a code and decoded without it is noise at full scale, and every
// command says so; with the right code, unprotected, or in another coding, none does.
TEST(ScrambledSound, TheNoteComesExactlyWhereTheCodeIsMissing) {
    test::TempDir dir;
    const std::string tone = dir.File("tone.wav");
    // The tone must exist before the loop, because gsm-coded-wav.msd is made from it. The
    // plain.msd written here for 900 ms is written again by the last case for 1200 ms.
    ASSERT_EQ(
        test::RunMsdtool(dir, {"write", "audio", dir.File("plain.msd"), "--ms", "900"}).status, 0);
    ASSERT_EQ(test::RunMsdtool(dir, {"audio", dir.File("plain.msd"), "-o", tone}).status, 0);
    struct Case {
        const char* name;
        std::vector<std::string> options;  // of write audio
        std::vector<std::string> code;     // the right one, "" for none
    };
    const Case cases[] = {
        {"gsm-coded.msd", {"--coding", "gsm", "--code", "4321"}, {"--code", "4321"}},
        {"gsm-coded-22050.msd",
         {"--coding", "gsm", "--rate", "22050", "--tone", "300", "--code", "99"},
         {"--code", "99"}},
        {"gsm-coded-wav.msd",
         {"--coding", "gsm", "--wav", tone, "--code", "12345678"},
         {"--code", "12345678"}},
        {"gsm.msd", {"--coding", "gsm"}, {}},
        {"gsm-rates.msd", {"--coding", "gsm", "--rate-every", "300"}, {}},
        {"delta.msd", {"--coding", "delta", "--half-rate"}, {}},
        {"plain.msd", {}, {}},
    };
    for (const Case& c : cases) {
        const std::string rec = dir.File(c.name);
        std::vector<std::string> write = {"write", "audio", rec, "--ms", "1200"};
        write.insert(write.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(test::RunMsdtool(dir, write).status, 0) << c.name;
        // Whether the note is due follows from the reading options alone: {"--code", "4321"} makes
        // it true, {} false. So a row's code must repeat the one in its write options.
        const bool protectedSound = !c.code.empty();
        for (const auto& [command, noted] : NotesOf(dir, rec, {})) {
            EXPECT_EQ(noted, protectedSound) << c.name << ": " << command << " without a code";
        }
        if (protectedSound) {
            for (const auto& [command, noted] : NotesOf(dir, rec, c.code)) {
                EXPECT_FALSE(noted) << c.name << ": " << command << " with the right code";
            }
        }
    }
}

TEST(ScrambledSound, NoNoteOnTheConformanceCorpus) {
    test::TempDir dir;
    // A missing directory throws here and fails the test. Only files directly in the directory are
    // visited.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests" / "conformance")) {
        if (entry.path().extension() != ".msd") {
            continue;
        }
        for (const auto& [command, noted] : NotesOf(dir, entry.path().string(), {})) {
            EXPECT_FALSE(noted) << entry.path().filename() << ": " << command;
        }
    }
}

}  // namespace
}  // namespace qv
