// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "container/CaptureTime.h"
#include "support/CaptureRecording.h"
#include "support/RecordingScript.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/Y4mFile.h"
#include "util/Digest.h"
#include "video/SecurityCode.h"

namespace qv {
namespace {

using test::Lines;
using test::ProgramRun;
using test::RunProgram;
using test::Slurp;
using test::Words;

// Hashes a slice of the bytes in place, without a copy. Nothing checks the bounds, so the caller
// must keep offset + size within the string.
std::string Md5Of(const std::string& bytes, size_t offset, size_t size) {
    return Md5Hex({reinterpret_cast<const uint8_t*>(bytes.data()) + offset, size});
}

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> TopLevelBoxes(const std::string& bytes) {
    std::vector<std::string> boxes;
    size_t at = 0;
    // A box starts with a size in four bytes, highest first, and a type of four characters; fewer
    // than 8 bytes left cannot hold another header.
    while (at + 8 <= bytes.size()) {
        uint64_t size = 0;
        for (int i = 0; i < 4; ++i) {
            // Bytes 00 00 01 20 give 288. The cast to an unsigned byte keeps values from 0x80 up
            // from being sign-extended into the higher bits.
            size = size << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        }
        // The type is noted before the size is judged, so a last box whose size field is 0,
        // meaning that it runs to the end of the file, is still listed.
        boxes.push_back(bytes.substr(at + 4, 4));
        // A size of 1 says that the real size follows the type in eight bytes, as for data too
        // large for 32 bits. If those bytes are cut off, size stays 1 and the check below ends the
        // walk.
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) {
                size = size << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
            }
        }
        // A box cannot be shorter than its own header. Going on with a size of 0 would read the
        // same box for ever.
        if (size < 8) {
            break;
        }
        at += size;
    }
    return boxes;
}

// One line of the text track and when it appears, counted from the start of the film.
struct Cue {
    int64_t startMs = 0;
    std::string text;
};

// The cues of the film's text track as ffmpeg's SRT writer gives them.
std::vector<Cue> CuesOf(const test::TempDir& dir, const std::string& film) {
    const ProgramRun srt =
        RunProgram(dir, {"ffmpeg", "-v", "error", "-i", film, "-map", "0:s", "-f", "srt", "-"});
    EXPECT_EQ(srt.status, 0) << srt.err;
    std::vector<Cue> cues;
    const std::vector<std::string> lines = Lines(srt.out);
    // Written as i + 2 < size so that an empty output cannot wrap around below zero, and so that
    // the text line at i + 1 exists.
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        int h = 0, m = 0, s = 0, ms = 0;
        // Only the time line of a cue has the arrow. sscanf stops after the start time, so the end
        // time is not read; all four numbers must be found.
        if (lines[i].find(" --> ") != std::string::npos &&
            std::sscanf(lines[i].c_str(), "%d:%d:%d,%d", &h, &m, &s, &ms) == 4) {
            // 00:01:02,500 becomes ((0 * 60 + 1) * 60 + 2) * 1000 + 500 = 62500 ms. Only the first
            // text line is kept.
            cues.push_back({((h * 60 + m) * 60 + s) * 1000 + ms, lines[i + 1]});
        }
    }
    return cues;
}

// Each test gets a fixture of its own and with it a folder of its own, so files of one test cannot
// be mistaken for the output of another.
class FilmExport : public ::testing::Test {
  protected:
    ProgramRun Export(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "export");
        return test::RunMsdtool(dir, std::move(arguments));
    }
    // What the folder holds besides the recordings.
    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            // Names are told apart by prefix: rec and locked are what the tests write as input,
            // and std covers files such as the captured stdout. An output whose name starts with
            // one of these would go unseen here, so the refusal cases call theirs out.
            if (name.rfind("rec", 0) != 0 && name.rfind("locked", 0) != 0 &&
                name.rfind("std", 0) != 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    test::TempDir dir;
};

