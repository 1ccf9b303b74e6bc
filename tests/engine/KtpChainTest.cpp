// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/KtpChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/KtpFile.h"
#include "support/TempDir.h"
#include "util/File.h"
#include "util/PathParts.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

// Exercises the backward search through ktp records that finds which packets must be decoded
// before a target picture. The fixture writes a real recording with its companions and keeps the
// ktp file open along with the packets' offsets, which serve as the expected values. One group of
// tests bisects from a file offset to a record position; the others start at a record position and
// collect the chain of tile suppliers or of references and tables. Write must come before anything
// else in the fixture is used.
constexpr uint8_t kKey21 = kTableModeKeep;
constexpr uint8_t kDifference = kVideoInter | kVideoRelative | kTableModeKept;

// The directory is declared first and so destroyed last, after the ktp file that lies in it.
struct KtpFixture {
    test::TempDir dir;
    std::vector<WrittenPacket> packets;
    File ktp;
    uint64_t ktpSize = 0;

    // Writes a revision "2" recording of the given pictures (attributes, tile mask).
    void Write(int32_t resolutionCode, const std::vector<std::pair<uint8_t, uint64_t>>& pictures,
               const std::function<void(std::vector<KtpRecord>&)>& damage = {}) {
        MsdWriter writer(WriterOptions::VideoRecording(resolutionCode, '2'));
        for (const auto& [attributes, mask] : pictures) {
            writer.AddPacket(WriterPacket().Delta(40).Video(attributes, {1, 2, 3}).Tiles(mask));
        }
        // The hook receives the finished records, so a test can alter the ktp contents while the
        // recording itself stays intact.
        writer.damageKtp = damage;
        const std::string path = dir.File("rec.msd");
        // A fatal assertion leaves Write alone, not the test that called it, so a failure here can
        // be followed by others in the caller.
        ASSERT_TRUE(writer.Finish(path, kWriteCompanions));
        packets = writer.MainPackets();
        const std::string ktpPath = CompanionPath(path, kKtpExtension);
        ASSERT_TRUE(ktp.Open(ktpPath));
        ASSERT_TRUE(FileSizeOf(ktpPath, ktpSize));
    }

    // Just the first count elements of chain.offsets belong to the chain, so the comparison must
    // stop there.
    std::vector<uint32_t> Offsets(const KtpChain& chain) const {
        return {chain.offsets.begin(), chain.offsets.begin() + chain.count};
    }
};

TEST(KtpChain, BisectionLandsOnRecordStartsOfSixteenByteRecords) {
    KtpFixture f;
    std::vector<std::pair<uint8_t, uint64_t>> pictures(37, {kDifference, 0x5});
    pictures[0] = {kKey21, ~uint64_t{0}};
    f.Write(0, pictures);
    for (size_t i = 0; i < f.packets.size(); ++i) {
        // Delta 1 points just inside the packet, where no record has that exact offset; the search
        // must settle on the last record that starts at or before it.
        for (const uint32_t delta : {0u, 1u}) {
            int64_t position = -1;
            ASSERT_TRUE(
                FindKtpRecord(f.ktp.Get(), f.ktpSize, f.packets[i].fileOffset + delta, position));
            EXPECT_EQ(position, static_cast<int64_t>(16 * i)) << i << " " << delta;
        }
    }
    // An offset beyond the last packet also lands on the last record: 37 records of 16 bytes put
    // it at 576.
    int64_t position = -1;
    ASSERT_TRUE(
        FindKtpRecord(f.ktp.Get(), f.ktpSize, f.packets.back().fileOffset + 100000, position));
    EXPECT_EQ(position, static_cast<int64_t>(16 * (f.packets.size() - 1)));
}

TEST(KtpChain, BisectionOverContinuationSlotsOnlyFails) {
    KtpFixture f;
    f.Write(1, std::vector<std::pair<uint8_t, uint64_t>>(9, {kKey21, 0xFFFF}),
            [](std::vector<KtpRecord>& records) {
                for (KtpRecord& record : records) {
                    // With the bit set in all records, none is left that starts a picture, so the
                    // bisection has nothing to land on and must report failure.
                    record.packetOffset |= kKtpContinuationBit;
                }
            });
    int64_t position = 0;
    EXPECT_FALSE(FindKtpRecord(f.ktp.Get(), f.ktpSize, f.packets[4].fileOffset, position));
}

TEST(KtpChain, TileChainHoldsTheNewestSupplierOfEveryTileThenTheTables) {
    // 160 x 120: four tiles. The key frame supplies all; later pictures renew single tiles.
    KtpFixture f;
    f.Write(2, {{kKey21, 0xF},
                {kDifference, 0x1},
                {kDifference, 0x2},
                {kDifference, 0x1},
                {kDifference, 0x4}});
    const auto offset = [&](size_t i) { return f.packets[i].fileOffset; };
    KtpChain chain;
    // Records are 8 bytes at this resolution, so 8 * 4 is the position of picture 4. Walking back,
    // picture 1 adds nothing because picture 3 already supplied tile 0, and it stays out of the
    // chain.
    ASSERT_TRUE(CollectTileChain(f.ktp.Get(), 8 * 4, 2, chain));
    // Tile 0 from picture 3 (not 1), tile 1 from 2, tile 2 from 4, tile 3 from the key
    // frame, which is also the table source.
    EXPECT_EQ(f.Offsets(chain),
              (std::vector<uint32_t>{offset(4), offset(3), offset(2), offset(0), offset(0)}));

    // Without a mode-21 picture at or before the one that completes the tiles: failure.
    KtpFixture noTables;
    // The tiles are complete at picture 0, so the missing tables are what makes this fail.
    noTables.Write(2, {{kTableModeOwn, 0xF}, {kDifference, 0x1}});
    KtpChain unfinished;
    EXPECT_FALSE(CollectTileChain(noTables.ktp.Get(), 8, 2, unfinished));
    // Tiles never covered: failure.
    KtpFixture uncovered;
    // The masks cover tile 0 alone; tiles 1 to 3 have no supplier when the walk reaches the first
    // record.
    uncovered.Write(2, {{kKey21 | kVideoRelative, 0x0}, {kDifference, 0x1}});
    KtpChain partial;
    EXPECT_FALSE(CollectTileChain(uncovered.ktp.Get(), 8, 2, partial));
}

TEST(KtpChain, KeyChainFailsWhenItRunsPastTheFirstRecord) {
    KtpFixture f;
    // Both pictures are relative, so the walk back from the second record at position 8 meets no
    // independent picture to start from.
    f.Write(2, {{kKey21 | kVideoRelative, 0}, {kKey21 | kVideoRelative, 0}});
    KtpChain chain;
    EXPECT_FALSE(CollectKeyChain(f.ktp.Get(), 8, chain));
    // An independent mode-21 picture is its own reference and table source.
    KtpFixture own;
    own.Write(2, {{kTableModeOwn, 0xF}, {kKey21, 0xF}});
    KtpChain mine;
    // Picture 1 appears twice, once for each role, and picture 0 is not needed at all. A caller
    // therefore has to expect equal neighbours in a chain.
    ASSERT_TRUE(CollectKeyChain(own.ktp.Get(), 8, mine));
    EXPECT_EQ(own.Offsets(mine),
              (std::vector<uint32_t>{own.packets[1].fileOffset, own.packets[1].fileOffset}));
}

}  // namespace
}  // namespace qv
