// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "platform/WavFileWriter.h"
#include "support/PythonWav.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/VideoRecording.h"
#include "util/Digest.h"
#include "writer/AudioStreamWriter.h"
#include "writer/PlainAudioEncoder.h"

namespace qv {
namespace {

using test::Lines;

// Each test gets a folder of its own and a path for its recording in it. dir has to be declared
// before rec, whose initializer uses it: members are initialized in the order of declaration.
struct AudioCommandTest : ::testing::Test {
    test::MsdtoolResult Run(std::vector<std::string> arguments) {
        return test::RunMsdtool(dir, std::move(arguments));
    }
    test::TempDir dir;
    std::string rec = dir.File("rec.msd");
};

TEST_F(AudioCommandTest, DigestHasOneLinePerSection) {
    // In plain sound 0x80 is followed by a count: 0x80, 3 stands for three bytes of 128, so these
    // 6 bytes become the 7 in the expected digest.
    const std::vector<uint8_t> first = {10, 20, 30, 0x80, 3, 40};
    std::vector<uint8_t> longSection(50000, 0x41);
    // Only the last 44100 bytes of a longer section count. 50000 - 44100 = 5900 is the first byte
    // kept, and its different value makes a cut at the wrong place show in the digest.
    longSection[50000 - 44100] = 0x42;
    MsdWriter writer(WriterOptions::AudioRecording());
    writer.AddAudioPacket(0, 0, first);
    // Too short to decode, it still has its line, with length 0 and a dash for the digest, so the
    // numbering of the sections after it does not shift.
    writer.AddAudioPacket(250, kAudioGsm, std::vector<uint8_t>(20));  // less than a frame
    writer.AddAudioPacket(250, kAudioRate22050, longSection);
    ASSERT_TRUE(writer.Finish(rec));

    const test::MsdtoolResult result = Run({"audio", rec, "--digest"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<uint8_t> lastBytes(longSection.end() - 44100, longSection.end());
    // The second column adds up the deltas: 0, 250, 500. The last two are the decoded length and
    // the digest of the decoded bytes.
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{
                  "0 0 11025 8 7 " + Md5Hex(std::vector<uint8_t>{10, 20, 30, 128, 128, 128, 40}),
                  "1 250 11025 16 0 -", "2 500 22050 8 44100 " + Md5Hex(lastBytes)}));
}

TEST_F(AudioCommandTest, ProtectedGsmDigestsMatchTheOpenRecordingOnlyUnderTheCode) {
    const std::vector<int16_t> tone = SynthesizeTone(11025, 1000, 440.0, 0.5);
    MsdWriter open(WriterOptions::AudioRecording());
    AddAudioStream(open, tone, {AudioCoding::kGsm, false, false, 0, 500});
    ASSERT_TRUE(open.Finish(dir.File("open.msd")));
    MsdWriter locked(WriterOptions::AudioRecording());
    AddAudioStream(locked, tone, {AudioCoding::kGsm, false, false, 31415926, 500});
    ASSERT_TRUE(locked.Finish(rec));

    const std::string reference = Run({"audio", dir.File("open.msd"), "--digest"}).out;
    // Makes sure there is something to compare: two runs that both printed nothing would be equal
    // too.
    ASSERT_EQ(Lines(reference).size(), 3u);
    EXPECT_EQ(Run({"audio", rec, "--code", "31415926", "--digest"}).out, reference);
    // A code wrong in its last digit only, and below no code at all, must both give other digests
    // than the open recording.
    EXPECT_NE(Run({"audio", rec, "--code", "31415927", "--digest"}).out, reference);
    EXPECT_NE(Run({"audio", rec, "--digest"}).out, reference);
}

TEST_F(AudioCommandTest, MixedFormatsAreWrittenAs16BitAtTheHighestRate) {
    MsdWriter writer(WriterOptions::AudioRecording());
    // The two streams differ in rate and width: two 8-bit samples at 11025 Hz, then GSM at 22050
    // Hz. One WAV file has one format, so the first has to be converted to that of the second.
    writer.AddAudioPacket(0, 0, std::vector<uint8_t>{0, 255});
    AddAudioStream(writer, SynthesizeTone(22050, 100, 440.0, 0.5),
                   {AudioCoding::kGsm, true, false, 0, 500});
    ASSERT_TRUE(writer.Finish(rec));

    const std::string out = dir.File("out.wav");
    // Both commands write the same path in turn, and each result is checked before the next one
    // replaces it.
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"audio", rec, "-o", out}, {"export", rec, out}}) {
        const test::MsdtoolResult result = Run(command);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("16-bit at 22050 Hz"), std::string::npos) << result.err;
        const std::string wav = test::Slurp(out);
        // The plain WAV header takes 44 bytes; without this check the substr calls below could
        // start past the end and throw.
        ASSERT_GT(wav.size(), 44u + 8u);
        // WAV numbers are little-endian: 22 56 00 00 is 0x5622, or 22050. The lengths are passed
        // because a string made from the literal alone would end at its first zero byte.
        EXPECT_EQ(wav.substr(22, 2), std::string("\x01\x00", 2));          // mono
        EXPECT_EQ(wav.substr(24, 4), std::string("\x22\x56\x00\x00", 4));  // 22050 Hz
        EXPECT_EQ(wav.substr(34, 2), std::string("\x10\x00", 2));          // 16 bits
        // 0 and 255 widened to 16 bits, each sample twice; then 2,240 GSM samples.
        EXPECT_EQ(wav.substr(44, 8), std::string("\x00\x80\x00\x80\x00\x7F\x00\x7F", 8));
        // 100 ms at 22050 Hz are 2205 samples; GSM codes whole frames of 160, so 14 frames, or
        // 2240 samples, come back.
        EXPECT_EQ(wav.size(), 44u + 8u + 2u * 2240u);
        // Python's own WAV reader takes the file as written.
        const test::ProgramRun read = test::PythonReadsWav(dir, out);
        ASSERT_EQ(read.status, 0) << read.err;
        // Channels, rate, bytes per sample, samples and bytes: 4 + 2240 = 2244 samples of 2 bytes
        // are 4488.
        EXPECT_EQ(read.out, "1 22050 2 2244 4488\n");
    }
}

