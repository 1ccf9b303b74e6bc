// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/MsdWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/TempDir.h"
#include "util/File.h"
#include "util/PathParts.h"

namespace qv {
namespace {

// Writes recordings with MsdWriter into a temporary directory, then reopens them with the
// project's own readers and compares headers, packets, sections and companion records. Packets are
// queued first and reach the disk when Finish is called, which reports success or failure.
// Expected offsets are added up by hand from 71 bytes of file header, 44 per packet header and 4
// ahead of each section's content, so a layout change has to be repeated in these sums. The limit
// test covers the refusal of packets and of the whole file.
std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// Gives back an empty vector when the packet lacks the section, which matches the empty vectors
// the expectations use for absent sections.
std::vector<uint8_t> ReadSection(std::FILE* file, uint32_t packetOffset, const PacketHeader& header,
                                 uint8_t section) {
    SectionLocation location;
    if (!LocateSection(header, section, location)) {
        return {};
    }
    std::vector<uint8_t> content(location.contentLength);
    // The content offset counts from the packet's start, hence the sum. EXPECT is used because a
    // fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(
        ReadExactlyAt(file, packetOffset + location.contentOffset, content.data(), content.size()));
    return content;
}

TEST(MsdWriter, WritesHeaderPacketsAndSectionsThatReadBack) {
    test::TempDir dir;
    WriterOptions options = WriterOptions::VideoRecording(1, '1');
    // Two seconds before the new year, so that the 2100 ms recorded below carry through every
    // field of the capture time.
    options.start = {2026, 12, 31, 23, 59, 58};
    MsdWriter writer(options);
    // Each payload has its own length and first byte, so a section read from the wrong place
    // cannot pass for the right one.
    writer.AddSetupPacket(WriterPacket().Video(21, Bytes(12, 1)));
    writer.AddVideoPacket(7, 21, Bytes(30, 2));
    writer.AddPacket(WriterPacket()
                         .Delta(1500)
                         .Aux(Bytes(5, 3))
                         .Audio(0x0B, Bytes(9, 4))
                         .Video(0xC2, Bytes(17, 5)));
    writer.AddAudioPacket(600, 0x04, Bytes(33, 6));
    const std::string path = dir.File("rec.msd");
    ASSERT_TRUE(writer.Finish(path));
    EXPECT_FALSE(FileExists(CompanionPath(path, kHdpExtension)));
    EXPECT_FALSE(FileExists(CompanionPath(path, kKtpExtension)));

    File file;
    ASSERT_TRUE(file.Open(path));
    MsdHeader header;
    ASSERT_TRUE(ReadMsdHeader(file.Get(), header));
    EXPECT_EQ(header.revision, '1');
    EXPECT_EQ(header.contentFlags, kContentVideo);
    EXPECT_EQ(header.resolutionCode, 1);
    EXPECT_EQ(header.setupOffset, 71u);
    EXPECT_EQ(header.setupCount, 1u);
    EXPECT_EQ(header.setupBytes, 44u + 4 + 12);
    EXPECT_EQ(header.packetCount, 3u);
    EXPECT_EQ(header.videoPacketCount, 2u);
    EXPECT_EQ(header.durationMs, 2100u);  // the first packet's delta does not count

    struct Expected {
        uint32_t offset;
        uint8_t sections;
        uint32_t deltaMs;
        CaptureTime capture;
        std::vector<uint8_t> aux, audio, video;
    };
    // With setupBytes at 60 the packets start at 131, 209 and 296. The addends 34, 9, 13 and 21
    // are contents of 30, 5, 9 and 17 bytes with 4 more each.
    const uint32_t main0 = 71 + header.setupBytes;
    const uint32_t main1 = main0 + 44 + 34;
    const uint32_t main2 = main1 + 44 + 9 + 13 + 21;
    // The second column is a bit mask: 1 for aux, 2 for audio, 4 for video. Capture times drop the
    // fraction: 1500 ms after 23:59:58 is still second 59, and 600 ms later it is 0:00:00 on 1
    // January 2027.
    const Expected expected[] = {
        {71, 0x04, 0, {2026, 12, 31, 23, 59, 58}, {}, {}, Bytes(12, 1)},
        {main0, 0x04, 7, {2026, 12, 31, 23, 59, 58}, {}, {}, Bytes(30, 2)},
        {main1, 0x07, 1500, {2026, 12, 31, 23, 59, 59}, Bytes(5, 3), Bytes(9, 4), Bytes(17, 5)},
        {main2, 0x02, 600, {2027, 1, 1, 0, 0, 0}, {}, Bytes(33, 6), {}},
    };
    // Ties the sum made by hand to the offset the writer itself reports, before the file is read
    // at these places.
    ASSERT_EQ(writer.MainPackets()[2].fileOffset, main2);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.offset);
        PacketHeader packet;
        ASSERT_TRUE(ReadPacketHeader(file.Get(), e.offset, packet));
        EXPECT_TRUE(packet.HasTag());
        EXPECT_EQ(packet.sections, e.sections);
        EXPECT_EQ(packet.deltaMs, e.deltaMs);
        EXPECT_EQ(packet.captureYear, e.capture.year);
        EXPECT_EQ(packet.captureMonth, e.capture.month);
        EXPECT_EQ(packet.captureDay, e.capture.day);
        EXPECT_EQ(packet.captureHour, e.capture.hour);
        EXPECT_EQ(packet.captureMinute, e.capture.minute);
        EXPECT_EQ(packet.captureSecond, e.capture.second);
        EXPECT_EQ(packet.frameResolution, 1);
        // Only sections that are present add to the size: the packet with all three has 44 + 9 +
        // 13 + 21 = 87 bytes, the distance from 209 to 296.
        EXPECT_EQ(packet.packetSize, 44 + (e.sections & 1 ? e.aux.size() + 4 : 0) +
                                         (e.sections & 2 ? e.audio.size() + 4 : 0) +
                                         (e.sections & 4 ? e.video.size() + 4 : 0));
        EXPECT_EQ(ReadSection(file.Get(), e.offset, packet, kSectionAux), e.aux);
        EXPECT_EQ(ReadSection(file.Get(), e.offset, packet, kSectionAudio), e.audio);
        EXPECT_EQ(ReadSection(file.Get(), e.offset, packet, kSectionVideo), e.video);
    }
    // This packet is the one with both audio and video, so a swap of the two attribute bytes would
    // show.
    PacketHeader packet;
    ASSERT_TRUE(ReadPacketHeader(file.Get(), main1, packet));
    EXPECT_EQ(packet.audioAttributes, 0x0B);
    EXPECT_EQ(packet.videoAttributes, 0xC2);
}

