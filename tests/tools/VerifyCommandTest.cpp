// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/RecordingScript.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "video/SecurityCode.h"

namespace qv {
namespace {

using test::Indexing;
using test::RecordingScript;

// The main packets of a script in the given order, the video payload of packet `damaged`
// (if any) overwritten from byte 40 on, so that its sections no longer decode.
bool WritePackets(const RecordingScript& script, const std::vector<size_t>& order,
                  const std::string& path, size_t damaged = SIZE_MAX,
                  uint32_t companions = kWriteCompanions) {
    MsdWriter writer(WriterOptions::VideoRecording(2));
    // The order holds indices into the script's packets. An index left out drops that packet, and
    // the written packets are numbered anew from 0 in verify's messages.
    for (const size_t i : order) {
        WriterPacket copy = script.Packets()[i];
        // The index is that of the script, not the place in the order. The default SIZE_MAX
        // matches no packet, so nothing is damaged.
        if (i == damaged) {
            // The packet must have a video payload of at least 40 bytes, or the start of the range
            // lies past its end. The script's own packet stays intact, as only the copy is
            // changed.
            std::fill(copy.video->begin() + 40, copy.video->end(), 0xFF);
        }
        writer.AddPacket(copy);
    }
    return writer.Finish(path, companions);
}

TEST(VerifyCommand, DecodesEveryPictureAndSaysWhyOneIsNotShown) {
    // The same digits stand in the --code option of the case that is given its code. The lambdas
    // hold a reference to this value, so it must outlive the loop.
    const SecurityCode code = DeriveCodeValues("20261218");
    struct Case {
        const char* name;
        // Writes the recording to the given path and returns whether that succeeded.
        std::function<bool(const std::string&)> write;
        // Split into words before use, so no single option may contain a space; an empty string
        // adds none.
        std::string options;
        int status;
        // Texts that must occur somewhere in the standard output, which may hold more than these.
        std::vector<std::string> lines;
    } cases[] = {
        {"clean",
         [](const std::string& path) {
             return RecordingScript(2).Key(21).Relative(42).Difference().Write(path,
                                                                               Indexing::kScanned);
         },
         "",
         0,
         {"decoded: 3 of 3 pictures shown\n", ": ok\n"}},
        {"relative first",
         [](const std::string& path) {
             RecordingScript script(2);
             script.Key(21).Relative(0);
             // The relative picture comes first and finds nothing to refer to, while the key
             // picture after it is shown. Companions are left out so that this stays the only
             // problem; with them, the next case expects a message about starting a run as well.
             return WritePackets(script, {1, 0}, path, SIZE_MAX, kNoCompanions);
         },
         "",
         1,
         {"packet 0 (0 ms): picture not shown: no reference picture decoded yet\n",
          "decoded: 1 of 2 pictures shown\n", ": 1 problem\n"}},
        {"relative first, companions",
         [](const std::string& path) {
             RecordingScript script(2);
             script.Key(21).Relative(0);
             return WritePackets(script, {1, 0}, path);
         },
         "",
         1,
         {"the player cannot start a run at 0 ms: no picture decoded\n"}},
        {"no tables",
         [](const std::string& path) {
             RecordingScript script(2);
             script.Key(0).Key(21).Difference();
             // Packet 1 of the script, the second key picture, is dropped. The difference picture
             // takes its place at 40 ms and finds no code tables in force.
             return WritePackets(script, {0, 2}, path);
         },
         "",
         1,
         {"packet 1 (40 ms): picture not shown: no code tables in force yet\n"}},
        {"protected, no code",
         [&](const std::string& path) {
             // The same recording is used in the next case with its code. The first two expected
             // texts have no newline, so more may follow on those lines.
             return RecordingScript(2).Protect(code).Key(21).Key(0).Write(path, Indexing::kScanned);
         },
         "",
         1,
         {"packet 0 (0 ms): picture not shown: coded under another security code",
          "packet 1 (40 ms): picture not shown: coded under another security code",
          "decoded: 0 of 2 pictures shown\n"}},
        {"protected, its code",
         [&](const std::string& path) {
             return RecordingScript(2).Protect(code).Key(21).Key(0).Write(path, Indexing::kScanned);
         },
         "--code 20261218",
         0,
         {"decoded: 2 of 2 pictures shown\n"}},
        {"damaged payload",
         [](const std::string& path) {
             RecordingScript script(2);
             script.Key(0).Key(0).Key(0);
             // Only the middle one of three key pictures is damaged. The one after it is still
             // shown, hence 2 of 3.
             return WritePackets(script, {0, 1, 2}, path, 1);
         },
         "",
         1,
         {"packet 1 (40 ms): picture not shown: damaged payload\n",
          "decoded: 2 of 3 pictures shown\n"}},
        {"audio that does not decode",
         [](const std::string& path) {
             // Delta blocks: 240 constant ones make a first pass; code 200 is invalid.
             std::vector<uint8_t> partly;
             // Makes 480 bytes that decode before the invalid code is appended, so the section
             // fails only in part.
             for (int i = 0; i < 240; ++i) {
                 partly.insert(partly.end(), {0, 128});
             }
             partly.push_back(200);
             MsdWriter writer(WriterOptions::AudioRecording());
             // The time steps 0, 500 and 500 add up to packets at 0, 500 and 1000 ms. The first
             // section is whole, the second is invalid from its first byte and yields nothing, and
             // the third breaks off at its end, hence 1 of 3.
             writer.AddAudioPacket(0, 0, std::vector<uint8_t>(100, 0x80));
             writer.AddAudioPacket(500, kAudioDelta, std::vector<uint8_t>(100, 200));
             writer.AddAudioPacket(500, kAudioDelta, partly);
             return writer.Finish(path, kWriteCompanions);
         },
         "",
         1,
         {"packet 1 (500 ms): audio section yields no sound (damaged payload)\n",
          "packet 2 (1000 ms): audio section does not decode in part (damaged payload)\n",
          "decoded: 1 of 3 audio sections whole\n"}},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps the companions of one recording from lying beside
        // the next, as they all use the same file name.
        test::TempDir dir;
        const std::string rec = dir.File("rec.msd");
        ASSERT_TRUE(c.write(rec)) << c.name;
        std::vector<std::string> arguments = {"verify", rec};
        for (const std::string& option : test::Words(c.options)) {
            arguments.push_back(option);
        }
        const test::MsdtoolResult result = test::RunMsdtool(dir, arguments);
        // The status is checked without stopping, so a wrong one still lets the lines below be
        // compared.
        EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.out << result.err;
        for (const std::string& line : c.lines) {
            EXPECT_NE(result.out.find(line), std::string::npos) << c.name << ": " << line << "\n"
                                                                << result.out;
        }
    }
}

}  // namespace
}  // namespace qv
