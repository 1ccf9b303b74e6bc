// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"
#include "util/Digest.h"
#include "writer/AudioStreamWriter.h"
#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"

namespace qv {
namespace {

using test::Indexing;
using test::RecordingScript;

// A picture as `frames --digest` describes it, with its readout facts.
struct Described {
    std::string line;
    PictureFacts facts;
    bool operator==(const Described&) const = default;
};

void PrintTo(const Described& d, std::ostream* out) {
    *out << d.line << " #" << d.facts.pictureNumber << "/" << d.facts.pictureCount
         << (d.facts.needsCode ? " needs code" : "");
}

std::string LineOf(const SourcePicture& picture) {
    const PictureView& view = picture.planes;
    std::string line = std::to_string(picture.facts.packetIndex) + " " +
                       std::to_string(picture.timeMs) + " " + std::to_string(view.width) + "x" +
                       std::to_string(view.height) + " " + (view.halfSize ? "1" : "0") + " " +
                       (picture.shown ? "1" : "0");
    if (!picture.shown) {
        return line + " - - -\n";
    }
    // Rows one stride apart, each as wide as its plane.
    const auto plane = [&](const uint8_t* data, int32_t width, int32_t stride) {
        std::string bytes;
        for (int32_t row = 0; row < view.height; ++row) {
            bytes.append(reinterpret_cast<const char*>(data) + static_cast<size_t>(row) * stride,
                         static_cast<size_t>(width));
        }
        return Md5Hex({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    };
    return line + " " + plane(view.y, view.width, view.strideY) + " " +
           plane(view.u, view.width / 4, view.strideUV) + " " +
           plane(view.v, view.width / 4, view.strideUV) + "\n";
}

// What a Player's run at rate 0 from startMs presents, as msdtool frames prints it; empty
// when no run starts.
std::vector<Described> RunOfThePlayer(const std::string& path, uint32_t startMs, bool& finished) {
    HeadlessHost host;
    Player player{&host};
    std::mutex mutex;
    std::vector<Described> seen;
    EXPECT_TRUE(player.Init());
    host.SetFrameObserver([&](const FrameSlot& slot) {
        std::lock_guard guard(mutex);
        seen.push_back({FrameDigestLine(player.PresentingPacket(), slot), slot.facts});
    });
    finished = false;
    if (player.Open(path) != 1) {
        return {};
    }
    player.SetRate(0.0);
    if (!player.Play(startMs)) {
        return {};
    }
    finished = host.WaitForRunEnd(test::kRunTimeoutMs) == EngineEvent::kRunFinished;
    std::lock_guard guard(mutex);
    return seen;
}

// The same through a picture source; finished when it gave every picture to the end.
std::vector<Described> SourceRun(PictureSource& source, uint32_t startMs, bool& finished) {
    std::vector<Described> seen;
    finished = false;
    if (!source.SeekTo(startMs)) {
        return seen;
    }
    SourcePicture picture;
    PictureSource::Step step;
    while ((step = source.Next(picture)) == PictureSource::Step::kPicture) {
        seen.push_back({LineOf(picture), picture.facts});
    }
    finished = step == PictureSource::Step::kEnd;
    return seen;
}

std::unique_ptr<PictureSource> OpenSource(const std::string& path, const SecurityCode& code = {}) {
    PictureSource::OpenFailure why;
    return PictureSource::Open(path, code, why);
}

const PictureSource::IndexMode kModeOf[] = {PictureSource::IndexMode::kScanned,
                                            PictureSource::IndexMode::kKtpRevision1,
                                            PictureSource::IndexMode::kKtpRevision2};

class PictureSourceTest : public testing::TestWithParam<Indexing> {
  protected:
    std::string Write(const RecordingScript& script, const std::string& name) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(script.Write(path, GetParam()));
        return path;
    }

    // Every start time gives the run a Player gives, picture for picture and to its end;
    // one source seeks to all of them in turn.
    void ExpectRunsAsThePlayer(const std::string& path, const std::vector<uint32_t>& starts) {
        const auto source = OpenSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Mode(), kModeOf[static_cast<int>(GetParam())]);
        for (const uint32_t start : starts) {
            bool playerFinished = false, sourceFinished = false;
            const std::vector<Described> expected = RunOfThePlayer(path, start, playerFinished);
            EXPECT_EQ(SourceRun(*source, start, sourceFinished), expected) << "from " << start;
            EXPECT_EQ(sourceFinished, playerFinished) << "from " << start;
        }
    }

    test::TempDir dir;
};

RecordingScript MixedScript() {
    RecordingScript script(2);
    script.SetupKey(21).Key(21).Relative(42).Difference().AudioOnly().Difference().Empty();
    script.Key(0).Key(21).Difference().Difference().Key(21, /*halfSize=*/true).Key(21).Relative(42);
    return script;
}

TEST_P(PictureSourceTest, SeekAndNextGiveThePicturesOfAPlayersRun) {
    const RecordingScript script = MixedScript();
    const std::string path = Write(script, "mixed.msd");
    // Every packet's time, between two packets, and past the last.
    std::vector<uint32_t> starts = script.PacketTimes();
    starts.push_back(script.PacketTimes()[3] + 1);
    starts.push_back(script.PacketTimes().back() + 1000);
    ExpectRunsAsThePlayer(path, starts);

    // From the start: every picture the recording holds, as written.
    const auto source = OpenSource(path);
    bool finished = false;
    std::vector<std::string> lines;
    for (const Described& d : SourceRun(*source, 0, finished)) {
        lines.push_back(d.line);
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(lines, script.ExpectedLines());
}

TEST_P(PictureSourceTest, ADamagedRecordingEndsAsThePlayersRunEnds) {
    struct Damage {
        const char* name;
        double at;  // share of the file
        size_t bytes;
        bool cut;  // cut the file there, else scramble the bytes
    } damages[] = {
        {"cut in the last packet", 0.97, 0, true},
        {"cut in the middle", 0.5, 0, true},
        {"scrambled in the middle", 0.5, 48, false},
        {"scrambled later", 0.8, 16, false},
    };
    const RecordingScript script = MixedScript();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const std::string path = Write(script, std::string(damage.name) + ".msd");
        const auto size = std::filesystem::file_size(path);
        const auto at = static_cast<uintmax_t>(static_cast<double>(size) * damage.at);
        if (damage.cut) {
            std::filesystem::resize_file(path, at);
        } else {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(at));
            file << std::string(damage.bytes, '\x5a');
        }
        if (!OpenSource(path)) {
            bool finished = false;
            EXPECT_TRUE(RunOfThePlayer(path, 0, finished).empty());  // neither opens it
            continue;
        }
        ExpectRunsAsThePlayer(path, {0, script.PacketTimes()[5]});
    }
}

TEST_P(PictureSourceTest, ACodeAppliedBetweenPicturesOpensTheNextOne) {
    const SecurityCode code = DeriveCodeValues("2468");
    RecordingScript script(2);
    script.Protect(code).Key(0).Key(0).Key(0);
    const std::string path = Write(script, "protected.msd");
    const auto source = OpenSource(path);
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->SeekTo(0));
    SourcePicture picture;
    ASSERT_EQ(source->Next(picture), PictureSource::Step::kPicture);
    EXPECT_FALSE(picture.shown);
    EXPECT_EQ(picture.outcome, PictureOutcome::kWrongCode);
    EXPECT_TRUE(picture.facts.needsCode);