TEST(MsdWriter, WritesCompanionsOfEveryLayout) {
    struct Case {
        char revision;
        int32_t code;
        uint32_t recordSize;
    };
    // Sets bits 0, 1, 32 and 63, reaching both halves and both ends of the mask. Where a
    // resolution has fewer tiles, the expectation below masks off the excess.
    const uint64_t someTiles = 0x8000'0001'0000'0003ull;
    for (const Case c : {Case{'1', 0, 8}, Case{'2', 0, 16}, Case{'2', 1, 8}, Case{'2', 3, 8}}) {
        SCOPED_TRACE(testing::Message() << c.revision << " code " << c.code);
        test::TempDir dir;
        MsdWriter writer(WriterOptions::VideoRecording(c.code, c.revision));
        writer.AddSetupPacket(WriterPacket().Video(21, Bytes(3, 0)));
        // Main packets are a full picture, audio, a relative picture and a difference picture, so
        // each kind of companion entry occurs.
        writer.AddVideoPacket(0, 21);
        writer.AddAudioPacket(20, 0);
        writer.AddVideoPacket(20, kVideoRelative | 42);
        writer.AddPacket(
            WriterPacket().Delta(20).Video(kVideoInter | kVideoRelative | 42).Tiles(someTiles));
        const std::string path = dir.File("rec.msd");
        ASSERT_TRUE(writer.Finish(path, kWriteCompanions));

        const std::vector<WrittenPacket> main = writer.MainPackets();
        File hdp;
        ASSERT_TRUE(hdp.Open(CompanionPath(path, kHdpExtension)));
        uint64_t size = 0;
        ASSERT_TRUE(SizeOfOpenFile(hdp.Get(), size));
        // One record for each packet, audio included: the setup packet and four main ones, 40
        // bytes in all.
        EXPECT_EQ(size, 5u * 8);
        HdpRecord record;
        ASSERT_TRUE(ReadHdpRecord(hdp.Get(), 0, record));
        EXPECT_EQ(record.packetOffset, 71u);
        EXPECT_EQ(record.timeMs, 0u);
        // Record 0 belongs to the setup packet, so main packet i is found at 1 + i. The deltas 0,
        // 20, 20, 20 add up to 0, 20, 40 and 60 ms.
        for (uint32_t i = 0; i < main.size(); ++i) {
            ASSERT_TRUE(ReadHdpRecord(hdp.Get(), 1 + i, record));
            EXPECT_EQ(record.packetOffset, main[i].fileOffset);
            EXPECT_EQ(record.timeMs, 20 * i);
        }

        File ktp;
        ASSERT_TRUE(ktp.Open(CompanionPath(path, kKtpExtension)));
        ASSERT_TRUE(SizeOfOpenFile(ktp.Get(), size));
        // One record fewer than above, because the audio packet has no entry here.
        EXPECT_EQ(size, 4u * c.recordSize);
        EXPECT_EQ(KtpRecordSize(c.revision, c.code), c.recordSize);
        struct Expected {
            uint32_t offset;
            uint8_t attributes;
            uint64_t tiles;
        };
        const uint64_t full = FullTileMask(c.code);
        // main[1] is the audio packet and is skipped. Pictures that depend on nothing count as all
        // tiles, the relative one as none, and the difference picture as the tiles it was given.
        const Expected expected[] = {
            {71, 21, full},
            {main[0].fileOffset, 21, full},
            {main[2].fileOffset, kVideoRelative | 42, 0},
            {main[3].fileOffset, kVideoInter | kVideoRelative | 42, someTiles & full}};
        for (uint32_t i = 0; i < 4; ++i) {
            KtpRecord ktpRecord;
            ASSERT_TRUE(ReadKtpRecord(ktp.Get(), i * c.recordSize, c.recordSize, ktpRecord));
            EXPECT_EQ(ktpRecord.packetOffset, expected[i].offset) << i;
            EXPECT_EQ(ktpRecord.VideoAttributes(), expected[i].attributes) << i;
            // For revision '1' the attributes field must equal the video attributes with no other
            // bits set; resolution and tile mask are checked for the other revision only.
            if (c.revision == '1') {
                EXPECT_EQ(ktpRecord.attributes, expected[i].attributes) << i;
            } else {
                EXPECT_EQ(ktpRecord.ResolutionCode(), c.code) << i;
                EXPECT_EQ(TileMask(ktpRecord, c.code), expected[i].tiles) << i;
            }
        }
    }
}