// Each kind of film, cut to a range and made on several workers, as ffprobe, mpv, ffmpeg
// and mkvmerge read it: the codec, profile and pixel format asked for, one frame per shown
// picture at its recorded time from the first one's, one cue per picture with its capture
// time, number and recorded time, the first picture's capture time as the creation time,
// and an MP4's index before its data.
TEST_F(FilmExport, StrictReadersFindEveryShownPictureAtItsTimeWithItsCue) {
    const std::string rec = dir.File("rec.msd");
    const test::CaptureRecording recording = test::WriteCaptureRecording(rec, '2', 2);
    ASSERT_FALSE(recording.pictures.empty());
    // Set for the rest of the test, so each export in the loop below runs with it.
    const test::ScopedEnvironment ranges("QUENVISTA_RANGE_PICTURES", "4");
    // These must equal the --start and --end given as text to Export below, since the expected
    // pictures are chosen by them.
    constexpr uint32_t kStart = 250, kEnd = 2750;
    struct Case {
        std::string name;
        std::string options;
        // An empty profile means that the profile is not checked, as for FFV1.
        std::string codec, profile, pixels, subtitles;
    };
    // The first two cases give no --video and so fix the default of each container: H.264 for
    // .mp4, FFV1 for .mkv. The third asks for H.264 in an .mkv, where the cues are still subrip.
    const Case cases[] = {
        {"clip.mp4", "", "h264", "High", "yuv420p", "mov_text"},
        {"clip.mkv", "", "ffv1", "", "yuv411p", "subrip"},
        {"h264.mkv", "--video h264 --crf 23 --preset veryfast", "h264", "High", "yuv420p",
         "subrip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string film = dir.File(c.name);
        const ProgramRun result =
            Export(test::With({rec, film}, "--start 250 --end 2750 -j 3 " + c.options));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");

        const ProgramRun probe =
            RunProgram(dir, {"ffprobe", "-v", "error", "-show_streams", "-show_frames",
                             "-show_format", "-of", "json", film});
        ASSERT_EQ(probe.status, 0) << probe.err;
        const nlohmann::json info = nlohmann::json::parse(probe.out);
        // Exactly the pictures and the cues, in that order; the indexes 0 and 1 below rely on it.
        ASSERT_EQ(info["streams"].size(), 2u);
        const nlohmann::json& video = info["streams"][0];
        EXPECT_EQ(video["codec_name"], c.codec);
        EXPECT_EQ(video["pix_fmt"], c.pixels);
        EXPECT_EQ(video["width"], 160);
        if (!c.profile.empty()) {
            EXPECT_EQ(video["profile"], c.profile);
        }
        EXPECT_EQ(info["streams"][1]["codec_name"], c.subtitles);

        // Pointers into recording.pictures rather than copies, so that a picture's place in the
        // whole recording can be worked out below. The vector must not change while they are in
        // use.
        std::vector<const test::CaptureRecording::Picture*> shown;
        for (const auto& picture : recording.pictures) {
            // Both ends of the range are inclusive.
            if (picture.timeMs >= kStart && picture.timeMs <= kEnd) {
                shown.push_back(&picture);
            }
        }
        ASSERT_FALSE(shown.empty());
        // The film starts at its first shown picture and not at --start: with a first picture at
        // 300 ms, one recorded at 500 ms belongs at 200 ms.
        const int64_t firstMs = shown.front()->timeMs;
        std::vector<int64_t> expectedTimes, frameTimes;
        for (const auto* picture : shown) {
            expectedTimes.push_back(picture->timeMs - firstMs);
        }
        for (const nlohmann::json& frame : info["frames"]) {
            if (frame["media_type"] == "video") {
                // ffprobe gives the time as text in seconds. Rounding matters because the product
                // can fall just below the whole millisecond, and a plain cast would then lose one.
                frameTimes.push_back(
                    std::llround(std::stod(frame["pts_time"].get<std::string>()) * 1000));
            }
        }
        EXPECT_EQ(frameTimes, expectedTimes);

        const std::vector<Cue> cues = CuesOf(dir, film);
        ASSERT_EQ(cues.size(), shown.size());
        for (size_t i = 0; i < cues.size(); ++i) {
            const uint32_t timeMs = shown[i]->timeMs;
            SCOPED_TRACE(cues[i].text);
            EXPECT_EQ(cues[i].startMs, timeMs - firstMs);
            // The number counts from the start of the recording, not of the range: the distance
            // from the first element plus one, so the element at index 3 is #4.
            const size_t number = static_cast<size_t>(shown[i] - recording.pictures.data()) + 1;
            // A picture #4 at 300 ms has the tail "  #4  300 ms". From 1500 ms on the recording's
            // clock has been set, and the cue must say so.
            const std::string tail = "  #" + std::to_string(number) + "  " +
                                     std::to_string(timeMs) + " ms" +
                                     (timeMs >= 1500 ? " (clock set)" : "");
            // The capture time takes 23 characters, 19 down to the second and 4 for the point and
            // milliseconds. The check keeps substr(23) within the text.
            ASSERT_GE(cues[i].text.size(), 23 + tail.size());
            EXPECT_EQ(cues[i].text.substr(23), tail);
            // The stamped second; the impossible date is placed by its neighbours.
            if (timeMs < 2500) {
                // Compares date and time to the second and leaves the milliseconds out. From 2500
                // ms on, only the start and the tail of a cue are checked.
                EXPECT_EQ(cues[i].text.substr(0, 19),
                          CaptureDisplayText(test::ExpectedCapture(timeMs)));
            }
        }
        const std::string created = info["format"]["tags"]["creation_time"];
        // Cut to 19 characters because ffprobe adds a fraction and a zone after the seconds.
        EXPECT_EQ(created.substr(0, 19), "2007-05-01T14:32:05");
        // The title is the recording's name without its extension, not the film's.
        EXPECT_EQ(info["format"]["tags"]["title"], "rec");

        // The null outputs let mpv play the film through on a machine without a display or sound
        // device.
        const ProgramRun played =
            RunProgram(dir, {"mpv", "--no-config", "--vo=null", "--ao=null", film});
        EXPECT_EQ(played.status, 0) << played.err;
        // The message shows that playback reached the end; it is looked for in both streams.
        EXPECT_NE((played.out + played.err).find("(End of file)"), std::string::npos) << played.out;
        if (c.name.ends_with(".mp4")) {
            const std::vector<std::string> boxes = TopLevelBoxes(Slurp(film));
            const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
            const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
            ASSERT_NE(mdat, boxes.end());
            // If moov were missing, find would give end(), which is not before mdat, so this fails
            // in that case too.
            EXPECT_LT(moov, mdat);
        } else {
            const ProgramRun merge = RunProgram(dir, {"mkvmerge", "-J", film});
            ASSERT_EQ(merge.status, 0) << merge.out;
            const nlohmann::json mkv = nlohmann::json::parse(merge.out);
            EXPECT_EQ(mkv["container"]["recognized"], true);
            EXPECT_EQ(mkv["errors"].size(), 0u);
            ASSERT_EQ(mkv["tracks"].size(), 2u);
            EXPECT_EQ(mkv["tracks"][0]["type"], "video");
            EXPECT_EQ(mkv["tracks"][1]["type"], "subtitles");
        }
    }
}

// The lossless copy is what the decoder showed: ffmpeg's framemd5 of the MKV (the MD5 of
// each frame's Y, Cb and Cr planes in that order) is the MD5 of the y4m frame of every
// shown picture, whose planes are the digest lines of msdtool frames (our V is Cb), on one
// worker and on several. Packets without a picture make no frame.
TEST_F(FilmExport, LosslessCopyGivesAnIndependentDecoderTheDecodedPlanes) {
    test::RecordingScript script(2);
    script.SetupKey(21).Relative(42).Difference().AudioOnly().Difference();
    script.Key(21, /*halfSize=*/true).Key(21).Difference();
    // These two pictures are coded under a code that the exports below are not given, so they have
    // digest lines and y4m frames but are not shown.
    script.Protect(DeriveCodeValues("4711")).Key(21).Difference();
    script.Protect(SecurityCode{}).Key(21).Difference();
    const std::string rec = dir.File("rec.msd"), y4m = dir.File("rec-all.y4m");
    ASSERT_TRUE(script.Write(rec, test::Indexing::kRevision2));
    // Some pictures cannot be shown, and with --allow-missing the export must still end with 0.
    ASSERT_EQ(Export({rec, y4m, "--allow-missing"}).status, 0);
    const ProgramRun digest = test::RunMsdtool(dir, {"frames", rec, "--digest"});
    ASSERT_EQ(digest.status, 0) << digest.err;
    // 160 * 120 is 19200 bytes of luma and 4800 for each chroma plane, 28800 in all. A quarter is
    // right for 4:1:1 as it is for 4:2:0.
    constexpr size_t kLuma = 160 * 120, kChroma = kLuma / 4, kFrame = kLuma + 2 * kChroma;
    const test::Y4m frames = test::ReadY4m(Slurp(y4m), kFrame);
    const std::vector<std::string> lines = Lines(digest.out);
    // One y4m frame for each digest line, shown or not, is what lets the loop pair them by index.
    ASSERT_EQ(frames.frames.size(), lines.size());
    std::vector<std::string> expected;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> words = Words(lines[i]);
        // Word 4 is 1 for a shown picture. The others are left out of the expected hashes, since
        // they make no frame in the MKV.
        if (words[4] != "1") {
            continue;
        }
        const std::string& frame = frames.frames[i];
        // When word 3 is not 0 the planes are not compared with the digests, but the hash of the
        // whole frame still counts below.
        if (words[3] == "0") {
            EXPECT_EQ(Md5Of(frame, 0, kLuma), words[5]) << lines[i];
            // The chroma digests are crossed: the first chroma plane of the frame, bytes 19200 to
            // 23999, matches word 7, and the second, 24000 to 28799, matches word 6.
            EXPECT_EQ(Md5Of(frame, kLuma, kChroma), words[7]) << lines[i];
            EXPECT_EQ(Md5Of(frame, kLuma + kChroma, kChroma), words[6]) << lines[i];
        }
        expected.push_back(Md5Of(frame, 0, kFrame));
    }
    // Without a picture left out, the test would not show that such packets make no frame.
    ASSERT_LT(expected.size(), lines.size()) << "the protected pictures are not shown";
    ASSERT_LT(expected.size(), lines.size());
    const test::ScopedEnvironment ranges("QUENVISTA_RANGE_PICTURES", "2");
    // Each number of workers writes a film of its own, and both must give the same list of hashes.
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const std::string mkv = dir.File(std::string("copy") + jobs + ".mkv");
        const ProgramRun result = Export({rec, mkv, "-j", jobs, "--allow-missing"});
        ASSERT_EQ(result.status, 0) << result.err;
        // Mapping the video alone keeps the text track out of the list.
        const ProgramRun md5 = RunProgram(
            dir, {"ffmpeg", "-v", "error", "-i", mkv, "-map", "0:v", "-f", "framemd5", "-"});
        ASSERT_EQ(md5.status, 0) << md5.err;
        std::vector<std::string> hashes;
        for (const std::string& line : Lines(md5.out)) {
            // Header lines of framemd5 start with #. In the others the hash is the last field, so
            // it is what follows the last space.
            if (!line.empty() && line[0] != '#') {
                hashes.push_back(line.substr(line.rfind(' ') + 1));
            }
        }
        // Comparing whole lists also catches an extra, missing or misplaced frame.
        EXPECT_EQ(hashes, expected);
    }
}

