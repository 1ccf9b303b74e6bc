// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/RecordingIndex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "container/PacketHeader.h"
#include "support/TempDir.h"
#include "util/File.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

// Tests the index made by scanning a recording's packet headers: offsets, times and sections of
// packets, what each picture depends on, lookups by time, and the refusal of files that cannot be
// walked. Most tests describe a recording with MsdWriter and call Build, which writes it and goes
// on to BuildWritten; tests that cut the file afterwards call BuildWritten directly. Both leave
// their results in the fixture's header and index. The header has to be read first, because the
// scan takes its counts from it and may lower them.
constexpr uint8_t kRelative = kVideoRelative;
// A difference picture carries both bits, so a test for the relative bit finds it too.
constexpr uint8_t kInter = kVideoInter | kVideoRelative;

class RecordingIndexTest : public ::testing::Test {
  protected:
    // Writes the recording and indexes it as the player does: header first, then Build.
    bool Build(const MsdWriter& writer) {
        if (!writer.Finish(path)) {
            return false;
        }
        return BuildWritten();
    }

    // Indexes whatever is at path now. The header is read afresh each time, so counts lowered by
    // an earlier scan do not carry over, while the index object is reused and has to drop its old
    // entries.
    bool BuildWritten() {
        File file;
        if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
            return false;
        }
        return index.Build(path, header);
    }

    test::TempDir dir;
    std::string path = dir.File("rec.msd");
    MsdHeader header;
    RecordingIndex index;
};

TEST_F(RecordingIndexTest, IndexesOffsetsTimesAndVideoOrdinals) {
    MsdWriter writer;
    writer.AddSetupPacket(WriterPacket().Video(21, std::vector<uint8_t>(30)));
    writer.AddSetupPacket(WriterPacket().Video(0, std::vector<uint8_t>(7)));
    writer.AddVideoPacket(25, 21, std::vector<uint8_t>(50));  // nonzero first delta
    writer.AddAudioPacket(40, 0, std::vector<uint8_t>(10));
    writer.AddPacket(WriterPacket().Delta(7));  // no sections, still advances time
    writer.AddVideoPacket(15, kRelative | 42);
    writer.AddPacket(WriterPacket().Delta(5).Aux(std::vector<uint8_t>(3)).Video(0, {1, 2}));
    ASSERT_TRUE(Build(writer));

    const std::vector<WrittenPacket> written = writer.MainPackets();
    ASSERT_EQ(index.PacketCount(), written.size());
    // The first packet is at time 0 and its delta of 25 is dropped, also from the stored deltas.
    // The rest add up: 40, 40 + 7 = 47, 47 + 15 = 62, 62 + 5 = 67.
    const uint32_t times[] = {0, 40, 47, 62, 67};
    const uint32_t deltas[] = {0, 40, 7, 15, 5};
    for (uint32_t i = 0; i < index.PacketCount(); ++i) {
        const PacketEntry& entry = index.Packets()[i];
        EXPECT_EQ(entry.fileOffset, written[i].fileOffset) << i;
        EXPECT_EQ(entry.timeMs, times[i]) << i;
        EXPECT_EQ(entry.deltaMs, deltas[i]) << i;
        // Only a packet with a video section has an ordinal to follow. The two tables must point
        // at each other: packet to video entry and back to the same packet.
        if (entry.sections & kSectionVideo) {
            EXPECT_EQ(index.Videos()[entry.videoOrdinal].packetIndex, i);
        }
    }
    EXPECT_EQ(index.Packets()[0].fileOffset, 71u + header.setupBytes);
    EXPECT_EQ(index.Packets()[2].sections, 0);
    EXPECT_EQ(index.VideoPacketCount(), 3u);
    // Pictures are packets 0, 3 and 4, so the last one is given as packet index 4, not as ordinal
    // 2.
    EXPECT_EQ(index.LastVideoPacket(), 4u);
}

TEST_F(RecordingIndexTest, MainPacketsStartAt71WithoutSetupPackets) {
    MsdWriter writer;
    writer.AddVideoPacket(0, 21);
    ASSERT_TRUE(Build(writer));
    EXPECT_EQ(header.setupCount, 0u);
    ASSERT_EQ(index.PacketCount(), 1u);
    EXPECT_EQ(index.Packets()[0].fileOffset, 71u);
}

