// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "container/PacketWalk.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/WalkedFile.h"

namespace qv {
namespace {

using test::MainPackets;
using test::MsdtoolResult;
using test::Overwrite;
using test::With;

bool IsPlainKey(const WalkedPacket& packet) {
    return packet.header.HasSection(kSectionVideo) &&
           (packet.header.videoAttributes & (kVideoInter | kVideoRelative)) == 0;
}

// The n-th plain key picture after the first.
const WalkedPacket* NthLaterKey(const std::vector<WalkedPacket>& packets, int n) {
    int seen = -1;
    for (const WalkedPacket& packet : packets) {
        if (IsPlainKey(packet) && seen++ == n - 1 && seen > 0) {
            return &packet;
        }
    }
    return nullptr;
}

class ParallelRunTest : public ::testing::Test {
  protected:
    ~ParallelRunTest() override { unsetenv("QUENVISTA_RANGE_PICTURES"); }

    std::string Write(const std::string& name, const std::string& options) {
        const std::string path = dir.File(name);
        const MsdtoolResult written =
            test::RunMsdtool(dir, With({"write", "video", path}, options));
        EXPECT_EQ(written.status, 0) << options << "\n" << written.err;
        return path;
    }

    // The files a command wrote: each path's bytes, a folder's files by name.
    static std::string Outputs(const std::vector<std::string>& paths) {
        std::string all;
        for (const std::string& path : paths) {
            if (!std::filesystem::is_directory(path)) {
                all += path + "\n" + test::Slurp(path);
                continue;
            }
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                names.insert(entry.path().string());
            }
            for (const std::string& name : names) {
                all += name + "\n" + test::Slurp(name);
            }
            std::filesystem::remove_all(path);
            std::filesystem::create_directory(path);
        }
        return all;
    }

    // The command with -j 1 and with several workers and range sizes: the same output,
    // messages, exit status and written files.
    void ExpectSameAsOneJob(const std::string& what, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& written = {}) {
        unsetenv("QUENVISTA_RANGE_PICTURES");
        const MsdtoolResult one = test::RunMsdtool(dir, With(arguments, "-j 1"));
        const std::string oneFiles = Outputs(written);
        for (const char* rangePictures : {"1", "12"}) {
            setenv("QUENVISTA_RANGE_PICTURES", rangePictures, 1);
            for (const char* jobs : {"3", "8"}) {
                const MsdtoolResult many =
                    test::RunMsdtool(dir, With(arguments, std::string("-j ") + jobs));
                const std::string label = what + ": " + ::testing::PrintToString(arguments) +
                                          " -j " + jobs + ", ranges of " + rangePictures;
                EXPECT_EQ(many.status, one.status) << label;
                EXPECT_EQ(many.out, one.out) << label;
                EXPECT_EQ(many.err, one.err) << label;
                EXPECT_TRUE(Outputs(written) == oneFiles) << label;
            }
        }
        unsetenv("QUENVISTA_RANGE_PICTURES");
    }

