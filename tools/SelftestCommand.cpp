// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generated/Version.h"
#include "jobs/Json.h"
#include "presentation/CpuPath.h"
#include "tools/Command.h"
#include "util/RunProgram.h"

// Runs this same program on the cases of a JSON validation set and compares what it prints with
// the lines stored there. RunSelftest reads the set, then goes through all cases once per CPU
// path, each path with its own environment. Difference turns a run into an empty string for a pass
// or a text saying what is wrong. The counts run over all paths, so 10 cases on two paths make 20
// runs, and a single failure fails the verdict.
extern char** environ;

namespace qv::tool {
namespace fs = std::filesystem;
namespace {

// 64 << 20 is 67108864 bytes. The size is tested before reading because ReadSet holds the whole
// file in memory.
constexpr uintmax_t kLargestSet = 64 << 20;

// On Linux this link leads to the running executable, so the cases test this very program and not
// another msdtool found through PATH. If the link cannot be read, the path is empty.
fs::path ProgramPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

// Beside the program as installed: PREFIX/bin/msdtool and PREFIX/share/quenvista/validation
// (a build tree has the same layout).
fs::path InstalledSet() {
    // The first parent_path drops the program's name and the second drops bin: /usr/bin/msdtool
    // gives /usr/share/quenvista/validation.
    return ProgramPath().parent_path().parent_path() / "share" / "quenvista" / "validation";
}

// The environment of a case's run: this one, with QUENVISTA_CPU chosen for the path.
std::vector<std::string> EnvironmentFor(bool generic) {
    // An inherited QUENVISTA_CPU is left out for both paths. Otherwise a user's own "generic"
    // would reach the avx2 run too, and the vector code would go untested while reported as
    // passed.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("QUENVISTA_CPU=")) {
            environment.emplace_back(*entry);
        }
    }
    if (generic) {
        environment.emplace_back("QUENVISTA_CPU=generic");
    }
    return environment;
}

// An LF at the very end adds no empty line: "a\nb\n" and "a\nb" both give two lines, so a missing
// last LF is not seen as a difference.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Empty when the run printed what the case expects; else what differs.
std::string Difference(const Json& testCase, const ProgramResult& run) {
    const bool fails = testCase.value("fails", false);
    // Has to come before the next test: a negative status is not 0 and would otherwise pass as the
    // failure a case expects.
    if (run.status < 0) {
        return "the run did not end by itself";
    }
    // Only zero or not zero is compared, so a case that should fail accepts any positive status.
    // Its output lines are still compared below.
    if ((run.status != 0) != fails) {
        return fails ? "succeeded where it should fail"
                     : "exit status " + std::to_string(run.status);
    }
    const std::vector<std::string> got = LinesOf(run.output);
    const Json& expected = testCase["lines"];
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        if (i >= got.size()) {
            return "line " + std::to_string(i + 1) + " missing";
        }
        if (i >= expected.size()) {
            return "line " + std::to_string(i + 1) + " not expected: " + got[i];
        }
        // An expected entry that is not a string matches nothing and is shown as "?".
        if (!expected[i].is_string() || expected[i].get<std::string>() != got[i]) {
            return "line " + std::to_string(i + 1) + ": " + got[i] + " (expected " +
                   (expected[i].is_string() ? expected[i].get<std::string>() : "?") + ")";
        }
    }
    return {};
}

bool ReadSet(const fs::path& folder, Json& set, std::string& reason) {
    const fs::path path = folder / "cases.json";
    std::error_code error;
    // With an error_code, file_size does not throw; a missing file sets error, which also keeps
    // "(too large)" out of the message.
    const uintmax_t size = fs::file_size(path, error);
    if (error || size > kLargestSet) {
        reason = path.string() + ": no validation set there" + (error ? "" : " (too large)");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, text that is not JSON gives a discarded value. That is no object, so
    // the next test refuses it together with JSON of the wrong shape.
    set = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!set.is_object() || !set.contains("cases") || !set["cases"].is_array()) {
        reason = path.string() + ": not a validation set";
        return false;
    }
    return true;
}

