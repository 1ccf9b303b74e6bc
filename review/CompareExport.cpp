// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/CompareExport.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "engine/RangeReport.h"
#include "generated/Version.h"
#include "jobs/EvidenceHashes.h"
#include "jobs/JobObserver.h"
#include "jobs/RangeVerify.h"
#include "jobs/RecordingFiles.h"
#include "jobs/Y4mExport.h"
#include "review/PictureStepper.h"
#include "util/AtomicFile.h"

namespace qv {

namespace {

// The panes' pictures at one instant: an index in Pictures(), or -1 for nothing.
struct Instant {
    // A time on the compare's shared clock, not on that of a recording.
    int64_t clockMs = 0;
    std::vector<int64_t> pictures;
};

// The instants of the span, or of its part in range: the first is the range's start, with
// what every pane shows there.
std::vector<Instant> InstantsOf(CompareClock clock, std::optional<CompareRange> range) {
    // Filled in rising time order; the functions below take the first and last elements as the
    // ends of the export.
    std::vector<Instant> instants;
    const CompareClock::Span span = clock.Union();
    const int64_t from = range ? std::max(range->fromMs, span.firstMs) : span.firstMs;
    // The span's end is exclusive and the range's inclusive, hence the - 1. A span of 0 to 1000
    // with a range of -500 to 400 gives 0 to 400, and without a range 0 to 999.
    const int64_t to = range ? std::min(range->toMs, span.endMs - 1) : span.endMs - 1;
    // An empty span, or a range that lies wholly outside it, gives no instants.
    std::optional<int64_t> at = span.empty || from > to ? std::nullopt : std::optional(from);
    while (at && *at <= to) {
        // The clock was passed by value, so moving it here leaves the caller's where it was.
        clock.SetTime(*at);
        Instant instant{*at, {}};
        for (size_t pane = 0; pane < clock.PaneCount(); ++pane) {
            const CompareClock::View view = clock.ViewOf(pane);
            instant.pictures.push_back(view.showing == CompareClock::Showing::kPicture
                                           ? static_cast<int64_t>(view.picture)
                                           : -1);
        }
        instants.push_back(std::move(instant));
        // Goes from change to change instead of by a fixed step, so a stretch in which no pane
        // changes takes one instant however long it lasts.
        at = clock.NextChange(*at);
    }
    return instants;
}

// Lists the files of all the recordings, not just the pane's own, because each output is written
// with this whole list as its `keep`.
std::vector<std::string> KeptIntact(const std::vector<ComparePaneSource>& panes) {
    std::vector<std::string> files;
    for (const ComparePaneSource& pane : panes) {
        const std::vector<std::string> own = RecordingFiles(pane.recording);
        files.insert(files.end(), own.begin(), own.end());
    }
    return files;
}

// One pane's y4m: its picture of every instant, decoded on a windowless Player of its own.
// The frames count on from `counted`; a cancel stops at the next frame, leaving no file.
bool ExportPane(const ComparePaneSource& source, size_t pane, const std::vector<Instant>& instants,
                const std::string& path, const std::vector<std::string>& keep, CountScope& counting,
                uint64_t counted, JobObserver& observer, std::string& reason) {
    // Declared before the player, which is given its address, so that it is destroyed after it on
    // every way out.
    HeadlessHost host;
    auto player = std::make_unique<Player>(&host);
    player->SetSecurityCode(source.code);
    PictureTimeline timeline;
    // A timeline whose Build fails is still used if it holds at least one picture; only an empty
    // one ends the export here.
    if (!player->Init() || player->Open(source.recording) == 0 ||
        (!timeline.Build(source.recording, player->Header()) && timeline.Pictures().empty())) {
        reason = source.recording + ": cannot be opened";
        return false;
    }
    const int32_t width = player->Width();
    const int32_t height = player->Height();
    // Two frames of the same size: decoded pictures are drawn into the first, while nothing is
    // drawn into the second, which stands in wherever the pane has nothing to show.
    Y4mFramer picture;
    Y4mFramer black;
    if (!picture.Allocate(width, height) || !black.Allocate(width, height)) {
        reason = "out of memory";
        return false;
    }
    // A slot marked as having no picture is passed over, so the frame keeps what was last drawn
    // into it.
    host.SetFrameObserver([&picture](const FrameSlot& slot) {
        if (slot.noPicture == 0) {
            picture.Draw(slot);
        }
    });
    // Needs at least one instant, which ExportCompare makes sure of. A single instant gives a span
    // of 0.
    const uint32_t spanMs =
        static_cast<uint32_t>(instants.back().clockMs - instants.front().clockMs);
    uint32_t numerator = 0;
    uint32_t denominator = 0;
    // The instants are unevenly spaced, so the y4m's one frame rate is only nominal; the times
    // written with the frames carry the real spacing.
    NominalFrameRate(static_cast<uint32_t>(instants.size()), spanMs, numerator, denominator);
    Y4mWriter writer;
    if (!writer.Open(path, width, height, numerator, denominator, keep)) {
        reason = writer.Reason();
        return false;
    }
    PictureStepper stepper(*player, timeline);
    uint64_t frame = 0;
    for (const Instant& instant : instants) {
        if (observer.Cancelled()) {
            reason = kCancelledReason;
            return false;
        }
        const int64_t shown = instant.pictures[pane];
        // The index is checked before the cast, as -1 would turn into a huge one. A picture that
        // Show fails on becomes a black frame as well, which keeps the frame count equal in all
        // panes.
        const bool drawn = shown >= 0 && stepper.Show(static_cast<size_t>(shown));
        // Counted from the first instant, so the times of every pane's file start at 0 and agree
        // with the shared timestamps.
        const int32_t timeMs = static_cast<int32_t>(instant.clockMs - instants.front().clockMs);
        if (!writer.PutFrame(frame++, (drawn ? picture : black).Frame()) ||
            !writer.PutTime(timeMs, drawn && picture.Fitted())) {
            // No reason is set here: the result and its reason are taken from Close and the writer
            // after the loop.
            break;
        }
        // `frame` has already moved on, so this is the number of frames done. With 100 instants
        // the second pane counts from 101 to 200.
        counting.Count(counted + frame);
    }
    // The stepper was built on this player and must not be used after this line.
    player.reset();
    if (!writer.Close()) {
        reason = writer.Reason();
        return false;
    }
    return true;
}

// One line per instant, in ms from the first, so the line after the heading is 0.
std::string TimestampsText(const std::vector<Instant>& instants) {
    std::string text = "# timestamp format v2\n";
    for (const Instant& instant : instants) {
        text += std::to_string(instant.clockMs - instants.front().clockMs) + "\n";
    }
    return text;
}

// One row per instant and two columns per pane. The row and pane order is that of the y4m frames
// and files, so row N describes frame N of each pane.
std::string CsvText(const CompareClock& clock, const std::vector<ComparePaneSource>& panes,
                    const std::vector<Instant>& instants) {
    std::string text = "instant_ms,clock";
    for (size_t pane = 1; pane <= panes.size(); ++pane) {
        const std::string n = std::to_string(pane);
        text += ",pane" + n + "_picture,pane" + n + "_recorded_ms";
    }
    text += "\n";
    for (const Instant& instant : instants) {
        text += std::to_string(instant.clockMs - instants.front().clockMs) + "," +
                InstantText(instant.clockMs);
        for (size_t pane = 0; pane < panes.size(); ++pane) {
            const int64_t shown = instant.pictures[pane];
            if (shown < 0) {
                // Two empty fields, so that the columns of the panes after this one stay in place.
                text += ",,";
                continue;
            }
            const ComparePlacement::Picture& picture =
                clock.Placement(pane).Pictures()[static_cast<size_t>(shown)];
            // Pictures are numbered from 1 here, while the index in the list starts at 0.
            text += "," + std::to_string(shown + 1) + "," + std::to_string(picture.timeMs);
        }
        text += "\n";
    }
    return text;
}

// The compare, then each recording's report over the pictures it showed (each verify counts
// its pictures).
bool ReportText(const CompareClock& clock, const std::vector<ComparePaneSource>& panes,
                const std::vector<Instant>& instants, JobObserver& observer, std::string& text,
                std::string& reason) {
    text = "compare of " + std::to_string(panes.size()) + " recordings\n";
    text += "from: " + InstantText(instants.front().clockMs) + "\n";
    text += "to: " + InstantText(instants.back().clockMs) + "\n";
    text += "instants: " + std::to_string(instants.size()) + "\n";
    for (size_t pane = 0; pane < panes.size(); ++pane) {
        RangeJob range;
        range.recording = panes[pane].recording;
        range.code = panes[pane].code;
        const std::vector<ComparePlacement::Picture>& pictures = clock.Placement(pane).Pictures();
        // Tells the first shown picture from the later ones; without it the range's starting
        // values would enter the minimum and maximum. Pictures at 500, 200 and 900 ms give a range
        // of 200 to 900.
        bool any = false;
        for (const Instant& instant : instants) {
            const int64_t shown = instant.pictures[pane];
            if (shown >= 0) {
                const uint32_t timeMs = pictures[static_cast<size_t>(shown)].timeMs;
                range.startMs = any ? std::min(range.startMs, timeMs) : timeMs;
                range.endMs = any ? std::max(range.endMs, timeMs) : timeMs;
                any = true;
            }
        }
        RangeReport report;
        // Also built for a pane that showed nothing: its range keeps the values RangeJob starts
        // with, and the heading says so.
        if (!BuildRangeReport(range, std::string("quenvista"), observer, report, reason)) {
            return false;
        }
        // Asked again after a report that succeeded, so that a cancel during it does not go on to
        // the next recording.
        if (observer.Cancelled()) {
            reason = kCancelledReason;
            return false;
        }
        text += "\npane " + std::to_string(pane + 1) + " (offset " +
                std::to_string(clock.Offset(pane)) + " ms" + (any ? "" : ", nothing shown") +
                ")\n" + RangeReportText(report);
    }
    return true;
}

}  // namespace

// Works in stages: the panes' y4m files, the report, the text files, and last the hashes over them
// all. Each stage adds its finished files to `written`, which serves both as the list to hash and
// as the list to remove if a later stage fails.
bool ExportCompare(const CompareClock& clock, const std::vector<ComparePaneSource>& panes,
                   const std::string& name, JobObserver& observer,
                   std::optional<CompareRange> range) {
    const std::vector<Instant> instants = InstantsOf(clock, range);
    // Each instant holds one index per pane of the clock, so a different number of sources would
    // read past it or pair recordings with the wrong pictures.
    if (instants.empty() || panes.size() != clock.PaneCount()) {
        observer.Say("nothing to export");
        return false;
    }
    const std::vector<std::string> keep = KeptIntact(panes);
    std::vector<std::string> written;
    std::string reason;
    // A failed or cancelled export takes what it wrote with it.
    const auto fail = [&] {
        for (const std::string& path : written) {
            // With an error code, remove does not throw, and a file that cannot be removed does
            // not stop the others from being tried.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        // A cancel is named as such, whatever reason the interrupted step left.
        observer.Say(observer.Cancelled() ? kCancelledReason : reason);
        return false;
    };
    {
        // The block ends this count before the verifies in the report start theirs. 100 instants
        // in 3 panes make a total of 300.
        CountScope counting(observer, "pictures", instants.size() * panes.size());
        for (size_t pane = 0; pane < panes.size(); ++pane) {
            const std::string path = name + "." + std::to_string(pane + 1) + ".y4m";
            if (!ExportPane(panes[pane], pane, instants, path, keep, counting,
                            pane * instants.size(), observer, reason)) {
                return fail();
            }
            // Added only once the pane is complete; its own timestamps file is listed too, so that
            // it is hashed or removed with the y4m.
            written.push_back(path);
            written.push_back(path + ".timestamps");
        }
    }
    // Made before any of the text files is written, as the verifies can still fail or be
    // cancelled.
    std::string report;
    if (!ReportText(clock, panes, instants, observer, report, reason)) {
        return fail();
    }
    const std::pair<std::string, std::string> texts[] = {
        {name + ".timestamps", TimestampsText(instants)},
        {name + ".csv", CsvText(clock, panes, instants)},
        {name + ".report.txt", report},
    };
    for (const auto& [path, content] : texts) {
        if (!WriteWholeFile(path, content, keep, reason)) {
            return fail();
        }
        written.push_back(path);
    }
    std::string lines;
    // Comes last because the hashes need the finished files; the list of hashes is not itself
    // among them.
    if (!HashLines(std::filesystem::path(name).parent_path(), written, lines, reason) ||
        !WriteWholeFile(name + ".sha256", lines, keep, reason)) {
        return fail();
    }
    return true;
}

}  // namespace qv
