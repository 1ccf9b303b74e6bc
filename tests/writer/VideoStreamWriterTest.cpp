// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/VideoStreamWriter.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/VideoPayloads.h"
#include "video/VideoTestSupport.h"
#include "writer/SyntheticSource.h"

namespace qv {
namespace {

// Writes synthetic pictures through VideoStreamWriter into a recording, reads the payloads back
// and decodes them, expecting each decoded picture to equal the one Add returned for it. Cases()
// supplies the options and the attribute byte expected for each payload, and the single test walks
// them. One decoder harness takes the payloads of a case in recording order, because difference
// pictures build on what was decoded before.
constexpr uint8_t kDifference = kVideoInter | kVideoRelative | kTableModeKept;
constexpr uint8_t kRelative42 = kVideoRelative | kTableModeKept;
constexpr uint8_t kRelative0 = kVideoRelative | kTableModeOwn;

struct StreamCase {
    const char* name;
    int32_t resolutionCode;
    VideoStreamOptions options;
    uint32_t pictures;
    // Indexed by payload number, so it needs one entry for each picture.
    std::vector<uint8_t> attributes;  // expected videoAttributes, setup packets first
};

// With keyInterval 4 and relativeFrames 1 a group is key, relative, difference, difference, so six
// pictures reach the second key at index 4 and its relative picture at index 5.
std::vector<StreamCase> Cases() {
    VideoStreamOptions groups;
    groups.keyInterval = 4;
    groups.relativeFrames = 1;
    VideoStreamOptions protectedSetup = groups;
    protectedSetup.setupArea = true;
    protectedSetup.fine = true;
    protectedSetup.code = DeriveCodeValues("20260101");
    VideoStreamOptions ownTables;
    ownTables.keyInterval = 3;
    ownTables.relativeFrames = 1;
    ownTables.tableMode = kTableModeOwn;
    // keyInterval still counts without difference frames: 21 comes back at index 3, while the
    // pictures between carry 42.
    VideoStreamOptions keysOnly;
    keysOnly.keyInterval = 3;
    keysOnly.differenceFrames = false;
    return {
        {"groups of four at 640x480",
         0,
         groups,
         6,
         {21, kRelative42, kDifference, kDifference, 21, kRelative42}},
        {"setup area and a security code at 320x240",
         1,
         protectedSetup,
         6,
         {21, kRelative42, kDifference, kDifference, 21, kRelative42}},
        {"tableMode 0 groups at 160x120", 2, ownTables, 5, {0, kRelative0, 0, 0, kRelative0}},
        {"key frames only at 80x60", 3, keysOnly, 4, {21, 42, 42, 21}},
    };
}

TEST(VideoStreamWriter, RecordingsDecodePictureForPictureToWhatTheEncoderMeant) {
    test::TempDir dir;
    for (const StreamCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const uint32_t w = 640u >> c.resolutionCode, h = 480u >> c.resolutionCode;
        MsdWriter writer(WriterOptions::VideoRecording(c.resolutionCode));
        VideoStreamWriter stream(writer, c.options);
        std::vector<YuvPicture> shown;
        for (uint32_t i = 0; i < c.pictures; ++i) {
            // Keeps what Add returned, not the source picture, so that loss in coding cannot fail
            // the comparison.
            auto picture = stream.Add(SyntheticPicture(w, h, i));
            ASSERT_TRUE(picture);
            shown.push_back(std::move(*picture));
        }
        const std::string path = dir.File("stream.msd");
        ASSERT_TRUE(writer.Finish(path));
        EXPECT_EQ(writer.Header().setupCount, c.options.setupArea ? 1u : 0u);

        const auto payloads = test::ReadVideoPayloads(path);
        // The loop below indexes attributes and shown by payload number, so a wrong count has to
        // stop the test here.
        ASSERT_EQ(payloads.size(), c.pictures);
        test::DecoderHarness harness(c.resolutionCode);
        harness.code = c.options.code;
        for (size_t i = 0; i < payloads.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(payloads[i].setup, c.options.setupArea && i == 0);
            EXPECT_EQ(payloads[i].videoAttributes, c.attributes[i]);
            ASSERT_EQ(harness.Decode(payloads[i].payload, payloads[i].videoAttributes), 1);
            ASSERT_EQ(harness.Shown(), shown[i]);
        }
        // A harness that was not given the code must refuse the first payload.
        if (c.options.code.codeKeyY != 0) {
            test::DecoderHarness wrongCode(c.resolutionCode);
            EXPECT_EQ(wrongCode.Decode(payloads[0].payload, payloads[0].videoAttributes), 0);
        }
    }
}

}  // namespace
}  // namespace qv
