// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/FlipByte.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::FlipByte;
using test::RunMsdtool;
using test::RunProgram;

// A case with two exhibits and an export, its report drawn as a PDF.
struct ReportedCase {
    // Has msdtool draw chain-of-custody reports and reads them back with other programs: pdfinfo
    // and pdftotext for the PDF, openssl for the signatures. Make leaves a log of three lines
    // (init, add, export) and draws no report itself. Entries reads that log anew on each call, so
    // a test takes it before the report, which appends a line of its own, and compares the PDF
    // with what was logged.
    test::TempDir dir;
    std::string folder = dir.File("case");
    std::string pdf = dir.File("report.pdf");

    void Make() {
        // These runs are outside the case and leave no log line. The export uses a.msd, and b.msd
        // is the one that gets damaged later.
        for (const char* name : {"a.msd", "b.msd"}) {
            ASSERT_EQ(
                RunMsdtool(dir, {"write", "video", dir.File(name), "--synthetic", "1"}).status, 0);
        }
        ASSERT_EQ(RunMsdtool(dir, {"case", "init", folder, "--name", "Case 31", "--examiner",
                                   "K. Example"})
                      .status,
                  0);
        // Both recordings go into one add, so a single log line lists the files of both; the first
        // test reads them from logged[1].
        ASSERT_EQ(
            RunMsdtool(dir, {"case", "add", folder, dir.File("a.msd"), dir.File("b.msd"), "--copy"})
                .status,
            0);
        // The export reads the copy inside the case, not the original. Its clock offset has three
        // parts, the time 0, the shift +110 and the source, and the report is expected to show
        // them as "at 0 ms +110.000 s (speaking clock)".
        const test::ProgramRun exported = RunMsdtool(
            dir, {"export", folder + "/exhibits/a.msd", dir.File("clip.y4m"), "--end", "300",
                  "--sha256", "--clock-offset", "0:+110:speaking clock", "--case", folder});
        ASSERT_EQ(exported.status, 0) << exported.err;
    }
    std::vector<nlohmann::json> Entries() const {
        std::vector<nlohmann::json> entries;
        for (const std::string& line : test::Lines(test::Slurp(folder + "/log.jsonl"))) {
            // A line that is not JSON makes parse throw, which fails the test.
            entries.push_back(nlohmann::json::parse(line));
        }
        return entries;
    }
};