// Both fields hold packet indices, count the picture itself, and are -1 while there is none. A
// picture without the relative bit is independent. One with table mode 0 or 21 brings tables,
// while mode 42 keeps earlier ones. So the picture in packet 3 is independent but still points to
// packet 1 for its tables.
TEST_F(RecordingIndexTest, TracksTheLastIndependentPictureAndTheLastTableSource) {
    struct Picture {
        uint8_t attributes;
        int32_t lastIndependent;
        int32_t lastTableSource;
    };
    // Packet 2 is audio, so video packet indices skip it.
    const Picture pictures[] = {
        {kRelative | 42, -1, -1}, {kRelative | 21, -1, 1}, {0 | 42, 3, 1},
        {kInter | 42, 3, 1},      {kRelative | 0, 3, 5},   {21, 6, 6},
    };
    MsdWriter writer;
    writer.AddVideoPacket(0, pictures[0].attributes);
    writer.AddVideoPacket(40, pictures[1].attributes);
    writer.AddAudioPacket(40, 0);
    // Starts at 2 because the first two pictures were added before the sound packet.
    for (size_t i = 2; i < std::size(pictures); ++i) {
        writer.AddVideoPacket(40, pictures[i].attributes);
    }
    ASSERT_TRUE(Build(writer));
    ASSERT_EQ(index.VideoPacketCount(), std::size(pictures));
    for (size_t k = 0; k < std::size(pictures); ++k) {
        EXPECT_EQ(index.Videos()[k].lastIndependent, pictures[k].lastIndependent) << k;
        EXPECT_EQ(index.Videos()[k].lastTableSource, pictures[k].lastTableSource) << k;
    }
}

// The result is the ordinal of the first picture at or after the packet, or -1 if there is none.
// It is also -1 if the packet itself is an independent picture with its own tables. Packet 3 is
// sound, so the answer is the picture in packet 4, ordinal 2; asked for packet 4 itself, the
// answer is -1. Packet 5 is independent but keeps earlier tables, so it gives its own ordinal, 3.
TEST_F(RecordingIndexTest, VideoOrdinalToPrepare) {
    MsdWriter writer;
    writer.AddAudioPacket(0, 0);                // 0: before any picture
    writer.AddVideoPacket(40, 21);              // 1: independent with tables
    writer.AddVideoPacket(40, kRelative | 42);  // 2
    writer.AddAudioPacket(40, 0);               // 3
    writer.AddVideoPacket(40, 0);               // 4: independent, own tables
    writer.AddVideoPacket(40, 42);              // 5: independent, kept tables
    writer.AddVideoPacket(40, kRelative | 0);   // 6
    writer.AddAudioPacket(40, 0);               // 7: no picture after it
    ASSERT_TRUE(Build(writer));
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, -1}, {2, 1},  {3, 2}, {4, -1},
                                                  {5, 3}, {6, 4},  {7, -1}, {8, -1}};
    for (const auto& [packet, ordinal] : cases) {
        EXPECT_EQ(index.VideoOrdinalToPrepare(packet), ordinal) << packet;
    }
}

TEST_F(RecordingIndexTest, VideoOrdinalToPrepareLeavesAudioRecordingsAlone) {
    WriterOptions both = WriterOptions::AudioRecording();
    both.contentFlags |= kContentVideo;
    MsdWriter writer(both);
    writer.AddAudioPacket(0, 0);
    writer.AddVideoPacket(40, kRelative | 42);
    ASSERT_TRUE(Build(writer));
    EXPECT_EQ(index.VideoOrdinalToPrepare(0), 0);  // the video bit alone decides

    // The same packets without the video bit in the content flags: now there is nothing to
    // prepare, although a picture follows.
    MsdWriter audio(WriterOptions::AudioRecording());
    audio.AddAudioPacket(0, 0);
    audio.AddVideoPacket(40, kRelative | 42);
    ASSERT_TRUE(Build(audio));
    EXPECT_EQ(index.VideoOrdinalToPrepare(0), -1);
}

