// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "container/PacketHeader.h"
#include "support/PythonWav.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/WalkedFile.h"

namespace qv {
namespace {

using test::MainPackets;
using test::MsdtoolResult;
using test::Overwrite;
using test::With;

// The tone switches rate every 700 ms, in packets of about 100 ms: a stretch every 7.
constexpr const char* kChanging = "--ms 4000 --packet-ms 100 --rate-every 700";

// The rate is one bit of the attributes. When it is clear, FirstRateChange takes the packet as one
// of the lower rate.
bool HighRate(const WalkedPacket& packet) {
    return (packet.header.audioAttributes & kAudioRate22050) != 0;
}

// The first packet at 22,050 Hz after one at 11,025 Hz, where a stretch can begin.
const WalkedPacket& FirstRateChange(const std::vector<WalkedPacket>& packets) {
    // Starts at 1 because each packet is compared with the one before it, so the list needs at
    // least two. If packets 0 to 6 are low and 7 is high, packet 7 is returned. With no such
    // change the loop stops at the last packet and returns that. The reference points into the
    // caller's list and is good for as long as the list is.
    size_t i = 1;
    while (i + 1 < packets.size() && !(HighRate(packets[i]) && !HighRate(packets[i - 1]))) {
        ++i;
    }
    return packets[i];
}

// Gives a position in the file: the packet's own offset plus that of the sound within the packet.
// The damage functions write at this position.
uint64_t PayloadAt(const WalkedPacket& packet) {
    SectionLocation audio;
    EXPECT_TRUE(LocateSection(packet.header, kSectionAudio, audio));
    return packet.offset + audio.contentOffset;
}

// All cases use the same two paths. Write replaces the recording, and ExpectSameAsOneJob then
// reads whatever is there, so the order is write, damage, compare.
class ParallelSoundTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& options) {
        const MsdtoolResult written =
            test::RunMsdtool(dir, With({"write", "audio", rec, "--tone", "440"}, options));
        EXPECT_EQ(written.status, 0) << options << "\n" << written.err;
        return rec;
    }

    // Every sound command with -j 1, then with several workers and stretch sizes: the same
    // output, messages, exit status and WAV files.
    void ExpectSameAsOneJob(const std::string& what, const std::string& run) {
        // The extra options, such as a code, go to each of the four commands. The digest and
        // verify commands are not given a WAV path, so the file comparison matters for the two in
        // the middle.
        const std::vector<std::vector<std::string>> commands = {
            With({"audio", rec, "--digest"}, run),
            With({"audio", rec, "-o", wav}, run),
            With({"export", rec, wav}, run),
            With({"verify", rec}, run),
        };
        for (const std::vector<std::string>& command : commands) {
            // Without this, a command that fails before writing would be credited with the file of
            // the command before it.
            std::filesystem::remove(wav);
            const MsdtoolResult one = test::RunMsdtool(dir, With(command, "-j 1"));
            // A missing file is recorded as "none", so one run that writes a file and another that
            // writes nothing count as different.
            const std::string oneWav = std::filesystem::exists(wav) ? test::Slurp(wav) : "none";
            for (const char* sections : {"1", "4"}) {
                // Lives for one round of the loop, so the reference run above is outside its
                // reach. With 2 sizes and 3 worker counts each command has 6 runs to compare; over
                // 4 commands that makes 24, plus 4 reference runs.
                const test::ScopedEnvironment least("QUENVISTA_RANGE_SECTIONS", sections);
                for (const char* jobs : {"2", "4", "8"}) {
                    std::filesystem::remove(wav);
                    const MsdtoolResult many =
                        test::RunMsdtool(dir, With(command, std::string("-j ") + jobs));
                    const std::string label = what + ": " + ::testing::PrintToString(command) +
                                              " -j " + jobs + ", stretches of " + sections;
                    EXPECT_EQ(many.status, one.status) << label;
                    EXPECT_EQ(many.out, one.out) << label;
                    EXPECT_EQ(many.err, one.err) << label;
                    const std::string manyWav =
                        std::filesystem::exists(wav) ? test::Slurp(wav) : "none";
                    EXPECT_TRUE(manyWav == oneWav) << label;
                }
            }
        }
    }

    // Declared first because the two paths below are built from it.
    test::TempDir dir;
    const std::string rec = dir.File("rec.msd");
    const std::string wav = dir.File("out.wav");
};

TEST_F(ParallelSoundTest, EveryCodingGivesWhatOneDecodeGives) {
    struct Case {
        const char* name;
        std::string write;
        const char* run;
    };
    // Two string literals cannot be joined with +, so one side has to be a std::string.
    const std::string changing = kChanging;
    // Success is not required here, only agreement: the recordings opened with a wrong code or
    // none must give the same messages and status for any number of workers. The case with one
    // rate has no change of rate at which a stretch could begin.
    const Case cases[] = {
        {"gsm", "--coding gsm " + changing, ""},
        {"gsm, one rate", "--coding gsm --ms 3000 --packet-ms 100", ""},
        {"gsm, code", "--coding gsm --code 31415926 " + changing, "--code 31415926"},
        {"gsm, wrong code", "--coding gsm --code 31415926 " + changing, "--code 1"},
        {"gsm, no code", "--coding gsm --code 31415926 " + changing, ""},
        // The first sample of each section lies halfway from the last one before it.
        {"delta, half rate", "--coding delta --half-rate " + changing, ""},
        {"plain, half rate", "--coding plain --half-rate " + changing, ""},
        {"plain", "--coding plain " + changing, ""},
    };
    for (const Case& c : cases) {
        Write(c.write);
        ExpectSameAsOneJob(c.name, c.run);
    }
}

