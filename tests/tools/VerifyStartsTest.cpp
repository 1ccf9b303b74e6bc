// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/WalkedFile.h"
#include "util/File.h"

namespace qv {
namespace {

using test::MsdtoolResult;
using test::With;

// Every picture of a digest was shown: the fifth field of each line is 1.
bool AllShown(const std::string& digest) {
    // An output without lines passes this loop, so the caller asks for status 0 as well.
    for (const std::string& line : test::Lines(digest)) {
        const std::vector<std::string> fields = test::Words(line);
        // The size is tested first, because a line with fewer than five fields has no fields[4] to
        // read; such a line counts as not shown.
        if (fields.size() < 5 || fields[4] != "1") {
            return false;
        }
    }
    return true;
}

// verify says ok exactly when a run of `frames` starts at every time a user can pick
// (each packet's, and durationMs at the end of the time bar), ends and shows every picture.
TEST(VerifyStarts, VerifyIsOkExactlyWhenEveryStartPlaysEveryPicture) {
    // Makes a damage step that overwrites header bytes at offset. The inner function copies offset
    // and bytes, since both are gone once patchHeader has returned.
    const auto patchHeader = [](size_t offset, std::string bytes) {
        return [=](const std::string& rec, const std::vector<WalkedPacket>&) {
            test::Overwrite(rec, offset, bytes);
        };
    };
    // `write` is added to the command that makes the recording, `run` to both frames and verify,
    // so the two judge it under the same code. `sound` is the outcome expected of both.
    struct Case {
        const char* name;
        const char* write;
        const char* run;
        std::function<void(const std::string& rec, const std::vector<WalkedPacket>&)> damage;
        bool sound;
    } cases[] = {
        {"revision 2", "", "", {}, true},
        {"revision 1, relative", "--revision 1 --relative 1", "", {}, true},
        {"scanned", "--no-companions", "", {}, true},
        {"its code", "--security-code 12345678", "--code 12345678", {}, true},
        {"no code", "--security-code 12345678", "", {}, false},
        {"durationMs 0, companions", "", "",
         patchHeader(msd_header_field::kDurationMs, std::string(4, '\0')), false},
        {"durationMs past the end, scanned", "--no-companions", "",
         patchHeader(msd_header_field::kDurationMs, std::string(4, '\xff')), false},
        {"contentFlags 6", "", "", patchHeader(msd_header_field::kContentFlags, "\x06"), false},
        {"hdp cut short", "", "",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             // Swaps the four characters ".msd" for ".hdp" to reach the companion.
             const std::string hdp = rec.substr(0, rec.size() - 4) + ".hdp";
             // Integer division before the multiplication keeps whole 8-byte records: for 25
             // packets, 12 records or 96 bytes.
             std::filesystem::resize_file(hdp, packets.size() / 2 * 8);
         },
         false},
        {"damaged picture", "--no-companions", "",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             const WalkedPacket& key = packets[5];
             // The packet's header and the first 40 bytes after it stay, and everything from there
             // to the packet's end becomes 0xff. As packetSize is untouched, the packets after it
             // can still be found.
             const uint64_t from = key.offset + PacketHeader::kSize + 40;
             test::Overwrite(rec, from,
                             std::string(key.offset + key.header.packetSize - from, '\xff'));
         },
         false},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no companion of an earlier case lies beside a recording
        // written without any.
        test::TempDir dir;
        const std::string rec = dir.File("rec.msd");
        ASSERT_EQ(
            test::RunMsdtool(
                dir, With({"write", "video", rec},
                          std::string("--synthetic 1 --key-interval 5 --resolution 3 ") + c.write))
                .status,
            0)
            << c.name;
        // Walked before the damage is done, so the offsets and times are those of the sound file.
        const std::vector<WalkedPacket> packets = test::MainPackets(rec);
        // The damage steps index packet 5 and halve the packet count, so a short recording would
        // make them meaningless.
        ASSERT_GT(packets.size(), 10u) << c.name;
        // Cases given {} hold an empty function, which must not be called.
        if (c.damage) {
            c.damage(rec, packets);
        }
        std::vector<uint32_t> starts;
        for (const WalkedPacket& packet : packets) {
            starts.push_back(packet.timeMs);
        }
        File file;
        MsdHeader header;
        // Read after the damage, so the last start is the durationMs the file now claims: 0 or
        // 4294967295 in the two patched cases, not the value first written.
        ASSERT_TRUE(file.Open(rec) && ReadMsdHeader(file.Get(), header));
        starts.push_back(header.durationMs);

        bool everyStartPlays = true;
        for (const uint32_t start : starts) {
            const MsdtoolResult frames = test::RunMsdtool(
                dir, With({"frames", rec, "--digest", "--start", std::to_string(start)}, c.run));
            // Once false it stays false; the remaining starts are run all the same.
            everyStartPlays &= frames.status == 0 && AllShown(frames.out);
        }
        const MsdtoolResult verify = test::RunMsdtool(dir, With({"verify", rec}, c.run));
        // The first check holds the playback to the table. The second holds verify to what the
        // playback did and not to the table, so the two commands cannot drift apart unnoticed.
        EXPECT_EQ(everyStartPlays, c.sound) << c.name;
        EXPECT_EQ(verify.status, everyStartPlays ? 0 : 1) << c.name << "\n" << verify.out;
    }
}

}  // namespace
}  // namespace qv
