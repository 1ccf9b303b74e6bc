// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <span>
#include <vector>

#include "container/HdpFile.h"
#include "container/KtpFile.h"
#include "support/TempDir.h"
#include "util/File.h"
#include "util/PathParts.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

// Tests the two companions of a recording, hdp and ktp: finding a record by time, stepping back to
// the start of a record, listing packet offsets, and coding single records and tile masks. The
// fixture tests describe a recording with MsdWriter and hand it to Open, which writes the
// recording with its companions, reads its header and opens both of them. The header and the hdp
// file hold nothing useful until Open has run. The remaining tests work on bytes and records in
// memory.
class CompanionFileTest : public ::testing::Test {
  protected:
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves Open alone: the test
    // counts as failed, but its body goes on after the call.
    void Open(const MsdWriter& writer) {
        ASSERT_TRUE(writer.Finish(path, kWriteCompanions));
        File msd;
        ASSERT_TRUE(msd.Open(path));
        ASSERT_TRUE(ReadMsdHeader(msd.Get(), header));
        ASSERT_TRUE(hdp.Open(CompanionPath(path, kHdpExtension)));
        ASSERT_TRUE(ktp.Open(CompanionPath(path, kKtpExtension)));
    }

    test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string path = dir.File("rec.msd");
    MsdHeader header;
    File hdp;
    File ktp;
};

TEST_F(CompanionFileTest, FindHdpRecordAtTimeWalksFromTheEstimate) {
    MsdWriter writer;
    // The two setup packets take records 0 and 1 of the hdp file, so main packet n is record 2 + n
    // in the checks below.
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
        // The last played record is the one before the start, except at the first main record,
        // which has no main record before it and names itself. Time 205 starts at main packet 2
        // (210 ms), which is record 4, with record 3 as the last played.
        EXPECT_EQ(start.lastPlayedRecord, mainIndex == 0 ? 2 : 1 + mainIndex) << time;
        EXPECT_EQ(start.packetOffset, main[mainIndex].fileOffset) << time;
    }
}

TEST_F(CompanionFileTest, FindHdpRecordAtTimeFailsWhenTheWalkLeavesTheFile) {
    MsdWriter writer;
    for (uint32_t delta : {0u, 40u, 40u}) {
        writer.AddVideoPacket(delta, 21);
    }
    // The stored times 0, 40 and 80 become 5, 45 and 85 while the recording's own header stays as
    // it was. Looking for 0 then walks back past record 0, and looking for 90 walks on past the
    // last record.
    writer.damageHdp = [](std::vector<HdpRecord>& records) {
        for (HdpRecord& record : records)
            record.timeMs += 5;
    };
    Open(writer);
    HdpStart start;
    EXPECT_FALSE(FindHdpRecordAtTime(hdp.Get(), header, 0, start));   // before record 0
    EXPECT_FALSE(FindHdpRecordAtTime(hdp.Get(), header, 90, start));  // after the last
    header.durationMs = 0;                                            // no estimate at all
    // A zero duration must not make the search fail: it still has to reach record 1, whose shifted
    // time is exactly 40 + 5 = 45.
    EXPECT_TRUE(FindHdpRecordAtTime(hdp.Get(), header, 45, start));
    EXPECT_EQ(start.record, 1u);
}

// A setup key frame, a relative key frame and a difference frame of every tile: records
// of two slots each in the ktp file.
void AddSetupKeyAndDifference(MsdWriter& writer) {
    writer.AddSetupPacket(WriterPacket().Video(21));
    writer.AddVideoPacket(0, kVideoRelative | 42);
    writer.AddPacket(
        WriterPacket().Delta(40).Video(kVideoInter | kVideoRelative | 42).Tiles(~0ull));
}

