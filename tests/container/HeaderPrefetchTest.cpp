// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/HeaderPrefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketWalk.h"
#include "support/TempDir.h"
#include "util/ByteOrder.h"
#include "util/File.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

// Checks that reading packet headers ahead on several threads does not change what a walk over the
// recording reports. Walk runs WalkPackets through a reader and turns the packets and the way it
// ended into one text. The test takes that text from a plain BufferedReader as the expected result
// and compares it with the text from a HeaderPrefetch, which has to be filled by Prefetch before
// the walk. The recordings vary in packet size, carry false headers or are damaged on disk after
// writing.
constexpr uint32_t kLarge = 20000;  // above kLargePacket
constexpr uint32_t kSmall = 300;

// What a walk saw: every packet's place and header fields, then how it ended.
std::string Walked(const WalkedPacket& packet) {
    const PacketHeader& h = packet.header;
    return std::to_string(packet.index) + "@" + std::to_string(packet.offset) + " t" +
           std::to_string(packet.timeMs) + " s" + std::to_string(h.packetSize) + " v" +
           std::to_string(h.videoLength) + "/" + std::to_string(h.videoAttributes) + "\n";
}

// A template so that the same walk runs on a BufferedReader and on a HeaderPrefetch. Since the
// result is one string, a single comparison covers packets, order and end.
template <class Reader>
std::string Walk(Reader& reader, const MsdHeader& header) {
    std::string seen;
    const WalkEnd end = WalkPackets(reader, PacketArea::kMain, header.FirstPacketOffset(),
                                    header.packetCount, [&](const WalkedPacket& packet) {
                                        seen += Walked(packet);
                                        return true;
                                    });
    return seen + "end " + DescribePacketStatus(end.problem) + " @" + std::to_string(end.offset) +
           " walked " + std::to_string(end.walked) + (end.stoppedAtLimit ? " limit" : "");
}

// A payload that begins with two headers that are not packets: "PA", a large size, and
// the second where the first's size points. A search that trusts the tag follows them.
std::vector<uint8_t> PayloadWithFalseHeaders(uint32_t size) {
    std::vector<uint8_t> payload(size, 0x11);
    const uint32_t falseSize = kLargePacket + 100;
    for (uint32_t at : {8u, 8u + falseSize}) {
        // A false header is planted only if it fits whole, so a short payload may get just the
        // first one. Only the tag and the size are set; the other header bytes keep the 0x11
        // filler.
        if (at + PacketHeader::kSize <= size) {
            payload[at] = 'P';
            payload[at + 1] = 'A';
            StoreU32(payload.data() + at + packet_header_field::kPacketSize, falseSize);
        }
    }
    return payload;
}

void Overwrite(const std::string& path, uint64_t offset, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing content; opening for output alone
    // would empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whatever the stretches find or guess, the walk sees what it sees through the buffered
// reader alone: the same packets, fields and end, on damaged files too.
TEST(HeaderPrefetchTest, AWalkSeesWhatItSeesWithoutThePrefetch) {
    struct Case {
        const char* name;
        std::function<uint32_t(int)> payloadSize;  // of packet i
        bool falseHeaders;
        std::function<void(const std::string&, const std::vector<WrittenPacket>&)> damage;
        bool prefetches;  // headers are read ahead at all
    };
    const auto none = [](const std::string&, const std::vector<WrittenPacket>&) {};
    const Case cases[] = {
        {"large", [](int) { return kLarge; }, false, none, true},
        {"large, sizes vary", [](int i) { return kLarge + 977 * (i % 5); }, false, none, true},
        {"false headers in every payload", [](int) { return 3 * kLarge; }, true, none, true},
        {"large and small in turn", [](int i) { return i % 2 != 0 ? kSmall : 2 * kLarge; }, false,
         none, true},
        {"small: no prefetch", [](int) { return kSmall; }, false, none, false},
        {"a page or two, sizes vary", [](int i) { return 4200 + 1900 * (i % 3); }, false, none,
         true},
        {"a page or two, false headers", [](int) { return 7800; }, true, none, true},
        {"bad tag", [](int) { return kLarge; }, false,
         [](const std::string& path, const std::vector<WrittenPacket>& packets) {
             // Packet 60 of 120 loses its tag, so the walk has to end in the middle of the file.
             Overwrite(path, packets[packets.size() / 2].fileOffset, "XX");
         },
         true},
        {"packet too small", [](int) { return kLarge; }, false,
         [](const std::string& path, const std::vector<WrittenPacket>& packets) {
             // Gives packet 40 a size of 8, less than the 44 bytes of its own header. The length 4
             // is passed explicitly because the bytes contain zeros, which would end a plain C
             // string.
             Overwrite(path,
                       packets[packets.size() / 3].fileOffset + packet_header_field::kPacketSize,
                       std::string("\x08\0\0\0", 4));
         },
         true},
        {"truncated", [](int) { return 2 * kLarge; }, false,
         [](const std::string& path, const std::vector<WrittenPacket>& packets) {
             // Keeps 20 of the 44 header bytes of packet 90, so the file ends inside a header.
             std::filesystem::resize_file(path, packets[packets.size() * 3 / 4].fileOffset + 20);
         },
         true},
    };
    test::TempDir dir;
    const std::string path = dir.File("rec.msd");
    for (const Case& c : cases) {
        MsdWriter writer;
        for (int i = 0; i < 120; ++i) {
            const uint32_t size = c.payloadSize(i);
            writer.AddVideoPacket(
                40, i % 3 == 0 ? 21 : 42,
                c.falseHeaders ? PayloadWithFalseHeaders(size) : std::vector<uint8_t>(size, 0x5a));
        }
        ASSERT_TRUE(writer.Finish(path)) << c.name;
        // Runs after Finish, which puts the file on disk, and before any reader is made, so both
        // walks see the same damage.
        c.damage(path, writer.MainPackets());
        File file;
        MsdHeader header;
        uint64_t size = 0;
        ASSERT_TRUE(file.Open(path) && ReadMsdHeader(file.Get(), header) &&
                    SizeOfOpenFile(file.Get(), size))
            << c.name;
        BufferedReader alone(file.Get());
        const std::string expected = Walk(alone, header);
        for (const int threads : {2, 3, 7}) {
            // Each thread count gets a new reader and prefetch, so nothing read for one count can
            // help the next.
            BufferedReader reader(file.Get());
            HeaderPrefetch prefetch(file.Get(), reader);
            prefetch.Prefetch(path, header.FirstPacketOffset(), size, header.packetCount, threads,
                              0);
            // Without this check the comparison below could pass with a prefetch that read nothing
            // ahead.
            EXPECT_EQ(prefetch.Prefetched() > 0, c.prefetches) << c.name << ", " << threads;
            EXPECT_EQ(Walk(prefetch, header), expected) << c.name << ", " << threads;
        }
    }
}

}  // namespace
}  // namespace qv
