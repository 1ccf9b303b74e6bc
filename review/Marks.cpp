// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/Marks.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qv {
namespace {

using nlohmann::json;

// Keeps a recording's In and Out marks and its bookmarks, and turns them to and from JSON. Two
// rules hold throughout: In is never later than Out when both are set, and bookmarks stay sorted
// by time. Toggling, adding and loading keep these rules, and the loop and bookmark searches rely
// on them. Loading reads into locals first, so a refused section leaves the present marks as they
// were.
bool ReadUint32(const json& object, const char* name, uint32_t& value) {
    const auto found = object.find(name);
    // The range is checked in 64 bits before narrowing: 4294967296 is refused instead of becoming
    // 0.
    if (found == object.end() || !found->is_number_unsigned() ||
        found->get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    value = static_cast<uint32_t>(found->get<uint64_t>());
    return true;
}

// Without a picture its keys are left out, and PointOf takes a missing "picture" as a point with
// only a time.
json PointJson(const MarkPoint& point) {
    json value = {{"timeMs", point.timeMs}};
    if (point.picture) {
        value["picture"] = point.picture->number;
        value["packet"] = point.picture->packetIndex;
        value["capture"] =
            point.picture->captureSeconds ? json(*point.picture->captureSeconds) : json(nullptr);
    }
    return value;
}

// On failure the point may already hold the new time, so callers pass a temporary.
bool PointOf(const json& value, MarkPoint& point) {
    if (!value.is_object() || !ReadUint32(value, "timeMs", point.timeMs)) {
        return false;
    }
    point.picture.reset();
    if (!value.contains("picture")) {
        return true;
    }
    MarkPoint::Picture picture;
    if (!ReadUint32(value, "picture", picture.number) || picture.number == 0 ||
        !ReadUint32(value, "packet", picture.packetIndex)) {
        return false;
    }
    // Missing or null means no known capture time; any other value that is not an integer fails
    // the point.
    const auto capture = value.find("capture");
    if (capture != value.end() && capture->is_number_integer()) {
        picture.captureSeconds = capture->get<int64_t>();
    } else if (capture != value.end() && !capture->is_null()) {
        return false;
    }
    point.picture = picture;
    return true;
}

// Absent and null both succeed with an empty mark; only a malformed point fails.
bool OptionalPointOf(const json& section, const char* name, std::optional<MarkPoint>& point) {
    const auto found = section.find(name);
    point.reset();
    if (found == section.end() || found->is_null()) {
        return true;
    }
    MarkPoint read;
    if (!PointOf(*found, read)) {
        return false;
    }
    point = read;
    return true;
}

bool EarlierBookmark(const Bookmark& a, const Bookmark& b) {
    return a.at.timeMs < b.at.timeMs;
}

}  // namespace

// Picture numbers decide even when the times differ. A point with a picture never equals one
// without.
bool MarkPoint::SamePlace(const MarkPoint& other) const {
    if (picture && other.picture) {
        return picture->number == other.picture->number;
    }
    return !picture && !other.picture && timeMs == other.timeMs;
}

RecordingMarks::Change RecordingMarks::Toggle(std::optional<MarkPoint>& mark, const MarkPoint& at) {
    if (mark && mark->SamePlace(at)) {
        mark.reset();
        return Change::kCleared;
    }
    mark = at;
    // Out set at 3000 with In at 5000 gives In 3000, Out 5000 and kSwapped. Equal times stay as
    // they are.
    if (in && out && in->timeMs > out->timeMs) {
        std::swap(in, out);
        return Change::kSwapped;
    }
    return Change::kSet;
}

RecordingMarks::Change RecordingMarks::ToggleIn(const MarkPoint& at) {
    return Toggle(in, at);
}

RecordingMarks::Change RecordingMarks::ToggleOut(const MarkPoint& at) {
    return Toggle(out, at);
}

MarkedRange RecordingMarks::Range() const {
    if (!in || !out) {
        return {};
    }
    return {in->timeMs, out->timeMs, true};
}

// With In 2000 and Out 5000, 4999 gives nothing and 5000 gives 2000.
std::optional<uint32_t> RecordingMarks::LoopRestartMs(uint32_t shownMs) const {
    // A range of one picture would restart at every picture it shows.
    if (!in || !out || out->timeMs <= in->timeMs || shownMs < out->timeMs) {
        return std::nullopt;
    }
    return in->timeMs;
}

size_t RecordingMarks::AddBookmark(const MarkPoint& at, std::string note) {
    const Bookmark added{at, std::move(note)};
    // The new bookmark goes after those of equal time: adding 2000 to 1000, 2000, 3000 returns
    // index 2. Indexes from there on move up by one.
    const auto place = std::upper_bound(bookmarks.begin(), bookmarks.end(), added, EarlierBookmark);
    const auto inserted = bookmarks.insert(place, added);
    return static_cast<size_t>(inserted - bookmarks.begin());
}

bool RecordingMarks::RenameBookmark(size_t index, std::string note) {
    if (index >= bookmarks.size()) {
        return false;
    }
    bookmarks[index].note = std::move(note);
    return true;
}

bool RecordingMarks::RemoveBookmark(size_t index) {
    if (index >= bookmarks.size()) {
        return false;
    }
    // Later bookmarks move down one index, so indexes held by a caller go stale.
    bookmarks.erase(bookmarks.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::optional<size_t> RecordingMarks::NextBookmark(uint32_t ms) const {
    // The strict comparison skips a bookmark at ms itself, so repeated calls move on.
    const auto next = std::find_if(bookmarks.begin(), bookmarks.end(),
                                   [ms](const Bookmark& mark) { return mark.at.timeMs > ms; });
    if (next == bookmarks.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(next - bookmarks.begin());
}

std::optional<size_t> RecordingMarks::PreviousBookmark(uint32_t ms) const {
    const auto previous = std::find_if(bookmarks.rbegin(), bookmarks.rend(),
                                       [ms](const Bookmark& mark) { return mark.at.timeMs < ms; });
    if (previous == bookmarks.rend()) {
        return std::nullopt;
    }
    // Turns the reverse position into a forward index: of three bookmarks, a match on the last
    // gives 3 - 0 - 1 = 2.
    return static_cast<size_t>(bookmarks.rend() - previous - 1);
}

json RecordingMarks::MarksSection() const {
    return {{"in", in ? PointJson(*in) : json(nullptr)},
            {"out", out ? PointJson(*out) : json(nullptr)}};
}

json RecordingMarks::BookmarksSection() const {
    json list = json::array();
    for (const Bookmark& bookmark : bookmarks) {
        json entry = PointJson(bookmark.at);
        entry["note"] = bookmark.note;
        list.push_back(std::move(entry));
    }
    return list;
}

bool RecordingMarks::LoadMarksSection(const json& section, std::string& reason) {
    std::optional<MarkPoint> readIn;
    std::optional<MarkPoint> readOut;
    // A null section clears both marks. Marks in the wrong order are refused here, not swapped as
    // in Toggle.
    if (!section.is_null() && (!section.is_object() || !OptionalPointOf(section, "in", readIn) ||
                               !OptionalPointOf(section, "out", readOut) ||
                               (readIn && readOut && readIn->timeMs > readOut->timeMs))) {
        reason = "the In and Out marks cannot be read";
        return false;
    }
    in = readIn;
    out = readOut;
    return true;
}

bool RecordingMarks::LoadBookmarksSection(const json& section, std::string& reason) {
    if (section.is_null()) {
        bookmarks.clear();
        return true;
    }
    if (!section.is_array()) {
        reason = "the bookmarks cannot be read";
        return false;
    }
    std::vector<Bookmark> read;
    for (const json& entry : section) {
        Bookmark bookmark;
        const auto note = entry.is_object() ? entry.find("note") : entry.end();
        // PointOf comes first because it rejects entries that are not objects before the note is
        // looked at.
        if (!PointOf(entry, bookmark.at) || note == entry.end() || !note->is_string()) {
            reason = "the bookmarks cannot be read";
            return false;
        }
        bookmark.note = note->get<std::string>();
        read.push_back(std::move(bookmark));
    }
    // The stored order need not be by time; the stable sort keeps equal times in their stored
    // order.
    std::stable_sort(read.begin(), read.end(), EarlierBookmark);
    bookmarks = std::move(read);
    return true;
}

void RecordingMarks::Clear() {
    in.reset();
    out.reset();
    bookmarks.clear();
}

}  // namespace qv
