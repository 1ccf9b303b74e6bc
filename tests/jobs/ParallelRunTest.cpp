// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/ParallelRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "container/PacketWalk.h"
#include "engine/FrameDigest.h"
#include "jobs/RangeExport.h"
#include "jobs/RecordingVerify.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/WalkedFile.h"

namespace qv {
namespace {

using test::MainPackets;
using test::NthLaterKey;
using test::Overwrite;

// Keeps what a job says.
class SaidObserver : public JobObserver {
  public:
    void Say(const std::string& text) override { said.push_back(text); }
    std::vector<std::string> said;
};

// What one job gave: its result, the lines it printed or reported, what it said, and the
// files it wrote.
struct Outcome {
    bool ok = false;
    std::vector<std::string> lines;
    std::vector<std::string> said;
    std::string files;
    // The defaulted comparison covers all members, so a field added later is compared without
    // further work.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument type when a comparison fails. Lines and files are given as
// sizes, since their contents can be long; the messages are printed in full.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.ok ? "ok" : "failed") << ", " << outcome.lines.size() << " lines, "
         << ::testing::PrintToString(outcome.said) << ", " << outcome.files.size()
         << " bytes of files";
}

// A job on `jobs` workers.
using Job = std::function<Outcome(int jobs)>;

// `msdtool frames --digest` from startMs.
Job Frames(const std::string& rec, const SecurityCode& code = {}, uint32_t startMs = 0,
           PlaneDigest digest = PlaneDigest::kMd5) {
    // Captured by value, because the job is run after the arguments of Frames are gone. Each call
    // makes its own observer and ParallelRun, so one run leaves no state for the next.
    return [=](int jobs) {
        Outcome outcome;
        SaidObserver observer;
        ParallelRun run(rec, code, jobs, observer);
        std::string reason;
        // A recording that cannot be opened still gives an outcome to compare: not ok, no lines,
        // and the reason as its one message.
        if (!run.Open(reason)) {
            outcome.said = {reason};
            return outcome;
        }
        // The first callback writes only to the result it is given, and the second appends the
        // finished text to the shared list. The list thus records the order in which results are
        // handed over, which is part of what must match.
        const PictureRun::End end = run.Run(
            startMs, UINT32_MAX,
            [&](const PictureContext&, const SourcePicture& picture, PictureResult& result) {
                result.text = FrameDigestLine(result.packetIndex, picture, digest);
                return true;
            },
            [&](const PictureResult& result) {
                outcome.lines.push_back(result.text);
                return true;
            });
        // Any other way of ending leaves ok false, while the lines gathered up to then are kept
        // and compared too.
        outcome.ok = end == PictureRun::End::kFinished;
        outcome.said = observer.said;
        return outcome;
    };
}

// `msdtool verify` in text.
Job Verify(const std::string& rec, const SecurityCode& code = {}) {
    return [=](int jobs) {
        Outcome outcome;
        SaidObserver observer;
        // The report's callback holds outcome by reference, so the report must not outlive this
        // call.
        VerifyReport report(VerifyReport::Form::kText, rec,
                            [&](const std::string& line) { outcome.lines.push_back(line); });
        outcome.ok = VerifyRecording(rec, code, jobs, observer, report);
        outcome.said = observer.said;
        return outcome;
    };
}

// The files of paths: each path's bytes, a folder's files by name (the folder emptied).
std::string TakeOutputs(const std::vector<std::string>& paths) {
    std::string all;
    for (const std::string& path : paths) {
        if (!std::filesystem::is_directory(path)) {
            all += path + "\n" + test::Slurp(path);
            // Removed once read, so that the next run cannot pass by finding the files of the one
            // before.
            std::filesystem::remove(path);
            continue;
        }
        // The order of directory_iterator is unspecified. The set sorts the names, so equal
        // folders give equal strings.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            names.insert(entry.path().string());
        }
        for (const std::string& name : names) {
            // The name goes in with the bytes, so the same picture under another file name counts
            // as a difference.
            all += name + "\n" + test::Slurp(name);
        }
        std::filesystem::remove_all(path);
        // The next run gets an existing, empty folder, as the first one did.
        std::filesystem::create_directory(path);
    }
    return all;
}

// An export, and the files it wrote.
Job Export(ExportRequest request, std::vector<std::string> written) {
    return [=](int jobs) {
        // A fresh copy for each call, in which only the number of workers differs between runs.
        ExportRequest asked = request;
        asked.range.jobs = jobs;
        Outcome outcome;
        SaidObserver observer;
        outcome.ok = ExportRange(asked, "msdtool", observer);
        outcome.said = observer.said;
        // Collected whether or not the export succeeded, so whatever a failed one leaves on disk
        // has to match as well.
        outcome.files = TakeOutputs(written);
        return outcome;
    };
}

class ParallelRunTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& options) {
        const std::string path = dir.File(name);
        const test::MsdtoolResult written =
            test::RunMsdtool(dir, test::With({"write", "video", path}, options));
        // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
        // The path comes back even if writing failed.
        EXPECT_EQ(written.status, 0) << options << "\n" << written.err;
        return path;
    }

    // The job on one worker, and on several workers with ranges of several sizes: the same
    // result, lines, messages and files.
    static void ExpectSameAsOneJob(const std::string& what, const Job& job) {
        // The single-worker run is the reference, made before the range size is set. With two
        // range sizes and two worker counts, four more runs are compared with it, so one call runs
        // the job five times.
        const Outcome one = job(1);
        for (const char* rangePictures : {"1", "12"}) {
            // Lives for one pass of the outer loop, so both worker counts run under the same range
            // size.
            test::ScopedEnvironment ranges("QUENVISTA_RANGE_PICTURES", rangePictures);
            for (const int jobs : {3, 8}) {
                EXPECT_EQ(job(jobs), one) << what << " on " << jobs << " workers, ranges of "
                                          << rangePictures << " pictures";
            }
        }
    }

    test::TempDir dir;
};