TEST_F(AudioCommandTest, AWavFileWrittenAsPlainAudioComesBackExactly) {
    const std::vector<int16_t> tone = SynthesizeTone(22050, 700, 300.0, 0.6);
    platform::WaveFormat format;
    format.samplesPerSec = 22050;
    // One channel of 16-bit samples: 22050 * 2 bytes a second.
    format.avgBytesPerSec = 44100;
    platform::WavFileWriter input;
    ASSERT_TRUE(input.Open(dir.File("in.wav"), format));
    ASSERT_TRUE(input.Append(reinterpret_cast<const uint8_t*>(tone.data()),
                             static_cast<uint32_t>(tone.size() * 2)));
    // The sizes in a WAV header are known only at the end, so the file is closed before the tool
    // reads it.
    ASSERT_TRUE(input.Close());

    ASSERT_EQ(Run({"write", "audio", rec, "--wav", dir.File("in.wav"), "--coding", "plain"}).status,
              0);
    ASSERT_EQ(Run({"audio", rec, "-o", dir.File("out.wav")}).status, 0);
    // Plain sound is stored in 8 bits, so what comes back is the tone reduced to 8 bits, not the
    // 16-bit input; from there on no byte may differ.
    const std::vector<uint8_t> expected = ToUnsigned8(tone);
    const std::string wav = test::Slurp(dir.File("out.wav"));
    EXPECT_EQ(wav.substr(44), std::string(expected.begin(), expected.end()));
}

TEST_F(AudioCommandTest, APacketThatCannotAdvanceTheWalkEndsIt) {
    MsdWriter writer(WriterOptions::AudioRecording());
    writer.AddAudioPacket(0, 0, std::vector<uint8_t>{1, 2});
    // With a size of 0 the next packet would begin where this one does, and the packet count set
    // below would let the walk repeat it over four billion times.
    writer.AddPacket(WriterPacket().Delta(10).Audio(0, {3}).Damage(
        [](PacketHeader& header) { header.packetSize = 0; }));
    writer.damageHeader = [](MsdHeader& header) { header.packetCount = 0xFFFFFFFF; };
    // With companions the player opens it without a scan, and its run starts.
    ASSERT_TRUE(writer.Finish(rec, kWriteCompanions));
    const test::MsdtoolResult result = Run({"audio", rec, "--digest"});
    // The run ends with an error status, yet the section before the bad packet is still printed.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{"0 0 11025 8 2 " + Md5Hex(std::vector<uint8_t>{1, 2})}));
}

