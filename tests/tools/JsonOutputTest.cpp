// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/PythonJson.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

using test::Hex;

// A path can hold any byte but '/' and NUL: quotes, backslashes, control characters and
// bytes that are not UTF-8 must still give JSON a strict reader accepts, with the path
// spelled as Python decodes it (a byte that is not UTF-8 becomes U+FFFD).
TEST(JsonOutputTest, InfoJsonIsValidForAnyPath) {
    test::TempDir dir;
    const std::string names[] = {
        "plain.msd",
        "quote\"back\\slash.msd",
        std::string("ctl\x01\x08\x0c\r\n\t\x1f\x7f.msd"),
        std::string("utf8-\xe5\x8b\x95\xe7\x94\xbb-bad\xff-cut\xe5\x8b.msd"),
    };
    for (const std::string& name : names) {
        const std::string rec = dir.File(name);
        MsdWriter writer(WriterOptions::VideoRecording(0, '2'));
        writer.AddVideoPacket(0, 21, std::vector<uint8_t>(20));
        ASSERT_TRUE(writer.Finish(rec, kWriteCompanions));
        for (const bool packets : {false, true}) {
            std::vector<std::string> arguments = {"info", "--json"};
            if (packets) {
                arguments.push_back("--packets");
            }
            arguments.push_back(rec);
            const test::MsdtoolResult result = test::RunMsdtool(dir, arguments);
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(test::PythonReadsJsonLines(
                dir, dir.File("stdout"),
                "assert len(lines) == 1\n"
                "assert lines[0]['path'] == bytes.fromhex('" +
                    Hex(rec) +
                    "').decode('utf-8', 'replace'), repr(lines[0]['path'])\n"
                    "assert lines[0]['indexMode'] == 5\n"))
                << Hex(name) << (packets ? " --packets" : "") << "\n"
                << result.out;
        }
    }
}

// The packet list is written as it is walked, and is one JSON document whether the walk
// reaches the end or stops at damage (then with the packets before the damage and where
// and why it stopped). The player opens either, so the exit status is 0 as for info.
TEST(JsonOutputTest, InfoJsonPacketListIsOneDocumentToTheEndOrTheDamage) {
    test::TempDir dir;
    const struct {
        const char* name;
        bool cut;
        const char* areas;
    } cases[] = {
        {"whole.msd", false, "['setup', 'main', 'main', 'main', 'main', 'main']"},
        {"cut.msd", true, "['setup', 'main', 'main', 'main']"},
    };
    for (const auto& c : cases) {
        const std::string rec = dir.File(c.name);
        MsdWriter writer(WriterOptions::VideoRecording(0, '2'));
        writer.AddSetupPacket(WriterPacket().Video(21, std::vector<uint8_t>(20)));
        for (int i = 0; i < 5; ++i) {
            writer.AddVideoPacket(40, i == 0 ? 21 : 10, std::vector<uint8_t>(24));
        }
        ASSERT_TRUE(writer.Finish(rec, kWriteCompanions));
        const uint64_t cutAt = writer.MainPackets()[3].fileOffset;
        if (c.cut) {
            std::filesystem::resize_file(rec, cutAt + 10);
        }
        const test::MsdtoolResult result =
            test::RunMsdtool(dir, {"info", "--json", "--packets", rec});
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
        const std::string stop =
            c.cut ? "assert lines[0]['packetsStop'] == {'offset': " + std::to_string(cutAt) +
                        ", 'reason': 'truncated packet header'}, lines[0].get('packetsStop')\n"
                  : "assert 'packetsStop' not in lines[0]\n";
        EXPECT_EQ(result.err.find("the packet list stops at offset " + std::to_string(cutAt)) !=
                      std::string::npos,
                  c.cut)
            << result.err;
        EXPECT_TRUE(test::PythonReadsJsonLines(
            dir, dir.File("stdout"),
            std::string("assert len(lines) == 1\n"
                        "packets = lines[0]['packets']\n"
                        "assert [p['area'] for p in packets] == ") +
                c.areas +
                ", packets\n"
                "assert [p['packet'] for p in packets] == [0] + list(range(len(packets) - 1))\n"
                "assert lines[0]['indexMode'] == 5\n" +
                stop))
            << c.name << "\n"
            << result.out;
    }
}

}  // namespace
}  // namespace qv
