// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"
#include "util/PathParts.h"
#include "writer/AudioStreamWriter.h"

namespace qv {
namespace {

using test::Indexing;
using test::OpenDescriptorsOn;
using test::PlayerSession;
using test::RecordingScript;
using test::WithoutIndex;

RecordingScript SmallScript() {
    RecordingScript script(3);
    script.Key(21).AudioOnly().Relative(42).Difference().Difference().AudioOnly();
    return script;
}

// Uses EXPECT_TRUE because the fatal assertions need a function that returns void. The path is
// returned even when writing failed.
std::string WriteAudioRecording(const test::TempDir& dir, const std::string& name) {
    MsdWriter writer(WriterOptions::AudioRecording('2'));
    AddAudioStream(writer, SynthesizeTone(11025, 1500, 440.0, 0.5), {});
    const std::string path = dir.File(name);
    EXPECT_TRUE(writer.Finish(path));
    return path;
}

TEST(PlayerLifecycle, NothingPlaysBeforeARecordingIsOpen) {
    PlayerSession session;
    EXPECT_EQ(session.player.Play(0), 0);
    EXPECT_EQ(session.player.StepForward(1), 0);
    EXPECT_EQ(session.player.SeekToTime(0), 0);
    EXPECT_EQ(session.player.State(), 0);
}

TEST(PlayerLifecycle, RefusedStartsAndStepsChangeNothing) {
    test::TempDir dir;
    const RecordingScript script = SmallScript();
    // Both passes write the same file name, which is why the companions are removed at the end of
    // the body.
    for (const Indexing indexing : {Indexing::kScanned, Indexing::kRevision2}) {
        const std::string path = dir.File("small.msd");
        ASSERT_TRUE(script.Write(path, indexing));
        PlayerSession session;
        ASSERT_TRUE(session.player.Open(path));
        const uint32_t last = script.PacketTimes().back();
        // Beyond the last packet (scanned) or beyond durationMs (companions).
        EXPECT_EQ(session.player.Play(last + 1), 0);
        EXPECT_EQ(session.player.State(), 0);
        EXPECT_EQ(OpenDescriptorsOn(path), 0);
        EXPECT_EQ(session.player.SeekToTime(last + 1), 0);
        // Neither the refused start nor the refused seek may have put a picture on the screen.
        EXPECT_EQ(session.PublishedCount(), 0u);

        // Packet 0 is the first picture, so a step back from it has nowhere to go.
        ASSERT_EQ(session.player.SeekToTime(0), 1);
        EXPECT_EQ(session.player.StepBack(1), 0);
        // The last packet has no picture: the seek fails, a seek to the last picture works.
        EXPECT_EQ(session.player.SeekToTime(last), 0);
        // Packet 4 is the last picture; the only packet after it is audio, so the step forward is
        // refused.
        ASSERT_EQ(session.player.SeekToTime(script.PacketTimes()[4]), 1);
        EXPECT_EQ(session.player.StepForward(1), 0);
        // Just the two successful seeks count. The seek to the last packet and both refused steps
        // add nothing.
        EXPECT_EQ(session.PublishedCount(), 2u);
        EXPECT_EQ(OpenDescriptorsOn(path), 0);
        // Removing a file that does not exist is no error, so the same cleanup serves the scanned
        // pass.
        std::filesystem::remove(CompanionPath(path, kHdpExtension));
        std::filesystem::remove(CompanionPath(path, kKtpExtension));
    }
}

TEST(PlayerLifecycle, SeekToZeroShowsTheFirstPictureAfterPacketsWithout) {
    test::TempDir dir;
    RecordingScript script(3);
    // The first picture is in packet 2, behind an audio packet and an empty one.
    script.AudioOnly().Empty().Key(21).Difference();
    for (const Indexing indexing : {Indexing::kScanned, Indexing::kRevision1}) {
        const std::string path = dir.File(indexing == Indexing::kScanned ? "s.msd" : "c.msd");
        ASSERT_TRUE(script.Write(path, indexing));
        PlayerSession session;
        ASSERT_TRUE(session.player.Open(path));
        ASSERT_EQ(session.player.SeekToTime(0), 1);
        EXPECT_EQ(session.LastShown(), WithoutIndex(script.ExpectedLines().front()));
        // The position is the time of the picture found, not the 0 that was asked for.
        EXPECT_EQ(session.player.PositionMs(), script.PacketTimes()[2]);
    }
}

TEST(PlayerLifecycle, StopWhileIdleShowsTheFirstPictureAndTimeZero) {
    test::TempDir dir;
    const RecordingScript script = SmallScript();
    const std::string path = dir.File("small.msd");
    ASSERT_TRUE(script.Write(path, Indexing::kScanned));
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    ASSERT_EQ(session.player.SeekToTime(script.PacketTimes()[4]), 1);
    session.host.TakeMessages();
    EXPECT_EQ(session.player.Stop(), 1);
    EXPECT_EQ(session.LastShown(), WithoutIndex(script.ExpectedLines().front()));
    const std::vector<HostMessage> messages = session.host.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].event, EngineEvent::kFrameTime);
    EXPECT_EQ(messages[0].timeMs, 0u);
}