// pdftotext reads every exhibit's hash and every log line's action out of the PDF, and
// pdfinfo its title; the text report says the same.
TEST(CaseReport, ThePdfHoldsEveryExhibitHashAndEveryLogAction) {
    ReportedCase reported;
    ASSERT_NO_FATAL_FAILURE(reported.Make());
    // Taken before the report runs, so it holds three entries; afterwards the log must hold four.
    const std::vector<nlohmann::json> logged = reported.Entries();
    const test::ProgramRun report =
        RunMsdtool(reported.dir, {"case", "report", reported.folder, "--pdf", reported.pdf});
    ASSERT_EQ(report.status, 0) << report.err;
    const test::ProgramRun info = RunProgram(reported.dir, {"pdfinfo", reported.pdf});
    ASSERT_EQ(info.status, 0) << info.err;
    // pdfinfo pads its labels to a fixed column, so the run of spaces is part of the text looked
    // for.
    EXPECT_NE(info.out.find("Title:           Chain of custody: Case 31"), std::string::npos)
        << info.out;
    // The dash sends the text to standard output, where RunProgram picks it up.
    const test::ProgramRun text = RunProgram(reported.dir, {"pdftotext", reported.pdf, "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    size_t hashes = 0;
    for (const nlohmann::json& file : logged[1]["outputs"]) {
        const std::string sha256 = file["sha256"];
        // The hash must come out of the PDF in one piece: a line break inside its digits would
        // fail this.
        EXPECT_NE(text.out.find(sha256), std::string::npos) << sha256;
        EXPECT_NE(report.out.find(sha256), std::string::npos) << sha256;
        ++hashes;
    }
    // Without the count, an empty list of outputs would let the loop pass with nothing checked.
    EXPECT_EQ(hashes, 6u);  // two recordings with two companions each
    for (const nlohmann::json& entry : logged) {
        const std::string action = entry["action"];
        EXPECT_NE(text.out.find(action), std::string::npos) << action;
        EXPECT_NE(text.out.find(entry["time"].get<std::string>()), std::string::npos);
    }
    EXPECT_NE(text.out.find("Verified: the log"), std::string::npos) << text.out;
    // The clock offset given to the export, in the PDF and in the text.
    EXPECT_NE(text.out.find("at 0 ms +110.000 s"), std::string::npos) << text.out;
    EXPECT_NE(report.out.find(": at 0 ms +110.000 s (speaking clock) for "), std::string::npos)
        << report.out;
    // The report was logged, with the PDF's hash.
    const std::vector<nlohmann::json> after = reported.Entries();
    // Has to hold before the last entry is taken to be the report's.
    ASSERT_EQ(after.size(), logged.size() + 1);
    EXPECT_EQ(after.back()["action"], "case report");

    // A changed exhibit turns the report's verdict, in the PDF too.
    FlipByte(reported.folder + "/exhibits/b.msd", 3000);
    const std::string broken = reported.dir.File("broken.pdf");
    // Status 1 tells of the failed verdict, not of a missing report: the PDF is still written, and
    // its text is read next.
    EXPECT_EQ(RunMsdtool(reported.dir, {"case", "report", reported.folder, "--pdf", broken}).status,
              1);
    EXPECT_NE(RunProgram(reported.dir, {"pdftotext", broken, "-"}).out.find("NOT VERIFIED"),
              std::string::npos);
}

// A detached signature of the report or of an export's NAME.sha256: openssl pkeyutl
// accepts it, and refuses it once one byte of the signed file changes.
TEST(CaseReport, SignaturesCheckWithOpensslAndFailAfterAChangedByte) {
    // One case serves both keys. The bytes flipped below are in files outside the case folder, so
    // the second key's report still ends with status 0.
    ReportedCase reported;
    ASSERT_NO_FATAL_FAILURE(reported.Make());
    struct Key {
        const char* kind;
        std::vector<std::string> generate;  // after "openssl genpkey"
        std::vector<std::string> verify;    // extra pkeyutl options
    };
    // Ed25519 takes the message itself and allows no separate digest, so its extra options are
    // empty. For RSA, pkeyutl has to be told which digest the signature was made over.
    const Key keys[] = {
        {"ed25519", {"-algorithm", "ed25519"}, {}},
        {"rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}, {"-digest", "sha256"}},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.kind);
        // File names start with the kind, so the second key overwrites nothing of the first. The
        // private half goes to --sign, the public half to the check.
        const std::string secret = reported.dir.File(std::string(key.kind) + ".pem");
        const std::string open = reported.dir.File(std::string(key.kind) + ".pub.pem");
        std::vector<std::string> generate = {"openssl", "genpkey", "-out", secret};
        generate.insert(generate.end(), key.generate.begin(), key.generate.end());
        ASSERT_EQ(RunProgram(reported.dir, generate).status, 0);
        ASSERT_EQ(
            RunProgram(reported.dir, {"openssl", "pkey", "-in", secret, "-pubout", "-out", open})
                .status,
            0);
        const std::string pdf = reported.dir.File(std::string(key.kind) + ".pdf");
        const std::string clip = reported.dir.File(std::string(key.kind) + ".y4m");
        ASSERT_EQ(RunMsdtool(reported.dir,
                             {"case", "report", reported.folder, "--pdf", pdf, "--sign", secret})
                      .status,
                  0);
        ASSERT_EQ(RunMsdtool(reported.dir, {"export", reported.folder + "/exhibits/b.msd", clip,
                                            "--end", "200", "--sha256", "--sign", secret})
                      .status,
                  0);
        // For the export, the signature covers the .sha256 file and not the clip; the clip is
        // bound to it through the hash inside. Each signature lies beside its file as NAME.sig.
        for (const std::string& signedFile : {pdf, clip + ".sha256"}) {
            // With -rawin, pkeyutl reads the file as the message and not as a digest made
            // beforehand.
            std::vector<std::string> verify = {"openssl",  "pkeyutl",  "-verify",          "-pubin",
                                               "-inkey",   open,       "-rawin",           "-in",
                                               signedFile, "-sigfile", signedFile + ".sig"};
            verify.insert(verify.end(), key.verify.begin(), key.verify.end());
            const test::ProgramRun good = RunProgram(reported.dir, verify);
            EXPECT_EQ(good.status, 0) << signedFile << good.out << good.err;
            // The same command runs before and after this, so the changed byte is the only thing
            // that can turn its result.
            FlipByte(signedFile, 10);
            EXPECT_NE(RunProgram(reported.dir, verify).status, 0) << signedFile;
        }
    }
    // The file given as a key exists, since Make's export wrote it with --sha256, so the refusal
    // is about its content.
    const test::ProgramRun unsignable =
        RunMsdtool(reported.dir, {"case", "report", reported.folder, "--pdf", reported.pdf,
                                  "--sign", reported.dir.File("clip.y4m.sha256")});
    EXPECT_EQ(unsignable.status, 1);
    EXPECT_NE(unsignable.err.find("no private key"), std::string::npos) << unsignable.err;
}

}  // namespace
}  // namespace qv
