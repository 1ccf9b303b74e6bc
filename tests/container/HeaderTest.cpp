// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "support/TempDir.h"
#include "util/File.h"

namespace qv {
namespace {

// Hand-made bytes with every field at its documented offset and a distinct value, so a
// field read from the wrong place or in the wrong byte order shows.
std::array<uint8_t, MsdHeader::kSize> MsdHeaderBytes() {
    // Starts as zeros, so the bytes no field is put into, such as 16 to 45, stay zero and must
    // come out as zero when the header is encoded.
    std::array<uint8_t, MsdHeader::kSize> b{};
    b[0] = 'M', b[1] = 'S', b[2] = 'D', b[3] = '2';
    // Writes the low byte first and works at any offset, since fields such as the one at 47 are
    // not aligned: 0x102 there is stored as 02 01 00 00.
    const auto put = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(4, 0x11223344);
    put(8, 0x01020304);
    put(12, 0xA0B0C0D0);
    b[46] = 0x06;
    put(47, 0x00000102);
    put(51, 0x00030405);
    put(55, 0xFFFFFFFF);
    put(63, 0x00000777);
    return b;
}

TEST(MsdHeader, ParsesEveryFieldAtItsOffsetLittleEndian) {
    const auto bytes = MsdHeaderBytes();
    MsdHeader header;
    ParseMsdHeader(bytes, header);
    EXPECT_TRUE(header.HasMagic());
    EXPECT_EQ(header.revision, '2');
    EXPECT_EQ(header.setupOffset, 0x11223344u);
    EXPECT_EQ(header.packetCount, 0x01020304u);
    EXPECT_EQ(header.durationMs, 0xA0B0C0D0u);
    EXPECT_EQ(header.contentFlags, 0x06);
    EXPECT_EQ(header.setupCount, 0x102u);
    EXPECT_EQ(header.setupBytes, 0x30405u);
    // The four 0xFF bytes at offset 55 must be read as a signed number.
    EXPECT_EQ(header.resolutionCode, -1);
    EXPECT_EQ(header.videoPacketCount, 0x777u);
    // Main packets follow the 71-byte header and the setup area: 71 + 197637 = 197708.
    EXPECT_EQ(header.FirstPacketOffset(), 71u + 0x30405u);

    std::array<uint8_t, MsdHeader::kSize> encoded{};
    EncodeMsdHeader(header, encoded);
    EXPECT_EQ(encoded, bytes);
}

// The audio bit wins when both are set: 0x06 is audio and not video. 0xF9 sets every bit except
// these two, so it shows that the other bits do not count.
TEST(MsdHeader, KindFollowsTheContentFlags) {
    struct Case {
        uint8_t flags;
        bool audio;
        bool video;
    };
    for (const Case c : {Case{0x02, true, false}, Case{0x04, false, true}, Case{0x06, true, false},
                         Case{0x00, false, false}, Case{0xF9, false, false}}) {
        MsdHeader header;
        header.contentFlags = c.flags;
        EXPECT_EQ(header.IsAudio(), c.audio) << int(c.flags);
        EXPECT_EQ(header.IsVideo(), c.video) << int(c.flags);
    }
}

// The count is stored unsigned, but 0x80000000 is negative when read as signed, so it counts as no
// setup packets, while 0x7FFFFFFF is still positive.
TEST(MsdHeader, SetupCountIsComparedSigned) {
    MsdHeader header;
    for (const auto& [count, has] : {std::pair{0u, false}, std::pair{1u, true},
                                     std::pair{0x7FFFFFFFu, true}, std::pair{0x80000000u, false}}) {
        header.setupCount = count;
        EXPECT_EQ(header.HasSetupPackets(), has) << count;
    }
}

TEST(MsdHeader, ReadAcceptsOnlyAWholeHeaderWithTheMagic) {
    test::TempDir dir;
    const auto good = MsdHeaderBytes();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    std::vector<uint8_t> badMagic(good.begin(), good.end());
    // Only the third byte of the magic changes, so a check of the first two would not notice it.
    badMagic[2] = 'X';
    const Case cases[] = {
        {"whole", {good.begin(), good.end()}, true},
        {"empty", {}, false},
        {"one byte short", {good.begin(), good.end() - 1}, false},
        {"bad magic", badMagic, false},
    };
    for (const Case& c : cases) {
        // The cases reuse one name; opening the stream for output empties what the case before
        // left.
        const std::string path = dir.File("header.msd");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        File file;
        ASSERT_TRUE(file.Open(path));
        MsdHeader header;
        EXPECT_EQ(ReadMsdHeader(file.Get(), header), c.accepted) << c.name;
    }
}

TEST(PacketHeader, ParsesEveryFieldAtItsOffsetLittleEndian) {
    std::array<uint8_t, PacketHeader::kSize> b{};
    b[0] = 'P', b[1] = 'A';
    // Takes a width because the header mixes sizes: the year at 10 and the video extra at 37 have
    // two bytes, the other fields written through it have four.
    const auto put = [&b](size_t at, uint32_t v, int width) {
        for (int i = 0; i < width; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(6, 0x01020304, 4);
    put(10, 2007, 2);
    b[12] = 12, b[13] = 31, b[14] = 23, b[15] = 59, b[16] = 58, b[17] = 0x07;
    put(18, 0x11121314, 4);
    put(22, 0x21222324, 4);
    put(26, 0x31323334, 4);
    b[32] = 0x0D;
    put(33, 0x41424344, 4);
    put(37, 0xBEEF, 2);
    b[39] = 0xD5;
    put(40, 3, 4);

    PacketHeader header;
    ParsePacketHeader(b, header);
    EXPECT_TRUE(header.HasTag());
    EXPECT_EQ(header.deltaMs, 0x01020304u);
    EXPECT_EQ(header.captureYear, 2007);
    EXPECT_EQ(header.captureMonth, 12);
    EXPECT_EQ(header.captureDay, 31);
    EXPECT_EQ(header.captureHour, 23);
    EXPECT_EQ(header.captureMinute, 59);
    EXPECT_EQ(header.captureSecond, 58);
    EXPECT_EQ(header.sections, 0x07);
    EXPECT_EQ(header.packetSize, 0x11121314u);
    EXPECT_EQ(header.auxLength, 0x21222324u);
    EXPECT_EQ(header.audioLength, 0x31323334u);
    EXPECT_EQ(header.audioAttributes, 0x0D);
    EXPECT_EQ(header.videoLength, 0x41424344u);
    EXPECT_EQ(header.videoExtra, 0xBEEF);
    EXPECT_EQ(header.videoAttributes, 0xD5);
    // 0xD5 is 0x80 + 0x40 + 21: the two top bits are flags, and the table mode is what remains
    // without them.
    EXPECT_EQ(TableModeOf(header.videoAttributes), 21);
    EXPECT_EQ(header.frameResolution, 3);

    std::array<uint8_t, PacketHeader::kSize> encoded{};
    EncodePacketHeader(header, encoded);
    // Bytes 2 to 5, 30 and 31 belong to no field checked above and are zero, so encoding must
    // leave them zero.
    EXPECT_EQ(encoded, b);
}

// A section's content starts after the 44-byte header, the full lengths of the sections present
// before it, and its own 4-byte prefix. Video after aux is at 44 + 10 + 4 = 58, and its 20 bytes
// less the prefix leave 16.
TEST(PacketHeader, LocatesSectionsInTheirOrderSkippingAbsentOnes) {
    struct Case {
        const char* name;
        uint8_t sections;
        uint8_t wanted;
        bool found;
        uint64_t contentOffset;
        uint32_t contentLength;
    };
    // aux 10, audio 30, video 20 bytes long, prefixes included.
    const Case cases[] = {
        {"video alone", 0x04, kSectionVideo, true, 48, 16},
        {"video after aux", 0x05, kSectionVideo, true, 44 + 10 + 4, 16},
        {"video after aux and audio", 0x07, kSectionVideo, true, 44 + 10 + 30 + 4, 16},
        {"audio after aux", 0x03, kSectionAudio, true, 44 + 10 + 4, 26},
        {"aux first", 0x07, kSectionAux, true, 48, 6},
        {"absent video", 0x03, kSectionVideo, false, 0, 0},
        {"nothing", 0x00, kSectionAux, false, 0, 0},
    };
    for (const Case& c : cases) {
        PacketHeader header;
        header.sections = c.sections;
        // All three lengths are set in each case, even for sections whose bit is clear. The bits
        // must decide what is skipped: counting an absent aux section by its length would move
        // video alone from 48 to 58.
        header.auxLength = 10;
        header.audioLength = 30;
        header.videoLength = 20;
        SectionLocation location;
        ASSERT_EQ(LocateSection(header, c.wanted, location), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(location.contentOffset, c.contentOffset) << c.name;
            EXPECT_EQ(location.contentLength, c.contentLength) << c.name;
        }
    }
}

// Covers the border at the 4-byte prefix. With 3 bytes, taking off the prefix would go below zero,
// so the section is refused; with 4 it is found and its content is empty.
TEST(PacketHeader, ASectionShorterThanItsPrefixHasNoContent) {
    PacketHeader header;
    header.sections = kSectionAudio;
    header.audioLength = 3;
    SectionLocation location;
    EXPECT_FALSE(LocateSection(header, kSectionAudio, location));
    header.audioLength = 4;
    ASSERT_TRUE(LocateSection(header, kSectionAudio, location));
    EXPECT_EQ(location.contentLength, 0u);
}

}  // namespace
}  // namespace qv
