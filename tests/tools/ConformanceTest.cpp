// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings made by an independent implementation from the format's description, with
// what an independent decoder prints for them: a misreading that our writer and our
// decoder share passes every round trip, but not these.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

const std::string kFolder = std::string(QV_SOURCE_DIR) + "/tests/conformance/";

TEST(Conformance, EveryInvocationPrintsWhatTheIndependentDecoderPrints) {
    std::ifstream file(kFolder + "expected.json");
    ASSERT_TRUE(file) << kFolder;
    const nlohmann::json expected = nlohmann::json::parse(file);
    const test::TempDir dir;
    size_t invocations = 0;
    for (const nlohmann::json& recording : expected.at("recordings")) {
        for (const nlohmann::json& invocation : recording.at("invocations")) {
            std::vector<std::string> args = invocation.at("args");
            ASSERT_GE(args.size(), 2u);
            SCOPED_TRACE(nlohmann::json(args).dump());
            // "frames FILE ..." and "audio FILE ..." stand for the --digest commands.
            ASSERT_TRUE(args[0] == "frames" || args[0] == "audio") << args[0];
            args[1] = kFolder + args[1];
            args.insert(args.begin() + 2, "--digest");
            const test::ProgramRun run = test::RunMsdtool(dir, args);
            EXPECT_EQ(test::Lines(run.out), invocation.at("lines").get<std::vector<std::string>>());
            // The independent decoder has exit statuses of its own: only success counts.
            EXPECT_EQ(run.status == 0, invocation.at("exit").get<int>() == 0) << run.err;
            ++invocations;
        }
    }
    EXPECT_EQ(invocations, 36u) << "expected.json changed: update the count";
}

}  // namespace
}  // namespace qv