    test::TempDir dir;
};

TEST_F(ParallelRunTest, DigestsAreTheSameInEveryIndexModeWithAndWithoutACode) {
    struct Case {
        const char* name;
        const char* write;
        const char* run;
    };
    const Case cases[] = {
        {"revision 2", "--synthetic 3 --key-interval 10", ""},
        {"revision 1, relative", "--synthetic 3 --key-interval 8 --revision 1 --relative 2", ""},
        {"scanned", "--synthetic 3 --key-interval 6 --relative 1 --no-companions", ""},
        {"scanned revision 1", "--synthetic 2 --key-interval 5 --revision 1 --no-companions", ""},
        {"no start points", "--synthetic 2 --key-interval 5 --table-mode 0 --fine", ""},
        {"setup key", "--synthetic 2 --key-interval 7 --setup", ""},
        {"half size", "--synthetic 2 --key-interval 9 --resolution 1", ""},
        {"code", "--synthetic 2 --key-interval 5 --security-code 12345678", "--code 12345678"},
        {"wrong code", "--synthetic 2 --key-interval 5 --security-code 12345678", "--code 1"},
        {"no code", "--synthetic 2 --key-interval 5 --security-code 12345678", ""},
    };
    for (const Case& c : cases) {
        const std::string rec = Write("rec.msd", c.write);
        ExpectSameAsOneJob(c.name, With({"frames", rec, "--digest"}, c.run));
        ExpectSameAsOneJob(c.name,
                           With({"frames", rec, "--digest", "--sha256", "--start", "700"}, c.run));
        ExpectSameAsOneJob(c.name, With({"verify", rec}, c.run));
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
        return [n, bytes](const std::string& rec, const std::vector<WalkedPacket>& packets) {
            const WalkedPacket* key = NthLaterKey(packets, n);
            ASSERT_NE(key, nullptr);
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
             Overwrite(rec, packets[packets.size() / 2].offset, "XX");
         }},
        {"bad packet tag, scanned", "--synthetic 3 --key-interval 10 --no-companions",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             Overwrite(rec, packets[packets.size() / 2].offset, "XX");
         }},
        {"truncated", "--synthetic 3 --key-interval 10",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             std::filesystem::resize_file(rec, packets[packets.size() * 2 / 3].offset + 100);
         }},
        {"hdp record off", "--synthetic 3 --key-interval 10",
         [](const std::string& rec, const std::vector<WalkedPacket>& packets) {
             // The record of a later key picture points at the packet before it.
             const WalkedPacket* key = NthLaterKey(packets, 2);
             ASSERT_NE(key, nullptr);
             const uint32_t before = static_cast<uint32_t>(packets[key->index - 1].offset);
             Overwrite(rec.substr(0, rec.size() - 4) + ".hdp", uint64_t{key->index} * 8,
                       std::string(reinterpret_cast<const char*>(&before), 4));
         }},
    };
    for (const Case& c : cases) {
        const std::string rec = Write("rec.msd", c.write);
        c.damage(rec, MainPackets(rec));
        ExpectSameAsOneJob(c.name, {"frames", rec, "--digest"});
        ExpectSameAsOneJob(c.name, {"verify", rec});
    }
}

TEST_F(ParallelRunTest, ExportsAreTheSameFiles) {
    const std::string y4m = dir.File("out.y4m");
    const std::string images = dir.File("images");
    std::filesystem::create_directory(images);
    struct Case {
        const char* name;
        const char* write;
        const char* run;
        const char* frames;  // frames --images takes no --end
    };
    const Case cases[] = {
        {"revision 2", "--synthetic 2 --key-interval 6 --relative 1", "", ""},
        {"scanned, bounded", "--synthetic 2 --key-interval 5 --no-companions",
         "--start 300 --end 1500", "--start 300"},
        // No picture shown: every frame repeats the black one.
        {"wrong code", "--synthetic 1 --key-interval 5 --security-code 12345678",
         "--code 1 --allow-missing", "--code 1"},
    };
    for (const Case& c : cases) {
        const std::string rec = Write("rec.msd", c.write);
        ExpectSameAsOneJob(c.name, With({"export", rec, y4m}, c.run), {y4m, y4m + ".timestamps"});
        ExpectSameAsOneJob(
            c.name, With({"export", rec, images, "--images", "--format", "png"}, c.run), {images});
        ExpectSameAsOneJob(c.name, With({"frames", rec, "--images", "-o", images}, c.frames),
                           {images});
    }
    // A key picture that keeps part of the one before, and a run that ends early.
    const std::string rec = Write("rec.msd", "--synthetic 2 --key-interval 5");
    const std::vector<WalkedPacket> packets = MainPackets(rec);
    const WalkedPacket* key = NthLaterKey(packets, 2);
    ASSERT_NE(key, nullptr);
    Overwrite(rec, key->offset + key->header.packetSize - 40, std::string(40, '\xff'));
    ExpectSameAsOneJob("damaged key", {"export", rec, y4m}, {y4m, y4m + ".timestamps"});
    // A video section longer than the file stops the run there; later ranges have run on.
    const WalkedPacket& cut = packets[packets.size() / 2];
    ASSERT_TRUE(cut.header.HasSection(kSectionVideo));
    Overwrite(rec, cut.offset + packet_header_field::kVideoLength, "\xff\xff\xff\x7f");
    ExpectSameAsOneJob("video past the end", {"export", rec, y4m}, {y4m, y4m + ".timestamps"});
}

TEST_F(ParallelRunTest, JobsMustBeAPositiveNumber) {
    const std::string rec = Write("rec.msd", "--synthetic 1");
    for (const char* jobs : {"0", "-3", "x", "257", ""}) {
        const MsdtoolResult result = test::RunMsdtool(dir, {"frames", rec, "--digest", "-j", jobs});
        EXPECT_EQ(result.status, 2) << jobs;
        EXPECT_NE(result.err.find("-j takes a number"), std::string::npos) << jobs << result.err;
    }
}

}  // namespace
}  // namespace qv
