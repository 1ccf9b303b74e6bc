#include "engine/PacketDecoding.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/PlayerSession.h"
#include "engine/RecordingScript.h"
#include "support/TempDir.h"
#include "util/ByteOrder.h"

namespace qv {
namespace {

using test::Indexing;
using test::PlayerSession;
using test::RecordingScript;

TEST(PacketDecoding, ResolutionMismatchComparesTheCodedHeightWithThePacket) {
    struct Case {
        uint32_t codedHeight;
        int32_t frameResolution;
        int expected;
    } cases[] = {
        {480, 0, 0}, {240, 0, 1}, {240, 1, 0}, {120, 1, 1}, {60, 3, 0},
        {60, 2, 1},  {100, 0, 0}, {0, 0, 0},   {480, 7, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> payload(24);
        StoreU32(payload.data() + 20, c.codedHeight);
        PacketHeader packet;
        packet.frameResolution = c.frameResolution;
        EXPECT_EQ(ResolutionMismatch(packet, payload), c.expected)
            << c.codedHeight << " " << c.frameResolution;
    }
    // A payload that ends before the height field is read no further.
    PacketHeader packet;
    const std::vector<uint8_t> shortPayload(23, 0xFF);
    EXPECT_EQ(ResolutionMismatch(packet, shortPayload), 0);
}

TEST(PacketDecoding, TileModesComeFromTheMapOfTheDescriptorsTileCount) {
    std::vector<uint8_t> payload(64);
    const uint16_t dataOffset = 36;
    StoreU16(payload.data() + 4, dataOffset);
    payload[32] = 116;                         // 16 tiles: 4 map bytes
    payload[dataOffset + 2 + 2] = 0b11100100;  // tiles 8 to 11: modes 0, 1, 2, 3
    EXPECT_EQ(TileModeOf(payload, 8), 0);
    EXPECT_EQ(TileModeOf(payload, 9), 1);
    EXPECT_EQ(TileModeOf(payload, 10), 2);
    EXPECT_EQ(TileModeOf(payload, 11), 3);
    // Beyond the map of 16 tiles the modes read as 0.
    payload[dataOffset + 2 + 4] = 0xFF;
    EXPECT_EQ(TileModeOf(payload, 16), 0);
    // One tile has a map of one byte; a map past the payload's end reads as 0.
    payload[32] = 101;
    payload[dataOffset + 2] = 0xFF;
    EXPECT_EQ(TileModeOf(payload, 0), 3);
    EXPECT_EQ(TileModeOf(payload, 4), 0);
    StoreU16(payload.data() + 4, 200);
    EXPECT_EQ(TileModeOf(payload, 0), 0);
}

TEST(PacketDecoding, ADifferenceFrameWithoutTablesInvalidatesItsIntraTiles) {
    // The kept tables live in the setup area, which a run from a plain tableMode 0 key
    // frame does not decode.
    std::array<uint8_t, kMaxTiles> renewTileZero{};
    renewTileZero.fill(1);
    renewTileZero[0] = 0;
    std::array<uint8_t, kMaxTiles> changeEveryTile{};
    changeEveryTile.fill(1);
    RecordingScript script(2);
    script.SetupKey(21);
    script.Key(0).Difference(renewTileZero).Relative(21).Difference(changeEveryTile);
    test::TempDir dir;
    const std::string path = dir.File("notables.msd");
    ASSERT_TRUE(script.Write(path, Indexing::kScanned));
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    ASSERT_EQ(session.RunToEnd(0), UM_RUN_FINISHED);
    const std::vector<std::string> lines = session.TakeLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], script.ExpectedLines()[0]);
    EXPECT_EQ(lines[1], "1 40 0x0 0 0 - - -\n");
    // Shown, against a reference that lacks the failed picture's tile 0.
    EXPECT_EQ(lines[2].substr(0, 17), "2 80 160x120 0 1 ");
    // Tables are in force again, but tile 0 lost its reference content.
    EXPECT_EQ(lines[3], "3 120 0x0 0 0 - - -\n");
}

}  // namespace
}  // namespace qv
