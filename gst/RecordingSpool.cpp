// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst/RecordingSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv::gst {

// Gives the rest of the program a path to the incoming recording, whatever the source is. Decide
// settles once whether the source's own file can be used or an unnamed temporary copy is needed.
// Pushed buffers reach the copy through Keep, while PathOf fetches the whole stream through
// PullAll in pull mode. The path of a copy goes through this object's descriptor, so it works only
// while the object lives.
RecordingSpool::~RecordingSpool() {
    if (copy >= 0) {
        close(copy);
    }
}

// A file source answers the URI query with a file URI.
bool RecordingSpool::Decide(GstPad* sinkpad) {
    if (kind != Kind::kUndecided) {
        return true;
    }
    GstQuery* query = gst_query_new_uri();
    gchar* uri = nullptr;
    if (gst_pad_peer_query(sinkpad, query)) {
        gst_query_parse_uri(query, &uri);
    }
    gst_query_unref(query);
    gchar* file = uri != nullptr ? gst_uri_get_location(uri) : nullptr;
    if (file != nullptr && gst_uri_has_protocol(uri, "file")) {
        // Returns null for a URI that does not convert to a local file name; the stream is then
        // copied like any other.
        gchar* name = g_filename_from_uri(uri, nullptr, nullptr);
        if (name != nullptr) {
            filePath = name;
            kind = Kind::kFile;
            g_free(name);
        }
    }
    g_free(file);
    g_free(uri);
    if (kind == Kind::kFile) {
        return true;
    }
    kind = Kind::kCopy;
    // O_TMPFILE creates a file without a name in that directory, so it disappears when its last
    // descriptor is closed and needs no deletion.
    copy = open(g_get_tmp_dir(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return copy >= 0;
}

bool RecordingSpool::Write(const uint8_t* data, size_t size) {
    // Tested before writing, so the copy never grows beyond kLargest. The flag lets PullAll and
    // PathOf tell this case from a failed write.
    if (copied + size > kLargest) {
        tooLarge = true;
        return false;
    }
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interruption by a signal is simply tried again.
        const ssize_t written = write(copy, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
        copied += static_cast<uint64_t>(written);
    }
    return true;
}

bool RecordingSpool::Keep(GstPad* sinkpad, GstBuffer* buffer) {
    if (!Decide(sinkpad)) {
        return false;
    }
    // Pushed data is ignored when the source's own file will be read.
    if (kind == Kind::kFile) {
        return true;
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return false;
    }
    const bool kept = Write(map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    return kept;
}

bool RecordingSpool::PullAll(GstPad* sinkpad, std::string& reason) {
    constexpr guint kChunk = 1 << 20;
    for (;;) {
        GstBuffer* buffer = nullptr;
        // The number of bytes copied is also the next offset to pull, so a short buffer leaves no
        // gap: after 1000 bytes the next pull starts at 1000.
        const GstFlowReturn flow = gst_pad_pull_range(sinkpad, copied, kChunk, &buffer);
        if (flow == GST_FLOW_EOS) {
            return true;
        }
        if (flow != GST_FLOW_OK) {
            reason = std::string("the source gave no data (") + gst_flow_get_name(flow) + ")";
            return false;
        }
        // The size is taken before the buffer is released. An empty buffer counts as the end of
        // the stream, just as GST_FLOW_EOS does.
        const gsize size = gst_buffer_get_size(buffer);
        const bool kept = size > 0 && Keep(sinkpad, buffer);
        gst_buffer_unref(buffer);
        if (size == 0) {
            return true;
        }
        if (!kept) {
            reason = tooLarge ? "larger than any recording" : "cannot keep it in a temporary file";
            return false;
        }
    }
}

bool RecordingSpool::PathOf(GstPad* sinkpad, bool pullMode, std::string& path,
                            std::string& reason) {
    if (!Decide(sinkpad)) {
        reason = std::string("no temporary file: ") + std::strerror(errno);
        return false;
    }
    if (kind == Kind::kFile) {
        path = filePath;
        return true;
    }
    // Pulls only while nothing has been copied, so a later call does not fetch the stream again.
    // In push mode Keep has already filled the copy.
    if (pullMode && copied == 0 && !PullAll(sinkpad, reason)) {
        return false;
    }
    if (tooLarge) {
        reason = "larger than any recording";
        return false;
    }
    // The copy has no name of its own. Opening this path gives a reader a separate file position,
    // so reading does not disturb the descriptor used for writing.
    path = "/proc/self/fd/" + std::to_string(copy);
    return true;
}

}  // namespace qv::gst
