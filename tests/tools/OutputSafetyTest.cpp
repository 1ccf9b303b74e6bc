// SPDX-License-Identifier: GPL-3.0-or-later
// Outputs of msdtool that must not lose data or lie: an output that is the recording (or
// a companion, or the input of write) through a link is refused and the input stays
// whole; a failed write to standard output is exit status 1 with the system's reason;
// on a full disk every command names the file and the reason and leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::MsdtoolResult;
using test::Slurp;

// Runs msdtool on a video and a sound recording made afresh for each test, then judges it by exit
// status, standard error and the bytes left on disk. The first test puts links where an output
// will go, the second sends standard output to a device that refuses data, and the third writes to
// a tiny file system mounted inside the test folder. That mount belongs to a local object of the
// test body, so it is gone before the fixture removes its folder.
class OutputSafety : public ::testing::Test {
  protected:
    MsdtoolResult Run(std::vector<std::string> arguments, const std::string& stdoutPath = "") {
        return test::RunMsdtool(dir, std::move(arguments), test::Streams::Output(stdoutPath));
    }
    // The images folder is made here because some cases place a link inside it before any command
    // has run.
    void SetUp() override {
        ASSERT_EQ(Run({"write", "video", "--synthetic", "2", video}).status, 0);
        ASSERT_EQ(Run({"write", "audio", "--tone", "440", "--ms", "3000", "--rate", "22050", audio})
                      .status,
                  0);
        fs::create_directory(images);
    }

    // Must stay ahead of the three paths below: members are initialised in the order of
    // declaration, and each path is built from this one.
    test::TempDir dir;
    const std::string video = dir.File("video.msd");
    const std::string audio = dir.File("audio.msd");
    const std::string images = dir.File("images");
};

TEST_F(OutputSafety, AnOutputThatIsAnInputThroughALinkIsRefused) {
    // The link is a function, not a step done while the table is built, because the loop first
    // clears the paths left by the case before.
    struct Case {
        const char* name;
        std::function<void()> link;  // makes the output path lead to the input
        std::vector<std::string> arguments;
        std::string input;
    };
    const std::string y4m = dir.File("out.y4m"), wav = dir.File("out.wav");
    // Has to be the very name msdtool gives its first picture. With another name the command would
    // never meet the link, and nothing would be refused.
    const std::string firstImage = images + "/000000_0000000000.ppm";
    const std::string y4mInput = dir.File("in.y4m");
    // Both kinds of link appear because they are found in different ways. Resolving a path leads
    // from a symbolic link to its target, but a hard link is a second name of the same file and
    // shows only when the identity of the files is compared.
    const Case cases[] = {
        {"y4m symbolic link",
         [&] { fs::create_symlink(video, y4m); },
         {"export", video, y4m},
         video},
        {"y4m hard link", [&] { fs::create_hard_link(video, y4m); }, {"export", video, y4m}, video},
        {"timestamps to a companion",
         [&] { fs::create_symlink(dir.File("video.ktp"), y4m + ".timestamps"); },
         {"export", video, y4m},
         dir.File("video.ktp")},
        {"wav export to the hdp",
         [&] { fs::create_hard_link(dir.File("audio.hdp"), wav); },
         {"export", audio, wav},
         dir.File("audio.hdp")},
        {"audio -o", [&] { fs::create_symlink(audio, wav); }, {"audio", audio, "-o", wav}, audio},
        {"frames --images",
         [&] { fs::create_symlink(video, firstImage); },
         {"frames", video, "--images", "-o", images},
         video},
        {"export --images",
         [&] { fs::create_hard_link(video, firstImage); },
         {"export", video, images, "--images"},
         video},
        {"write over its input",
         [&] {
             // The input is exported here, inside the function, because the loop removes in.y4m
             // before each case. A fatal assertion in a lambda leaves just the lambda, so the loop
             // goes on to its own check of the input.
             ASSERT_EQ(Run({"export", video, y4mInput}).status, 0);
             fs::create_symlink(y4mInput, dir.File("made.msd"));
         },
         {"write", "video", dir.File("made.msd"), "--y4m", y4mInput},
         y4mInput},
    };
    for (const Case& c : cases) {
        // Removing a link takes away that name and not the file it leads to, so the recordings
        // outlive each round. A path that does not exist is no error for fs::remove.
        for (const std::string& path :
             {y4m, y4m + ".timestamps", wav, firstImage, dir.File("made.msd"), y4mInput}) {
            fs::remove(path);
        }
        c.link();
        // Read after the link is made, since the last case creates its input in that step. Empty
        // contents are ruled out because two empty strings would compare equal and prove nothing.
        const std::string before = Slurp(c.input);
        ASSERT_FALSE(before.empty()) << c.name;
        const MsdtoolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.name;
        // The message has to give the path of the input that would be lost, not merely the output
        // path that was asked for.
        EXPECT_NE(result.err.find("is the same file as " + c.input), std::string::npos)
            << c.name << ": " << result.err;
        // The message alone would not show whether the output had been opened, and so cut to
        // nothing, before the refusal.
        EXPECT_EQ(Slurp(c.input), before) << c.name << ": the input was changed";
    }
}