TEST(MsdWriter, WritesOnlyTheRequestedCompanion) {
    test::TempDir dir;
    MsdWriter writer;
    writer.AddVideoPacket(0, 21);
    const std::string path = dir.File("rec.msd");
    ASSERT_TRUE(writer.Finish(path, kWriteHdp));
    EXPECT_TRUE(FileExists(CompanionPath(path, kHdpExtension)));
    EXPECT_FALSE(FileExists(CompanionPath(path, kKtpExtension)));
    // The subdirectory was not created, so the file cannot be opened and Finish has to report
    // that.
    EXPECT_FALSE(writer.Finish(dir.File("missing/rec.msd")));
}

TEST(MsdWriter, StopsBeforeAPacketWouldEndPastThePlayersLimit) {
    // 71 header bytes, then packets of 44 + 4 + 100 bytes: the third ends at 515.
    for (const auto& [limit, fit] : {std::pair{515u, 3u}, {514u, 2u}, {70u, 0u}}) {
        SCOPED_TRACE(limit);
        test::TempDir dir;
        WriterOptions options;
        // The limit is inclusive. Packets end at 219, 367 and 515, so 515 admits three and 514
        // only two, while 70 is below the file header and admits none.
        options.lastPacketEnd = limit;
        MsdWriter writer(options);
        for (int i = 0; i < 4; ++i) {
            writer.AddVideoPacket(40, 21, std::vector<uint8_t>(100));
        }
        ASSERT_EQ(writer.MainPackets().size(), fit);
        // The value is the number of packets accepted before the refusal, so it is set even when
        // that number is 0.
        EXPECT_EQ(writer.PassedPlayerLimitAfter(), std::optional<uint32_t>(fit));
        // A small packet after the refused one is refused too: no gaps in the recording.
        writer.AddVideoPacket(40, 21);
        // With limit 514 there are still 147 bytes free behind the second packet, yet the small
        // one stays out.
        EXPECT_EQ(writer.MainPackets().size(), fit);
        const std::string path = dir.File("rec.msd");
        // Finish fails as a whole once a packet was refused: neither the recording nor its
        // companion is left on disk, even where some packets did fit.
        EXPECT_FALSE(writer.Finish(path, kWriteCompanions));
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(FileExists(CompanionPath(path, kHdpExtension)));
    }
    MsdWriter plain;
    plain.AddVideoPacket(0, 21, std::vector<uint8_t>(100000));
    // An empty optional means that no packet was refused, which is different from a value of 0.
    EXPECT_FALSE(plain.PassedPlayerLimitAfter());
}

}  // namespace
}  // namespace qv
