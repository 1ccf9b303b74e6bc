// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RangeReport.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "container/MsdHeader.h"
#include "container/PictureTimeline.h"
#include "util/Digest.h"
#include "util/File.h"
#include "util/TextEscape.h"

namespace qv {
namespace {

// Builds the report that ties an export to its recording and range, and writes it as text lines or
// as one JSON object. DescribeRange fills in the file's identity and the pictures in the range;
// the verdict, timing, clock offsets, handling, program and date are left for the caller to set
// before RangeReportText or RangeReportJson reads them. Both writers leave out optional parts that
// are empty. Times are formatted here through gmtime_r, so the machine's time zone does not shift
// them, and a time that cannot be converted or does not fit the buffer gives an empty string.
std::string TimeText(int64_t seconds, const char* format) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = {};
    if (gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text, sizeof text, format, &parts) == 0) {
        return "";
    }
    return text;
}

// An empty optional stands for a date the recording holds but no calendar has, so it is said in
// words rather than left blank.
std::string CaptureText(const std::optional<int64_t>& seconds) {
    return seconds ? TimeText(*seconds, "%Y-%m-%d %H:%M:%S") : "impossible date";
}

// The capture time plus the offset at that recorded time, to the millisecond.
std::string CorrectedText(const RangeReport& report, const std::optional<int64_t>& seconds,
                          uint32_t recordedMs) {
    // The offset is looked up by recorded time, not by capture time, because the capture clock may
    // jump while the entries are placed along the recording.
    const std::optional<int64_t> offset = ClockOffsetAt(report.clockOffsets, recordedMs);
    if (!seconds || !offset) {
        return "impossible date";
    }
    const int64_t ms = *seconds * 1000 + *offset;
    // Rounds down for times before 1970 too, so the fraction stays between 0 and 999. For -1500
    // ms, (-1500 - 999) / 1000 gives -2, and the fraction is -1500 + 2000 = 500; plain division
    // would give -1 and a fraction of -500.
    const int64_t whole = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms - whole * 1000));
    return TimeText(whole, "%Y-%m-%d %H:%M:%S") + fraction;
}

// ISO 8601 without a zone (the recorder's clock), null for an impossible date.
nlohmann::json CaptureJson(const std::optional<int64_t>& seconds) {
    return seconds ? nlohmann::json(TimeText(*seconds, "%Y-%m-%dT%H:%M:%S"))
                   : nlohmann::json(nullptr);
}

// UINT32_MAX is the open end, the default of RangeReport::endMs, and not a time to print.
std::string EndText(uint32_t endMs) {
    return endMs == UINT32_MAX ? "the end" : std::to_string(endMs) + " ms";
}

const char* ItemsOf(const RangeVerdict& verdict) {
    return verdict.audio ? "audio sections whole" : "pictures shown";
}

// path (with pathBytes, its bytes in base64, where it is not UTF-8), size and sha256.
nlohmann::json RecordingJson(const std::string& path, nlohmann::json size, nlohmann::json sha256) {
    nlohmann::json recording = {
        {"path", path}, {"size", std::move(size)}, {"sha256", std::move(sha256)}};
    // The dump replaces bytes that are not UTF-8, so path alone could no longer name the file;
    // pathBytes keeps the exact bytes.
    if (!IsUtf8(path)) {
        recording["pathBytes"] = Base64(path);
    }
    return recording;
}

// Any byte that is not UTF-8 becomes U+FFFD rather than failing the dump.
std::string JsonLine(const nlohmann::json& value) {
    // An indent of -1 keeps the object on one line, and false leaves non-ASCII characters as UTF-8
    // instead of escaping them.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

// The paths and the range are stored before anything can fail, so a false return leaves a partly
// filled report; only reason should then be used.
bool DescribeRange(const std::string& path, uint32_t startMs, uint32_t endMs, RangeReport& report,
                   std::string& reason) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // The absolute path is tidied as text only: links are not resolved. If it cannot be formed,
    // the path as given stands in.
    report.path = error ? path : absolute.lexically_normal().string();
    report.givenPath = path;
    report.startMs = startMs;
    report.endMs = endMs;
    File file;
    MsdHeader header;
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        reason = path + ": not a readable recording";
        return false;
    }
    // Reads the whole file, so this step takes time in proportion to the recording's size, and a
    // read error anywhere fails the report.
    if (!Sha256OfFile(path, report.sha256, report.size)) {
        reason = path + ": cannot be read to its end";
        return false;
    }
    PictureTimeline timeline;
    timeline.Build(path, header);  // a damaged tail keeps the pictures before it
    const std::optional<size_t> first = timeline.FirstAtOrAfter(startMs);
    const std::optional<size_t> last = timeline.LastAtOrBefore(endMs);
    // Both lookups can succeed with no picture inside the range. With pictures at 1000 and 2000 ms
    // and a range of 1200 to 1800, first is the later picture and last the earlier one;
    // pictureCount then stays 0.
    if (first && last && *first <= *last) {
        const auto& pictures = timeline.Pictures();
        // Both ends are included, and indexes from 0 become numbers from 1: indexes 4 to 9 give 6
        // pictures, #5 to #10.
        report.pictureCount = *last - *first + 1;
        report.firstPicture = *first + 1;
        report.lastPicture = *last + 1;
        report.firstTimeMs = pictures[*first].timeMs;
        report.lastTimeMs = pictures[*last].timeMs;
        report.firstCapture = pictures[*first].captureSeconds;
        report.lastCapture = pictures[*last].captureSeconds;
    }
    return true;
}

