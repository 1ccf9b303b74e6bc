// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "util/PathParts.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

using Result = test::MsdtoolResult;
using test::Slurp;

// Runs msdtool on small recordings and checks its exit status and text for help, info, verify and
// write. Where exact bytes matter, a test takes the writer from VideoRecording(), may set damage
// hooks on it, calls Finish to put the files on disk, may then damage the files themselves, and
// passes the path to Run. The expected offsets and sizes follow from the payloads chosen in
// VideoRecording(), so a change there alters expected text in several tests. CountLines counts
// newline characters, so a last line without one is not counted.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class MsdtoolTest : public ::testing::Test {
  protected:
    Result Run(std::vector<std::string> arguments) {
        return test::RunMsdtool(dir, std::move(arguments));
    }

    // A small video recording: one setup packet, pictures and an audio-only packet.
    MsdWriter VideoRecording(char revision = '2', int32_t code = 0) {
        // The writer is returned before anything is on disk, so a test can still set damage hooks
        // and choose the companions at Finish. The setup packet takes 44 bytes of header, a 4-byte
        // section prefix and 10 bytes of payload: the size 58 that info lists.
        MsdWriter writer(WriterOptions::VideoRecording(code, revision));
        writer.AddSetupPacket(WriterPacket().Video(21, std::vector<uint8_t>(10)));
        writer.AddVideoPacket(0, 21, std::vector<uint8_t>(20));
        // The one packet with all three sections. With a 4-byte prefix each they take 2+4, 33+4
        // and 12+4 bytes, and with the 44-byte header that makes 103.
        writer.AddPacket(WriterPacket()
                             .Delta(40)
                             .Aux({1, 2})
                             .Audio(0x0C, std::vector<uint8_t>(33))
                             .Video(kVideoInter | kVideoRelative | 42, std::vector<uint8_t>(12)));
        // The first argument is the time since the packet before: 0 + 40 + 3723416 gives 3723456
        // ms, or 01:02:03.456, so hours, minutes, seconds and milliseconds all differ from zero
        // and from each other.
        writer.AddAudioPacket(3723416, 0x03, std::vector<uint8_t>(8));
        return writer;
    }

    test::TempDir dir;
    // Must stay declared after dir, because members are initialised in declaration order and this
    // one calls dir.File.
    std::string rec = dir.File("rec.msd");
};

TEST_F(MsdtoolTest, HelpAndUsageErrors) {
    struct Case {
        const char* arguments;
        int status;
        const char* text;
    };
    // Status 2 stands for a command line that cannot be carried out, while the tests below expect
    // 1 for a recording that cannot be opened. Help is looked for on standard output and the
    // errors on standard error.
    const Case cases[] = {
        {"--help", 0, "msdtool verify REC"},
        {"info --help", 0, "--packets"},
        {"verify --help", 0, "FILE@OFFSET"},
        {"write --help", 0, "demo"},
        {"", 2, "usage: msdtool COMMAND"},
        {"play x.msd", 2, "unknown command"},
        {"info", 2, "missing operand"},
        {"info a.msd b.msd", 2, "too many operands"},
        {"info --bogus a.msd", 2, "unknown option --bogus"},
        {"write movie out.msd", 2, "unknown kind"},
    };
    for (const Case& c : cases) {
        const Result result = Run(test::Words(c.arguments));
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_NE((c.status == 0 ? result.out : result.err).find(c.text), std::string::npos)
            << c.arguments << "\n"
            << result.out << result.err;
    }
}