int RunSelftest(const Command& command, Arguments& arguments) {
    const bool json = arguments.TakeFlag("--json");
    std::string given;
    const bool named = arguments.TakeOption("--set", given);
    int status = kExitOk;
    std::vector<std::string> operands;
    if (!TakeOperandsOrFail(command, arguments, 0, operands, status)) {
        return status;
    }
    const fs::path folder = named ? fs::path(given) : InstalledSet();
    Json set;
    std::string reason;
    if (!ReadSet(folder, set, reason)) {
        return Fail(command, reason);
    }
    const bool vector = CpuRuns(CpuPath::kAvx2);
    // The generic path is run on every processor. The avx2 path is added only where the processor
    // can run it; its false means that QUENVISTA_CPU stays unset and the program chooses for
    // itself.
    std::vector<std::pair<std::string, bool>> paths = {{"generic", true}};
    if (vector) {
        paths.emplace_back("avx2", false);
    }
    const std::string program = ProgramPath().string();
    // Made an array at once so that a set without cases prints [] and not null.
    Json results = Json::array();
    size_t passed = 0;
    size_t failed = 0;
    // With --json nothing is printed before the end, so standard output holds one object; the text
    // form shows each case as it finishes.
    if (!json) {
        std::printf("msdtool %s selftest\ncpu: %s\nset: %s (%zu cases)\n", kVersion,
                    vector ? "avx2 (the vector path and the generic path are run)"
                           : "no avx2 (the generic path alone is run)",
                    folder.c_str(), set["cases"].size());
    }
    for (const auto& [pathName, generic] : paths) {
        const std::vector<std::string> environment = EnvironmentFor(generic);
        for (const Json& testCase : set["cases"]) {
            const std::string name = testCase.value("name", "?");
            std::vector<std::string> args = {program};
            std::string difference;
            // The program goes in front, so the case's two first words become args[1] and args[2].
            // Fewer than two would leave no args[2] to rewrite below.
            if (!testCase.contains("args") || !testCase["args"].is_array() ||
                testCase["args"].size() < 2) {
                difference = "the case names no command";
            } else {
                for (const Json& word : testCase["args"]) {
                    // A word that is not a string becomes an empty argument, so the words after it
                    // keep their places.
                    args.push_back(word.is_string() ? word.get<std::string>() : "");
                }
                // The second word names a file relative to the set's folder: {"frames", "a.msd"}
                // runs frames on FOLDER/a.msd, wherever the command was started.
                args[2] = (folder / args[2]).string();
                difference = Difference(testCase, RunProgram(args, &environment));
            }
            const bool ok = difference.empty();
            ok ? ++passed : ++failed;
            results.push_back({{"case", name},
                               {"cpu", pathName},
                               {"result", ok ? "pass" : "fail"},
                               {"reason", difference}});
            if (!json) {
                std::printf("%s  %-7s %s%s%s\n", ok ? "pass" : "FAIL", pathName.c_str(),
                            name.c_str(), ok ? "" : ": ", difference.c_str());
            }
        }
    }
    // Without passed > 0 an empty set would count as a pass, having no failures.
    const bool sound = failed == 0 && passed > 0;
    if (json) {
        const Json value = {
            {"program", std::string("msdtool ") + kVersion},
            {"cpu",
             {{"avx2", vector}, {"paths", vector ? Json{"generic", "avx2"} : Json{"generic"}}}},
            {"set", folder.string()},
            {"cases", results},
            {"passedCount", passed},
            {"failedCount", failed},
            {"verdict", sound ? "pass" : "fail"}};
        std::printf("%s\n", JsonText(value).c_str());
    } else {
        std::printf("verdict: %s, %zu of %zu runs passed\n", sound ? "pass" : "FAIL", passed,
                    passed + failed);
    }
    std::fflush(stdout);
    return sound ? kExitOk : kExitFailure;
}

}  // namespace

const Command kSelftestCommand = {
    "selftest",
    "[--json] [--set DIR]",
    "check this installation against the validation set installed with it",
    "Runs every case of the validation set (PREFIX/share/quenvista/validation beside the\n"
    "program, or --set DIR) with this msdtool, once on the generic code (QUENVISTA_CPU=\n"
    "generic) and once on the vector code where the processor has AVX2, and compares what\n"
    "it prints with the lines the set expects: frames --digest (MD5 lines of an independent\n"
    "decoder) and --digest --sha256, audio --digest, and recordings that must be refused.\n"
    "Prints pass or FAIL per case and path with what differs, the version, the CPU features\n"
    "used and a verdict; --json prints one JSON object {program, cpu {avx2, paths}, set,\n"
    "cases [{case, cpu, result, reason}], passed, failed, verdict}.\n"
    "Exit status 0 only when every case passes.\n",
    "json set=/",
    RunSelftest,
};

}  // namespace qv::tool
