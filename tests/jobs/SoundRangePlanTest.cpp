// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/PacketHeader.h"
#include "jobs/SoundRangePlan.h"
#include "support/TempDir.h"
#include "support/WalkedFile.h"
#include "util/File.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

// A sound recording by letters, a packet each: l and h an audio section at 11,025 and
// 22,050 Hz, s a section shorter than its prefix, - a packet without sound, x a packet
// whose tag is damaged.
void WriteScript(const std::string& path, const std::string& script) {
    MsdWriter writer(WriterOptions::AudioRecording());
    for (const char letter : script) {
        WriterPacket packet;
        packet.Delta(100);
        if (letter == 'l' || letter == 'h') {
            packet.Audio(letter == 'h' ? kAudioRate22050 : 0, {1, 2, 3});
        } else if (letter == 's') {
            packet.Audio(kAudioRate22050).Damage([](PacketHeader& h) { h.audioLength = 2; });
        } else if (letter == 'x') {
            packet.Audio(0, {1}).Damage([](PacketHeader& h) { h.tag[0] = 'X'; });
        }
        writer.AddPacket(packet);
    }
    ASSERT_TRUE(writer.Finish(path));
}

TEST(SoundRangePlanTest, StretchesBeginWhereOneDecodeRenewsItsGsmDecoderWithSlotsOfItsOwn) {
    struct Case {
        const char* script;
        uint32_t leastSections;
        std::vector<uint32_t> firsts;
    } cases[] = {
        {"llll", 1, {0}},
        {"llhhll", 1, {0, 2, 4}},
        {"hhll", 1, {0, 2}},
        {"llh-hll", 1, {0, 2, 5}},
        {"llh", 1, {0, 2}},
        {"lhlhlh", 2, {0, 2, 4}},
        {"lhlhlh", 3, {0, 3}},
        // The short section takes the slot filled before h's again, at the other rate.
        {"llhsll", 1, {0}},
        // The short section takes the first h's slot again: still 22,050 Hz.
        {"llhhsh", 1, {0, 2}},
        // The short section takes l's slot again: the h after it renews the decoder.
        {"llhhlhshh", 1, {0, 2, 4, 7}},
        // The walk ends at the damaged tag: nothing is known of what comes after it.
        {"llhxl", 1, {0}},
        {"llhhxhhll", 1, {0, 2}},
    };
    test::TempDir dir;
    const std::string rec = dir.File("rec.msd");
    for (const Case& c : cases) {
        WriteScript(rec, c.script);
        File file;
        MsdHeader header;
        ASSERT_TRUE(file.Open(rec) && ReadMsdHeader(file.Get(), header));
        const std::vector<AudioStretch> ranges = PlanSoundRanges(rec, header, c.leastSections);
        const std::vector<WalkedPacket> packets = test::MainPackets(rec);
        std::vector<uint32_t> firsts;
        for (size_t i = 0; i < ranges.size(); ++i) {
            const AudioStretch& range = ranges[i];
            firsts.push_back(range.firstPacket);
            EXPECT_EQ(range.endPacket,
                      i + 1 < ranges.size() ? ranges[i + 1].firstPacket : UINT32_MAX)
                << c.script;
            if (i == 0) {
                continue;
            }
            ASSERT_LT(range.firstPacket, packets.size()) << c.script;
            const WalkedPacket& packet = packets[range.firstPacket];
            EXPECT_EQ(range.offset, packet.offset) << c.script;
            EXPECT_EQ(range.timeMs, packet.timeMs) << c.script;
            EXPECT_EQ(range.rateSelect, c.script[range.firstPacket] == 'h' ? 1 : 0) << c.script;
        }
        EXPECT_EQ(firsts, c.firsts) << c.script << ", at least " << c.leastSections;
    }
}

}  // namespace
}  // namespace qv