TEST_F(MsdtoolTest, InfoShowsTheHeaderCountsAndIndexMode) {
    // Both companions are needed here: with either one missing the index mode would be a scan and
    // not 5.
    ASSERT_TRUE(VideoRecording().Finish(rec, kWriteCompanions));
    const Result result = Run({"info", rec});
    ASSERT_EQ(result.status, 0) << result.err;
    // The entries that end in a newline also check that nothing follows the value on its line; the
    // setup packets entry stops at the bracket and leaves the rest open.
    for (const char* line :
         {"kind: video\n", "revision: 2\n", "resolution: 640x480 (code 0)\n",
          "duration: 01:02:03.456 (3723456 ms)\n", "packets: 3\n", "setup packets: 1 (",
          "video packets: 2\n", "companions: hdp yes, ktp yes\n",
          "index mode: 5 (companion files, revision 2)\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    }
    const Result json = Run({"info", "--json", rec});
    ASSERT_EQ(json.status, 0);
    for (const char* member : {"\"kind\":\"video\"", "\"durationMs\":3723456", "\"packetCount\":3",
                               "\"companions\":{\"hdp\":true,\"ktp\":true}", "\"indexMode\":5"}) {
        EXPECT_NE(json.out.find(member), std::string::npos) << member << "\n" << json.out;
    }
    EXPECT_EQ(CountLines(json.out), 1);
}

TEST_F(MsdtoolTest, InfoNamesTheIndexModeThePlayerWouldUse) {
    struct Case {
        char revision;
        uint32_t companions;
        const char* line;
    };
    // A lone companion gives a scan, and so does a pair beside revision 7; only a full pair with a
    // revision that has a companion mode is used.
    const Case cases[] = {
        {'2', kNoCompanions, "index mode: 1 (scan)"},
        {'2', kWriteHdp, "index mode: 1 (scan)"},
        {'1', kWriteKtp, "index mode: 1 (scan)"},
        {'1', kWriteCompanions, "index mode: 3 (companion files, revision 1)"},
        {'7', kWriteCompanions, "index mode: 1 (scan)"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that a companion written by an earlier case cannot be
        // found beside this recording.
        test::TempDir fresh;
        const std::string path = fresh.File("rec.msd");
        ASSERT_TRUE(VideoRecording(c.revision).Finish(path, c.companions));
        const Result result = Run({"info", path});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(c.line), std::string::npos) << c.line << "\n" << result.out;
    }
}

TEST_F(MsdtoolTest, InfoListsEveryPacketSpelledOut) {
    ASSERT_TRUE(VideoRecording().Finish(rec));
    const Result result = Run({"info", "--packets", rec});
    ASSERT_EQ(result.status, 0) << result.err;
    // Each offset is the one before plus that packet's size: 71 + 58 = 129, 129 + 68 = 197, 197 +
    // 103 = 300. Times add up the deltas, and the capture time moves with them: 3723 whole seconds
    // after 00:00:00 is 01:02:03.
    for (const char* text :
         {"setup 0: offset 71, delta 0 ms, size 58, sections video, video 14 (key independent "
          "tables=21, frame 0), captured 2026-01-01 00:00:00\n",
          "packet 0: offset 129, time 0 ms",
          "packet 1: offset 197, time 40 ms, delta 40 ms, size 103, sections aux+audio+video, aux "
          "6, audio 37 (gsm 22050Hz), video 16 (difference relative tables=42, frame 0)",
          "packet 2: offset 300, time 3723456 ms, delta 3723416 ms, size 56, sections audio, audio "
          "12 (delta8 half-rate 11025Hz), captured 2026-01-01 01:02:03\n"}) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    }
    const Result json = Run({"info", "--json", "--packets", rec});
    EXPECT_NE(json.out.find("{\"area\":\"setup\",\"packet\":0,\"offset\":71"), std::string::npos);
    EXPECT_NE(json.out.find("\"audio\":\"gsm 22050Hz\""), std::string::npos);
}

TEST_F(MsdtoolTest, InfoFailsWithOneLineOnWhatThePlayerCannotOpen) {
    // Damage is done at one of two moments: the first hook changes the writer before Finish, the
    // second changes the finished file. A hook given as nullptr is an empty std::function, which
    // must be tested before the call because calling it would throw.
    struct Case {
        const char* name;
        std::function<void(MsdWriter&)> damage;
        std::function<void(const std::string&)> afterwards;
        const char* reason;
    };
    // Taking 60 bytes off the 356 leaves 296: the last packet of 56 bytes is gone and the one
    // before it, which ends at 300, is 4 bytes short.
    const auto truncate = [](const std::string& path) {
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - 60);
    };
    const Case cases[] = {
        {"bad magic", [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.magic[0] = 'X'; }; },
         nullptr, "not a recording"},
        {"short file", nullptr,
         [](const std::string& path) { std::filesystem::resize_file(path, 70); },
         "not a recording"},
        {"bad resolution",
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.resolutionCode = 4; }; }, nullptr,
         "invalid resolution code 4"},
        {"truncated", nullptr, truncate, "cannot be indexed"},
        {"four billion packets",
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.packetCount = 4000000000u; }; },
         nullptr, "cannot be indexed"},
    };
    for (const Case& c : cases) {
        MsdWriter writer = VideoRecording();
        if (c.damage)
            c.damage(writer);
        ASSERT_TRUE(writer.Finish(rec));
        if (c.afterwards)
            c.afterwards(rec);
        // The failure must look the same whichever form of output was asked for, with a single
        // line on standard error and status 1.
        for (const char* options : {"", "--packets", "--json", "--json --packets"}) {
            const Result result = Run(test::With({"info", rec}, options));
            EXPECT_EQ(result.status, 1) << c.name << " " << options;
            EXPECT_EQ(CountLines(result.err), 1) << c.name << "\n" << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << "\n" << result.err;
        }
    }
    EXPECT_EQ(Run({"info", dir.File("missing.msd")}).status, 1);
}

