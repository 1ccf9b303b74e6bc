// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/RecordingAudioDecoder.h"
#include "container/PacketHeader.h"
#include "platform/WaveOutVirtual.h"
#include "support/TempDir.h"
#include "writer/AudioStreamWriter.h"
#include "writer/DeltaAudioEncoder.h"
#include "writer/GsmAudioEncoder.h"

namespace qv {
namespace {

using testing::ExpectedSegment;
using testing::ExpectedSegments;
using testing::TestAudioOwner;
using testing::WaitUntil;

// Plays whole recordings through AudioPlayer into WAV files and compares them with an offline
// decode of the same recording. Each test writes a recording, gets the expected segments from
// ExpectedSegments, sets the code value if there is one, then calls Play and ExpectPlayed in that
// order. The device opens a new numbered file for each format, so a segment matches one file. The
// owner collects the frame times, which must match as well.
struct WavPlayerFixture : ::testing::Test {
    // The order of these members matters: `wavPath` is built from `dir`, and the player, declared
    // last, is destroyed while its owner and the directory still exist.
    test::TempDir dir;
    std::string wavPath = dir.File("played.wav");
    TestAudioOwner owner;
    std::unique_ptr<AudioPlayer> player;

    void SetUp() override {
        player = std::make_unique<AudioPlayer>(
            owner, platform::CreateWaveOutSystem(("wav:" + wavPath).c_str()));
        ASSERT_TRUE(player->Start());
    }

    // Plays the recording at path to its end; every format's sound is played out before
    // a payload of another format reopens the device.
    void Play(const std::string& path) {
        ASSERT_TRUE(player->Open());
        // 0xFF stands for no section yet. It cannot equal a real `format`, which is masked down to
        // two flags.
        uint8_t previous = 0xFF;
        ASSERT_TRUE(owner.FeedRecording(path, true, [&](uint8_t attributes) {
            // Only these two flags change the device format. Delta and half-rate coding are undone
            // before the sound reaches the device.
            const uint8_t format = attributes & (kAudioGsm | kAudioRate22050);
            // A device still short of its preroll returns no buffers, so waiting for 15 free ones
            // without this check would run into the 30 second limit.
            if (previous != 0xFF && format != previous && player->IsStarted()) {
                ASSERT_TRUE(WaitUntil([&] { return player->FreeCount() == 15; }));
            }
            previous = format;
        }));
        // All buffers being free again means the last sound was written. Closing earlier could cut
        // the end off the file.
        ASSERT_TRUE(WaitUntil([&] { return player->FreeCount() == 15; }));
        player->Close();
    }