    source->SetSecurityCode(code);
    for (size_t i = 1; i < 3; ++i) {
        ASSERT_EQ(source->Next(picture), PictureSource::Step::kPicture);
        EXPECT_TRUE(picture.shown);
        EXPECT_FALSE(picture.facts.needsCode);
        EXPECT_EQ(LineOf(picture), script.ExpectedLines()[i]);
    }
    EXPECT_EQ(source->Next(picture), PictureSource::Step::kEnd);

    source->SetSecurityCode({});  // and taken away again
    ASSERT_TRUE(source->SeekTo(0));
    ASSERT_EQ(source->Next(picture), PictureSource::Step::kPicture);
    EXPECT_FALSE(picture.shown);
}

// Under another code no picture shows, and every one says why: the difference pictures are
// protected like the key picture they build on, not merely waiting for it; with the code
// they show and say nothing.
TEST_P(PictureSourceTest, EveryPictureKeptFromTheScreenByTheCodeSaysSo) {
    const SecurityCode code = DeriveCodeValues("2468");
    RecordingScript script(2);
    script.Protect(code).Key(21).Difference().Difference().Key(21).Difference();
    const std::string path = Write(script, "protected.msd");
    const auto source = OpenSource(path);
    ASSERT_TRUE(source);
    for (const bool withCode : {false, true}) {
        source->SetSecurityCode(withCode ? code : SecurityCode{});
        ASSERT_TRUE(source->SeekTo(0));
        SourcePicture picture;
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(source->Next(picture), PictureSource::Step::kPicture) << i;
            EXPECT_EQ(picture.shown, withCode) << i;
            EXPECT_EQ(picture.facts.needsCode, !withCode) << i;
            EXPECT_EQ(picture.facts.hidden,
                      withCode ? PictureFacts::Hidden::kShown : PictureFacts::Hidden::kWrongCode)
                << i;
        }
    }
}

std::string ModeName(const testing::TestParamInfo<Indexing>& info) {
    static const char* const kNames[] = {"Scanned", "Revision1", "Revision2"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(IndexModes, PictureSourceTest,
                         testing::Values(Indexing::kScanned, Indexing::kRevision1,
                                         Indexing::kRevision2),
                         ModeName);

TEST(PictureSource, RefusesWhatItCannotGivePicturesOf) {
    test::TempDir dir;
    PictureSource::OpenFailure why{};
    EXPECT_EQ(PictureSource::Open(dir.File("missing.msd"), {}, why), nullptr);
    EXPECT_EQ(why, PictureSource::OpenFailure::kUnreadable);

    const std::string sound = dir.File("sound.msd");
    MsdWriter writer(WriterOptions::AudioRecording());
    AddAudioStream(writer, SynthesizeTone(11025, 200, 440.0, 0.5), AudioStreamOptions{});
    ASSERT_TRUE(writer.Finish(sound));
    EXPECT_EQ(PictureSource::Open(sound, {}, why), nullptr);
    EXPECT_EQ(why, PictureSource::OpenFailure::kNotVideo);

    // Before any SeekTo there is no run to give pictures of.
    RecordingScript script(3);
    script.Key(21);
    const std::string video = dir.File("video.msd");
    ASSERT_TRUE(script.Write(video, Indexing::kScanned));
    const auto source = PictureSource::Open(video, {}, why);
    ASSERT_TRUE(source);
    SourcePicture picture;
    EXPECT_EQ(source->Next(picture), PictureSource::Step::kFailed);
}

}  // namespace
}  // namespace qv
