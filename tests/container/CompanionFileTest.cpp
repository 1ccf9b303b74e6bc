#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "container/HdpFile.h"
#include "container/KtpFile.h"
#include "support/TempDir.h"
#include "util/File.h"
#include "util/PathParts.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

class CompanionFileTest : public ::testing::Test {
  protected:
    void Open(const MsdWriter& writer) {
        ASSERT_TRUE(writer.Finish(path, kWriteCompanions));
        File msd;
        ASSERT_TRUE(msd.Open(path));
        ASSERT_TRUE(ReadMsdHeader(msd.Get(), header));
        ASSERT_TRUE(hdp.Open(CompanionPath(path, kHdpExtension)));
        ASSERT_TRUE(ktp.Open(CompanionPath(path, kKtpExtension)));
    }

    test::TempDir dir;
    std::string path = dir.File("rec.msd");
    MsdHeader header;
    File hdp;
    File ktp;
};

TEST_F(CompanionFileTest, FindHdpRecordAtTimeWalksFromTheEstimate) {
    MsdWriter writer;
    writer.AddSetupPacket(WriterPacket().Video(21));
    writer.AddSetupPacket(WriterPacket().Video(0));
    // Main times 0, 200, 210, 220, 230, 240, 250: estimates land after the target early
    // on and before it late.
    for (uint32_t delta : {0u, 200u, 10u, 10u, 10u, 10u, 10u}) {
        writer.AddVideoPacket(delta, 21);
    }
    Open(writer);
    const std::vector<WrittenPacket> main = writer.MainPackets();
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},    // the first main record, time 0
        {1, 1},    // estimate 0, walk forward
        {150, 1},  // estimate too late, walk back past it, take the next
        {200, 1},  // walk back onto an equal time
        {205, 2}, {245, 6}, {250, 6},
    };
    for (const auto& [time, mainIndex] : cases) {
        HdpStart start;
        ASSERT_TRUE(FindHdpRecordAtTime(hdp.Get(), header, time, start)) << time;
        EXPECT_EQ(start.record, 2 + mainIndex) << time;
        EXPECT_EQ(start.lastPlayedRecord, mainIndex == 0 ? 2 : 1 + mainIndex) << time;
        EXPECT_EQ(start.packetOffset, main[mainIndex].fileOffset) << time;
    }
}

TEST_F(CompanionFileTest, FindHdpRecordAtTimeFailsWhenTheWalkLeavesTheFile) {
    MsdWriter writer;
    for (uint32_t delta : {0u, 40u, 40u}) {
        writer.AddVideoPacket(delta, 21);
    }
    writer.damageHdp = [](std::vector<HdpRecord>& records) {
        for (HdpRecord& record : records)
            record.timeMs += 5;
    };
    Open(writer);
    HdpStart start;
    EXPECT_FALSE(FindHdpRecordAtTime(hdp.Get(), header, 0, start));   // before record 0
    EXPECT_FALSE(FindHdpRecordAtTime(hdp.Get(), header, 90, start));  // after the last
    header.durationMs = 0;                                            // no estimate at all
    EXPECT_TRUE(FindHdpRecordAtTime(hdp.Get(), header, 45, start));
    EXPECT_EQ(start.record, 1u);
}

TEST_F(CompanionFileTest, AlignKtpRecordStepsBackFromContinuationSlots) {
    MsdWriter writer(WriterOptions::VideoRecording(0, '2'));
    writer.AddSetupPacket(WriterPacket().Video(21));
    writer.AddVideoPacket(0, kVideoRelative | 42);
    writer.AddPacket(
        WriterPacket().Delta(40).Video(kVideoInter | kVideoRelative | 42).Tiles(~0ull));
    Open(writer);
    const std::vector<WrittenPacket> main = writer.MainPackets();
    const uint32_t offsets[] = {writer.SetupPackets()[0].fileOffset, main[0].fileOffset,
                                main[1].fileOffset};
    for (int64_t record = 0; record < 3; ++record) {
        for (int64_t landing : {16 * record, 16 * record + 8}) {
            int64_t position = landing;
            uint32_t packetOffset = 0;
            ASSERT_TRUE(AlignKtpRecord(ktp.Get(), position, packetOffset)) << landing;
            EXPECT_EQ(position, 16 * record) << landing;
            EXPECT_EQ(packetOffset, offsets[record]) << landing;
        }
    }
    int64_t past = 48;
    uint32_t packetOffset = 0;
    EXPECT_FALSE(AlignKtpRecord(ktp.Get(), past, packetOffset));
}

TEST_F(CompanionFileTest, AlignKtpRecordFailsOnAContinuationSlotAtTheStart) {
    const uint8_t bytes[8] = {0, 0, 0, 0x80, 0, 0, 0, 0};
    const std::string name = dir.File("bad.ktp");
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 8);
    ASSERT_TRUE(ktp.Open(name));
    int64_t position = 0;
    uint32_t packetOffset = 0;
    EXPECT_FALSE(AlignKtpRecord(ktp.Get(), position, packetOffset));
}

TEST(KtpTileMask, PlacesTheTileBitsPerResolution) {
    struct Case {
        int32_t code;
        uint32_t attributes;
        uint32_t maskMid;
        uint32_t maskHigh;
        uint64_t mask;
    };
    const Case cases[] = {
        {0, 0x80 | (1u << 12) | (1u << 27), 0x80000000u | 1u | (1u << 23), 1u | (1u << 23),
         1ull | (1ull << 15) | (1ull << 16) | (1ull << 39) | (1ull << 40) | (1ull << 63)},
        {0, 21, 0x80000000u, 0, ~0ull},  // low byte 21: every tile whatever the bits
        {0, 0x40 | 21, 0x80000000u, 0, 0},
        {1, 0x80 | 0x100 | (0xFFFFFu << 12), 0, 0, 0xFFFF},
        {1, 21 | 0x100, 0, 0, 0xFFFF},
        {2, 0x80 | 0x200 | (0xFFu << 12), 0, 0, 0xF},
        {3, 0x80 | 0x300 | (0x3u << 12), 0, 0, 0x1},
        {3, 21, 0, 0, 0x1},
        {7, 21, 0, 0, 0},
    };
    for (const Case& c : cases) {
        KtpRecord record;
        record.attributes = c.attributes;
        record.maskMid = c.maskMid;
        record.maskHigh = c.maskHigh;
        EXPECT_EQ(TileMask(record, c.code), c.mask) << c.code << " " << std::hex << c.attributes;
    }
}

TEST(KtpTileMask, StoreTileMaskIsReadBackByTileMask) {
    for (int32_t code = 0; code < 4; ++code) {
        const uint64_t mask = 0xA5C3'0F96'5A3C'F069ull & FullTileMask(code);
        KtpRecord record;
        record.attributes = 0x80 | (static_cast<uint32_t>(code) << 8);
        StoreTileMask(record, code, mask);
        EXPECT_EQ(TileMask(record, code), mask) << code;
        EXPECT_EQ(record.VideoAttributes(), 0x80) << code;
        EXPECT_EQ(record.ResolutionCode(), code) << code;
        if (code == 0) {
            EXPECT_NE(record.maskMid & kKtpContinuationBit, 0u);
        }
    }
}

}  // namespace
}  // namespace qv
