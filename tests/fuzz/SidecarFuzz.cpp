// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzzed sidecar file (and activity cache file): the bounded parser, each section's reader on
// whatever the file holds under its name, the bookmarks merge, and the store reading and rewriting
// the file. What the writer makes of a document is read back as the same document and stays within
// the reader's limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "review/ActivityCache.h"
#include "review/BookmarkMerge.h"
#include "review/CompareOffsets.h"
#include "review/Marks.h"
#include "review/Sidecar.h"
#include "review/SidecarJson.h"

namespace {

using namespace qv;

const std::string kKey(64, 'a');

const nlohmann::json& SectionOf(const nlohmann::json& document, const char* name) {
    static const nlohmann::json none;
    const auto found = document.find(name);
    return found != document.end() ? *found : none;
}

void ReadSections(const nlohmann::json& document) {
    RecordingMarks marks;
    std::string reason;
    marks.LoadMarksSection(SectionOf(document, "marks"), reason);
    if (marks.LoadBookmarksSection(SectionOf(document, "bookmarks"), reason)) {
        const nlohmann::json written = marks.BookmarksSection();
        RecordingMarks again;
        if (!again.LoadBookmarksSection(written, reason) || again.BookmarksSection() != written) {
            std::abort();
        }
    }
    const nlohmann::json merged =
        MergeBookmarks(SectionOf(document, "base"), SectionOf(document, "bookmarks"),
                       SectionOf(document, "current"));
    if (!merged.is_array()) {
        std::abort();
    }
    std::vector<KeptOffset> offsets;
    for (const char* name : {"compare", "compareSound"}) {
        if (ReadOffsetSection(SectionOf(document, name), offsets)) {
            std::vector<KeptOffset> back;
            if (!ReadOffsetSection(OffsetSection(offsets), back) || back != offsets) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same bytes as an activity cache file: what it reads is written back the same.
    std::vector<PictureActivity> pictures;
    if (PicturesOfCache(text, pictures) && ActivityCacheBytes(pictures) != text) {
        std::abort();
    }
    nlohmann::json document;
    std::string reason;
    if (ParseSidecar(text, document, reason)) {
        ReadSections(document);
        const std::string written = SidecarText(document);
        nlohmann::json back;
        // Text that is not UTF-8 is written with U+FFFD: the same document only without it.
        if (!ParseSidecar(written, back, reason) ||
            (back != document &&
             nlohmann::json::parse(document.dump(
                 -1, ' ', false, nlohmann::json::error_handler_t::replace)) != back)) {
            std::abort();
        }
    }
    // The store over the same bytes: read, then a write that sets a damaged file aside.
    const fuzz::ScratchFolder& scratch = fuzz::ScratchFolder::Instance();
    const std::string folder = scratch.PathOf("sidecars");
    const std::string file = folder + "/" + kKey + ".json";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::filesystem::remove(file + ".bad");
    scratch.Write("sidecars/" + kKey + ".json", {data, size});
    SidecarStore store(folder);
    nlohmann::json section;
    store.ReadSection(kKey, "marks", section, reason);
    if (!store.WriteSection(kKey, "marks", {{"in", nullptr}, {"out", nullptr}}, reason) ||
        !store.ReadSection(kKey, "marks", section, reason) || section.is_null() ||
        std::filesystem::file_size(file) > kMaxSidecarBytes) {
        std::fprintf(stderr, "store: %s\n", reason.c_str());
        std::abort();
    }
    return 0;
}