// A damaged section reports at its place what one decode reports; a stretch after a
// failure gives nothing.
TEST_F(ParallelSoundTest, DamagedRecordingsGiveWhatOneDecodeGives) {
    struct Case {
        const char* name;
        const char* coding;
        std::function<void(const std::vector<WalkedPacket>&)> damage;
    };
    const Case cases[] = {
        {"truncated", "gsm",
         [&](const std::vector<WalkedPacket>& packets) {
             // Cuts the file 300 bytes into the middle packet, so it ends inside a packet and not
             // between two.
             std::filesystem::resize_file(rec, packets[packets.size() / 2].offset + 300);
         }},
        {"audio section past the end", "gsm",
         [&](const std::vector<WalkedPacket>& packets) {
             // None of these four bytes is zero, so a plain literal carries them all. The short
             // section below needs an explicit count.
             Overwrite(rec, packets[packets.size() / 3].offset + packet_header_field::kAudioLength,
                       "\xff\xff\xff\x7f");
         }},
        {"bad packet tag", "gsm",
         [&](const std::vector<WalkedPacket>& packets) {
             Overwrite(rec, packets[packets.size() / 2].offset, "XX");
         }},
        // Frames without their signature are rejected: part of one section, all of another.
        {"rejected frames", "gsm",
         [&](const std::vector<WalkedPacket>& packets) {
             const WalkedPacket& change = FirstRateChange(packets);
             // The frames are 33 bytes long, so offset 33 is the first byte of the second frame,
             // and the rest of the section stays whole. The string is built by count because the
             // literal "\0" would convert to an empty one.
             Overwrite(rec, PayloadAt(change) + 33, std::string(1, '\0'));
             // With a change of rate about every 7 packets, 9 packets on lies in the next stretch:
             // a change at 7 leads to 16, past the next change at about 14.
             const WalkedPacket& later = packets[change.index + 9];
             // Touches the first byte of each whole frame. With an audioLength of 334, taking off
             // 4 leaves 330, so the loop runs from 0 to 297 and hits ten frames.
             for (uint32_t at = 0; at + 33 <= later.header.audioLength - 4; at += 33) {
                 Overwrite(rec, PayloadAt(later) + at, std::string(1, '\0'));
             }
         }},
        // The section after a change of rate fills no slot: the one before it is played
        // again, so no stretch may begin at the change.
        {"short section after a change", "gsm",
         [&](const std::vector<WalkedPacket>& packets) {
             const WalkedPacket& next = packets[FirstRateChange(packets).index + 1];
             // The count of 4 is needed, as the zero bytes would otherwise end the string after
             // the first byte.
             Overwrite(rec, next.offset + packet_header_field::kAudioLength,
                       std::string("\x02\0\0\0", 4));
         }},
        {"invalid delta block", "delta --half-rate",
         [&](const std::vector<WalkedPacket>& packets) {
             Overwrite(rec, PayloadAt(packets[FirstRateChange(packets).index + 2]), "\x09");
         }},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so damage does not pile up. The coding is pasted into the
        // options, which is how "delta --half-rate" can bring an option of its own.
        Write(std::string("--coding ") + c.coding + " " + kChanging);
        // The packets are walked while the file is still whole. Afterwards the damage could keep
        // the walk from reaching them.
        c.damage(MainPackets(rec));
        // Makes sure the damage is noticed at all. Otherwise the comparison below would pass just
        // as well on a recording that was still good.
        EXPECT_EQ(test::RunMsdtool(dir, {"verify", rec, "-j", "1"}).status, 1) << c.name;
        ExpectSameAsOneJob(c.name, "");
    }
}

// The tests above compare msdtool with itself. Here an outside reader judges the WAV file that
// eight workers put together.
TEST_F(ParallelSoundTest, PythonReadsTheWavOfEightWorkers) {
    Write(std::string("--coding gsm ") + kChanging);
    const test::ScopedEnvironment least("QUENVISTA_RANGE_SECTIONS", "1");
    const MsdtoolResult exported = test::RunMsdtool(dir, {"export", rec, wav, "-j", "8"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const test::ProgramRun read = test::PythonReadsWav(dir, wav);
    ASSERT_EQ(read.status, 0) << read.err;
    // The plain WAV header takes 44 bytes and each 16-bit mono sample 2, so a file of 120,044
    // bytes holds 60,000 samples.
    const uint64_t frames = (std::filesystem::file_size(wav) - 44) / 2;
    // Four seconds at 22,050 Hz are 88,200 samples, while at 11,025 Hz they would be 44,100, so
    // the bound also rules out a file written throughout at the lower rate.
    EXPECT_GT(frames, 50000u);
    // For 60,000 samples the line would read "1 22050 2 60000 120000". The last number is the
    // count of sound bytes, which ties what was read to the size of the file.
    EXPECT_EQ(read.out,
              "1 22050 2 " + std::to_string(frames) + " " + std::to_string(2 * frames) + "\n");
}

}  // namespace
}  // namespace qv
