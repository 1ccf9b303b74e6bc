// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <chrono>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "jobs/CompareSound.h"
#include "support/CompareCameras.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/compare/CompareSoundBar.h"
#include "ui/compare/CompareWindow.h"
#include "video/SecurityCode.h"
#include "writer/AudioStreamWriter.h"

namespace qv {
namespace {

using test::PumpUntil;
using test::TempFolder;
using test::WriteCamera;

// Samples at 11,025 Hz per packet of "100 ms": the packets start at recorded times
// floor(k * 99.95), never on a second after the first.
constexpr size_t kPacketSamples = 1102;
constexpr int64_t kSoundBaseMs = 1772359205000;  // 2026-03-01 10:00:05

// A sound recording of 20 packets (unless told otherwise) of a pattern that never repeats
// (and holds no byte the plain coding escapes), captured from 2026-03-01 10:00:SS; in
// packets of 100 ms unless the stream says otherwise.
AudioStreamOptions HundredMs() {
    AudioStreamOptions stream;
    stream.packetMs = 100;
    return stream;
}
std::string WriteSound(const TempFolder& folder, const std::string& name, uint8_t second,
                       const AudioStreamOptions& stream = HundredMs(), size_t packets = 20) {
    WriterOptions options = WriterOptions::AudioRecording();
    options.start = {2026, 3, 1, 10, 0, second};
    MsdWriter writer(options);
    std::vector<int16_t> samples(kPacketSamples * packets);
    uint32_t state = 12345;
    for (int16_t& sample : samples) {
        state = state * 1103515245u + 12345u;
        sample = static_cast<int16_t>((static_cast<int>((state >> 16) % 100) + 1) * 256);
    }
    AddAudioStream(writer, samples, stream);
    const std::string path = folder.File(name);
    EXPECT_TRUE(writer.Finish(path, kWriteCompanions));
    return path;
}

int64_t PacketMs(size_t packet) {
    return static_cast<int64_t>(packet * kPacketSamples * 1000 / 11025);
}

TEST(CompareSoundTrack, PlacesTheSoundOnTheSharedClock) {
    const TempFolder folder;
    CompareSoundTrack track;
    std::string reason;
    ASSERT_TRUE(track.Open(WriteSound(folder, "sound.msd", 5), reason)) << reason;
    using Showing = CompareClock::Showing;
    struct Case {
        int64_t offsetMs;
        int64_t atMs;  // after 10:00:05
        Showing showing;
        size_t packet;
        int64_t intoMs;
    };
    const Case cases[] = {
        {0, 250, Showing::kPicture, 2, 250 - PacketMs(2)},
        // Past a capture second the packets keep their recorded distances.
        {0, 1050, Showing::kPicture, 10, 1050 - PacketMs(10)},
        {0, 1998, Showing::kPicture, 19, 1998 - PacketMs(19)},
        {0, -1, Showing::kBeforeFirst, 0, 0},
        {0, PacketMs(19) + PacketMs(19) - PacketMs(18), Showing::kAfterLast, 0, 0},
        {1000, 1250, Showing::kPicture, 2, 250 - PacketMs(2)},
        {1000, 500, Showing::kBeforeFirst, 0, 0},
        {-500, 0, Showing::kPicture, 5, 500 - PacketMs(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offsetMs << " at " << c.atMs);
        track.SetOffset(c.offsetMs);
        const CompareClock::View view = track.At(kSoundBaseMs + c.atMs);
        EXPECT_EQ(view.showing, c.showing);
        if (c.showing == Showing::kPicture) {
            EXPECT_EQ(view.picture, c.packet);
            EXPECT_EQ(track.IntoPacketMs(view), c.intoMs);
        }
    }

    // A run starts where its first packet is heard at its own instant: the output starts
    // once it holds two packets, so a packet's run starts a packet earlier.
    track.SetOffset(0);
    struct StartCase {
        int64_t atMs;
        std::optional<size_t> packet;
    };
    const StartCase starts[] = {{250, 4}, {-1000, 0}, {PacketMs(19) - 10, 19}, {1950, {}}};
    for (const StartCase& c : starts) {
        SCOPED_TRACE(testing::Message() << "start at " << c.atMs);
        const std::optional<CompareSoundTrack::Start> start =
            track.FirstStartAfter(kSoundBaseMs + c.atMs);
        ASSERT_EQ(start.has_value(), c.packet.has_value());
        if (start) {
            EXPECT_EQ(start->packet, *c.packet);
            EXPECT_EQ(start->clockMs, kSoundBaseMs + PacketMs(*c.packet));
            EXPECT_EQ(start->leadMs,
                      *c.packet == 19 ? 0 : PacketMs(*c.packet + 1) - PacketMs(*c.packet));
        }
    }
}

TEST(CompareSoundRecordings, OneSoundRecordingAtATimeWithPictures) {
    const TempFolder folder;
    const std::string camera = WriteCamera(folder, "a.msd", 5, 3);
    const std::string sound = WriteSound(folder, "sound.msd", 5);
    const std::string other = WriteSound(folder, "other.msd", 6);
    const ComparedRecordings sorted = SortCompared({sound, camera});
    EXPECT_EQ(sorted.problem, "");
    EXPECT_EQ(sorted.pictures, std::vector<std::string>{camera});
    EXPECT_EQ(sorted.sound, sound);
    struct Case {
        std::vector<std::string> paths;
        std::string problem;
    };
    const Case refused[] = {
        {{camera, sound, other}, "one sound recording at a time: sound.msd and other.msd"},
        {{sound, other}, "one sound recording at a time"},
        {{camera}, "a compare takes two recordings or more"},
        {{camera, camera, camera, camera, camera}, "at most four recordings with pictures"},
    };
    for (const Case& c : refused) {
        EXPECT_NE(SortCompared(c.paths).problem.find(c.problem), std::string::npos)
            << SortCompared(c.paths).problem;
    }
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", folder.File("data"));
    const CompareWindow window({camera, sound, other});
    EXPECT_NE(window.Problem().find("other.msd"), std::string::npos);
}

class CompareSoundWindowTest : public ::testing::Test {
  protected:
    TempFolder folder;
    const test::ScopedEnvironment dataHome{"XDG_DATA_HOME", folder.File("data")};
    const std::string camera = WriteCamera(folder, "a.msd", 5, 20);
    const std::string sound = WriteSound(folder, "sound.msd", 5);
};

// What is heard follows from where the clock stood, not from how fast this build hands
// packets over: a sanitizer's build is late enough to be resynced, which would mix runs.
void HearOneRun(const CompareWindow& window) {
    window.SoundBar()->Player()->SetDriftLimit(std::chrono::hours(1));
}

bool SoundSettled(const CompareWindow& window) {
    return PumpUntil([&] { return window.SoundBar()->Player()->Idle(); });
}

// Whether the played sound (at least `least` frames of it) is the reference's from frame
// `from` on, read by Python's wave.
std::string PlayedIs(const TempFolder& folder, const std::string& played,
                     const std::string& reference, size_t from, size_t least) {
    return test::RunProgram(
               folder, {"python3", "-c",
                        "import sys, wave\n"
                        "played, ref = wave.open(sys.argv[1]), wave.open(sys.argv[2])\n"
                        "assert played.getparams()[:3] == ref.getparams()[:3]\n"
                        "n = played.getnframes()\n"
                        "ref.setpos(int(sys.argv[3]))\n"
                        "print(n >= int(sys.argv[4]), played.readframes(n) == ref.readframes(n))\n",
                        played, reference, std::to_string(from), std::to_string(least)})
        .out;
}

// What was played after a move of the slider is the recording's sound from the first
// packet heard at its own instant on, sample for sample (read by Python's wave).
TEST_F(CompareSoundWindowTest, PlaysTheStretchOfTheSharedInstantAtOneTimesSpeed) {
    const std::string played = folder.File("played.wav");
    const test::ScopedEnvironment audioBackend("QUENVISTA_AUDIO", "wav:" + played);
    CompareWindow window({camera, sound});
    HearOneRun(window);
    ASSERT_EQ(window.Problem(), "");
    window.MoveTo(kSoundBaseMs + 250);
    window.Play();
    ASSERT_TRUE(PumpUntil([&] { return window.SoundBar()->Player()->Taken().starts == 1; }));
    ASSERT_TRUE(PumpUntil([&] {
        return std::filesystem::exists(played) &&
               std::filesystem::file_size(played) > 44 + 3 * kPacketSamples;
    }));
    window.Pause();
    ASSERT_TRUE(SoundSettled(window));
    EXPECT_FALSE(window.SoundBar()->Player()->Sounding());

    const std::string reference = folder.File("reference.wav");
    ASSERT_EQ(test::RunMsdtool(folder, {"audio", sound, "-o", reference}).status, 0);
    EXPECT_EQ(PlayedIs(folder, played, reference, 4 * kPacketSamples, 3 * kPacketSamples),
              "True True\n");
}

// A protected sound is unscrambled with the code of its own entry, as a pane's pictures
// are: played from the start of its stream, it is msdtool's sound with that code.
TEST_F(CompareSoundWindowTest, AProtectedSoundIsHeardWithTheCodeOfItsEntry) {
    AudioStreamOptions gsm = HundredMs();
    gsm.coding = AudioCoding::kGsm;
    gsm.codeValue = DeriveCodeValues("1234").codeValue;
    const std::string scrambled = WriteSound(folder, "protected.msd", 5, gsm);
    const std::string early = WriteCamera(folder, "early.msd", 4, 30);
    const std::string reference = folder.File("reference.wav");
    ASSERT_EQ(
        test::RunMsdtool(folder, {"audio", scrambled, "--code", "1234", "-o", reference}).status,
        0);
    for (const std::string code : {"1234", "4321"}) {
        SCOPED_TRACE(code);
        const std::string played = folder.File("played" + code + ".wav");
        const test::ScopedEnvironment audioBackend("QUENVISTA_AUDIO", "wav:" + played);
        CompareWindow window({early, scrambled});
        HearOneRun(window);
        auto* box = window.SoundBar()->findChild<QLineEdit*>();
        box->setText(QString::fromStdString(code));
        Q_EMIT box->returnPressed();
        window.Play();
        // Three packets of 960 samples heard (or, scrambled otherwise, their time gone).
        ASSERT_TRUE(PumpUntil([&] { return window.Clock().Now() > kSoundBaseMs + 400; }));
        window.Pause();
        ASSERT_TRUE(SoundSettled(window));
        EXPECT_EQ(window.SoundBar()->Player()->Taken().starts, 1u);
        const bool heard = std::filesystem::exists(played);
        EXPECT_EQ(heard && PlayedIs(folder, played, reference, 0, 2 * 960) == "True True\n",
                  code == "1234");
    }
}

TEST_F(CompareSoundWindowTest, IsSilentUnlessTheClockRunsAtOneTimesSpeed) {
    // The clock runs on at 2x while the checks below wait for the sound to settle: on a
    // loaded machine that can take seconds, so the sound lasts as long as the camera.
    const std::string longSound = WriteSound(folder, "long.msd", 5, HundredMs(), 200);
    CompareWindow window({longSound, camera});
    HearOneRun(window);
    ASSERT_EQ(window.Problem(), "");
    const CompareSoundPlayer& player = *window.SoundBar()->Player();
    window.SetRate(2.0);
    window.Play();
    ASSERT_TRUE(PumpUntil([&] { return window.Clock().Now() > kSoundBaseMs + 600; }));
    ASSERT_TRUE(SoundSettled(window));
    EXPECT_FALSE(player.Sounding());
    EXPECT_EQ(player.Taken().starts, 0u);
    // Back to 1x while playing: the sound comes in where the clock is.
    window.SetRate(1.0);
    ASSERT_TRUE(PumpUntil([&] { return player.Taken().starts == 1; }));
    EXPECT_TRUE(window.SoundBar()->ReadoutText().contains(QStringLiteral("等速で再生中")));
    // A step pauses: silence.
    window.Step(+1, false);
    ASSERT_TRUE(PumpUntil([&] { return player.Idle() && !player.Sounding(); }));
    EXPECT_EQ(player.Taken().starts, 1u);
}

TEST_F(CompareSoundWindowTest, TheSoundsOffsetIsShownAndKeptWithThePanes) {
    {
        CompareWindow window({camera, sound});
        window.SoundBar()->OffsetField()->setValue(300);
        EXPECT_EQ(window.SoundBar()->Offset(), 300);
        window.MoveTo(kSoundBaseMs + 100);
        const QString readout = window.SoundBar()->ReadoutText();
        EXPECT_TRUE(readout.contains(QStringLiteral("この時刻には音声がありません")))
            << readout.toStdString();
        EXPECT_TRUE(readout.contains(QStringLiteral("オフセット +300 ms")));
        window.MoveTo(kSoundBaseMs + 550);
        EXPECT_TRUE(window.SoundBar()->ReadoutText().startsWith(
            QStringLiteral("撮影時刻 2026-03-01 10:00:05.250")));
        window.SetOffset(0, 40);
    }
    CompareWindow again({sound, camera});
    EXPECT_EQ(again.SoundBar()->Offset(), 300);
    EXPECT_EQ(again.SoundBar()->OffsetField()->value(), 300);
    EXPECT_EQ(again.Clock().Offset(0), 40);

    // Another sound replaces it, with its own offset; a video recording is refused.
    const std::string other = WriteSound(folder, "other.msd", 6);
    std::string reason;
    ASSERT_TRUE(again.SetSound(other, reason)) << reason;
    EXPECT_EQ(again.SoundBar()->Track()->Path(), other);
    EXPECT_EQ(again.SoundBar()->Offset(), 0);
    EXPECT_FALSE(again.SetSound(camera, reason));
    EXPECT_EQ(reason, "is no sound recording");
    EXPECT_EQ(again.SoundBar()->Track()->Path(), other);
}

}  // namespace
}  // namespace qv