// The sound commands take what the player plays: they refuse, with the player's reason,
// a recording it does not open, one it starts no run of, and one it plays as pictures.
TEST_F(AudioCommandTest, WhatThePlayerDoesNotPlayIsRefused) {
    // Builds a function that writes the recording later, when the case is run. It captures by
    // value because companions and damage are gone once this lambda has returned.
    const auto sound = [](uint32_t companions, std::function<void(MsdHeader&)> damage = {}) {
        return [=](const std::string& path) {
            MsdWriter writer(WriterOptions::AudioRecording());
            writer.AddAudioPacket(0, 0, std::vector<uint8_t>{1, 2, 3});
            writer.AddAudioPacket(250, 0, std::vector<uint8_t>{4, 5});
            writer.damageHeader = damage;
            return writer.Finish(path, companions);
        };
    };
    // The same damage is used twice with different refusals: when scanned the recording does not
    // open, with companions it opens but no run starts.
    const auto setupCount = [](MsdHeader& header) { header.setupCount = 0x7FFFFFFF; };
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        const char* refusal;  // nullptr: played
    } cases[] = {
        {"companions", sound(kWriteCompanions), nullptr},
        {"scanned", sound(kNoCompanions), nullptr},
        {"both kind bits", sound(kNoCompanions, [](MsdHeader& h) { h.contentFlags = 6; }), nullptr},
        {"no kind bit", sound(kNoCompanions, [](MsdHeader& h) { h.contentFlags = 0; }),
         "not an audio recording"},
        {"video",
         [](const std::string& path) {
             // WriteVideoRecording returns an empty result on failure, so having pictures means it
             // was written.
             return !test::WriteVideoRecording(path, 3, 3, 40, kWriteCompanions).shown.empty();
         },
         "not an audio recording"},
        {"setupCount, scanned", sound(kNoCompanions, setupCount),
         "cannot be opened as a recording"},
        {"setupCount, companions", sound(kWriteCompanions, setupCount), "no run starts at 0 ms"},
    };
    const std::string wav = dir.File("out.wav");
    for (const Case& c : cases) {
        ASSERT_TRUE(c.write(rec)) << c.name;
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"audio", rec, "--digest"}, {"audio", rec, "-o", wav}, {"export", rec, wav}}) {
            const std::string label = std::string(c.name) + ": " + command[0] + " " + command[2];
            const test::MsdtoolResult result = Run(command);
            if (c.refusal == nullptr) {
                EXPECT_EQ(result.status, 0) << label << "\n" << result.err;
                // Two packets make two digest lines; the commands that write a WAV file are
                // checked by status alone.
                EXPECT_TRUE(command[2] != "--digest" || Lines(result.out).size() == 2) << label;
                continue;
            }
            EXPECT_EQ(result.status, 1) << label;
            EXPECT_NE(result.err.find(rec + ": " + c.refusal), std::string::npos) << label << "\n"
                                                                                  << result.err;
            // A refusal comes before any output: nothing is printed and no WAV file is left
            // behind.
            EXPECT_EQ(result.out, "") << label;
            EXPECT_FALSE(std::filesystem::exists(wav)) << label;
        }
        // The cases share their paths. A WAV file left by a played case would fail the check for a
        // refused one, and companions left beside rec would be found by a case meant to be
        // scanned. Removing a file that is not there is no error.
        std::filesystem::remove(wav);
        std::filesystem::remove(dir.File("rec.hdp"));
        std::filesystem::remove(dir.File("rec.ktp"));
    }
}

TEST_F(AudioCommandTest, UsageAndReadErrors) {
    MsdWriter writer(WriterOptions::AudioRecording());
    writer.AddAudioPacket(0, 0, std::vector<uint8_t>{1});
    ASSERT_TRUE(writer.Finish(rec));
    // Status 2 is for a command line that is wrong in itself, 1 for a sound one whose input file
    // cannot be read. A code needs digits only, and nine are too many where the eight of 31415926
    // are taken.
    struct Case {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"audio", rec}, 2},
        {{"audio", rec, "--digest", "-o", "x.wav"}, 2},
        {{"audio", rec, "--digest", "--code", "12ab"}, 2},
        {{"audio", rec, "--digest", "--code", "123456789"}, 2},
        {{"audio", dir.File("missing.msd"), "--digest"}, 1},
        {{"export", rec, dir.File("out.y8m")}, 2},
        {{"write", "audio", dir.File("w.msd"), "--coding", "mp3"}, 2},
        {{"write", "audio", dir.File("w.msd"), "--wav", dir.File("missing.wav")}, 1},
        {{"write", "demo", dir.File("w.msd"), "--half-rate"}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments).status, c.status) << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
}  // namespace qv