TEST_F(ParallelRunTest, DigestsAreTheSameInEveryIndexModeWithAndWithoutACode) {
    struct Case {
        const char* name;
        const char* write;
        const char* code;
    };
    // The last three rows write the same kind of protected recording and differ in the code given
    // for reading: the right one, a wrong one and none. What is checked is not that decoding
    // succeeds but that the number of workers makes no difference.
    const Case cases[] = {
        {"revision 2", "--synthetic 3 --key-interval 10", ""},
        {"revision 1, relative", "--synthetic 3 --key-interval 8 --revision 1 --relative 2", ""},
        {"scanned", "--synthetic 3 --key-interval 6 --relative 1 --no-companions", ""},
        {"scanned revision 1", "--synthetic 2 --key-interval 5 --revision 1 --no-companions", ""},
        {"no start points", "--synthetic 2 --key-interval 5 --table-mode 0 --fine", ""},
        {"setup key", "--synthetic 2 --key-interval 7 --setup", ""},
        {"half size", "--synthetic 2 --key-interval 9 --resolution 1", ""},
        {"code", "--synthetic 2 --key-interval 5 --security-code 12345678", "12345678"},
        {"wrong code", "--synthetic 2 --key-interval 5 --security-code 12345678", "1"},
        {"no code", "--synthetic 2 --key-interval 5 --security-code 12345678", ""},
    };
    for (const Case& c : cases) {
        const std::string rec = Write("rec.msd", c.write);
        const SecurityCode code = DeriveCodeValues(c.code);
        ExpectSameAsOneJob(c.name, Frames(rec, code));
        // A start other than 0 and the second digest are tried together here, which spares a
        // separate row for them.
        ExpectSameAsOneJob(c.name, Frames(rec, code, 700, PlaneDigest::kSha256));
        ExpectSameAsOneJob(c.name, Verify(rec, code));
    }
}

// Damage that changes what the pictures after it decode to, or ends the run: a range
// that cannot be kept must give way to the run before it, at the same place.
TEST_F(ParallelRunTest, DamagedRecordingsGiveWhatOneRunGives) {
    struct Case {
        const char* name;
        const char* write;
        std::function<void(const std::string& rec, const std::vector<WalkedPacket>&)> damage;
    };
    // Bytes from the end of a key picture's packet, where its last plane's runs lie: a
    // plane that ends at a failing run keeps the samples of the picture before.
    const auto damageKey = [](int n, const std::string& bytes) {
        // n and bytes are copied into the lambda, since it is stored in the table and called after
        // damageKey has returned.
        return [n, bytes](const std::string& rec, const std::vector<WalkedPacket>& packets) {
            const WalkedPacket* key = NthLaterKey(packets, n);
            // A fatal assertion returns from this lambda only; the test body would go on with an
            // undamaged recording, though already marked as failed.
            ASSERT_NE(key, nullptr);
            // Ends the overwritten stretch exactly at the end of the packet. For a packet at 1000
            // with size 500 and 40 bytes, it covers 1460 to 1499, so the next packet is untouched.
            Overwrite(rec, key->offset + key->header.packetSize - bytes.size(), bytes);
        };
    };
    const Case cases[] = {
        {"damaged key picture", "--synthetic 3 --key-interval 10",
         damageKey(2, std::string(40, '\xff'))},
        {"damaged key, scanned", "--synthetic 3 --key-interval 10 --no-companions",
         damageKey(1, std::string(64, '\x55'))},
        {"damaged key, revision 1", "--synthetic 3 --key-interval 10 --revision 1",
         damageKey(3, std::string(200, '\0'))},
        {"bad packet tag", "--synthetic 3 --key-interval 10",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             // Hits the first bytes of the packet in the middle: of 90 packets, index 45. The
             // packets before it stay whole, so there is good output to compare up to that point.
             Overwrite(rec, packets[packets.size() / 2].offset, "XX");
         }},
        {"bad packet tag, scanned", "--synthetic 3 --key-interval 10 --no-companions",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             Overwrite(rec, packets[packets.size() / 2].offset, "XX");
         }},
        {"truncated", "--synthetic 3 --key-interval 10",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             // Cuts 100 bytes into the packet two thirds of the way through, such as index 60 of
             // 90. Multiplying before dividing matters, as 2 / 3 in integers is 0.
             std::filesystem::resize_file(rec, packets[packets.size() * 2 / 3].offset + 100);
         }},
        {"hdp record off", "--synthetic 3 --key-interval 10",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             // The record of a later key picture points at the packet before it.
             const WalkedPacket* key = NthLaterKey(packets, 2);
             ASSERT_NE(key, nullptr);
             // Needs a key that is not the first packet, or the index would wrap below zero.
             const uint32_t before = static_cast<uint32_t>(packets[key->index - 1].offset);
             // Dropping the four characters of ".msd" gives the companion's name. Records are
             // addressed as 8 bytes each, so packet 20 is at byte 160; the first four bytes are
             // replaced and the other four kept.
             Overwrite(rec.substr(0, rec.size() - 4) + ".hdp", uint64_t{key->index} * 8,
                       std::string(reinterpret_cast<const char*>(&before), 4));
         }},
    };
    for (const Case& c : cases) {
        const std::string rec = Write("rec.msd", c.write);
        // The packets are walked before the damage is done, so the offsets come from the intact
        // recording.
        c.damage(rec, MainPackets(rec));
        ExpectSameAsOneJob(c.name, Frames(rec));
        ExpectSameAsOneJob(c.name, Verify(rec));
    }
}