// On Linux, writes to /dev/full fail with "No space left on device". A short output can wait in a
// buffer until the last flush, so the error may come after all the work is done and must still
// reach the exit status. Digests are tried with and without -j 2 to cover output made by several
// workers.
TEST_F(OutputSafety, AFailedWriteToStandardOutputIsAFailure) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"frames", "--digest", video},
                                               {"frames", "--digest", "-j", "2", video},
                                               {"audio", "--digest", audio},
                                               {"info", "--json", video},
                                               {"info", "--packets", video},
                                               {"info", "--json", "--packets", video},
                                               {"verify", video}}) {
        const MsdtoolResult result = Run(arguments, "/dev/full");
        EXPECT_EQ(result.status, 1) << ::testing::PrintToString(arguments);
        EXPECT_NE(result.err.find("standard output: No space left on device"), std::string::npos)
            << ::testing::PrintToString(arguments) << ": " << result.err;
    }
}

// A 64 KiB file system, mounted for the test; needs the right to mount.
class SmallDisk {
  public:
    // The folder must exist before something can be mounted on it. A refused mount is only
    // recorded, so the test can ask and skip itself.
    explicit SmallDisk(const fs::path& path) : path(path) {
        fs::create_directory(path);
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // Unmounts only what this object mounted. A folder that is still a mount point cannot be
    // removed, so this has to come before the test folder is cleaned up.
    ~SmallDisk() {
        if (mounted) {
            ::umount(path.c_str());
        }
    }
    bool Mounted() const { return mounted; }

  private:
    fs::path path;
    bool mounted = false;
};

TEST_F(OutputSafety, AFullDiskNamesTheFileAndTheReasonAndLeavesNothingBehind) {
    const fs::path full = dir / "full";
    const SmallDisk disk(full);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    }
    const std::string inFull = (full / "out").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // the file the reason names
    };
    // Each case relies on its output being larger than the 64 KiB disk. Where pictures go to a
    // folder, the folder is the name expected: it is matched as a substring, so the message may
    // name any picture in it.
    const Case cases[] = {
        {{"export", video, inFull + ".y4m"}, inFull + ".y4m"},
        {{"export", video, inFull + ".mp4"}, inFull + ".mp4"},
        {{"export", video, inFull + ".mkv"}, inFull + ".mkv"},
        {{"export", video, full.string(), "--images", "--format", "png"}, full.string()},
        {{"frames", video, "--images", "-o", full.string()}, full.string()},
        {{"export", audio, inFull + ".wav"}, inFull + ".wav"},
        {{"audio", audio, "-o", inFull + ".wav"}, inFull + ".wav"},
        {{"write", "demo", inFull + ".msd"}, inFull + ".msd"},
    };
    // The cases share one disk, so a file left by one would take space from the next and be
    // counted against it as well.
    for (const Case& c : cases) {
        const MsdtoolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 1) << ::testing::PrintToString(c.arguments);
        EXPECT_NE(result.err.find(c.named), std::string::npos)
            << ::testing::PrintToString(c.arguments) << result.err;
        EXPECT_NE(result.err.find("No space left on device"), std::string::npos)
            << ::testing::PrintToString(c.arguments) << ": " << result.err;
        // Lists the whole folder instead of looking for the output name, so temporary files and
        // companions count as left behind too.
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(full)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_TRUE(left.empty()) << ::testing::PrintToString(c.arguments) << " left "
                                  << left.size() << " files, first "
                                  << (left.empty() ? "" : left[0]);
    }
}

}  // namespace
}  // namespace qv