// Each record here fills two 8-byte slots, so records start at 0, 16 and 32 and their second slots
// lie at 8, 24 and 40. Landing on either slot must give the record's start and its packet offset:
// 24 steps back to 16.
TEST_F(CompanionFileTest, AlignKtpRecordStepsBackFromContinuationSlots) {
    MsdWriter writer(WriterOptions::VideoRecording(0, '2'));
    AddSetupKeyAndDifference(writer);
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
    // Three records of 16 bytes end at 48, so there is no slot to read at this position.
    int64_t past = 48;
    uint32_t packetOffset = 0;
    EXPECT_FALSE(AlignKtpRecord(ktp.Get(), past, packetOffset));
}

TEST_F(CompanionFileTest, AlignKtpRecordFailsOnAContinuationSlotAtTheStart) {
    // Read little-endian, the first word is 0x80000000, the continuation bit alone. The slot
    // claims to continue a record, but at position 0 there is no slot before it to step back to.
    const uint8_t bytes[8] = {0, 0, 0, 0x80, 0, 0, 0, 0};
    const std::string name = dir.File("bad.ktp");
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 8);
    ASSERT_TRUE(ktp.Open(name));
    int64_t position = 0;
    uint32_t packetOffset = 0;
    EXPECT_FALSE(AlignKtpRecord(ktp.Get(), position, packetOffset));
}

// The main packets' offsets come from the record starts after the setup ones, up to the
// most the recording can hold; a file of more is refused and nothing is kept.
TEST_F(CompanionFileTest, KtpMainOffsetsStopPastTheMostTheRecordingHolds) {
    MsdWriter writer(WriterOptions::VideoRecording(0, '2'));
    AddSetupKeyAndDifference(writer);
    writer.AddVideoPacket(40, kVideoRelative | 42);
    Open(writer);
    std::vector<uint32_t> expected;
    for (const WrittenPacket& packet : writer.MainPackets()) {
        expected.push_back(packet.fileOffset);
    }
    // The recording has three main packets after its one setup packet, so a limit of 3 just fits
    // and a limit of 2 is one too few.
    const struct {
        uint64_t most;
        bool read;
    } cases[] = {{3, true}, {1000, true}, {2, false}, {0, false}};
    for (const auto& c : cases) {
        // Starts with a stale value to show that the old content goes in both outcomes: it is
        // replaced on success and cleared on refusal.
        std::vector<uint32_t> offsets = {7};
        EXPECT_EQ(ReadKtpMainOffsets(ktp.Get(), 1, c.most, offsets), c.read) << c.most;
        EXPECT_EQ(offsets, c.read ? expected : std::vector<uint32_t>{}) << c.most;
    }
}

// Hand-made little-endian words 0x01020304, 0x05060708, ... so a field read from the wrong
// place or in the wrong byte order shows.
std::vector<uint8_t> CountingWords(size_t bytes) {
    std::vector<uint8_t> b(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        // Counts down within each word, so the low byte comes first: bytes 0 to 3 are 4, 3, 2, 1,
        // which read as 0x01020304, and bytes 4 to 7 are 8, 7, 6, 5, which read as 0x05060708.
        b[i] = static_cast<uint8_t>((i / 4) * 4 + 4 - i % 4);
    }
    return b;
}

TEST(CompanionRecord, HdpParsesBothWordsAndEncodesBackOnlyWithEightBytes) {
    const std::vector<uint8_t> bytes = CountingWords(HdpRecord::kSize);
    HdpRecord record;
    ASSERT_TRUE(ParseHdpRecord(bytes, record));
    EXPECT_EQ(record.packetOffset, 0x01020304u);
    EXPECT_EQ(record.timeMs, 0x05060708u);
    std::vector<uint8_t> encoded(HdpRecord::kSize);
    ASSERT_TRUE(EncodeHdpRecord(record, encoded));
    EXPECT_EQ(encoded, bytes);

    const std::span<const uint8_t> shortBytes = std::span(bytes).first(HdpRecord::kSize - 1);
    HdpRecord untouched;
    EXPECT_FALSE(ParseHdpRecord(shortBytes, untouched));
    EXPECT_EQ(untouched.packetOffset, 0u);
    // The 0xEE filler shows that a refused encode writes nothing at all, not even the part that
    // would fit.
    std::vector<uint8_t> shortOut(HdpRecord::kSize - 1, 0xEE);
    EXPECT_FALSE(EncodeHdpRecord(record, shortOut));
    EXPECT_EQ(shortOut, std::vector<uint8_t>(HdpRecord::kSize - 1, 0xEE));
}

