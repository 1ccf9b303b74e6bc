// A recording that goes on past 2 GiB, where a player's scan stops: verify says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace qv