    void ExpectPlayed(const std::vector<ExpectedSegment>& expected) {
        std::vector<int64_t> times;
        for (size_t i = 0; i < expected.size(); ++i) {
            testing::WavContent played;
            // File numbers start at 1, so segment 0 is in file 1.
            const std::string segmentPath =
                platform::WavRecordingPathFor(wavPath, static_cast<int32_t>(i + 1));
            ASSERT_TRUE(testing::ReadWav(segmentPath, played)) << segmentPath;
            EXPECT_EQ(played.format.samplesPerSec, expected[i].rate) << i;
            EXPECT_EQ(played.format.bitsPerSample, expected[i].bits) << i;
            // EXPECT_TRUE on the comparison keeps a failure from printing every byte; the sizes
            // are reported instead.
            EXPECT_TRUE(played.data == expected[i].pcm)
                << "segment " << i << ": " << played.data.size() << " bytes played, "
                << expected[i].pcm.size() << " expected";
            times.insert(times.end(), expected[i].times.begin(), expected[i].times.end());
        }
        // One file more would mean that the device was reopened without a change of format.
        EXPECT_FALSE(std::filesystem::exists(
            platform::WavRecordingPathFor(wavPath, static_cast<int32_t>(expected.size() + 1))));
        EXPECT_EQ(owner.FrameTimes(), times);
    }
};

struct CodingCase {
    const char* name;
    AudioStreamOptions options;
};

class EveryCoding : public WavPlayerFixture, public ::testing::WithParamInterface<CodingCase> {};

TEST_P(EveryCoding, PlaysExactlyWhatTheRecordingHolds) {
    AudioStreamOptions options = GetParam().options;
    // Overrides the 500 ms in the table. One second of sound then gives at least four packets,
    // which the check on the times below relies on.
    options.packetMs = 250;
    const uint32_t rate = options.highRate ? 22050 : 11025;
    const std::vector<int16_t> tone = SynthesizeTone(rate, 1000, 440.0, 0.5);
    MsdWriter writer(WriterOptions::AudioRecording());
    AddAudioStream(writer, tone, options);
    const std::string path = dir.File("recording.msd");
    ASSERT_TRUE(writer.Finish(path));

    const std::vector<ExpectedSegment> expected = ExpectedSegments(path, options.codeValue);
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_GE(expected[0].times.size(), 4u);
    // GSM is lossy, and half rate rebuilds every other sample by averaging, so for those only the
    // offline decode serves as reference.
    if (options.coding != AudioCoding::kGsm && !options.halfRate) {
        // The 8-bit codings are lossless (delta blocks pad each packet to whole blocks).
        const std::vector<uint8_t> source = ToUnsigned8(tone);
        // 2756 is 250 ms at 11,025 Hz (2756.25) rounded down. At 22,050 Hz a packet holds about
        // twice as many samples, so the compared stretch still lies inside the first one.
        EXPECT_EQ(std::vector<uint8_t>(expected[0].pcm.begin(),
                                       expected[0].pcm.begin() +
                                           static_cast<std::ptrdiff_t>(DeltaCodedLength(2756))),
                  std::vector<uint8_t>(
                      source.begin(),
                      source.begin() + static_cast<std::ptrdiff_t>(DeltaCodedLength(2756))))
            << "the first packet";
    }
    // Has to be set before Play and must equal the code given to ExpectedSegments, or the GSM
    // frames decode to different sound.
    player->SetCodeValue(options.codeValue);
    Play(path);
    ExpectPlayed(expected);
}

// The options are, in order, the coding, high rate, half rate, code value and packet length. The
// names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Codings, EveryCoding,
    ::testing::Values(CodingCase{"Plain11025", {AudioCoding::kPlain, false, false, 0, 500}},
                      CodingCase{"Delta22050", {AudioCoding::kDelta, true, false, 0, 500}},
                      CodingCase{"PlainHalfRate", {AudioCoding::kPlain, true, true, 0, 500}},
                      CodingCase{"DeltaHalfRate", {AudioCoding::kDelta, false, true, 0, 500}},
                      CodingCase{"Gsm11025", {AudioCoding::kGsm, false, false, 0, 500}},
                      CodingCase{"Gsm22050Protected",
                                 {AudioCoding::kGsm, true, false, 12345678, 500}}),
    [](const ::testing::TestParamInfo<CodingCase>& info) { return info.param.name; });

TEST_F(WavPlayerFixture, AFormatChangeReopensTheDeviceInTheNewFormat) {
    MsdWriter writer(WriterOptions::AudioRecording());
    // The three streams need 11,025 Hz 8-bit, 11,025 Hz 16-bit and 22,050 Hz 8-bit. Each change
    // reopens the device, which gives three segments and three files. The tones differ in pitch,
    // so a swapped segment would not compare equal.
    const AudioStreamOptions plain{AudioCoding::kPlain, false, false, 0, 250};
    const AudioStreamOptions gsm{AudioCoding::kGsm, false, false, 0, 250};
    const AudioStreamOptions delta{AudioCoding::kDelta, true, true, 0, 250};
    AddAudioStream(writer, SynthesizeTone(11025, 500, 300.0, 0.4), plain);
    AddAudioStream(writer, SynthesizeTone(11025, 500, 500.0, 0.4), gsm);
    AddAudioStream(writer, SynthesizeTone(22050, 500, 700.0, 0.4), delta);
    const std::string path = dir.File("formats.msd");
    ASSERT_TRUE(writer.Finish(path));

    const std::vector<ExpectedSegment> expected = ExpectedSegments(path, 0);
    ASSERT_EQ(expected.size(), 3u);
    Play(path);
    ExpectPlayed(expected);
}

TEST_F(WavPlayerFixture, AProtectedRecordingSoundsRightOnlyUnderItsCode) {
    const std::vector<int16_t> tone = SynthesizeTone(11025, 500, 440.0, 0.5);
    MsdWriter writer(WriterOptions::AudioRecording());
    AddAudioStream(writer, tone, {AudioCoding::kGsm, false, false, 24681357, 250});
    const std::string path = dir.File("protected.msd");
    ASSERT_TRUE(writer.Finish(path));
    // The same tone without a code gives the reference. Decoding the protected recording under its
    // code must give identical PCM, and under code 0 different PCM.
    MsdWriter open(WriterOptions::AudioRecording());
    AddAudioStream(open, tone, {AudioCoding::kGsm, false, false, 0, 250});
    const std::string openPath = dir.File("unprotected.msd");
    ASSERT_TRUE(open.Finish(openPath));

    const std::vector<ExpectedSegment> right = ExpectedSegments(openPath, 0);
    EXPECT_EQ(ExpectedSegments(path, 24681357)[0].pcm, right[0].pcm);
    EXPECT_NE(ExpectedSegments(path, 0)[0].pcm, right[0].pcm);
    player->SetCodeValue(24681357);
    Play(path);
    // Compares against the unprotected recording, so the frame times of the two must agree as well
    // as the sound.
    ExpectPlayed(right);
}

}  // namespace
}  // namespace qv