// Damage in the packets that the player copes with (it indexes them from the companions):
// info opens the recording, and so does info --packets, whose list stops at the damage
// and says where.
TEST_F(MsdtoolTest, InfoWithPacketsOpensWhatInfoOpens) {
    struct Case {
        const char* name;
        std::function<void(const std::string&, const MsdWriter&)> damage;
        bool stops;
    };
    const Case cases[] = {
        {"whole", [](const std::string&, const MsdWriter&) {}, false},
        {"the last packet's header cut short",
         [](const std::string& path, const MsdWriter& writer) {
             // Leaves 10 of the 44 header bytes of the last packet, so the walk reaches the packet
             // but cannot read its header.
             std::filesystem::resize_file(path, writer.MainPackets().back().fileOffset + 10);
         },
         true},
        {"a packet tag damaged",
         [](const std::string& path, const MsdWriter& writer) {
             // Opening for both reading and writing keeps the contents; output mode alone would
             // empty the file. The stream closes when the lambda returns, so the changed byte is
             // on disk before msdtool runs.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(static_cast<std::streamoff>(writer.MainPackets()[1].fileOffset));
             file.put('X');
         },
         true},
    };
    for (const Case& c : cases) {
        MsdWriter writer = VideoRecording();
        ASSERT_TRUE(writer.Finish(rec, kWriteCompanions));
        c.damage(rec, writer);
        for (const char* options : {"", "--packets", "--json", "--json --packets"}) {
            const Result result = Run(test::With({"info", rec}, options));
            EXPECT_EQ(result.status, 0) << c.name << " " << options << ": " << result.err;
            // The note about where the list stops is expected only when the packets are damaged
            // and the list was requested. Comparing the two conditions also fails the test if the
            // note appears without cause.
            const bool listed = std::string(options).find("--packets") != std::string::npos;
            EXPECT_EQ(result.err.find("the packet list stops at offset") != std::string::npos,
                      c.stops && listed)
                << c.name << " " << options << ": " << result.err;
        }
    }
}

TEST_F(MsdtoolTest, VerifyPassesWhatTheWriterWrites) {
    for (const char* revision : {"1", "2"}) {
        ASSERT_EQ(Run({"write", "video", "--synthetic", "1", "--revision", revision, rec}).status,
                  0);
        const Result result = Run({"verify", rec});
        EXPECT_EQ(result.status, 0) << result.out;
        // The whole output is compared, not searched, so an extra note or problem line would fail
        // the test too.
        EXPECT_EQ(result.out, "decoded: 25 of 25 pictures shown\n" + rec + ": ok\n");
    }
    ASSERT_EQ(Run({"write", "demo", rec}).status, 0);
    EXPECT_EQ(Run({"verify", rec}).status, 0);
}