// Finds the first packet at or after the time. The packets are at 0, 40, 40 and 100, so 40 gives
// packet 1, the earlier of the two equal ones, 41 gives packet 3, and 101 lies past the end.
TEST_F(RecordingIndexTest, FindPacketAtTime) {
    MsdWriter writer;
    for (uint32_t delta : {0u, 40u, 0u, 60u}) {
        writer.AddVideoPacket(delta, 21);
    }
    ASSERT_TRUE(Build(writer));
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0},  {1, 1},   {40, 1},
                                                  {41, 3}, {100, 3}, {101, -1}};
    for (const auto& [time, packet] : cases) {
        EXPECT_EQ(index.FindPacketAtTime(time), packet) << time;
    }

    // A recording without packets still indexes, and the four entries of the build before must be
    // gone.
    ASSERT_TRUE(Build(MsdWriter()));
    EXPECT_EQ(index.PacketCount(), 0u);
    EXPECT_EQ(index.FindPacketAtTime(0), -1);
}

TEST_F(RecordingIndexTest, TimesWrapAt32Bits) {
    MsdWriter writer;
    writer.AddVideoPacket(0, 21);
    writer.AddVideoPacket(0xFFFFFFF0u, 21);
    writer.AddVideoPacket(0x20, 21);
    ASSERT_TRUE(Build(writer));
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10. Times can therefore go down
    // from one packet to the next.
    EXPECT_EQ(index.Packets()[2].timeMs, 0x10u);
}

// Bytes this process has read through read system calls so far.
uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        // This counter grows by what read calls return, whether from disk or from the page cache,
        // so a file that was just written is counted in full.
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

TEST_F(RecordingIndexTest, LargePacketsAreIndexedFromTheirHeadersAlone) {
    // Pictures alone, and pictures with a small sound packet after each: every pattern of
    // large and small packets the reader's read-ahead follows.
    for (const bool withSound : {false, true}) {
        SCOPED_TRACE(withSound);
        MsdWriter writer;
        for (uint32_t i = 0; i < 60; ++i) {
            // Picture payloads run from 40000 to 45982 bytes, so the sections of the 60 pictures
            // come to at least 2.4 million bytes.
            writer.AddVideoPacket(i == 0 ? 0 : 40, i % 10 == 0 ? 21 : kRelative | 42,
                                  std::vector<uint8_t>(40000 + 997 * (i % 7)));
            if (withSound) {
                writer.AddAudioPacket(0, 0, std::vector<uint8_t>(300 + 1000 * (i % 5)));
            }
        }
        ASSERT_TRUE(writer.Finish(path));
        // Taken after the recording is written, so that only the indexing falls between the two
        // readings.
        const uint64_t before = BytesReadSoFar();
        ASSERT_TRUE(BuildWritten());
        // The limit is 491520 bytes, about a fifth of the smallest picture data. It does not grow
        // with the sound packets, which leaves 4096 bytes a packet when there are 120.
        EXPECT_LT(BytesReadSoFar() - before, 60 * 8192u) << "the sections are not read";

        const std::vector<WrittenPacket> written = writer.MainPackets();
        ASSERT_EQ(index.PacketCount(), written.size());
        for (uint32_t i = 0; i < index.PacketCount(); ++i) {
            EXPECT_EQ(index.Packets()[i].fileOffset, written[i].fileOffset) << i;
            EXPECT_EQ(index.Packets()[i].timeMs, written[i].timeMs) << i;
        }
        EXPECT_EQ(index.VideoPacketCount(), 60u);

        // Cut inside the last header: the scan fails there, as with small packets.
        std::filesystem::resize_file(path, written.back().fileOffset + 43);
        EXPECT_FALSE(BuildWritten());
    }
}

