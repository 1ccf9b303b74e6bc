// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "container/HdpFile.h"
#include "container/PacketHeader.h"
#include "container/RecordingCheck.h"
#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "support/RecordingScript.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TempFolder.h"
#include "util/File.h"
#include "util/PathParts.h"

namespace qv {
namespace {

using test::Indexing;
using test::RecordingScript;

// Key, relative, difference, audio only, difference, key, difference (main packets 0-6).
RecordingScript Script() {
    RecordingScript script(2);
    // Packet 3 carries no picture, so six of the seven main packets have a video section; the case
    // announcing too few pictures relies on that six.
    script.Key(21).Relative(42).Difference().AudioOnly().Difference().Key(21).Difference();
    return script;
}

// Reads the offset from the hdp companion, so it has to run before RemoveCompanions. A failed read
// is reported as a test failure, but the function still returns.
uint32_t PacketOffset(const std::string& path, uint32_t packet) {
    File hdp;
    HdpRecord record;
    EXPECT_TRUE(hdp.Open(CompanionPath(path, kHdpExtension)) &&
                ReadHdpRecord(hdp.Get(), packet, record));
    return record.packetOffset;
}

void Patch(const std::string& path, uint64_t offset, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing contents; output mode alone would
    // truncate the file and leave nothing but the patch.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Without these two files the player has to scan the recording itself. Removing a file that does
// not exist is no error here.
void RemoveCompanions(const std::string& path) {
    std::filesystem::remove(CompanionPath(path, kHdpExtension));
    std::filesystem::remove(CompanionPath(path, kKtpExtension));
}

// One way to spoil a recording, applied at up to two moments: adjust sets hooks on the writer
// before the file is made, afterWriting changes the finished bytes. Either may be left empty.
struct Damage {
    const char* name;
    // How the recording is indexed when it is opened, which for kScanned differs from how it is
    // written.
    Indexing indexing;
    std::function<void(MsdWriter&)> adjust;
    // Gets the path; companions are there (for the offsets) and removed afterwards when
    // the indexing is kScanned.
    std::function<void(const std::string&)> afterWriting;
    // A prefix suffices because some reasons go on with details that depend on the file's layout,
    // such as where a truncated packet ends.
    const char* reason;  // a prefix of the reason
};

// Recordings the player refuses to open: the reason in plain words, which is also a line
// that msdtool verify prints for the file.
TEST(OpenFailureReason, EachDamagedRecordingSaysWhyItCannotBeOpened) {
    const Damage damages[] = {
        {"bad magic",
         Indexing::kScanned,
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.magic[0] = 'X'; }; },
         {},
         "bad magic: not a recording (no \"MSD\")"},
        {"header cut short",
         Indexing::kScanned,
         {},
         [](const std::string& path) { std::filesystem::resize_file(path, 30); },
         "not a recording: truncated header: fewer than 71 bytes"},
        {"bad resolution code",
         Indexing::kScanned,
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.resolutionCode = 9; }; },
         {},
         "damaged: bad resolution code 9"},
        {"bad resolution code with companions",
         Indexing::kRevision2,
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.resolutionCode = 9; }; },
         {},
         "damaged: bad resolution code 9"},
        {"packet 4 cut off",
         Indexing::kScanned,
         {},
         [](const std::string& path) {
             // Sixty bytes leave the 44-byte packet header whole and 16 bytes of what follows, so
             // the packet is found but its end is missing.
             std::filesystem::resize_file(path, PacketOffset(path, 4) + 60);
         },
         "damaged: packet 4: truncated packet: it ends at "},
        {"bad tag",
         Indexing::kScanned,
         {},
         [](const std::string& path) { Patch(path, PacketOffset(path, 2), "XY"); },
         "damaged: packet 2: packet tag is not \"PA\""},
        {"packet smaller than its header",
         Indexing::kScanned,
         {},
         [](const std::string& path) {
             // The size is stored with the lowest byte first, so these bytes mean 10, less than
             // the 44 of the header. The explicit length 4 is needed because the string would
             // otherwise end at the first zero byte.
             Patch(path, PacketOffset(path, 1) + packet_header_field::kPacketSize,
                   std::string("\x0a\0\0\0", 4));
         },
         "damaged: packet 1: packetSize smaller than the 44-byte packet header"},
        {"more pictures than announced",
         Indexing::kScanned,
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.videoPacketCount = 2; }; },
         {},
         "damaged: videoPacketCount 2 but 6 main packets carry a video section"},
    };
    const RecordingScript script = Script();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::TempDir dir;
        const std::string path = dir.File("damaged.msd");
        // A recording meant to be scanned is still written with companions, since the damage steps
        // look up packet offsets in them.
        const Indexing written =
            damage.indexing == Indexing::kScanned ? Indexing::kRevision2 : damage.indexing;
        ASSERT_TRUE(script.Write(path, written, damage.adjust));
        if (damage.afterWriting) {
            damage.afterWriting(path);
        }
        // This must follow afterWriting, which may still read the hdp file.
        if (damage.indexing == Indexing::kScanned) {
            RemoveCompanions(path);
        }

        HeadlessHost host;
        Player player(&host);
        ASSERT_TRUE(player.Init());
        EXPECT_EQ(player.Open(path), 0);

        const std::string reason = OpenFailureReason(path);
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // prefix test.
        EXPECT_EQ(reason.rfind(damage.reason, 0), 0u) << reason;
        // Drops the leading kind, so "damaged: packet 4: truncated packet" becomes "packet 4:
        // truncated packet". The bad magic reason has no such kind in front and is compared whole.
        const std::string problem = reason.substr(reason.find(": ") + 2);
        const std::string said = reason.starts_with("bad magic") ? reason : problem;
        const test::MsdtoolResult verify = test::RunMsdtool(dir, {"verify", path});
        // The colon before and the line break after tie the match to the full end of a printed
        // line, so a reason that merely begins the same does not pass.
        EXPECT_NE(verify.out.find(": " + said + "\n"), std::string::npos) << said << "\n"
                                                                          << verify.out;
    }
}

