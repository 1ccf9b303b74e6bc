// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "VideoTestSupport.h"
#include "video/ScanOrder.h"
#include "writer/SyntheticSource.h"

namespace qv {
namespace {

using test::DecoderHarness;

// Mode 21 sends trees that the decoder keeps, 42 uses the kept ones, and 0 decodes even in a
// decoder that has kept none.
constexpr uint8_t kPlain0 = 0, kPlain21 = 21, kPlain42 = 42;

struct KeyStep {
    KeyFrameOptions options;
    uint32_t frame;
};

// One encoder and one decoder go through all steps of a resolution, so each step also tests the
// state left by the one before. Mode 21 has to come first to supply the trees for the mode 42
// steps.
TEST(KeyFrame, EveryResolutionAndTableModeRoundTrips) {
    const KeyStep steps[] = {
        {{false, kPlain21, false, 0}, 0}, {{false, kPlain42, false, 3}, 1},
        {{true, kPlain42, false, 0}, 7},  {{false, kPlain42, true, 9}, 2},
        {{true, kPlain42, false, 0}, 9},  {{false, kPlain0, false, 0}, 3},
        {{true, kPlain0, false, 1}, 5},
    };
    for (int32_t code = 0; code < 4; ++code) {
        const uint32_t w = 640u >> code, h = 480u >> code;
        DecoderHarness harness(code);
        VideoEncoder encoder;
        for (const KeyStep& step : steps) {
            SCOPED_TRACE(testing::Message()
                         << w << "x" << h << " frame " << step.frame << " mode "
                         << int{step.options.tableMode} << " relative " << step.options.relative);
            const YuvPicture picture = SyntheticPicture(w, h, step.frame);
            const auto encoded = encoder.EncodeKeyFrame(picture, step.options);
            ASSERT_TRUE(encoded);
            ASSERT_EQ(harness.Decode(*encoded), 1);
            EXPECT_EQ(harness.Shown(), encoded->shown);
            EXPECT_EQ(harness.Reference(), encoder.Reference());
            // Relative pictures change the reference in steps of two, so they may miss the source
            // slightly. Only the others must equal it exactly.
            if (!step.options.relative) {
                EXPECT_EQ(encoded->shown, picture);
            }
        }
        EXPECT_EQ(harness.tablesValid, 1);
    }
}

TEST(KeyFrame, RunCountsDecodeOnlyUnderTheirSecurityCode) {
    const YuvPicture picture = SyntheticPicture(160, 120, 4);
    VideoEncoder encoder;
    encoder.SetSecurityCode(DeriveCodeValues("12345678"));
    const auto encoded = encoder.EncodeKeyFrame(picture, {});
    ASSERT_TRUE(encoded);
    DecoderHarness harness(2);
    EXPECT_EQ(harness.Decode(*encoded), 0);
    harness.code = DeriveCodeValues("12345677");
    EXPECT_EQ(harness.Decode(*encoded), 0);
    harness.code = DeriveCodeValues("12345678");
    EXPECT_EQ(harness.Decode(*encoded), 1);
    EXPECT_EQ(harness.Shown(), picture);
}

// Stores the low byte first: 300 is 0x012C and becomes 0x2C, 0x01. The caller must leave room for
// two bytes.
void PutU16(std::vector<uint8_t>& payload, size_t offset, uint32_t value) {
    payload[offset] = static_cast<uint8_t>(value);
    payload[offset + 1] = static_cast<uint8_t>(value >> 8);
}

struct RefusalCase {
    const char* name;
    int32_t resolutionCode;
    uint32_t w, h;  // of the encoded picture
    KeyFrameOptions options;
    // Alters the payload and the attribute byte after encoding, so that each case breaks one thing
    // in an otherwise good picture.
    std::function<void(std::vector<uint8_t>&, uint8_t&)> mutate;
    // The width reported after the refusal: 0 if the header is refused before its size is
    // reported, otherwise the width from the header, even when that width is the fault.
    uint32_t expectWidth;
};

TEST(KeyFrame, RefusesBadHeadersSizesAndTableModes) {
    // For pictures that are already unacceptable as encoded, through their size or their filler.
    const auto none = [](std::vector<uint8_t>&, uint8_t&) {};
    // Resolution code 0 allows up to 640x480, so the smaller pictures fail for the named reason
    // and not for their size. The 40x30 case passes both multiple checks and fails only because
    // its chroma plane would be 20x15.
    const RefusalCase cases[] = {
        {"bad tag", 1, 320, 240, {}, [](auto& p, auto&) { p[3] = '1'; }, 0},
        {"header cut short", 1, 320, 240, {}, [](auto& p, auto&) { p.resize(20); }, 0},
        {"width not a multiple of 40",
         0,
         320,
         240,
         {},
         [](auto& p, auto&) { PutU16(p, 16, 300); },
         300},
        {"height not a multiple of 30",
         0,
         320,
         240,
         {},
         [](auto& p, auto&) { PutU16(p, 20, 250); },
         320},
        {"larger than the recording", 1, 640, 480, {}, none, 640},
        {"chroma walk of 20x15 cannot be built",
         0,
         80,
         60,
         {},
         [](auto& p, auto&) { PutU16(p, 16, 40), PutU16(p, 20, 30); },
         40},
        {"ten filler bytes", 3, 80, 60, {false, 0, false, 10}, none, 80},
        {"unknown table mode", 3, 80, 60, {}, [](auto&, uint8_t& a) { a = 5; }, 80},
        {"data offset past the end",
         3,
         80,
         60,
         {},
         [](auto& p, auto&) { PutU16(p, 4, 60000); },
         80},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        VideoEncoder encoder;
        auto encoded = encoder.EncodeKeyFrame(SyntheticPicture(c.w, c.h, 0), c.options);
        ASSERT_TRUE(encoded);
        c.mutate(encoded->payload, encoded->videoAttributes);
        DecoderHarness harness(c.resolutionCode);
        harness.tablesValid = 1;
        // A marker value that must still be there afterwards: a refused picture may not touch the
        // output.
        harness.output.y.assign(harness.output.y.size(), 77);
        EXPECT_EQ(harness.Decode(*encoded), 0);
        EXPECT_EQ(harness.info.width, c.expectWidth);
        EXPECT_EQ(harness.tablesValid, 1);  // not a tableMode 21 picture
        EXPECT_EQ(harness.output.y[0], 77);
    }
}

// Nine filler bytes are the most allowed; the refusal cases above show that ten fail.
TEST(KeyFrame, NineFillerBytesBeforeEveryMarkerDecode) {
    VideoEncoder encoder;
    const YuvPicture picture = SyntheticPicture(80, 60, 1);
    const auto encoded = encoder.EncodeKeyFrame(picture, {false, kPlain21, false, 9});
    DecoderHarness harness(3);
    ASSERT_EQ(harness.Decode(*encoded), 1);
    EXPECT_EQ(harness.Shown(), picture);
}

// Follows tablesValid through success and failure. A mode 21 picture sets it, and a failure in
// such a picture clears it unless decoding had already got past the V symbols.
TEST(KeyFrame, TablesValidFollowsTheKeptTrees) {
    const YuvPicture picture = SyntheticPicture(80, 60, 2);
    VideoEncoder encoder;
    const auto kept = encoder.EncodeKeyFrame(picture, {false, kPlain21, false, 0});
    const auto reused = encoder.EncodeKeyFrame(picture, {false, kPlain42, false, 0});
    ASSERT_TRUE(kept && reused);
    DecoderHarness harness(3);
    EXPECT_EQ(harness.Decode(*reused), 0) << "tableMode 42 before any tableMode 21";
    EXPECT_EQ(harness.tablesValid, 0);
    ASSERT_EQ(harness.Decode(*kept), 1);
    EXPECT_EQ(harness.tablesValid, 1);
    ASSERT_EQ(harness.Decode(*reused), 1);
    EXPECT_EQ(harness.Shown(), picture);

    // Past the V symbol section a tableMode 21 picture's trees stay in force.
    auto badVCount = *kept;
    // The runs start 6 bytes after the marker, so this changes the last byte of the count before
    // them. The picture fails, but only after its trees are complete.
    ++badVCount.payload[test::Find(badVCount.payload, "VW") + 5];
    EXPECT_EQ(harness.Decode(badVCount), 0);
    EXPECT_EQ(harness.tablesValid, 1);
    auto badUCount = *kept;
    // The same damage in the U plane comes before the V symbols have been read, so the trees are
    // lost.
    ++badUCount.payload[test::Find(badUCount.payload, "UW") + 5];
    EXPECT_EQ(harness.Decode(badUCount), 0);
    EXPECT_EQ(harness.tablesValid, 0);
    // Set again by hand, as the previous failure cleared it. A bad tag must clear it too in mode
    // 21, although no tree has been read by then.
    harness.tablesValid = 1;
    auto badTag = *kept;
    badTag.payload[0] = 'x';
    EXPECT_EQ(harness.Decode(badTag), 0);
    EXPECT_EQ(harness.tablesValid, 0);
}

// Tries every length shorter than the payload. Each attempt brings its own trees in mode 21, so an
// earlier failure has no effect on the next one.
TEST(KeyFrame, TruncatedPayloadsFailUntilOnlyVRunsAreMissing) {
    VideoEncoder encoder;
    const YuvPicture picture = SyntheticPicture(160, 120, 6);
    const auto encoded = encoder.EncodeKeyFrame(picture, {false, kPlain21, false, 0});
    // Skips the two marker letters and the four bytes after them to reach the first V run.
    const size_t vRuns = test::Find(encoded->payload, "VW") + 6;
    DecoderHarness harness(2);
    for (size_t length = 0; length < encoded->payload.size(); ++length) {
        const std::vector<uint8_t> cut(encoded->payload.begin(), encoded->payload.begin() + length);
        const int decoded = harness.Decode(cut, encoded->videoAttributes);
        if (length < vRuns) {
            ASSERT_EQ(decoded, 0) << length;
        } else {
            // The V plane rule: the picture stands with Y and U whole.
            ASSERT_EQ(decoded, 1) << length;
            ASSERT_EQ(harness.output.y, harness.reference.y);
            ASSERT_TRUE(std::equal(picture.u.begin(), picture.u.end(), harness.output.u.begin()));
        }
    }
}

// Overwrites the first three run bytes of one plane at a time. In Y or U this fails the picture;
// in V the decoder still returns 1.
TEST(KeyFrame, ABrokenRunEndsOnlyTheVPlane) {
    const YuvPicture picture = SyntheticPicture(80, 60, 3);
    VideoEncoder encoder;
    const auto encoded = encoder.EncodeKeyFrame(picture, {});
    for (const char* marker : {"YW", "UW", "VW"}) {
        SCOPED_TRACE(marker);
        auto broken = *encoded;
        const size_t runs = test::Find(broken.payload, marker) + 6;
        std::fill(broken.payload.begin() + runs, broken.payload.begin() + runs + 3, 0xFF);
        DecoderHarness harness(3);
        const bool inV = marker[0] == 'V';
        EXPECT_EQ(harness.Decode(broken), inV ? 1 : 0);
        if (inV) {
            EXPECT_EQ(harness.Shown().y, picture.y);
            EXPECT_EQ(harness.Shown().u, picture.u);
            // The contents of V are not compared with the source, only between output and
            // reference, which must agree even after a broken run.
            EXPECT_EQ(harness.output.v, harness.reference.v);
        }
    }
}

// Plane sizes of a W x H picture and the walks the decoder writes them in.
struct Walks {
    ScanOrder luma, chroma;
    // Chroma has half the width and height, so an 80x60 picture gets a 40x30 chroma walk.
    Walks(uint32_t w, uint32_t h) {
        luma.Build(w, h);
        chroma.Build(w / 2, h / 2);
    }
};

// Run values are coded as differences from the value before. A plane whose runs end early keeps
// its old samples from there on, in walk order and not row by row.
TEST(KeyFrame, RunValuesAccumulateAndPartialPlanesKeepTheRest) {
    const uint32_t w = 80, h = 60, s = w * h;
    DecoderHarness harness(3);
    const std::array<PlaneRuns, 3> flat = {test::Runs({s}, {50}), test::Runs({s / 4}, {60}),
                                           test::Runs({s / 4}, {70})};
    // Fills the planes with known values, so that samples left alone by the next picture can be
    // recognised as 50.
    ASSERT_EQ(harness.Decode(test::ComposeKeyFrame(w, h, flat), 0), 1);

    const PlaneRuns partialY = test::Runs({1, 1, 98}, {10, 4, 11});
    // The differences wrap modulo 256: 10, then 4 - 10 = -6 stored as 250, then 11 - 4 = 7.
    EXPECT_EQ(partialY.Symbols(), (std::vector<uint8_t>{10, 250, 7}));
    ASSERT_EQ(harness.Decode(test::ComposeKeyFrame(w, h, {partialY, flat[1], flat[2]}), 0), 1);
    Walks walks(w, h);
    const auto order = walks.luma.Entries();
    EXPECT_EQ(harness.output.y[order[0]], 10);
    EXPECT_EQ(harness.output.y[order[1]], 4);
    // The runs cover 1 + 1 + 98 = 100 samples, so entry 99 is the last one written and entry 100
    // still has the old value.
    EXPECT_EQ(harness.output.y[order[99]], 11);
    EXPECT_EQ(harness.output.y[order[100]], 50);
    EXPECT_EQ(harness.output.y[order[s - 1]], 50);
    EXPECT_EQ(harness.output.y, harness.reference.y);

    // 4799 + 2 = 4801 samples is one more than the plane holds, and the picture is refused.
    const PlaneRuns tooLong = test::Runs({s - 1, 2}, {1, 2});
    EXPECT_EQ(harness.Decode(test::ComposeKeyFrame(w, h, {tooLong, flat[1], flat[2]}), 0), 0);
}

// A relative value v changes a sample by 2 * (v - 128), clamped to 0 to 255. For example, 100 with
// 129 gives 102, and 10 with 100 gives 10 - 56 = -46, shown as 0.
TEST(KeyFrame, RelativeValuesChangeTheReferenceByEvenClampedSteps) {
    struct Case {
        uint8_t reference, value, shown;
    };
    const Case cases[] = {
        {200, 200, 255}, {10, 100, 0}, {77, 128, 77}, {100, 129, 102}, {0, 255, 254}};
    const uint32_t w = 80, h = 60, s = w * h;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.reference} << " + " << int{c.value});
        DecoderHarness harness(3);
        const PlaneRuns chroma = test::Runs({s / 4}, {c.reference});
        ASSERT_EQ(
            harness.Decode(
                test::ComposeKeyFrame(w, h, {test::Runs({s}, {c.reference}), chroma, chroma}), 0),
            1);
        const PlaneRuns change = test::Runs({s / 4}, {c.value});
        ASSERT_EQ(harness.Decode(
                      test::ComposeKeyFrame(w, h, {test::Runs({s}, {c.value}), change, change}),
                      kVideoRelative),
                  1);
        EXPECT_EQ(harness.output.y[0], c.shown);
        EXPECT_EQ(harness.output.v[s / 4 - 1], c.shown);
        // Only the output changes; the reference keeps the value set by the first picture.
        EXPECT_EQ(harness.reference.y[0], c.reference);
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// One decoder receives pictures that shrink, grow and follow a Reset, so nothing sized for the
// previous picture may leak into the next. Each size has its own encoder, because an encoder's
// reference belongs to its own pictures.
TEST(KeyFrame, PicturesOfEverySizeFollowEachOtherInOneDecoder) {
    test::DecoderHarness harness(0);
    VideoEncoder full, half, quarter;
    const struct {
        VideoEncoder* encoder;
        uint32_t w, h;
        bool reset;
    } steps[] = {{&full, 640, 480, false},   {&half, 320, 240, false}, {&full, 640, 480, false},
                 {&quarter, 160, 120, true}, {&half, 320, 240, true},  {&full, 640, 480, false}};
    uint32_t frame = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.w << "x" << step.h);
        // Reset comes right before a key frame that brings its own trees, so decoding needs
        // nothing from before it.
        if (step.reset) {
            harness.decoder.Reset();
        }
        const YuvPicture picture = SyntheticPicture(step.w, step.h, frame++);
        const auto key = step.encoder->EncodeKeyFrame(picture, {.tableMode = kTableModeKeep});
        ASSERT_EQ(harness.Decode(*key), 1);
        EXPECT_EQ(harness.Shown(), picture);
        // Shows that the key frame left a usable reference at the new size, which the key frame's
        // own output would not prove.
        const auto difference =
            step.encoder->EncodeDifferenceFrame(SyntheticPicture(step.w, step.h, frame++), {});
        ASSERT_EQ(harness.Decode(*difference), 1);
        EXPECT_EQ(harness.Shown(), difference->shown);
    }
}

}  // namespace
}  // namespace qv
