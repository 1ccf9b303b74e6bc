// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "platform/EngineEvents.h"
#include "platform/WaveOutVirtual.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "writer/AudioStreamWriter.h"

namespace qv {
namespace {

// Limits the wait for one message or one run end, not the length of a test.
constexpr uint32_t kTimeoutMs = 60000;

// The Player's own playback thread feeding its AudioPlayer, with the sound recorded by
// the wav: backend.
TEST(PlayerAudio, ARunPlaysEveryFormatAndAnnouncesEachPayloadsTime) {
    test::TempDir dir;
    const std::string wav = dir.File("played.wav");
    const test::ScopedEnvironment audioBackend("QUENVISTA_AUDIO", "wav:" + wav);
    MsdWriter writer(WriterOptions::AudioRecording());
    AddAudioStream(writer, SynthesizeTone(11025, 600, 300.0, 0.4),
                   {AudioCoding::kPlain, false, false, 0, 200});
    AddAudioStream(writer, SynthesizeTone(11025, 600, 500.0, 0.4),
                   {AudioCoding::kGsm, false, false, 0, 200});
    AddAudioStream(writer, SynthesizeTone(22050, 600, 700.0, 0.4),
                   {AudioCoding::kDelta, true, true, 0, 200});
    const std::string path = dir.File("formats.msd");
    ASSERT_TRUE(writer.Finish(path));

    const std::vector<testing::ExpectedSegment> expected = testing::ExpectedSegments(path, 0);
    ASSERT_EQ(expected.size(), 3u);

    HeadlessHost host;
    Player player(&host);
    ASSERT_TRUE(player.Init());
    ASSERT_TRUE(player.Open(path));
    host.TakeMessages();
    ASSERT_EQ(player.Play(0), 1);
    std::vector<int64_t> announced;
    std::optional<EngineEvent> end;
    while (!end) {
        const std::optional<HostMessage> message = host.WaitForMessage(kTimeoutMs);
        ASSERT_TRUE(message.has_value());
        if (message->event == EngineEvent::kFrameTime) {
            announced.push_back(message->timeMs);
        } else if (message->event == EngineEvent::kRunFinished ||
                   message->event == EngineEvent::kRunStopped) {
            end = message->event;
        }
    }
    EXPECT_EQ(end, EngineEvent::kRunFinished);
    player.EndRun();
    std::vector<int64_t> times;
    for (const testing::ExpectedSegment& segment : expected) {
        times.insert(times.end(), segment.times.begin(), segment.times.end());
    }
    EXPECT_EQ(announced, times);

    for (size_t i = 0; i < expected.size(); ++i) {
        testing::WavContent played;
        const std::string segment = platform::WavRecordingPathFor(wav, static_cast<int32_t>(i + 1));
        ASSERT_TRUE(testing::ReadWav(segment, played)) << segment;
        EXPECT_EQ(played.format.samplesPerSec, expected[i].rate);
        EXPECT_EQ(played.format.bitsPerSample, expected[i].bits);
        // A format change reopens the device, which drops what it had not played yet.
        ASSERT_LE(played.data.size(), expected[i].pcm.size());
        EXPECT_TRUE(std::equal(played.data.begin(), played.data.end(), expected[i].pcm.begin()))
            << "segment " << i;
        EXPECT_GT(played.data.size(), 0u);
    }
    testing::WavContent last;
    ASSERT_TRUE(testing::ReadWav(platform::WavRecordingPathFor(wav, 3), last));
    EXPECT_EQ(last.data, expected[2].pcm);
}

// A recording shorter than the pre-roll, and the end of every recording, is heard in full
// before the run reports its end and the dialog closes the device.
TEST(PlayerAudio, TheLastSoundPlaysOutBeforeTheRunFinishes) {
    test::TempDir dir;
    const std::string wav = dir.File("played.wav");
    const test::ScopedEnvironment audioBackend("QUENVISTA_AUDIO", "wav:" + wav);
    for (const uint32_t ms : {100u, 1200u}) {
        MsdWriter writer(WriterOptions::AudioRecording());
        AddAudioStream(writer, SynthesizeTone(11025, ms, 440.0, 0.4),
                       {AudioCoding::kPlain, false, false, 0, 200});
        const std::string path = dir.File("tone.msd");
        ASSERT_TRUE(writer.Finish(path));
        const std::vector<testing::ExpectedSegment> expected = testing::ExpectedSegments(path, 0);
        ASSERT_EQ(expected.size(), 1u);

        HeadlessHost host;
        Player player(&host);
        ASSERT_TRUE(player.Init());
        ASSERT_TRUE(player.Open(path));
        ASSERT_EQ(player.Play(0), 1);
        EXPECT_EQ(host.WaitForRunEnd(kTimeoutMs), EngineEvent::kRunFinished);
        player.EndRun();
        testing::WavContent played;
        ASSERT_TRUE(testing::ReadWav(platform::WavRecordingPathFor(wav, 1), played));
        EXPECT_EQ(played.data, expected[0].pcm) << ms << " ms";
    }
}

TEST(PlayerAudio, WithoutADevicePlayFailsAtOnce) {
    const test::ScopedEnvironment audioBackend("QUENVISTA_AUDIO", "none");
    test::TempDir dir;
    MsdWriter writer(WriterOptions::AudioRecording());
    AddAudioStream(writer, SynthesizeTone(11025, 300, 300.0, 0.4), {});
    const std::string path = dir.File("tone.msd");
    ASSERT_TRUE(writer.Finish(path));
    HeadlessHost host;
    Player player(&host);
    ASSERT_TRUE(player.Init());
    ASSERT_TRUE(player.Open(path));
    EXPECT_EQ(player.Play(0), 0);
    EXPECT_EQ(player.State(), 0);
}

}  // namespace
}  // namespace qv
