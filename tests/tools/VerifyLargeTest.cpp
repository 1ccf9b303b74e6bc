// SPDX-License-Identifier: GPL-3.0-or-later
// A recording that goes on past 2 GiB, where a player's scan stops: verify says so once.
// A companion of millions of bad records: verify describes as many problems as it prints
// and counts the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PythonJson.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoStreamWriter.h"

namespace qv {
namespace {

// 20 pictures, then an aux packet whose section is `hole` bytes longer than written, then
// 20 more pictures; the file is written with a hole there (a sparse file), so every packet
// after the aux packet lies past 2 GiB, and the companions say where they are.
void WriteWithHole(const std::string& path, uint64_t hole) {
    MsdWriter writer(WriterOptions::VideoRecording(3));
    VideoStreamOptions groups;
    groups.keyInterval = 10;
    VideoStreamWriter video(writer, groups);
    for (uint32_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(video.Add(SyntheticPicture(80, 60, i)));
    }
    writer.AddPacket(WriterPacket().Aux(std::vector<uint8_t>(8)).Damage([hole](PacketHeader& h) {
        h.auxLength += static_cast<uint32_t>(hole);
        h.packetSize += static_cast<uint32_t>(hole);
    }));
    for (uint32_t i = 20; i < 40; ++i) {
        ASSERT_TRUE(video.Add(SyntheticPicture(80, 60, i)));
    }
    const std::vector<WrittenPacket> packets = writer.MainPackets();
    const uint64_t cut = packets[20].fileOffset + 44 + 4 + 8;  // the end of the aux packet
    const auto shift = [&](uint32_t& offset) {
        if (offset >= cut) {
            offset += static_cast<uint32_t>(hole);
        }
    };
    writer.damageHdp = [&](std::vector<HdpRecord>& records) {
        for (HdpRecord& record : records) {
            shift(record.packetOffset);
        }
    };
    writer.damageKtp = [&](std::vector<KtpRecord>& records) {
        for (KtpRecord& record : records) {
            shift(record.packetOffset);
        }
    };
    const std::string plain = path + ".plain";
    ASSERT_TRUE(writer.Finish(plain, kWriteCompanions));
    std::ifstream in(plain, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(cut));
    out.seekp(static_cast<std::streamoff>(cut + hole));
    out.write(bytes.data() + cut, static_cast<std::streamsize>(bytes.size() - cut));
    ASSERT_TRUE(out.good());
    for (const char* extension : {".hdp", ".ktp"}) {
        std::filesystem::rename(std::filesystem::path(plain).replace_extension(extension),
                                std::filesystem::path(path).replace_extension(extension));
    }
}

TEST(VerifyLarge, ARecordingPast2GiBIsOneProblemNotOnePerPacket) {
    const test::TempDir dir;
    const std::string path = dir.File("large.msd");
    WriteWithHole(path, uint64_t{1} << 31);
    const test::MsdtoolResult result = test::RunMsdtool(dir, {"verify", path});
    EXPECT_EQ(result.status, 1);
    const std::string size = std::to_string(std::filesystem::file_size(path));
    EXPECT_NE(result.out.find("msd@2147483648: the recording is " + size +
                              " bytes, larger than a player can index"),
              std::string::npos)
        << result.out;
    // The scan's end and the counts it lowers, not a line per packet past the limit.
    size_t lines = 0;
    for (const char c : result.out) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_LE(lines, 8u) << result.out;
}

// A ktp file made 64 MiB long (a hole of zeros after its own records) beside a 320x240
// recording: every record past the recording's is one problem (resolution code 0), the
// text describes the first 200 problems and counts the rest, the JSON line the first 10,
// and both give the same total.
TEST(VerifyLarge, MillionsOfBadCompanionRecordsAreCountedNotEachDescribed) {
    const test::TempDir dir;
    const std::string path = dir.File("long-ktp.msd");
    MsdWriter writer(WriterOptions::VideoRecording(1));
    VideoStreamWriter video(writer, VideoStreamOptions{});
    constexpr uint64_t kPictures = 10;
    for (uint32_t i = 0; i < kPictures; ++i) {
        ASSERT_TRUE(video.Add(SyntheticPicture(320, 240, i)));
    }
    ASSERT_TRUE(writer.Finish(path, kWriteCompanions));
    constexpr uint64_t kRecords = (uint64_t{64} << 20) / 8;
    std::filesystem::resize_file(dir.File("long-ktp.ktp"), kRecords * 8);
    // The count's problem, then one for each record past the recording's.
    const uint64_t total = 1 + kRecords - kPictures;

    const test::MsdtoolResult text = test::RunMsdtool(dir, {"verify", path});
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> lines = test::Lines(text.out);
    ASSERT_EQ(lines.size(), 203u) << text.out.substr(0, 2000);
    EXPECT_EQ(lines[0],
              "ktp@0: " + std::to_string(kRecords) + " records for 10 setup and video packets");
    EXPECT_EQ(lines[1], "ktp@" + std::to_string(kPictures * 8 + 4) +
                            ": resolution code 0 disagrees with the header's 1");
    EXPECT_EQ(lines[200], "... " + std::to_string(total - 200) + " more");
    EXPECT_EQ(lines[201], "decoded: 10 of 10 pictures shown");
    EXPECT_EQ(lines[202], path + ": " + std::to_string(total) + " problems");

    const test::MsdtoolResult json = test::RunMsdtool(dir, {"verify", "--json", path});
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(test::PythonReadsJsonLines(dir, dir.File("stdout"),
                                           "assert len(lines) == 1\n"
                                           "assert lines[0]['problemCount'] == " +
                                               std::to_string(total) +
                                               "\n"
                                               "assert len(lines[0]['firstProblems']) == 10\n"));
}

}  // namespace
}  // namespace qv