TEST_F(MsdtoolTest, VerifyReportsEachProblemWithItsOffset) {
    // Packets of VideoRecording(): setup at 71, main at 129, 197 and 300; 356 bytes in all.
    struct Case {
        const char* name;
        std::function<void(MsdWriter&)> damage;
        // The text before the @ tells which of the three files is meant, and the number after it
        // is the byte offset in that file.
        const char* report;
    };
    // The edit is captured by value because the returned function runs long after this parameter
    // is gone.
    const auto header = [](std::function<void(MsdHeader&)> edit) {
        return [edit](MsdWriter& w) { w.damageHeader = edit; };
    };
    const auto secondPacket = [](std::function<void(PacketHeader&)> edit) {
        return [edit](MsdWriter& w) {
            // Starts from an empty writer, so the recording from VideoRecording() is dropped.
            // Setup and first packet have the same sizes as there, which keeps the second packet
            // at 197.
            w = MsdWriter();
            w.AddSetupPacket(WriterPacket().Video(21, std::vector<uint8_t>(10)));
            w.AddVideoPacket(0, 21, std::vector<uint8_t>(20));
            // A header of 44 bytes and a video section of 12 + 4 make packetSize 60. Setting
            // videoLength to 17 therefore needs 61, and a packetSize of 43 is one less than the
            // header alone.
            w.AddPacket(WriterPacket().Delta(40).Video(42, std::vector<uint8_t>(12)).Damage(edit));
            w.AddAudioPacket(40, 0, std::vector<uint8_t>(8));
        };
    };
    // The header cases follow from the layout above: a packetCount of 2 ends at 300 and leaves 356
    // - 300 = 56 bytes, and setupBytes of 50 points to 71 + 50 = 121 where the setup packet really
    // ends at 129.
    const Case cases[] = {
        {"bad magic", header([](MsdHeader& h) { h.magic[2] = 'F'; }), "msd@0: bad magic"},
        {"bad resolution", header([](MsdHeader& h) { h.resolutionCode = -1; }),
         "msd@55: bad resolution code -1"},
        {"no kind", header([](MsdHeader& h) { h.contentFlags = 0; }), "msd@46: contentFlags"},
        {"no companion layout", header([](MsdHeader& h) { h.revision = '\x01'; }),
         "msd@3: revision 0x01 defines no layout for the ktp companion beside it"},
        {"too many packets", header([](MsdHeader& h) { h.packetCount = 4000000000u; }),
         "msd@356: packet 3: truncated packet header (the file ends after 3 of packetCount "
         "4000000000 packets)"},
        {"too few packets", header([](MsdHeader& h) { h.packetCount = 2; }),
         "msd@300: 56 bytes follow the last of packetCount 2 packets"},
        {"video count", header([](MsdHeader& h) { h.videoPacketCount = 5; }),
         "msd@63: videoPacketCount 5 but 2 main packets carry a video section"},
        {"setup bytes", header([](MsdHeader& h) { h.setupBytes = 50; }),
         "msd@129: the setup packets end here but setupBytes puts the first main packet at 121"},
        {"bad tag", secondPacket([](PacketHeader& h) { h.tag[0] = 'Q'; }),
         "msd@197: packet 1: packet tag is not \"PA\""},
        {"packet too small", secondPacket([](PacketHeader& h) { h.packetSize = 43; }),
         "msd@197: packet 1: packetSize smaller than the 44-byte packet header"},
        {"sections overrun", secondPacket([](PacketHeader& h) { h.videoLength = 17; }),
         "msd@197: packet 1: sections need 61 bytes but packetSize is 60"},
        {"section shorter than prefix", secondPacket([](PacketHeader& h) { h.videoLength = 2; }),
         "msd@197: packet 1: video section length 2 is shorter than its 4-byte prefix"},
        {"frame resolution", secondPacket([](PacketHeader& h) { h.frameResolution = 2; }),
         "msd@197: packet 1: frameResolution 2 disagrees with the header's resolution code 0"},
        {"hdp offset",
         [](MsdWriter& w) {
             // Companion records count the setup packet as number 0, so index 2 is the main packet
             // at 197. An hdp record takes 8 bytes, which puts this one at 16.
             w.damageHdp = [](std::vector<HdpRecord>& r) { r[2].packetOffset = 5; };
         },
         "hdp@16: packetOffset 5 but the packet is at 197"},
        {"hdp time",
         [](MsdWriter& w) { w.damageHdp = [](std::vector<HdpRecord>& r) { r[3].timeMs = 10; }; },
         "hdp@28: timeMs 10 but the packet's time is 3723456"},
        {"hdp count",
         [](MsdWriter& w) { w.damageHdp = [](std::vector<HdpRecord>& r) { r.pop_back(); }; },
         "hdp@0: 3 records for 4 packets"},
        {"ktp attributes",
         [](MsdWriter& w) {
             // Clears a bit that the packet has set, turning 234 into 170. A ktp record takes 16
             // bytes with the attributes 4 bytes in, hence offset 2 * 16 + 4 = 36.
             w.damageKtp = [](std::vector<KtpRecord>& r) { r[2].attributes ^= kVideoRelative; };
         },
         "ktp@36: attributes 170 but the packet's videoAttributes are 234"},
        {"ktp continuation",
         [](MsdWriter& w) { w.damageKtp = [](std::vector<KtpRecord>& r) { r[1].maskMid = 0; }; },
         "ktp@24: continuation slot lacks bit 31"},
        {"ktp resolution",
         [](MsdWriter& w) {
             // The resolution code sits in bits 8 and 9 of the attributes, so 0x300 reads as code
             // 3.
             w.damageKtp = [](std::vector<KtpRecord>& r) { r[0].attributes |= 0x300; };
         },
         "ktp@4: resolution code 3 disagrees with the header's 0"},
    };
    for (const Case& c : cases) {
        MsdWriter writer = VideoRecording();
        c.damage(writer);
        // Both companions are written for every case, since several of the reports compare them
        // with the packets.
        ASSERT_TRUE(writer.Finish(rec, kWriteCompanions));
        const Result result = Run({"verify", rec});
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.out;
        EXPECT_NE(result.out.find(c.report), std::string::npos) << c.name << "\n" << result.out;
    }
}

