// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// A place in a recording that a mark or a bookmark holds: its recorded time and, for a
// picture, where that picture is (sound has no pictures, only times).
struct MarkPoint {
    uint32_t timeMs = 0;
    struct Picture {
        uint32_t number = 0;  // from 1, in file order
        uint32_t packetIndex = 0;
        std::optional<int64_t> captureSeconds;  // seconds since 1970; nullopt when impossible
        bool operator==(const Picture&) const = default;
    };
    std::optional<Picture> picture;

    bool operator==(const MarkPoint&) const = default;
    // The same picture (or, for sound, the same time).
    bool SamePlace(const MarkPoint& other) const;
};

struct Bookmark {
    MarkPoint at;
    std::string note;  // one line, UTF-8, may be empty
};

// The range In to Out, both included, in recorded milliseconds.
struct MarkedRange {
    uint32_t startMs = 0;
    uint32_t endMs = UINT32_MAX;
    bool marked = false;  // false: the whole recording (a mark is missing)
};

// The In and Out marks and the bookmarks of one recording (UI thread). In never lies after
// Out: a mark set on the wrong side of the other one trades places with it.
class RecordingMarks {
  public:
    enum class Change { kSet, kCleared, kSwapped };

    // Sets In (Out) at the place, or clears it when it is there already.
    Change ToggleIn(const MarkPoint& at);
    Change ToggleOut(const MarkPoint& at);
    const std::optional<MarkPoint>& In() const { return in; }
    const std::optional<MarkPoint>& Out() const { return out; }
    // In to Out when both are set, else the whole recording.
    MarkedRange Range() const;
    // While looping: the time a run that shows shownMs starts again from, when it has
    // reached Out; nullopt otherwise.
    std::optional<uint32_t> LoopRestartMs(uint32_t shownMs) const;

    // Bookmarks in time order; Add returns the new one's index.
    size_t AddBookmark(const MarkPoint& at, std::string note);
    bool RenameBookmark(size_t index, std::string note);
    bool RemoveBookmark(size_t index);
    const std::vector<Bookmark>& Bookmarks() const { return bookmarks; }
    // The first bookmark after ms, the last one before it.
    std::optional<size_t> NextBookmark(uint32_t ms) const;
    std::optional<size_t> PreviousBookmark(uint32_t ms) const;

    // The sidecar's "marks" and "bookmarks" sections; Load replaces what is held, and
    // refuses (keeping it) a section it cannot read, with the reason.
    nlohmann::json MarksSection() const;
    nlohmann::json BookmarksSection() const;
    bool LoadMarksSection(const nlohmann::json& section, std::string& reason);
    bool LoadBookmarksSection(const nlohmann::json& section, std::string& reason);
    void Clear();

  private:
    Change Toggle(std::optional<MarkPoint>& mark, const MarkPoint& at);

    std::optional<MarkPoint> in;
    std::optional<MarkPoint> out;
    std::vector<Bookmark> bookmarks;
};

}  // namespace qv
