// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/MediaExport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>

#include "generated/Version.h"
#include "jobs/BurnInBand.h"
#include "jobs/CaptureCues.h"
#include "jobs/FilmSound.h"
#include "jobs/MissingPictures.h"
#include "jobs/ParallelRun.h"
#include "jobs/RecordingFiles.h"
#include "jobs/Y4mExport.h"
#include "util/Digest.h"

namespace qv {
namespace {

// Pictures made ahead of the encoder wait in memory: about this much of it, whatever the
// number of workers.
constexpr uint64_t kWaitingBytes = uint64_t{768} << 20;
// A full luma plane and two chroma planes of a quarter each make one and a half bytes a pixel.
constexpr uint64_t kLargestFrameBytes = FrameSlot::kLumaCapacity * 3 / 2;
// A floor for the length of a range, for when many workers leave each range only a small share of
// the memory.
constexpr uint32_t kLeastRangePictures = 25;
// The last picture stays up for the interval before it, within these bounds (as on the
// compare view's clock).
constexpr int64_t kShortestHoldMs = 1;
// Also the hold of a film with a single picture, which has no interval to go by.
constexpr int64_t kLongestHoldMs = 1000;

// Returns false so that callers can say the reason and leave in one statement. Once the caller has
// cancelled, whatever failed as a result is told as the cancellation.
bool Failed(JobObserver& observer, const std::string& reason) {
    observer.Say(observer.Cancelled() ? kCancelledReason : reason);
    return false;
}

uint32_t RangePicturesFor(int jobs) {
    // The memory is shared among two ranges per worker and one more. Four workers make 9 ranges,
    // so each gets about 89 MB of the 768 MiB, and that divided by the largest frame is its number
    // of pictures.
    const uint64_t ranges = 2 * static_cast<uint64_t>(std::max(jobs, 1)) + 1;
    return static_cast<uint32_t>(
        std::max<uint64_t>(kLeastRangePictures, kWaitingBytes / (ranges * kLargestFrameBytes)));
}

std::string EndText(uint32_t endMs) {
    // UINT32_MAX stands for a range without an end.
    return endMs == UINT32_MAX ? "the end" : std::to_string(endMs) + " ms";
}

// The recorder's clock against a reference, as the report lists it; empty without entries.
// The capture times of the cues and creation_time stay the recorder's own.
std::string ClockOffsetsText(std::span<const ClockOffsetEntry> entries) {
    std::string text;
    for (const ClockOffsetEntry& entry : SortedEntries(entries)) {
        text += (text.empty() ? "" : "; ") + EntryText(entry);
    }
    // A single entry has nothing to interpolate between, so the remark needs at least two.
    if (entries.size() > 1) {
        text += "; linear in recorded time between the entries";
    }
    return text;
}

// What the film says of itself, in its metadata.
std::vector<std::pair<std::string, std::string>> Metadata(const ExportRequest& request,
                                                          const std::string& programName,
                                                          const std::string& sourceSha256,
                                                          const std::optional<int64_t>& firstClock,
                                                          const std::string& handling) {
    const RangeJob& range = request.range;
    const std::string rangeText =
        std::to_string(range.startMs) + " ms to " + EndText(range.endMs) + " recorded time";
    const std::string program = programName + " " + kVersion;
    const std::string offsets = ClockOffsetsText(range.clockOffsets);
    // The comment repeats in one line what the tags below hold singly. The MP4 muxer by default
    // keeps only keys it knows, title and comment among them, so there the comment is what carries
    // the digest and the range.
    std::vector<std::pair<std::string, std::string>> tags = {
        {"title", std::filesystem::path(range.recording).stem().string()},
        {"comment", "source sha256 " + sourceSha256 + "; range " + rangeText + "; " + handling +
                        (offsets.empty() ? "" : "; recorder clock offset " + offsets) +
                        "; made by " + program},
        {"source_sha256", sourceSha256},
        {"range", rangeText},
        {"pictures", handling},
        {"program", program},
    };
    if (!offsets.empty()) {
        tags.emplace_back("clock_offset", offsets);
    }
    // Without a capture time for the first picture the tag is left out; no other time takes its
    // place.
    if (firstClock) {
        tags.emplace_back("creation_time", CaptureCues::Iso8601(*firstClock));
    }
    return tags;
}

}  // namespace

// Everything that can be checked without encoding comes first: the range, the sound, the digest,
// and the bands and framers. Then the run makes frames on its workers and hands them to one
// writer, and Close finishes the file. The output is opened only at the first shown picture.
bool ExportMedia(const ExportRequest& request, const std::string& programName,
                 JobObserver& observer, std::vector<std::string>& written,
                 std::vector<std::string>& handling, RangeTally* tally) {
    const RangeJob& range = request.range;
    // Filled before anything is made, so it names a real file only when the function returns true.
    written = {request.out};
    if (request.toStandardOutput) {
        written.clear();
    }
    const int jobs = std::max(range.jobs, 1);
    ParallelRun run(range.recording, range.code, jobs, observer, RangePicturesFor(jobs));
    std::string reason;
    if (!run.Open(reason)) {
        return Failed(observer, reason);
    }
    const PictureSource& source = run.Source();
    const MsdHeader& header = source.Header();
    // A start exactly at the duration passes here; if no picture is shown from there, the check
    // after the run says so.
    if (range.startMs > header.durationMs) {
        return Failed(observer, "the range starts at " + std::to_string(range.startMs) +
                                    " ms, past the end of the recording (" +
                                    std::to_string(header.durationMs) + " ms)");
    }
    CaptureCues cues;
    cues.Build(range.recording, header);
    // Empty when no picture of the range can be put on the capture clock. Sound then has nothing
    // to be placed by, and no hint is given either.
    const std::optional<CaptureCues::Span> span = cues.ClockSpan(range.startMs, range.endMs);
    FilmSound sound;
    const bool withSound = !request.sound.empty();
    if (withSound) {
        if (!span) {
            return Failed(observer, "the range holds no picture with a capture time to place " +
                                        request.sound + " by");
        }
        if (!sound.Load(request.sound, request.soundCode, jobs, span->fromMs, span->toMs, reason)) {
            return Failed(observer, reason);
        }
    } else if (span) {
        for (const std::string& other :
             OverlappingSoundRecordings(range.recording, span->fromMs, span->toMs)) {
            observer.Say("hint: " + other +
                         " holds sound captured at the same time; --sound adds it");
        }
    }
    // The digest goes into the metadata, which is handed over when the file is opened, so it has
    // to be known before the run.
    std::string sourceSha256;
    uint64_t sourceSize = 0;
    if (!Sha256OfFile(range.recording, sourceSha256, sourceSize)) {
        return Failed(observer, range.recording + ": cannot be read");
    }
    MediaWriter::Setup setup;
    setup.container =
        request.kind == ExportKind::kMp4 ? MediaContainer::kMp4 : MediaContainer::kMkv;
    setup.video = request.video;
    setup.video.threads = jobs;
    // A rate of 0 tells the writer to make no sound track.
    setup.soundRate = withSound ? static_cast<int32_t>(sound.Rate()) : 0;
    setup.width = source.Width();
    setup.height = source.Height();
    NominalFrameRate(header.videoPacketCount, header.durationMs, setup.rateNumerator,
                     setup.rateDenominator);
    // Kept apart because setup.height grows by the band next. The framers, the band's position and
    // the closing remark need the height of the picture alone: with 288 rows and a band of 32,
    // this stays 288 while the film has 320.
    const int32_t pictureHeight = setup.height;
    if (request.burnIn) {
        setup.height += BurnInBand::HeightFor(setup.width);
    }
    const std::string pictures =
        PictureHandlingText(setup.video) + (request.burnIn ? ", capture time burnt in below" : "");
    // One band for each worker, as with the framers below, so that drawing needs no lock. Without
    // burn-in there are none.
    std::vector<BurnInBand> bands(request.burnIn ? static_cast<size_t>(jobs) : 0);
    for (BurnInBand& band : bands) {
        if (!band.Prepare(setup.width)) {
            return Failed(observer, "the burn-in band cannot be drawn");
        }
    }
    // Used for both the burnt-in band and the subtitle, so the two agree. A picture without a
    // capture cue falls back to its recorded time.
    const auto cueText = [&](uint32_t packetIndex, int32_t timeMs) {
        const std::optional<CaptureCues::Cue> cue = cues.Of(packetIndex);
        return cue ? CaptureCues::Text(*cue) : std::to_string(timeMs) + " ms";
    };

    std::vector<Y4mFramer> framers(static_cast<size_t>(jobs));
    for (Y4mFramer& framer : framers) {
        if (!framer.Allocate(setup.width, pictureHeight)) {
            return Failed(observer, "out of memory");
        }
    }
    MediaWriter writer;
    // Set at the first shown picture; firstMs has a value from then on, and later times are
    // counted from it.
    bool opened = false;
    std::optional<int64_t> firstMs;
    int64_t lastMs = 0;
    int64_t lastIntervalMs = kLongestHoldMs;
    uint64_t fitted = 0;
    MissingPictures missing;
    // The first callback works on a worker's own framer, band and result. The second changes the
    // writer, the sound position, the tally and the times without a lock, so it depends on getting
    // one result at a time, in the order of the pictures.
    const PictureRun::End end = run.Run(
        range.startMs, range.endMs,
        [&](const PictureContext& context, const SourcePicture& picture, PictureResult& result) {
            if (tally != nullptr) {
                RangeTally::Describe(picture, result);
            }
            // Still a success: the frame stays empty, and the second callback counts the result
            // and then passes over it.
            if (!picture.shown) {
                return true;
            }
            Y4mFramer& framer = framers[static_cast<size_t>(context.worker)];
            if (!framer.Draw(PlanesOf(picture.planes))) {
                return false;
            }
            result.fitted = framer.Fitted();
            if (!request.burnIn) {
                result.frame.assign(framer.Frame(), framer.Frame() + framer.FrameBytes());
                return true;
            }
            // Each plane of the picture, then the band's rows below it.
            const size_t luma = static_cast<size_t>(setup.width) * pictureHeight;
            const size_t fullLuma = static_cast<size_t>(setup.width) * setup.height;
            result.frame.assign(fullLuma + 2 * (fullLuma / 4), 0);
            std::memcpy(result.frame.data(), framer.Frame(), luma);
            std::memcpy(result.frame.data() + fullLuma, framer.Frame() + luma, luma / 4);
            std::memcpy(result.frame.data() + fullLuma + fullLuma / 4,
                        framer.Frame() + luma + luma / 4, luma / 4);
            return bands[static_cast<size_t>(context.worker)].Draw(
                cueText(result.packetIndex, result.timeMs), result.frame.data(), pictureHeight);
        },
        [&](const PictureResult& result) {
            // Counted before the test for an empty frame, so that pictures that are missing or not
            // shown enter the tally and the missing count too.
            if (tally != nullptr) {
                tally->Add(result);
            }
            missing.Count(result.noPicture, result.outcome);
            if (result.frame.empty()) {
                return true;
            }
            const std::optional<CaptureCues::Cue> cue = cues.Of(result.packetIndex);
            // Opening waits for the first shown picture because creation_time is its capture time.
            // A range that shows nothing therefore creates no file.
            if (!opened) {
                setup.metadata =
                    Metadata(request, programName, sourceSha256,
                             cue ? std::optional(cue->clockMs) : std::nullopt, pictures);
                if (!writer.Open(request.out, setup, RecordingFiles(range.recording))) {
                    return false;
                }
                opened = true;
                firstMs = result.timeMs;
                // Film time 0 is the capture time of this picture, or else the start of the
                // range's span. The 0 is reached only without sound, since sound without a span
                // was refused above.
                sound.Start(cue ? cue->clockMs : span ? span->fromMs : 0);
            } else {
                // The gap between the last two shown pictures, kept for holding the final one:
                // times 1,000 and 1,040 leave 40.
                lastIntervalMs = result.timeMs - lastMs;
            }
            lastMs = result.timeMs;
            fitted += result.fitted ? 1 : 0;
            // The sound goes in beside the pictures, up to the picture's time.
            if (withSound && !writer.WriteSound(sound.Until(result.timeMs - *firstMs))) {
                return false;
            }
            return writer.WritePicture(result.frame.data(), result.timeMs - *firstMs,
                                       cueText(result.packetIndex, result.timeMs));
        });
    // Comes before the returns below, so that the tally has the run's end even when the export
    // fails.
    if (tally != nullptr) {
        tally->End(end, range.startMs);
    }
    if (end == PictureRun::End::kCancelled) {
        return Failed(observer, kCancelledReason);
    }
    if (end == PictureRun::End::kVisitorStopped) {
        // The callbacks stop the run either because the writer failed, which leaves a reason, or
        // because drawing failed, which leaves none there.
        return Failed(observer,
                      writer.Reason().empty() ? "a picture cannot be drawn" : writer.Reason());
    }
    if (end != PictureRun::End::kFinished) {
        return false;  // the run said why
    }
    // Has to come before Close, which is what commits the file; when the missing pictures are not
    // accepted, nothing takes the output's final name.
    if (!AcceptMissing(missing, request.allowMissing, observer)) {
        return false;
    }
    if (!opened) {
        return Failed(observer, "no picture is shown from " + std::to_string(range.startMs) +
                                    " ms to " + EndText(range.endMs) + ": nothing written");
    }
    // A last gap of 40 ms is kept, 5,000 becomes 1,000, and 0, from two pictures at the same time,
    // becomes 1.
    const int64_t holdMs = std::clamp(lastIntervalMs, kShortestHoldMs, kLongestHoldMs);
    if (withSound) {
        // The sound ends with the last picture.
        writer.WriteSound(sound.Until(lastMs - *firstMs + holdMs));
    }
    // Also catches a failure of the WriteSound above, whose result is not looked at: the writer
    // keeps its first failure and Close then returns false.
    if (!writer.Close(holdMs)) {
        return Failed(observer, writer.Reason());
    }
    if (fitted > 0) {
        observer.Say(std::to_string(fitted) +
                     " pictures of another drawn size were cut or filled to " +
                     std::to_string(setup.width) + "x" + std::to_string(pictureHeight));
    }
    handling = {"pictures " + pictures};
    if (withSound) {
        handling.push_back(sound.PlacementText(request.sound));
    }
    return true;
}

}  // namespace qv
