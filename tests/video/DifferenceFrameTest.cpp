// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "VideoTestSupport.h"
#include "video/TileGrid.h"
#include "writer/SyntheticSource.h"

namespace qv {
namespace {

using test::DecoderHarness;

// Encodes synthetic pictures and feeds them to a decoder harness, checking that both sides agree
// on the picture shown and, in places, on the reference kept for later frames. A difference frame
// builds on the state left by earlier pictures, so a key frame comes first and the order of calls
// matters. Other tests damage or shorten a payload, compose runs by hand, or alter the decoder's
// keys, and then check the result and the state left behind. The last test looks at the encoder's
// choice of tile modes alone.
constexpr uint8_t kDifference = kVideoInter | kVideoRelative;

// Pairs an encoder and a decoder of the same picture size. Each step of code halves both sides: 0
// is 640x480, 1 is 320x240, 2 is 160x120 and 3 is 80x60.
struct Scene {
    uint32_t w, h;
    DecoderHarness harness;
    VideoEncoder encoder;

    explicit Scene(int32_t code) : w(640u >> code), h(480u >> code), harness(code) {}

    // Passes the key frame through both sides at once, so they start the group from the same
    // reference. It returns void because the ASSERT macros need that.
    void StartGroup(uint32_t frame) {
        const auto key = encoder.EncodeKeyFrame(SyntheticPicture(w, h, frame), {false, 21});
        ASSERT_TRUE(key);
        ASSERT_EQ(harness.Decode(*key), 1);
    }
    // Tiles are 80x60 luma samples, so the four sizes have 64, 16, 4 and 1 of them.
    uint32_t Tiles() const { return (w / 80) * (h / 60); }
};

TEST(DifferenceFrame, EveryTileModeRoundTripsInEveryTableMode) {
    struct Variant {
        uint8_t tableMode;
        bool carry;
        bool fine;
    };
    // The variants run one after another on the same encoder and decoder, so each meets the table
    // state its predecessor left. The plain 42 variant returns at the end, after modes 21 and 0.
    const Variant variants[] = {{42, false, false}, {42, false, true}, {42, true, false},
                                {21, false, true},  {0, false, false}, {42, false, false}};
    for (int32_t code = 0; code < 4; ++code) {
        Scene scene(code);
        scene.StartGroup(0);
        uint32_t frame = 1;
        for (const Variant& variant : variants) {
            // Four shifts take each tile through all four modes: tile 5 gets 1, 2, 3 and then 0.
            for (uint32_t shift = 0; shift < 4; ++shift, ++frame) {
                SCOPED_TRACE(testing::Message() << scene.w << "x" << scene.h << " frame " << frame
                                                << " mode " << int{variant.tableMode});
                DifferenceFrameOptions options;
                options.tableMode = variant.tableMode;
                options.carryTrees = variant.carry;
                options.fine = variant.fine;
                options.filler = frame % 10;
                options.forcedModes.emplace();
                for (uint32_t t = 0; t < kMaxTiles; ++t) {
                    (*options.forcedModes)[t] = static_cast<uint8_t>((t + shift) % 4);
                }
                const auto encoded = scene.encoder.EncodeDifferenceFrame(
                    SyntheticPicture(scene.w, scene.h, frame), options);
                ASSERT_TRUE(encoded);
                ASSERT_EQ(scene.harness.Decode(*encoded), 1);
                EXPECT_EQ(scene.harness.info.fineFlag, variant.fine ? 1u : 0u);
                ASSERT_EQ(scene.harness.Shown(), encoded->shown);
                // The reference is compared apart from the shown picture, because the two can
                // differ. A wrong reference might otherwise show up only in a later frame.
                ASSERT_EQ(scene.harness.Reference(), scene.encoder.Reference());
            }
        }
        EXPECT_EQ(scene.harness.tablesValid, 1);
    }
}

TEST(DifferenceFrame, LongRecordingsStayExactAndCloseToTheSource) {
    Scene scene(1);
    DifferenceFrameOptions options;
    std::array<int, 4> modesSeen{};
    for (uint32_t frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        // Frames 0 and 20 are key frames, so each group has 19 difference frames in which errors
        // could add up.
        if (frame % 20 == 0) {
            scene.StartGroup(frame);
            continue;
        }
        const YuvPicture source = SyntheticPicture(scene.w, scene.h, frame);
        options.fine = frame % 3 == 0;
        const auto encoded = scene.encoder.EncodeDifferenceFrame(source, options);
        ASSERT_TRUE(encoded);
        ASSERT_EQ(scene.harness.Decode(*encoded), 1);
        ASSERT_EQ(scene.harness.Shown(), encoded->shown);
        for (int p = 0; p < 3; ++p) {
            for (size_t i = 0; i < source.Plane(p).size(); ++i) {
                // The limit is measured against the source, not the previous frame, so slow drift
                // within a group fails here too. The uint8_t operands are promoted to int, so the
                // difference can be negative.
                ASSERT_LE(std::abs(encoded->shown.Plane(p)[i] - source.Plane(p)[i]),
                          options.tolerance);
            }
        }
        // No modes are forced in this test, so this counts the encoder's own choices. The mode
        // bytes start at payload offset 38, with two bits per tile.
        for (uint32_t t = 0; t < scene.Tiles(); ++t) {
            ++modesSeen[TileMode(encoded->payload.data() + 38, t)];
        }
    }
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_GT(modesSeen[mode], 0) << "mode " << mode << ": " << modesSeen[0] << " "
                                      << modesSeen[1] << " " << modesSeen[2] << " " << modesSeen[3];
    }
}

TEST(DifferenceFrame, TilesWithoutReferenceContentAreSkipped) {
    Scene scene(1);
    scene.StartGroup(0);
    DifferenceFrameOptions options;
    options.forcedModes.emplace();
    // Mode 1 needs the tile's earlier content, while mode 0 codes the tile anew. Tile 6 can
    // therefore recover from a missing reference and tile 5 cannot.
    options.forcedModes->fill(1);
    (*options.forcedModes)[6] = 0;
    const auto encoded =
        scene.encoder.EncodeDifferenceFrame(SyntheticPicture(320, 240, 5), options);
    ASSERT_TRUE(encoded);
    DecoderHarness& harness = scene.harness;
    harness.tileValid[5] = 0;
    harness.tileValid[6] = 0;
    // A known luma value makes a tile that the decoder leaves alone recognisable afterwards.
    harness.output.y.assign(harness.output.y.size(), 1);
    // The result is 0 because one tile was skipped, yet the other tiles are still decoded, as the
    // corner samples below show.
    EXPECT_EQ(harness.Decode(*encoded), 0);
    EXPECT_EQ(harness.tileValid[5], 0);
    EXPECT_EQ(harness.tileValid[6], 1);
    const YuvPicture shown = harness.Shown();
    // Tile 5 is column 1, row 1: luma (80..159, 60..119).
    EXPECT_EQ(shown.y[60 * 320 + 80], 1);
    EXPECT_EQ(shown.y[119 * 320 + 159], 1);
    EXPECT_EQ(shown.y[0], encoded->shown.y[0]);
    EXPECT_EQ(shown.y[239 * 320 + 319], encoded->shown.y[239 * 320 + 319]);

    (*options.forcedModes)[5] = 0;
    // With tile 5 coded anew as well, no tile lacks what it needs, and the whole picture matches
    // again.
    const auto refresh =
        scene.encoder.EncodeDifferenceFrame(SyntheticPicture(320, 240, 6), options);
    EXPECT_EQ(harness.Decode(*refresh), 1);
    EXPECT_EQ(harness.tileValid[5], 1);
    EXPECT_EQ(harness.Shown(), refresh->shown);
}

TEST(DifferenceFrame, UnchangedTilesCarryNoSectionsAndShowTheReference) {
    Scene scene(0);
    scene.StartGroup(3);
    const auto encoded = scene.encoder.EncodeDifferenceFrame(SyntheticPicture(640, 480, 3), {});
    ASSERT_TRUE(encoded);
    // The 64 tiles take two bits each, which makes 16 mode bytes. Nothing follows them, as mode 3
    // has no section.
    EXPECT_EQ(encoded->payload.size(), 36u + 2 + 16);
    EXPECT_EQ(encoded->payload[38 + 2], 0xFF) << "tile 9 is bits 2-3 of mode byte 2";
    // With the luma cleared, a correct picture can only come from the decoder's reference.
    scene.harness.output.y.assign(scene.harness.output.y.size(), 0);
    ASSERT_EQ(scene.harness.Decode(*encoded), 1);
    EXPECT_EQ(scene.harness.Shown(), SyntheticPicture(640, 480, 3));
}

TEST(DifferenceFrame, RefusesBadDescriptorsAndHeaders) {
    Scene scene(1);
    scene.StartGroup(0);
    const auto good = scene.encoder.EncodeDifferenceFrame(SyntheticPicture(320, 240, 1), {});
    ASSERT_TRUE(good);
    struct Case {
        const char* name;
        size_t offset;
        uint8_t byte;
        uint32_t fineFlag;
    };
    const Case cases[] = {
        {"tile code 100", 32, 100, 0},
        {"tile code 165", 32, 165, 0},
        {"larger than the recording", 32, 164, 0},
        {"fine flag kept on a bad code", 33, 0x80, 1},
        {"bad tag", 0, 'M', 0},
        {"mode bytes past the end", 5, 0xFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = *good;
        bad.payload[c.offset] = c.byte;
        // The flag byte alone would leave the tile code valid, so this case spoils that too. The
        // picture is refused, but its fine flag is still reported.
        if (c.offset == 33) {
            bad.payload[32] = 165;
        }
        scene.harness.tablesValid = 1;
        EXPECT_EQ(scene.harness.Decode(bad), 0);
        EXPECT_EQ(scene.harness.info.fineFlag, c.fineFlag);
        // These pictures are refused before the tables are touched, so tables from earlier frames
        // remain usable.
        EXPECT_EQ(scene.harness.tablesValid, 1);
    }
}

TEST(DifferenceFrame, TruncatedPayloadsFailWithoutReadingPastThem) {
    Scene scene(2);
    scene.StartGroup(0);
    DifferenceFrameOptions options;
    options.tableMode = 21;
    options.forcedModes = std::array<uint8_t, kMaxTiles>{0, 1, 2, 3};
    const auto encoded =
        scene.encoder.EncodeDifferenceFrame(SyntheticPicture(160, 120, 4), options);
    ASSERT_TRUE(encoded);
    for (size_t length = 0; length < encoded->payload.size(); ++length) {
        // Copying the prefix into its own vector lets a memory checker notice a read past the cut,
        // which a pointer into the full payload would hide.
        const std::vector<uint8_t> cut(encoded->payload.begin(), encoded->payload.begin() + length);
        // A failed decode can clear these flags, so both are set again for each length.
        scene.harness.tablesValid = 1;
        scene.harness.tileValid.fill(1);
        ASSERT_EQ(scene.harness.Decode(cut, encoded->videoAttributes), 0) << length;
        // Four tiles need one mode byte, so the tables can begin at offset 39. Once a cut lies
        // beyond that, the failure must leave the tables marked invalid.
        if (length > 36 + 2 + 1) {
            ASSERT_EQ(scene.harness.tablesValid, 0) << length;
        }
    }
}

TEST(DifferenceFrame, GroupsScaleChangesAndBoundTheRuns) {
    const uint32_t w = 80, h = 60;
    Scene scene(3);
    // One run per plane fills the tile: 80x60 gives 4800 luma samples, and each chroma plane has
    // 40x30, or 1200.
    const std::array<PlaneRuns, 3> flat = {test::Runs({4800}, {253}), test::Runs({1200}, {20}),
                                           test::Runs({1200}, {30})};
    ASSERT_EQ(scene.harness.Decode(test::ComposeKeyFrame(w, h, flat), 0), 1);
    // Value 128 stands for no change, so chroma keeps its 20 and 30.
    const auto chroma = [](uint32_t groups) {
        return std::vector<PlaneRuns>{test::Runs({groups}, {128})};
    };
    // One coarse run of 300 groups with value 130 raises every sample by 4, clamped.
    const auto coarse = test::ComposeDifferenceFrame(
        w, h, false, {2},
        {std::vector<PlaneRuns>{test::Runs({300}, {130})}, chroma(75), chroma(75)});
    ASSERT_EQ(scene.harness.Decode(coarse, kDifference), 1);
    // 253 + 4 would be 257 and is clamped to 255. The reference checked below stays at 253, so a
    // mode 2 tile alters only what is shown.
    EXPECT_EQ(scene.harness.output.y[0], 255);
    EXPECT_EQ(scene.harness.output.u[1199], 20);
    EXPECT_EQ(scene.harness.reference.y[0], 253);

    struct Case {
        bool fine;
        uint32_t lumaGroups, chromaGroups;
        int expected;
    };
    // In mode 1 a coarse group covers four samples and a fine group one, so luma allows 4800 / 4 =
    // 1200 or 4800 groups. One group more in either plane is refused, and the next valid picture
    // must still decode without a new key frame.
    const Case cases[] = {{false, 1200, 300, 1}, {false, 1201, 300, 0}, {false, 1200, 301, 0},
                          {true, 4800, 1200, 1}, {true, 4801, 1200, 0}, {true, 4800, 1201, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fine << " " << c.lumaGroups << " " << c.chromaGroups);
        // The last group is a run of its own, so the excess shows only when the run lengths are
        // added up.
        const auto fine = test::ComposeDifferenceFrame(
            w, h, c.fine, {1},
            {std::vector<PlaneRuns>{test::Runs({c.lumaGroups - 1, 1}, {129, 127})},
             chroma(c.chromaGroups), chroma(c.chromaGroups)});
        EXPECT_EQ(scene.harness.Decode(fine, kDifference), c.expected);
    }
}

// Each plane's runs are read under that plane's key of the code handed with the picture:
// a key off for one plane fails the picture, and the right code for the next picture
// decodes it again.
TEST(DifferenceFrame, APictureDecodesOnlyWhenEveryPlaneHasItsKey) {
    const SecurityCode code = DeriveCodeValues("31415926");
    VideoEncoder encoder;
    encoder.SetSecurityCode(code);
    const auto key = encoder.EncodeKeyFrame(SyntheticPicture(160, 120, 0), {false, 21});
    DifferenceFrameOptions options;
    // The modes used here leave out 3, which has no runs that a key could affect.
    options.forcedModes = std::array<uint8_t, kMaxTiles>{0, 1, 2, 0};
    const auto difference = encoder.EncodeDifferenceFrame(SyntheticPicture(160, 120, 2), options);
    const auto next = encoder.EncodeDifferenceFrame(SyntheticPicture(160, 120, 3), options);
    ASSERT_TRUE(key && difference && next);
    struct Case {
        const char* name;
        int32_t SecurityCode::*offKey;  // null: every key right
        int expected;
    };
    const Case cases[] = {
        {"all keys", nullptr, 1},
        {"Y off", &SecurityCode::codeKeyY, 0},
        {"U off", &SecurityCode::codeKeyU, 0},
        {"V off", &SecurityCode::codeKeyV, 0},
    };
    for (const Case& c : cases) {
        test::DecoderHarness harness(2);
        harness.code = code;
        // The key frame is decoded with the right code first, so a failure below belongs to the
        // difference picture alone.
        ASSERT_EQ(harness.Decode(*key), 1) << c.name;
        if (c.offKey != nullptr) {
            harness.code.*c.offKey += 1;
        }
        EXPECT_EQ(harness.Decode(*difference), c.expected) << c.name;
        harness.code = code;  // applied between pictures
        // The failed picture may have left tiles marked invalid, and modes 1 and 2 would then be
        // skipped. Only the return value is checked next, since the reference may no longer match
        // the encoder's.
        harness.tileValid.fill(1);
        EXPECT_EQ(harness.Decode(*next), 1) << c.name;
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(DifferenceFrame, ATileCodedAnewStaysCodedAnewUntilTheNextGroup) {
    const YuvPicture still = SyntheticPicture(160, 120, 0);
    YuvPicture changed = still;
    for (uint32_t row = 0; row < 60; ++row) {
        // This alters 27 columns in 60 rows, 1620 of the tile's 4800 luma samples.
        for (uint32_t col = 0; col < 80; col += 3) {
            changed.y[row * 160 + col] ^= 0x55;  // tile 0 only, beyond any change tile
        }
    }
    VideoEncoder encoder;
    ASSERT_TRUE(encoder.EncodeKeyFrame(still, {.tableMode = kTableModeKeep}));
    const auto modesOf = [](const EncodedVideo& e) { return e.payload[38]; };
    const auto first = encoder.EncodeDifferenceFrame(changed, {});
    // Tile 0 sits in the lowest two bits, so this reads as mode 0 for tile 0 and mode 3 for the
    // other three.
    EXPECT_EQ(modesOf(*first), 0b11111100);
    EXPECT_EQ(first->intraTiles, 1u);
    const auto back = encoder.EncodeDifferenceFrame(still, {});
    EXPECT_EQ(modesOf(*back), 0b11111100) << "tile 0 stays mode 0 within the group";
    // The new key frame ends the group, so the same still picture now gives mode 3 for tile 0 too.
    ASSERT_TRUE(encoder.EncodeKeyFrame(still, {.tableMode = kTableModeKeep}));
    EXPECT_EQ(modesOf(*encoder.EncodeDifferenceFrame(still, {})), 0xFF);
}

}  // namespace
}  // namespace qv