// Parsing and encoding must agree on what they accept: a record size of 8 or 16 with at least that
// many bytes at hand. An 8-byte record has no mask words, so both masks are expected to be zero.
TEST(CompanionRecord, KtpParsesItsRecordSizeAndRefusesShortOrOddSizes) {
    struct Case {
        const char* name;
        size_t available;
        uint32_t recordSize;
        bool accepted;
        uint32_t maskMid;
        uint32_t maskHigh;
    };
    const Case cases[] = {
        {"8-byte record", 8, 8, true, 0, 0},
        {"8-byte record in a longer buffer", 16, 8, true, 0, 0},
        {"16-byte record", 16, 16, true, 0x090A0B0Cu, 0x0D0E0F10u},
        {"16-byte record, 8 bytes given", 8, 16, false, 0, 0},
        {"8-byte record, 7 bytes given", 7, 8, false, 0, 0},
        {"no record size", 16, 0, false, 0, 0},
        {"12-byte record", 16, 12, false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = CountingWords(c.available);
        KtpRecord record;
        // A marker value: if parsing is refused, it must still be there afterwards.
        record.attributes = 0xEEEEEEEEu;
        ASSERT_EQ(ParseKtpRecord(bytes, c.recordSize, record), c.accepted) << c.name;
        std::vector<uint8_t> encoded(c.available, 0xEE);
        ASSERT_EQ(EncodeKtpRecord(record, c.recordSize, encoded), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(record.attributes, 0xEEEEEEEEu) << c.name;
            EXPECT_EQ(encoded, std::vector<uint8_t>(c.available, 0xEE)) << c.name;
            continue;
        }
        EXPECT_EQ(record.packetOffset, 0x01020304u) << c.name;
        EXPECT_EQ(record.attributes, 0x05060708u) << c.name;
        EXPECT_EQ(record.maskMid, c.maskMid) << c.name;
        EXPECT_EQ(record.maskHigh, c.maskHigh) << c.name;
        // Exactly the record's bytes are written back; the rest stays as it was.
        std::vector<uint8_t> expected(c.available, 0xEE);
        std::copy_n(bytes.begin(), c.recordSize, expected.begin());
        EXPECT_EQ(encoded, expected) << c.name;
    }
}

// The first row marks both ends of each bit range. Attribute bits 12 to 27 are tiles 0 to 15, the
// low 24 bits of the middle word are tiles 16 to 39, and those of the high word are tiles 40 to
// 63. The rows for codes 1 to 3 set more bits than there are tiles, 20 for 16, 8 for 4 and 2 for
// 1, and the surplus must be dropped.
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
        // Cuts the pattern down to the tiles that exist: code 1 keeps 0xF069, code 2 keeps 0x9 and
        // code 3 keeps 0x1.
        const uint64_t mask = 0xA5C3'0F96'5A3C'F069ull & FullTileMask(code);
        KtpRecord record;
        // The low byte and the resolution code at bit 8 share this word with the tile bits, so
        // storing a mask must leave both as they are.
        record.attributes = 0x80 | (static_cast<uint32_t>(code) << 8);
        StoreTileMask(record, code, mask);
        EXPECT_EQ(TileMask(record, code), mask) << code;
        EXPECT_EQ(record.VideoAttributes(), 0x80) << code;
        EXPECT_EQ(record.ResolutionCode(), code) << code;
        if (code == 0) {
            // The middle word opens the second slot of a 16-byte record. Without this bit
            // AlignKtpRecord could not tell that slot from the start of a record.
            EXPECT_NE(record.maskMid & kKtpContinuationBit, 0u);
        }
    }
}

}  // namespace
}  // namespace qv
