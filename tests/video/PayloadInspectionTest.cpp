// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/PayloadInspection.h"

#include <gtest/gtest.h>

#include <vector>

#include "util/ByteOrder.h"

namespace qv {
namespace {

TEST(PayloadInspection, ResolutionMismatchComparesTheCodedHeightWithThePacket) {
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

TEST(PayloadInspection, TileModesComeFromTheMapOfTheDescriptorsTileCount) {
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

TEST(PayloadInspection, TilesForHeightCountsTheTilesOfEachResolution) {
    const struct {
        int32_t height;
        int tiles;
    } cases[] = {{60, 1}, {120, 4}, {240, 16}, {480, 64}, {90, 0}, {0, 0}, {-60, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TilesForHeight(c.height), c.tiles) << c.height;
    }
}

}  // namespace
}  // namespace qv