// What cannot be exported is refused with its reason, before or after the run, and leaves
// no file behind.
TEST_F(FilmExport, RefusalsSayWhyAndLeaveNothing) {
    const std::string rec = dir.File("rec.msd"), locked = dir.File("locked.msd");
    ASSERT_FALSE(test::WriteCaptureRecording(rec, '2', 2).pictures.empty());
    ASSERT_FALSE(test::WriteCaptureRecording(locked, '2', 2, "4711").pictures.empty());
    struct Case {
        std::vector<std::string> arguments;
        // 2 is for arguments refused as such, 1 for what only the recording can show, such as
        // another code or a range without pictures.
        int status;
        std::string says;
    };
    const std::string out = dir.File("out.mp4");
    // The last two cases differ: 99999 ms lies past the end, while 2960 to 2970 ms lies within the
    // recording but has no picture to show.
    const Case cases[] = {
        {{rec, dir.File("out.avi")}, 2, "OUT must name a .mp4, .mkv"},
        {{rec, out, "--video", "ffv1"}, 2, "write FFV1 into an .mkv"},
        {{rec, out, "--video", "vp9"}, 2, "--video takes h264 or ffv1"},
        {{rec, out, "--crf", "52"}, 2, "--crf takes a whole number from 0 to 51"},
        {{rec, out, "--preset", "quick"}, 2, "--preset takes ultrafast"},
        {{rec, dir.File("out.mkv"), "--crf", "18"}, 2, "--crf and --preset are for H.264"},
        {{rec, dir.File("out.y4m"), "--video", "h264"}, 2, "are for .mp4 and .mkv"},
        {{locked, out}, 1, "coded under another security code"},
        {{rec, out, "--start", "99999"}, 1, "past the end of the recording"},
        {{rec, out, "--start", "2960", "--end", "2970"}, 1, "no picture is shown from 2960 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProgramRun result = Export(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // Checked after each case, so a file left behind is reported under the arguments that made
        // it.
        EXPECT_EQ(Outputs(), std::vector<std::string>{});
    }
}

// --sha256 hands the film over with its report, which says how the pictures went in; the
// film's own metadata says the same and names the source by its SHA-256.
TEST_F(FilmExport, ReportAndMetadataSayWhetherThePicturesWereReEncoded) {
    const std::string rec = dir.File("rec.msd");
    ASSERT_FALSE(test::WriteCaptureRecording(rec, '2', 2).pictures.empty());
    std::string sha256;
    uint64_t size = 0;
    ASSERT_TRUE(Sha256OfFile(rec, sha256, size));
    struct Case {
        std::string name;
        std::string options;
        // The same words must stand in the report and in the film's own comment.
        std::string handling;
    };
    const Case cases[] = {
        {"a.mp4", "--crf 20 --preset veryfast",
         "re-encoded: H.264 High yuv420p CRF 20 preset veryfast"},
        {"b.mkv", "", "lossless: FFV1 yuv411p"},
        {"c.mkv", "--clock-offset 0:+110:phone --clock-offset 2000:+111.5",
         "lossless: FFV1 yuv411p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string film = dir.File(c.name);
        const ProgramRun result = Export(test::With({rec, film, "--sha256"}, c.options));
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string report = Slurp(film + ".report.txt");
        // The line breaks at both ends make this match a whole line, so extra words after the
        // handling would fail.
        EXPECT_NE(report.find("\nexport: pictures " + c.handling + "\n"), std::string::npos)
            << report;
        const ProgramRun check = RunProgram(
            dir, {"sh", "-c",
                  "cd " + test::ShellQuoted(dir.Path().string()) + " && sha256sum --quiet -c " +
                      test::ShellQuoted(c.name + ".sha256")});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        const ProgramRun probe = RunProgram(
            dir, {"ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "json", film});
        ASSERT_EQ(probe.status, 0) << probe.err;
        const nlohmann::json tags = nlohmann::json::parse(probe.out)["format"]["tags"];
        std::string comment;
        for (const auto& [key, value] : tags.items()) {
            // The key comes in lower or upper case depending on the container. If neither is
            // there, comment stays empty and the checks below fail.
            if (key == "comment" || key == "COMMENT") {
                comment = value;
            }
        }
        EXPECT_NE(comment.find("source sha256 " + sha256), std::string::npos) << comment;
        EXPECT_NE(comment.find(c.handling), std::string::npos) << comment;
        // The recorder's clock offset travels with the film when one is known, never else
        // (in the comment of both; MP4 keeps no tags of its own names).
        const std::string offsets =
            "at 0 ms +110.000 s (phone); at 2000 ms +111.500 s; linear "
            "in recorded time between the entries";
        const bool offsetGiven = c.options.find("--clock-offset") != std::string::npos;
        // Comparing two truth values checks both ways: the offset must be there when given and
        // absent when not.
        EXPECT_EQ(comment.find("clock offset " + offsets) != std::string::npos, offsetGiven)
            << comment;
        if (c.name.ends_with(".mkv")) {
            EXPECT_EQ(tags.contains("CLOCK_OFFSET"), offsetGiven) << tags.dump();
            // Reading a missing key of a const json object is undefined, so the value is compared
            // only once the key is known to be there.
            if (offsetGiven && tags.contains("CLOCK_OFFSET")) {
                EXPECT_EQ(tags["CLOCK_OFFSET"], offsets);
            }
        }
    }
}

// OUT - writes the stream a file export writes (y4m bytes, MKV pictures, WAV samples) to
// standard output for a reader such as ffmpeg; a reader that goes away ends the export
// with the reason and exit status 1.
TEST_F(FilmExport, StandardOutputCarriesTheExportAndABrokenPipeFails) {
    const std::string rec = dir.File("rec.msd"), sound = dir.File("rec-sound.msd");
    ASSERT_EQ(test::RunMsdtool(dir, {"write", "demo", rec}).status, 0);
    ASSERT_EQ(
        test::RunMsdtool(dir, {"write", "audio", sound, "--tone", "300", "--ms", "2000"}).status,
        0);
    // Hashes the decoded frames instead of the file. A Matroska writer cannot go back in a pipe to
    // fill in sizes, so its bytes may differ from a file's although the pictures are the same.
    const auto framemd5 = [&](const std::string& film) {
        const ProgramRun md5 =
            RunProgram(dir, {"ffmpeg", "-v", "error", "-i", film, "-f", "framemd5", "-"});
        EXPECT_EQ(md5.status, 0) << md5.err;
        return md5.out;
    };
    struct Case {
        std::string source, format, options;
        bool samePictures;  // else the same bytes
    };
    const Case cases[] = {
        {rec, "y4m", "--start 400", false},
        {rec, "mkv", "--start 400 -j 2", true},
        {sound, "wav", "--start 500 --end 1500", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The file's kind follows from its extension; standard output has none, so the streamed
        // run needs --format.
        const std::string file = dir.File("file." + c.format), piped = dir.File("piped.out");
        ASSERT_EQ(Export(test::With({c.source, file}, c.options)).status, 0);
        const ProgramRun streamed = test::RunMsdtool(
            dir, test::With({"export", c.source, "-", "--format", c.format}, c.options),
            test::Streams::Output(piped));
        ASSERT_EQ(streamed.status, 0) << streamed.err;
        if (c.samePictures) {
            EXPECT_EQ(framemd5(piped), framemd5(file));
        } else {
            EXPECT_EQ(Slurp(piped), Slurp(file));
        }
    }
    for (const char* format : {"y4m", "mkv"}) {
        SCOPED_TRACE(format);
        const std::string err = dir.File("cut.err");
        // bash is needed for PIPESTATUS, which holds the status of msdtool rather than that of
        // head and must be read before another command replaces it. The messages go through a file
        // and cat, so they end up in cut.out. The demo has to give far more than 1000 bytes, or
        // the export would finish before the pipe breaks.
        const ProgramRun cut =
            RunProgram(dir, {"bash", "-c",
                             test::ShellQuoted(QV_MSDTOOL) + " export " + test::ShellQuoted(rec) +
                                 " - --format " + format + " 2>" + test::ShellQuoted(err) +
                                 " | head -c 1000 >/dev/null; status=${PIPESTATUS[0]}; cat " +
                                 test::ShellQuoted(err) + "; exit $status"});
        // An exit of its own with 1: a process ended by SIGPIPE would show as 141 in bash.
        EXPECT_EQ(cut.status, 1) << cut.out;
        EXPECT_NE(cut.out.find("msdtool export: standard output: Broken pipe"), std::string::npos)
            << cut.out;
    }
    // No format at all, a format that is not streamed, and --sha256 together with standard output.
    const Case refused[] = {
        {rec, "", "", false}, {rec, "mp4", "", false}, {rec, "mkv", "--sha256", false}};
    for (const Case& c : refused) {
        std::vector<std::string> arguments = {"export", rec, "-"};
        // An empty format leaves the option out altogether instead of passing it with an empty
        // value.
        if (!c.format.empty()) {
            arguments.insert(arguments.end(), {"--format", c.format});
        }
        const ProgramRun result = test::RunMsdtool(dir, test::With(arguments, c.options));
        EXPECT_EQ(result.status, 2) << c.format << c.options;
    }
}

// --burn-in draws each picture's capture time, number and recorded time into a band below
// the picture, which an OCR engine that is not ours reads off a frame at either size.
TEST_F(FilmExport, BurntInCueIsReadByOcrBelowThePicture) {
    struct Case {
        std::string write, name;
        int width, height, scale;  // of the pictures; the band is enlarged for the reader
    };
    // Enlarging the 160-pixel band four times gives the OCR engine 640 pixels, the width of the
    // large film.
    const Case cases[] = {
        {"--synthetic 1", "large.mp4", 640, 480, 1},
        {"--synthetic 1 --resolution 2", "small.mkv", 160, 120, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rec = dir.File("rec-" + c.name + ".msd"), film = dir.File(c.name);
        ASSERT_EQ(test::RunMsdtool(dir, test::With({"write", "video", rec}, c.write)).status, 0);
        ASSERT_EQ(Export({rec, film, "--burn-in", "-j", "2"}).status, 0);
        const ProgramRun probe = RunProgram(dir, {"ffprobe", "-v", "error", "-show_entries",
                                                  "stream=width,height", "-of", "csv=p=0", film});
        // The probe prints width,height, so the number after the comma is the film's height; less
        // the picture's height it is the band's. A film 540 high over pictures of 480 would have a
        // band of 60.
        const int band = std::stoi(probe.out.substr(probe.out.find(',') + 1)) - c.height;
        // At least 60 rows for 480 and 15 for 120.
        EXPECT_GE(band, c.height / 8) << probe.out;
        const std::string png = dir.File("band.png");
        // select counts from 0, so n = 10 is the eleventh picture; its comma is escaped because a
        // bare one would end the filter. The crop starts at the first row below the picture, and
        // -1 keeps the proportions.
        const std::string filter = "select=eq(n\\,10),crop=" + std::to_string(c.width) + ":" +
                                   std::to_string(band) + ":0:" + std::to_string(c.height) +
                                   ",scale=iw*" + std::to_string(c.scale) + ":-1";
        // band.png is used again by the second case, so -y lets ffmpeg replace it.
        ASSERT_EQ(RunProgram(dir, {"ffmpeg", "-v", "error", "-y", "-i", film, "-vf", filter,
                                   "-frames:v", "1", png})
                      .status,
                  0);
        const ProgramRun ocr = RunProgram(dir, {"tesseract", png, "-"});
        ASSERT_EQ(ocr.status, 0) << ocr.err;
        // (A narrow band gives the date and the time a line each.)
        EXPECT_NE(ocr.out.find("2026-01-01"), std::string::npos) << ocr.out;
        // The pictures are 40 ms apart, so the eleventh is at 10 * 40 = 400 ms. Each part is
        // looked for by itself, as line breaks may fall between them.
        EXPECT_NE(ocr.out.find("00:00:00.400"), std::string::npos) << ocr.out;
        EXPECT_NE(ocr.out.find("#11"), std::string::npos) << ocr.out;
        EXPECT_NE(ocr.out.find("400 ms"), std::string::npos) << ocr.out;
    }
}

}  // namespace
}  // namespace qv