TEST(PlayerLifecycle, OpenOnlyScansWhenBothCompanionsArePresent) {
    test::TempDir dir;
    const RecordingScript script = SmallScript();
    const std::string path = dir.File("small.msd");
    ASSERT_TRUE(script.Write(path, Indexing::kRevision1));
    // Leaves the hdp behind. A single companion does not count, so the mode is scanned and
    // HasCompanions answers 0.
    std::filesystem::remove(CompanionPath(path, kKtpExtension));
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    EXPECT_EQ(session.player.IndexModeValue(), Player::kScanned);
    EXPECT_EQ(session.player.HasCompanions(), 0);
}

TEST(PlayerLifecycle, AFileThatIsNotARecordingFailsAndKeepsTheKind) {
    test::TempDir dir;
    const std::string audio = WriteAudioRecording(dir, "tone.msd");
    const std::string bogus = dir.File("bogus.msd");
    std::ofstream(bogus) << std::string(200, 'x');
    PlayerSession session;
    // An audio recording is opened first, so that IsVideo has a known answer of 0 to keep.
    ASSERT_TRUE(session.player.Open(audio));
    ASSERT_EQ(session.player.IsVideo(), 0);
    EXPECT_EQ(session.player.Open(bogus), 0);
    EXPECT_EQ(session.player.IsVideo(), 0);
    // The failed open kept the kind but not the recording: Play is refused although the audio file
    // had opened before.
    EXPECT_EQ(session.player.Play(0), 0);
    EXPECT_EQ(session.player.Open(dir.File("missing.msd")), 0);
}

TEST(PlayerLifecycle, AudioRecordingPlaysAndRefusesPictureCommands) {
    test::TempDir dir;
    const std::string audio = WriteAudioRecording(dir, "tone.msd");
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(audio));
    EXPECT_EQ(session.player.FastForward(0, 0.0), 0);
    EXPECT_EQ(session.player.Rate(), 1.0);
    EXPECT_EQ(session.player.SeekToTime(0), 0);
    const std::vector<HostMessage> messages = session.host.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].event, EngineEvent::kNoPicture);

    session.player.SetRate(1.0);
    ASSERT_EQ(session.player.Play(0), 1);
    EXPECT_EQ(session.host.WaitForRunEnd(test::kRunTimeoutMs), EngineEvent::kRunFinished);
    session.player.EndRun();
    EXPECT_EQ(OpenDescriptorsOn(audio), 0);
    EXPECT_EQ(session.PublishedCount(), 0u);

    // Back to a video recording: the picture resources come back.
    const RecordingScript script = SmallScript();
    const std::string video = dir.File("small.msd");
    ASSERT_TRUE(script.Write(video, Indexing::kScanned));
    ASSERT_TRUE(session.player.Open(video));
    EXPECT_EQ(session.RunToEnd(0), EngineEvent::kRunFinished);
    EXPECT_EQ(session.TakeLines(), script.ExpectedLines());
}

TEST(PlayerLifecycle, StepsAfterARunThatEndedOnAPacketWithoutPicture) {
    // The last packet has no picture; the one on the screen is packet 4.
    test::TempDir dir;
    const RecordingScript script = SmallScript();
    const std::vector<std::string>& expected = script.ExpectedLines();
    for (const Indexing indexing : {Indexing::kScanned, Indexing::kRevision2}) {
        const std::string path = dir.File(indexing == Indexing::kScanned ? "s.msd" : "c.msd");
        ASSERT_TRUE(script.Write(path, indexing));
        PlayerSession session;
        ASSERT_TRUE(session.player.Open(path));
        ASSERT_EQ(session.RunToEnd(0), EngineEvent::kRunFinished);
        if (indexing == Indexing::kScanned) {
            // The steps follow the sections of the packet the run presented last, which a
            // seek does not change.
            EXPECT_EQ(session.player.StepBack(1), 0);
            ASSERT_EQ(session.player.SeekToTime(script.PacketTimes()[3]), 1);
            EXPECT_EQ(session.player.StepForward(1), 0);
            EXPECT_EQ(session.player.StepBack(1), 0);
        } else {
            ASSERT_EQ(session.player.StepBack(1), 1);
            EXPECT_EQ(session.LastShown(), WithoutIndex(expected[2]));
            ASSERT_EQ(session.player.StepForward(1), 1);
            EXPECT_EQ(session.LastShown(), WithoutIndex(expected[3]));
            EXPECT_EQ(session.player.StepForward(1), 0);
        }
    }
}

}  // namespace
}  // namespace qv