// Each case builds a sound recording and then breaks one thing, either in a packet header through
// Damage or in the file header through damageHeader. Build must fail for all of them and leave the
// index empty.
TEST_F(RecordingIndexTest, RejectsRecordingsThatCannotBeWalked) {
    const auto badTag = [](PacketHeader& h) { h.tag[1] = 'X'; };
    struct Case {
        const char* name;
        std::function<void(MsdWriter&)> make;
    };
    const Case cases[] = {
        {"bad tag on a main packet",
         [&](MsdWriter& w) {
             w.AddVideoPacket(0, 21);
             w.AddPacket(WriterPacket().Video(21).Damage(badTag));
         }},
        {"bad tag on a setup packet",
         [&](MsdWriter& w) {
             w.AddSetupPacket(WriterPacket().Video(21).Damage(badTag));
             w.AddVideoPacket(0, 21);
         }},
        {"more packets announced than present",
         [](MsdWriter& w) {
             w.AddVideoPacket(0, 21);
             w.damageHeader = [](MsdHeader& h) { h.packetCount = 2; };
         }},
        {"four billion packets announced",
         [](MsdWriter& w) {
             w.AddVideoPacket(0, 21);
             // Both counts are raised together, so the video count does not exceed the packet
             // count. The scan has to fail because the file ends, long before the count is
             // reached.
             w.damageHeader = [](MsdHeader& h) {
                 h.packetCount = 4000000000u;
                 h.videoPacketCount = 4000000000u;
             };
         }},
        {"more setup packets announced than present",
         [](MsdWriter& w) {
             w.AddSetupPacket(WriterPacket().Video(21));
             w.AddVideoPacket(0, 21);
             // This is 1500000000, still positive as a signed number, so the setup packets count
             // as present and the walk through them has to run out of file.
             w.damageHeader = [](MsdHeader& h) { h.setupCount = 3000000000u >> 1; };
         }},
        {"setup area larger than the file",
         [](MsdWriter& w) {
             w.AddVideoPacket(0, 21);
             // In 32 bits, 71 plus this size would wrap to 55, an offset inside the file.
             w.damageHeader = [](MsdHeader& h) { h.setupBytes = 0xFFFFFFF0u; };
         }},
        {"packet smaller than its header",
         [](MsdWriter& w) {
             w.AddPacket(
                 WriterPacket().Video(21).Damage([](PacketHeader& h) { h.packetSize = 0; }));
             // A packet of size 0 would not move the walk forward. With this count, a scan that
             // accepted it would read the same header four billion times.
             w.damageHeader = [](MsdHeader& h) { h.packetCount = 4000000000u; };
         }},
        {"more video packets than announced",
         [](MsdWriter& w) {
             w.AddVideoPacket(0, 21);
             w.AddVideoPacket(40, 21);
             w.damageHeader = [](MsdHeader& h) { h.videoPacketCount = 1; };
         }},
    };
    for (const Case& c : cases) {
        MsdWriter writer;
        c.make(writer);
        EXPECT_FALSE(Build(writer)) << c.name;
        // The index is shared by all cases, so a failed build must not leave the packets it had
        // already scanned.
        EXPECT_EQ(index.PacketCount(), 0u) << c.name;
    }
}

TEST_F(RecordingIndexTest, RejectsATruncatedRecordingAndAMissingFile) {
    MsdWriter writer;
    writer.AddVideoPacket(0, 21, std::vector<uint8_t>(100));
    writer.AddVideoPacket(40, 21, std::vector<uint8_t>(100));
    ASSERT_TRUE(Build(writer));
    const uint32_t second = writer.MainPackets()[1].fileOffset;
    // Leaves 43 of the second header's 44 bytes; the cut below leaves exactly 44, the least that
    // can be indexed.
    std::filesystem::resize_file(path, second + 43);
    EXPECT_FALSE(BuildWritten());
    // A header that is whole but whose sections were cut off still indexes: the scan
    // reads headers only.
    std::filesystem::resize_file(path, second + 44);
    EXPECT_TRUE(BuildWritten());

    // The header still holds good counts from the successful build above, so the missing file is
    // the only reason to fail.
    EXPECT_FALSE(index.Build(dir.File("missing.msd"), header));
}

// The second packet starts past offset 16, so adding 0x7FFFFFF0 to its start takes its end beyond
// 0x7FFFFFFF. That packet is still indexed, but the scan stops there and succeeds. Build then
// writes the counts it reached into the caller's header, so the four billion announced become 2
// and the third packet is left out.
TEST_F(RecordingIndexTest, APacketEndingPast2GiBEndsTheScanWithLoweredCounts) {
    MsdWriter writer;
    writer.AddVideoPacket(0, 21);
    writer.AddPacket(WriterPacket().Delta(40).Video(21).Damage(
        [](PacketHeader& h) { h.packetSize = 0x7FFFFFF0u; }));
    writer.AddVideoPacket(40, 21);
    writer.damageHeader = [](MsdHeader& h) {
        h.packetCount = 4000000000u;
        h.videoPacketCount = 4000000000u;
    };
    ASSERT_TRUE(Build(writer));
    EXPECT_EQ(header.packetCount, 2u);
    EXPECT_EQ(header.videoPacketCount, 2u);
    EXPECT_EQ(index.PacketCount(), 2u);
    EXPECT_EQ(index.Packets()[1].timeMs, 40u);
}

}  // namespace
}  // namespace qv
