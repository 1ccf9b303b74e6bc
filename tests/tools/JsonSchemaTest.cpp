// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs msdtool commands over a mix of recordings, keeps each JSON output in its own file, then has
// one Python script check those files line by line. Each file is registered in the checks list as
// a pair of schema name and path, and the script runs once at the end, when the outputs are
// complete. The name picks the schema: "info" is checked against info.schema.json in this folder,
// so a new kind of output needs a schema file here as well as an entry in the list.
const fs::path kSchemas = fs::path(QV_SOURCE_DIR) / "tests" / "tools" / "schemas";

// Every --json output (selftest's is checked by its own test), from recordings of every
// kind (the conformance corpus included, damaged and unreadable ones too), against its
// command's schema, read by Python's jsonschema: a key missing, added or of another type
// than the schema (and README's key table) says fails.
TEST(JsonSchema, EveryJsonOutputIsWhatItsSchemaSays) {
    test::TempDir dir;
    // The status is returned but not required to be 0, because damaged recordings are in the list.
    // The search for "usage:" catches a mistyped command line, which would otherwise leave little
    // or nothing to validate.
    const auto msdtool = [&](std::vector<std::string> arguments, const std::string& out) {
        const test::ProgramRun run = test::RunMsdtool(dir, arguments, test::Streams::Output(out));
        EXPECT_NE(run.status, -1) << arguments[0];
        EXPECT_EQ(run.err.find("usage:"), std::string::npos) << arguments[0] << run.err;
        return run.status;
    };
    const std::string video = dir.File("video.msd");
    const std::string jump = dir.File("jump.msd");
    const std::string guarded = dir.File("guarded.msd");
    const std::string sound = dir.File("sound.msd");
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"write", "demo", video},
             {"write", "video", jump, "--synthetic", "3", "--resolution", "2", "--capture-jump",
              "1000=2025-12-31 23:59:00"},
             {"write", "video", guarded, "--synthetic", "1", "--resolution", "3", "--security-code",
              "1234"},
             {"write", "audio", sound, "--coding", "gsm", "--ms", "1500", "--code", "77"}}) {
        ASSERT_EQ(test::RunMsdtool(dir, words).status, 0);
    }
    std::vector<std::string> recordings = {video, jump, guarded, sound};
    // The iteration order of a directory is unspecified, so recordings.back() below may be a
    // different corpus file from one machine to another.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests" / "conformance")) {
        if (entry.path().extension() == ".msd") {
            recordings.push_back(entry.path().string());
        }
    }
    // What each command printed, a file per command and schema.
    std::vector<std::pair<std::string, std::string>> checks;
    // Adding checks.size() keeps names apart when a command runs more than once: the first two
    // outputs become info-0.jsonl and info-1.jsonl.
    const auto out = [&](const std::string& name) {
        const std::string path = dir.File(name + "-" + std::to_string(checks.size()) + ".jsonl");
        checks.emplace_back(name, path);
        return path;
    };
    for (const std::string& rec : recordings) {
        msdtool({"info", rec, "--json", "--packets"}, out("info"));
        msdtool({"info", rec, "--json"}, out("info"));
    }
    for (const std::string& rec : {jump, guarded, recordings.back()}) {
        msdtool({"timing", rec, "--json"}, out("timing"));
        msdtool({"activity", rec, "--json"}, out("activity"));
    }
    // The absent file comes first, so the output also has to describe a recording that cannot be
    // opened and then go on to the others.
    std::vector<std::string> many = {"verify", "--json", dir.File("absent.msd")};
    many.insert(many.end(), recordings.begin(), recordings.end());
    msdtool(many, out("verify"));
    many[0] = "report";
    msdtool(many, out("report"));
    msdtool({"report", "--json", video, "--start", "400", "--end", "1200", "--clock-offset",
             "0:+110:phone", "--clock-offset", "1000:+111"},
            out("report"));
    msdtool({"activity", video, "--json", "--estimate"}, out("activity"));
    const std::string folder = dir.File("case");
    // These three build on each other: the folder is created, the recording added, then a verify
    // is run with the case. What they print goes to a file that is not checked; the log in the
    // case folder is.
    msdtool({"case", "init", folder, "--name", "Case", "--examiner", "E"}, dir.File("x"));
    msdtool({"case", "add", folder, video}, dir.File("x"));
    msdtool({"verify", video, "--code", "1", "--case", folder}, dir.File("x"));
    checks.emplace_back("case-log", folder + "/log.jsonl");

    const std::string script = dir.File("check.py");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts. The script's last assertion fails when a schema name had no line at
    // all, since empty output would otherwise pass.
    std::ofstream(script) << R"(import json, sys, jsonschema
folder, pairs = sys.argv[1], sys.argv[2:]
seen = set()
for name, path in zip(pairs[::2], pairs[1::2]):
    schema = json.load(open(folder + '/' + name + '.schema.json'))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    for number, line in enumerate(open(path, encoding='utf-8'), 1):
        value = json.loads(line)
        errors = sorted(validator.iter_errors(value), key=str)
        assert not errors, '%s line %d: %s\n%s' % (path, number, errors[0].message, line[:400])
        seen.add(name)
assert seen == set(pairs[::2]), seen
)";
    std::vector<std::string> arguments = {"python3", script, kSchemas.string()};
    for (const auto& [name, path] : checks) {
        arguments.push_back(name);
        arguments.push_back(path);
    }
    const test::ProgramRun check = test::RunProgram(dir, arguments);
    EXPECT_EQ(check.status, 0) << check.err;
}

}  // namespace
}  // namespace qv
