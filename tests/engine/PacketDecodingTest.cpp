// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"
#include "video/TileGrid.h"

namespace qv {
namespace {

using test::Indexing;
using test::PlayerSession;
using test::RecordingScript;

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
    ASSERT_EQ(session.RunToEnd(0), EngineEvent::kRunFinished);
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
