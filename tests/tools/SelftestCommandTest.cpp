// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "presentation/CpuPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs the selftest command on the validation set that the build lays out, first as it stands and
// then with one expectation changed in a copy. The set is found from the path of the built
// msdtool: /b/bin/msdtool gives /b/share/quenvista/validation. Both tests read its cases.json and
// expect one result for each case on each processor path, so the counts are multiplied by two
// where AVX2 runs and by one elsewhere. Changes are made in a temporary directory, which leaves
// the built set as it was.
fs::path BuiltSet() {
    return fs::path(QV_MSDTOOL).parent_path().parent_path() / "share" / "quenvista" / "validation";
}

TEST(SelftestCommand, TheBuiltSetPassesOnEveryPathTheProcessorRuns) {
    test::TempDir dir;
    const test::ProgramRun run = test::RunMsdtool(dir, {"selftest", "--json"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string out = dir.File("selftest.json");
    // The unnamed stream is closed at the end of this statement, so the report is complete on disk
    // before Python opens it.
    std::ofstream(out) << run.out;
    // Another reader than ours takes the report apart, against the command's schema.
    const test::ProgramRun check = test::RunProgram(
        dir, {"python3", "-c",
              "import json, sys, jsonschema; r = json.load(open(sys.argv[1]));"
              "jsonschema.validate(r, json.load(open(sys.argv[2])));"
              "assert r['verdict'] == 'pass' and r['failedCount'] == 0, r['verdict'];"
              "print(' '.join(sorted({c['cpu'] for c in r['cases']})), r['passedCount'])",
              out, std::string(QV_SOURCE_DIR) + "/tests/tools/schemas/selftest.schema.json"});
    // A schema violation or a failed assert raises an exception in Python, which ends it with a
    // nonzero status and the reason on stderr.
    ASSERT_EQ(check.status, 0) << check.err;
    const nlohmann::json set = nlohmann::json::parse(std::ifstream(BuiltSet() / "cases.json"));
    const size_t paths = CpuRuns(CpuPath::kAvx2) ? 2 : 1;
    // The script prints the distinct path names in sorted order and then the passed count: 10
    // cases on two paths give "avx2 generic 20".
    EXPECT_EQ(check.out, std::string(paths == 2 ? "avx2 generic " : "generic ") +
                             std::to_string(paths * set["cases"].size()) + "\n");
}

// One changed expectation fails the selftest and names its case on each path; the others
// still pass.
TEST(SelftestCommand, AChangedExpectationFailsNamingItsCase) {
    struct Case {
        const char* name;
        // The start of the reason expected after the case name. It also selects which stored line
        // is changed below.
        const char* said;
    };
    const Case cases[] = {
        {"w_video.msd frames", "line 2: "},
        {"a_gsm.msd audio 1", "line 1: "},
        {"bad_magic.msd frames 1", "exit status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path copy = dir.File("set");
        // Without the recursive option this creates the directory and copies the files directly in
        // it, but not the contents of subdirectories.
        fs::copy(BuiltSet(), copy);
        nlohmann::json set = nlohmann::json::parse(std::ifstream(copy / "cases.json"));
        size_t changed = 0;
        for (nlohmann::json& entry : set["cases"]) {
            if (entry["name"] != c.name) {
                continue;
            }
            if (entry["fails"].get<bool>()) {
                entry["fails"] = false;  // a refusal expected to succeed
            } else {
                const size_t line = std::string(c.said) == "line 1: " ? 0 : 1;
                std::string text = entry["lines"][line];
                // The new last character differs from the old one whatever it was: 0 becomes 1,
                // and 7 becomes 0. The line must not be empty.
                text.back() = text.back() == '0' ? '1' : '0';
                entry["lines"][line] = text;
            }
            ++changed;
        }
        // A name that matches no case, or more than one, would make the counts below meaningless.
        ASSERT_EQ(changed, 1u);
        // The changed case and two others that must still pass: the whole set is run once,
        // by the test above, so this one stays quick on two cores and under sanitizers.
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& entry : set["cases"]) {
            // Keeps the first three entries and the named one wherever it stands: three in all if
            // it is among the first three, otherwise four.
            if (entry["name"] == c.name || kept.size() < 3) {
                kept.push_back(entry);
            }
        }
        set["cases"] = kept;
        std::ofstream(copy / "cases.json") << set.dump(1);
        const test::ProgramRun run = test::RunMsdtool(dir, {"selftest", "--set", copy.string()});
        EXPECT_EQ(run.status, 1) << run.out;
        const size_t paths = CpuRuns(CpuPath::kAvx2) ? 2 : 1;
        size_t failures = 0;
        for (const std::string& line : test::Lines(run.out)) {
            if (line.starts_with("FAIL")) {
                EXPECT_NE(line.find(std::string(c.name) + ": " + c.said), std::string::npos)
                    << line;
                ++failures;
            }
        }
        EXPECT_EQ(failures, paths) << run.out;
        // Every kept case but the changed one passes on each path: four cases on two paths give
        // "verdict: FAIL, 6 of ".
        EXPECT_NE(run.out.find("verdict: FAIL, " +
                               std::to_string(paths * (set["cases"].size() - 1)) + " of "),
                  std::string::npos)
            << run.out;
    }
    test::TempDir dir;
    const test::ProgramRun missing = test::RunMsdtool(dir, {"selftest", "--set", dir.File("none")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no validation set"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace qv
