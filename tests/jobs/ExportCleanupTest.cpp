// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/RangeExport.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"
#include "support/VideoRecording.h"
#include "writer/AudioStreamWriter.h"

namespace qv {
namespace {

// Cancels once `after` counts have come in (0: from the start), and keeps what was said.
class CancellingObserver : public JobObserver {
  public:
    explicit CancellingObserver(uint64_t after) : after(after) {}
    void Count(uint64_t done) override {
        if (done >= after) {
            cancelled = true;
        }
    }
    void Say(const std::string& text) override { said.push_back(text); }
    // With 0 the answer is true from the first question, before any Count. With 1 it turns true
    // once a count of at least 1 has come in.
    bool Cancelled() const override { return after == 0 || cancelled; }

    std::vector<std::string> said;

  private:
    uint64_t after;
    // Atomic so that Count may set it on one thread while Cancelled reads it on another. The
    // vector of messages has no such protection and relies on Say calls not overlapping.
    std::atomic<bool> cancelled{false};
};

// Lists folders as well as files, so an empty "stills" folder shows up as one entry.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).string());
    }
    return names;
}

struct Case {
    const char* name;
    ExportKind kind;
    ImageFormat format;
    int jobs;
};

// Both tests run these rows, some on one worker and some on four, so cleanup is checked with and
// without parallel work.
const Case kCases[] = {
    {"y4m", ExportKind::kY4m, ImageFormat::kPpm, 1},
    {"y4m on four workers", ExportKind::kY4m, ImageFormat::kPpm, 4},
    {"png", ExportKind::kImages, ImageFormat::kPng, 1},
    {"jpg on four workers", ExportKind::kImages, ImageFormat::kJpg, 4},
    {"wav", ExportKind::kWav, ImageFormat::kPpm, 1},
    {"mp4", ExportKind::kMp4, ImageFormat::kPpm, 1},
    {"mkv on four workers", ExportKind::kMkv, ImageFormat::kPpm, 4},
};

class ExportCleanupTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without its input recordings.
    void SetUp() override {
        ASSERT_FALSE(test::WriteVideoRecording(video, 0, 60, 40).shown.empty());
        MsdWriter writer(WriterOptions::AudioRecording());
        AddAudioStream(writer, SynthesizeTone(11025, 10000, 440.0, 0.5), {});
        ASSERT_TRUE(writer.Finish(sound));
    }

    // The request of a case, into folder, with its evidence; images go to a new folder
    // there, or into folder itself when it cannot be written.
    ExportRequest RequestFor(const Case& c, const std::filesystem::path& folder,
                             bool writable = true) const {
        ExportRequest request;
        request.range.recording = c.kind == ExportKind::kWav ? sound : video;
        request.range.jobs = c.jobs;
        request.kind = c.kind;
        request.format = c.format;
        request.evidence = true;
        request.out = c.kind == ExportKind::kWav ? (folder / "sound.wav").string()
                                                 : (folder / "clip.y4m").string();
        // Replaces the default name set above: a kMkv case starts as clip.y4m and ends as clip.mkv
        // with FFV1.
        if (c.kind == ExportKind::kMp4 || c.kind == ExportKind::kMkv) {
            request.out =
                (folder / (c.kind == ExportKind::kMp4 ? "clip.mp4" : "clip.mkv")).string();
            request.video.codec =
                c.kind == ExportKind::kMp4 ? MediaVideo::kH264 : MediaVideo::kFfv1;
        }
        if (c.kind == ExportKind::kImages) {
            // Creating a subfolder would throw on a read-only file system. The folder itself
            // exists already, so create_directories then has nothing to do.
            request.out = writable ? (folder / "stills").string() : folder.string();
            std::filesystem::create_directories(request.out);
        }
        return request;
    }

    // Must stay above the two paths, because members are initialised in declaration order and both
    // call dir.File.
    test::TempDir dir;
    const std::string video = dir.File("video.msd");
    const std::string sound = dir.File("sound.msd");
};

TEST_F(ExportCleanupTest, ACancelledExportLeavesNothingBehind) {
    for (const Case& c : kCases) {
        // 0 cancels before any work is counted; 1 cancels once some has been done, when partial
        // output may exist.
        for (const uint64_t after : {0u, 1u}) {
            SCOPED_TRACE(std::string(c.name) + ", cancelled after " + std::to_string(after));
            // A new folder for each run, so that leftovers of one case cannot appear in the
            // listing of the next.
            test::TempDir out;
            const ExportRequest request = RequestFor(c, out.Path());
            CancellingObserver observer(after);
            EXPECT_FALSE(ExportRange(request, "test", observer));
            ASSERT_FALSE(observer.said.empty());
            EXPECT_EQ(observer.said.back(), kCancelledReason);
            // RequestFor made the "stills" folder before the export began, so it has to survive,
            // but empty.
            const std::vector<std::string> expected = c.kind == ExportKind::kImages
                                                          ? std::vector<std::string>{"stills"}
                                                          : std::vector<std::string>{};
            EXPECT_EQ(FilesIn(out.Path()), expected);
        }
    }
}

TEST_F(ExportCleanupTest, AFullOrReadOnlyFileSystemLeavesNothingBehindAndSaysWhy) {
    struct FileSystemCase {
        size_t bytes;
        bool readOnly;
        const char* reason;
    };
    // 96 << 10 is 98,304 bytes, meant to run out during the export. The read-only case gets
    // 1,048,576 bytes, so that lack of space is not what stops it.
    for (const FileSystemCase& f : {FileSystemCase{96 << 10, false, "No space left on device"},
                                    FileSystemCase{1 << 20, true, "Read-only file system"}}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(f.bytes) + " bytes" +
                         (f.readOnly ? ", read-only" : ""));
            test::SmallFileSystem place(f.bytes, f.readOnly);
            if (!place.Mounted()) {
                // The skip returns from the whole test, not just from this case.
                GTEST_SKIP() << "no tmpfs can be mounted here";
            }
            const ExportRequest request = RequestFor(c, place.Path(), !f.readOnly);
            // Taken after RequestFor, so that a "stills" folder it created counts as already
            // there.
            const std::vector<std::string> before = FilesIn(place.Path());
            // A limit no real count reaches, so the export fails because of the file system and
            // not by cancellation.
            CancellingObserver observer(UINT64_MAX);
            EXPECT_FALSE(ExportRange(request, "test", observer));
            ASSERT_FALSE(observer.said.empty());
            EXPECT_NE(observer.said.back().find(f.reason), std::string::npos)
                << observer.said.back();
            EXPECT_EQ(FilesIn(place.Path()), before);
        }
    }
}

}  // namespace
}  // namespace qv