namespace {

// Capture times that run backwards inside the range are said beside them, so that a last
// time before the first is not read as a range that ends before it begins.
std::string SetBackText(const RangeReport& report) {
    const ClockJump* first = nullptr;
    uint64_t count = 0;
    if (report.timing) {
        for (const ClockJump& jump : report.timing->clockJumps) {
            if (jump.backwards) {
                // Only the first backward jump is described in full; later ones just raise the
                // count.
                first = first != nullptr ? first : &jump;
                ++count;
            }
        }
    }
    if (first != nullptr) {
        std::string text = " (the capture clock is set back inside the range: from " +
                           CaptureText(first->captureBefore) + " at #" +
                           std::to_string(first->before.picture) + " to " +
                           CaptureText(first->captureAfter) + " at #" +
                           std::to_string(first->after.picture);
        if (count > 1) {
            // The first jump is already told, so a count of 2 adds "1 more time" and a count of 3
            // adds "2 more times".
            text += ", and " + std::to_string(count - 1) + " more time" + (count > 2 ? "s" : "");
        }
        return text + ")";
    }
    // Reached when there is no timing or it lists no backward jump. Comparing the two ends shows
    // only that the clock went back overall, so no picture numbers can be given.
    if (report.firstCapture && report.lastCapture && *report.lastCapture < *report.firstCapture) {
        return " (the capture clock is set back inside the range)";
    }
    return {};
}

}  // namespace

// Names the recording by its absolute path, while the JSON form carries the path as it was given.
std::string RangeReportText(const RangeReport& report) {
    std::string text = "recording: " + EscapedForText(report.path) + "\n";
    text += "size: " + std::to_string(report.size) + " bytes\n";
    text += "sha256: " + report.sha256 + "\n";
    text += "range: " + std::to_string(report.startMs) + " ms to " + EndText(report.endMs) + "\n";
    if (report.pictureCount == 0) {
        text += "pictures: none\n";
    } else {
        text += "pictures: #" + std::to_string(report.firstPicture) + " to #" +
                std::to_string(report.lastPicture) + " (" + std::to_string(report.pictureCount) +
                ")\n";
        text += "recorded times: " + std::to_string(report.firstTimeMs) + " ms to " +
                std::to_string(report.lastTimeMs) + " ms\n";
        text += "capture times: " + CaptureText(report.firstCapture) + " to " +
                CaptureText(report.lastCapture) + SetBackText(report) + "\n";
        // Each end is corrected with the offset at its own recorded time, so the two may be
        // shifted by different amounts.
        if (!report.clockOffsets.empty()) {
            text += "corrected times: " +
                    CorrectedText(report, report.firstCapture, report.firstTimeMs) + " to " +
                    CorrectedText(report, report.lastCapture, report.lastTimeMs) +
                    " (capture time plus the clock offset)\n";
        }
    }
    for (const ClockOffsetEntry& entry : SortedEntries(report.clockOffsets)) {
        text += "clock offset: " + EntryText(entry) + "\n";
    }
    // With a single entry there is nothing to interpolate, so the line appears from two entries
    // on.
    if (report.clockOffsets.size() > 1) {
        text += "clock offset: linear in recorded time between the entries\n";
    }
    const RangeVerdict& verdict = report.verdict;
    // The verdict depends on problems and incomplete alone, not on comparing good with presented;
    // a note does not change it either.
    text += "verify: " + std::string(verdict.Sound() ? "ok" : "problems") + ", " +
            std::to_string(verdict.good) + " of " + std::to_string(verdict.presented) + " " +
            ItemsOf(verdict) + "\n";
    for (const std::string& problem : verdict.problems) {
        text += "problem: " + problem + "\n";
    }
    // An early stop is listed as one more problem, as the JSON form does, so that "problems"
    // always has a line that explains it.
    if (!verdict.incomplete.empty()) {
        text += "problem: " + verdict.incomplete + "\n";
    }
    if (!verdict.note.empty()) {
        text += "note: " + verdict.note + "\n";
    }
    for (const std::string& line : report.handling) {
        text += "export: " + line + "\n";
    }
    if (report.timing) {
        // No line break is added here, so the timing text has to end its own last line.
        text += TimingText(*report.timing);
    }
    text += "program: " + report.program + "\n";
    text += "made: " + report.madeAt + "\n";
    return text;
}

