// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::Indexing;
using test::PlayerSession;
using test::RecordingScript;

// The picture part of a digest line: size, halfSize, shown and the plane digests.
std::string PictureOf(const std::string& line) {
    const size_t second = line.find(' ', line.find(' ') + 1);
    return line.substr(second + 1);
}

// The first line of a fresh run started at timeMs.
std::string FirstLineFrom(const std::string& path, uint32_t timeMs) {
    PlayerSession session;
    EXPECT_TRUE(session.player.Open(path));
    EXPECT_EQ(session.RunToEnd(timeMs), EngineEvent::kRunFinished);
    const std::vector<std::string> lines = session.TakeLines();
    return lines.empty() ? std::string() : lines.front();
}

// What a fresh Player shows after decoding exactly `chain` of the script's main packets
// in order (a recording of only those packets, played from the start).
std::string ShownAfter(const test::TempDir& dir, int32_t resolutionCode,
                       const RecordingScript& script, const std::vector<size_t>& chain) {
    MsdWriter writer(WriterOptions::VideoRecording(resolutionCode, '2'));
    for (const size_t k : chain) {
        writer.AddPacket(script.Packets()[k]);
    }
    const std::string path = dir.File("chain.msd");
    EXPECT_TRUE(writer.Finish(path));
    PlayerSession session;
    EXPECT_TRUE(session.player.Open(path));
    EXPECT_EQ(session.RunToEnd(0), EngineEvent::kRunFinished);
    const std::vector<std::string> lines = session.TakeLines();
    return lines.empty() ? std::string() : PictureOf(lines.back());
}

TEST(ChainPreparation, OnlyRevisionTwoCollectsTheTilesDifferenceFramesRenewed) {
    // Each difference frame renews one tile of its own and leaves the others unchanged:
    // the third shows tiles from three earlier pictures. At 640 x 480 the tiles sit in
    // the three words of the 16-byte ktp records.
    const struct {
        int32_t resolutionCode;
        std::array<size_t, 3> renewed;
    } layouts[] = {{2, {0, 1, 2}}, {0, {5, 20, 50}}};
    for (const auto& layout : layouts) {
        std::array<std::array<uint8_t, kMaxTiles>, 3> modes{};
        for (size_t d = 0; d < modes.size(); ++d) {
            modes[d].fill(3);
            modes[d][layout.renewed[d]] = 0;
        }
        RecordingScript script(layout.resolutionCode);
        script.Key(21).Difference(modes[0]).Difference(modes[1]).Difference(modes[2]);
        test::TempDir dir;
        const uint32_t target = script.PacketTimes()[3];
        const std::string sequential = PictureOf(script.ExpectedLines()[3]);
        // The scanned and revision "1" chains decode the key frame alone before the target.
        const std::string keyThenTarget = ShownAfter(dir, layout.resolutionCode, script, {0, 3});
        ASSERT_NE(keyThenTarget, sequential);
        const struct {
            Indexing indexing;
            const std::string& shown;
        } cases[] = {
            {Indexing::kScanned, keyThenTarget},
            {Indexing::kRevision1, keyThenTarget},
            {Indexing::kRevision2, sequential},
        };
        for (const auto& c : cases) {
            const std::string path =
                dir.File("tiles" + std::to_string(static_cast<int>(c.indexing)) + ".msd");
            ASSERT_TRUE(script.Write(path, c.indexing));
            EXPECT_EQ(PictureOf(FirstLineFrom(path, target)), c.shown)
                << layout.resolutionCode << " " << static_cast<int>(c.indexing);
        }
    }
}

TEST(ChainPreparation, ATableModeZeroKeyFrameIsTheTableSourceExceptForTiledTargets) {
    // A difference frame after a tableMode 0 key frame uses the tables of the mode-21
    // picture before that key frame.
    RecordingScript script(2);
    script.Key(21).Key(0).Difference();
    test::TempDir dir;
    const uint32_t target = script.PacketTimes()[2];
    const std::string sequential = PictureOf(script.ExpectedLines()[2]);
    const std::string notShown = "0x0 0 0 - - -\n";
    const struct {
        Indexing indexing;
        const std::string& shown;
    } cases[] = {
        {Indexing::kScanned, notShown},
        {Indexing::kRevision1, notShown},
        {Indexing::kRevision2, sequential},
    };
    for (const auto& c : cases) {
        const std::string path =
            dir.File("mode0-" + std::to_string(static_cast<int>(c.indexing)) + ".msd");
        ASSERT_TRUE(script.Write(path, c.indexing));
        EXPECT_EQ(PictureOf(FirstLineFrom(path, target)), c.shown) << static_cast<int>(c.indexing);
    }
}

TEST(ChainPreparation, ARelativeFirstPictureNeedsTheSetupPackets) {
    RecordingScript script(2);
    script.SetupKey(21).Relative(42).Relative(42);
    test::TempDir dir;
    const std::string path = dir.File("nosetup.msd");
    // The header forgets the setup packets; the main packets stay where they are.
    ASSERT_TRUE(script.Write(path, Indexing::kScanned, [](MsdWriter& writer) {
        writer.damageHeader = [](MsdHeader& header) { header.setupCount = 0; };
    }));
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    EXPECT_EQ(session.player.SeekToTime(0), 0);
    EXPECT_EQ(session.PublishedCount(), 0u);
    // A run ignores the failed preparation: the pictures come without their reference.
    ASSERT_EQ(session.RunToEnd(0), EngineEvent::kRunFinished);
    const std::vector<std::string> lines = session.TakeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(PictureOf(lines[0]).substr(PictureOf(lines[0]).find(' ') + 1), "0 0 - - -\n");
}

}  // namespace
}  // namespace qv