TEST_F(ParallelRunTest, ExportsAreTheSameFiles) {
    const std::string y4m = dir.File("out.y4m");
    const std::string images = dir.File("images");
    // Has to exist before the first export, and TakeOutputs puts it back empty after each one.
    std::filesystem::create_directory(images);
    struct Case {
        const char* name;
        const char* write;
        const char* code;
        uint32_t startMs;
        uint32_t endMs;
        bool allowMissing;
    };
    const Case cases[] = {
        {"revision 2", "--synthetic 2 --key-interval 6 --relative 1", "", 0, UINT32_MAX, false},
        {"scanned, bounded", "--synthetic 2 --key-interval 5 --no-companions", "", 300, 1500,
         false},
        // No picture shown: every frame repeats the black one.
        {"wrong code", "--synthetic 1 --key-interval 5 --security-code 12345678", "1", 0,
         UINT32_MAX, true},
    };
    const auto request = [](const std::string& rec, const Case& c, const std::string& out,
                            ExportKind kind) {
        // The worker count given here does not matter, because Export sets range.jobs anew for
        // each run.
        ExportRequest asked;
        asked.range = {rec, DeriveCodeValues(c.code), c.startMs, c.endMs, 1, {}};
        asked.out = out;
        asked.kind = kind;
        asked.format = ImageFormat::kPng;
        asked.allowMissing = c.allowMissing;
        return asked;
    };
    for (const Case& c : cases) {
        const std::string rec = Write("rec.msd", c.write);
        // The timestamps file is listed beside the video, so it is compared and removed as well.
        ExpectSameAsOneJob(
            c.name, Export(request(rec, c, y4m, ExportKind::kY4m), {y4m, y4m + ".timestamps"}));
        ExpectSameAsOneJob(c.name, Export(request(rec, c, images, ExportKind::kImages), {images}));
    }
    // A key picture that keeps part of the one before, and a run that ends early.
    const std::string rec = Write("rec.msd", "--synthetic 2 --key-interval 5");
    // These offsets serve both kinds of damage below, since overwriting bytes in place moves no
    // packet.
    const std::vector<WalkedPacket> packets = MainPackets(rec);
    const WalkedPacket* key = NthLaterKey(packets, 2);
    ASSERT_NE(key, nullptr);
    Overwrite(rec, key->offset + key->header.packetSize - 40, std::string(40, '\xff'));
    // Supplies just the reading side of a case: no code and the full time range. Its write options
    // stay empty because the recording exists already.
    const Case whole{"damaged key", "", "", 0, UINT32_MAX, false};
    ExpectSameAsOneJob("damaged key", Export(request(rec, whole, y4m, ExportKind::kY4m),
                                             {y4m, y4m + ".timestamps"}));
    // A video section longer than the file stops the run there; later ranges have run on.
    const WalkedPacket& cut = packets[packets.size() / 2];
    // The length changed next has to belong to a packet that carries video, or the test would not
    // exercise what it is meant to.
    ASSERT_TRUE(cut.header.HasSection(kSectionVideo));
    // Read as a little-endian 32-bit number these bytes are 0x7fffffff, or 2,147,483,647, far past
    // the end of the file. The key damaged above is still damaged, so this export meets both
    // faults.
    Overwrite(rec, cut.offset + packet_header_field::kVideoLength, "\xff\xff\xff\x7f");
    ExpectSameAsOneJob("video past the end", Export(request(rec, whole, y4m, ExportKind::kY4m),
                                                    {y4m, y4m + ".timestamps"}));
}

}  // namespace
}  // namespace qv