std::string RangeReportJson(const RangeReport& report) {
    // An open end becomes null, so a reader does not take UINT32_MAX for a recorded time.
    nlohmann::json range = {{"startMs", report.startMs},
                            {"endMs", report.endMs == UINT32_MAX ? nlohmann::json(nullptr)
                                                                 : nlohmann::json(report.endMs)},
                            {"pictureCount", report.pictureCount}};
    // A picture as every command names one: number, recorded and capture time.
    const auto point = [&](uint64_t picture, uint32_t recordedMs,
                           const std::optional<int64_t>& capture) {
        nlohmann::json at = {{"picture", picture},
                             {"recordedMs", recordedMs},
                             {"captureTime", CaptureJson(capture)}};
        if (!report.clockOffsets.empty()) {
            std::string corrected = CorrectedText(report, capture, recordedMs);
            at["correctedTime"] = corrected.find(' ') == 10
                                      ? nlohmann::json(corrected.replace(10, 1, "T"))
                                      : nlohmann::json(nullptr);
        }
        return at;
    };
    // Without pictures the first and last fields hold no real values, so both keys are left out.
    if (report.pictureCount > 0) {
        range["first"] = point(report.firstPicture, report.firstTimeMs, report.firstCapture);
        range["last"] = point(report.lastPicture, report.lastTimeMs, report.lastCapture);
    }
    const RangeVerdict& verdict = report.verdict;
    // A copy, so that the reason for an early stop can be added without changing the verdict.
    // Three problems and an early stop give a problemCount of 4.
    nlohmann::json problems = verdict.problems;
    if (!verdict.incomplete.empty()) {
        problems.push_back(verdict.incomplete);
    }
    // The two count keys are named after the items, so a reader must look for the audio or the
    // picture names. nlohmann::json sorts object keys, so the order written here is not the order
    // in the output.
    nlohmann::json value = {
        {"recording", RecordingJson(report.givenPath, report.size, report.sha256)},
        {"range", range},
        {"verify",
         {{"verdict", verdict.Sound() ? "ok" : "problems"},
          {verdict.audio ? "audioSectionCount" : "pictureCount", verdict.presented},
          {verdict.audio ? "wholeAudioSectionCount" : "shownPictureCount", verdict.good},
          {"problemCount", problems.size()},
          {"problems", problems}}},
        {"program", report.program},
        {"madeAt", report.madeAt},
    };
    // From here on keys are added only when there is something to say; a reader must take a
    // missing key as none.
    if (!verdict.note.empty()) {
        value["verify"]["note"] = verdict.note;
    }
    if (!report.clockOffsets.empty()) {
        nlohmann::json entries = nlohmann::json::array();
        for (const ClockOffsetEntry& entry : SortedEntries(report.clockOffsets)) {
            entries.push_back(ClockOffsetJson(entry));
        }
        value["clockOffsets"] = entries;
    }
    if (report.timing) {
        value["timing"] = TimingJson(*report.timing);
    }
    if (!report.handling.empty()) {
        value["export"] = report.handling;
    }
    return JsonLine(value);
}

std::string UnreadableReportJson(const std::string& path, const std::string& reason) {
    // Size and sha256 are kept as null, so the recording object has the same keys as in a full
    // report.
    return JsonLine({{"recording", RecordingJson(path, nullptr, nullptr)},
                     {"verify", {{"verdict", "unreadable"}, {"reason", reason}}}});
}

std::string UtcNow() {
    // The Z is literal text in the format; it holds because TimeText breaks the time down in UTC.
    // Capture times leave it out, since they follow the recorder's clock.
    return TimeText(static_cast<int64_t>(std::time(nullptr)), "%Y-%m-%dT%H:%M:%SZ");
}

}  // namespace qv