TEST(OpenFailureReason, AFileThatCannotBeReadSaysSo) {
    test::TempDir dir;
    // Here the plain reason is the same whatever the system said; the system's own words come from
    // OpenFailureOf, tested next.
    EXPECT_EQ(OpenFailureReason(dir.File("missing.msd")), "cannot be opened for reading");
}

// Each way an open fails is told apart, with its detail. (No permission cannot be shown
// to a test running as root; a file behind a name that is not a folder stands for it.)
TEST(OpenFailureReason, EachKindOfFailureIsToldApart) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("folder.msd"));
    // At 4096 bytes the text is long enough for the 71-byte header and fails on its magic. The
    // next file has the right magic but only three bytes, so it fails on length.
    test::WriteTextFile(dir.File("text.msd"), std::string(4096, 'x'));
    test::WriteTextFile(dir.File("short.msd"), "MSD");
    const struct {
        std::string path;
        OpenFailure failure;
        const char* detail;
    } cases[] = {
        {dir.File("missing.msd"), OpenFailure::kMissing, "No such file or directory"},
        {dir.File("text.msd/inner.msd"), OpenFailure::kMissing, "Not a directory"},
        {dir.File("folder.msd"), OpenFailure::kFolder, ""},
        {dir.File("text.msd"), OpenFailure::kNotARecording, "bad magic"},
        {dir.File("short.msd"), OpenFailure::kNotARecording, "truncated header"},
    };
    for (const auto& c : cases) {
        // The old text checks that the detail is replaced: had it been kept or appended to, the
        // expected words would not stand at position 0.
        std::string detail = "left from before";
        EXPECT_EQ(OpenFailureOf(c.path, detail), c.failure) << c.path;
        EXPECT_EQ(detail.find(c.detail), 0u) << c.path << ": " << detail;
    }
    if (::geteuid() != 0) {
        test::WriteTextFile(dir.File("locked.msd"), "x");
        // The permissions go after the content is written, because the file could not be opened
        // for writing any more.
        std::filesystem::permissions(dir.File("locked.msd"), std::filesystem::perms::none);
        std::string detail;
        EXPECT_EQ(OpenFailureOf(dir.File("locked.msd"), detail), OpenFailure::kNoPermission);
    }
}

}  // namespace
}  // namespace qv