TEST_F(MsdtoolTest, VerifyNotesALoneCompanionAndFailsOnATruncatedPacket) {
    ASSERT_TRUE(VideoRecording().Finish(rec, kWriteHdp));
    // Cuts 6 bytes from the last packet, which runs from 300 to 356. Its 44-byte header stays
    // whole, so the report is about a truncated packet and not a truncated header.
    std::filesystem::resize_file(rec, 350);
    const Result result = Run({"verify", rec});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("note: only the hdp companion exists"), std::string::npos);
    EXPECT_NE(result.out.find("msd@300: packet 2: truncated packet: it ends at 356 but the file "
                              "has 350 bytes"),
              std::string::npos)
        << result.out;
}

TEST_F(MsdtoolTest, WriteDemoMakesARecordingInfoCanRead) {
    ASSERT_EQ(Run({"write", "demo", rec}).status, 0);
    const Result info = Run({"info", rec});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("kind: video"), std::string::npos);
    EXPECT_NE(info.out.find("index mode: 5"), std::string::npos);
    // Writes over the recording made above, so an existing file at the path must not make the
    // command fail.
    ASSERT_EQ(Run({"write", "demo", rec, "--no-companions"}).status, 0);
    // The parent folders do not exist, and the command has to fail with status 1 rather than
    // create them.
    EXPECT_EQ(Run({"write", "demo", dir.File("no/such/folder.msd")}).status, 1);
}

}  // namespace
}  // namespace qv
