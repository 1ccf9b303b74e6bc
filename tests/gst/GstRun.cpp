// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst/GstRun.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <span>

#include "util/Digest.h"

namespace qv::test {
namespace {

// Plays a recording through a GStreamer pipeline and turns what comes out into text, bytes and
// numbers that a test can compare. DecodeWithGst builds the pipeline, waits for it to preroll in
// PAUSED, seeks if asked, then plays and pulls samples until none comes. Meanwhile, signal
// callbacks link the decoder's pad and hand over the code, and bus messages go into the same
// GstOutput as the samples. UseBuildPlugin has to come before other GStreamer calls, because
// gst_init reads the environment it sets. A single blocking wait lasts at most the 20 seconds
// below.
constexpr GstClockTime kWait = 20 * GST_SECOND;

// Connected to deep-element-added, which also reports elements that decodebin creates inside
// itself. The string behind data is borrowed from the request, so it must outlive the pipeline.
void SetCode(GstBin*, GstBin*, GstElement* element, gpointer data) {
    const auto* code = static_cast<const std::string*>(data);
    GstElementFactory* factory = gst_element_get_factory(element);
    // An element made without a factory gets the empty name, which matches neither decoder.
    const char* name = factory != nullptr ? GST_OBJECT_NAME(factory) : "";
    if (std::strcmp(name, "msdvideodec") == 0 || std::strcmp(name, "msdaudiodec") == 0) {
        g_object_set(element, "security-code", code->c_str(), nullptr);
    }
}

void LinkDecoded(GstElement*, GstPad* pad, gpointer data) {
    GstPad* sink = gst_element_get_static_pad(GST_ELEMENT(data), "sink");
    // The first pad that links wins and later ones stay unlinked. A link refused because of its
    // caps leaves the sink free for the next pad.
    if (!gst_pad_is_linked(sink)) {
        gst_pad_link(pad, sink);
    }
    gst_object_unref(sink);
}

// Keeps the text of an error or a warning.
void Note(GstMessage* message, GstOutput& output) {
    GError* error = nullptr;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        gst_message_parse_error(message, &error, nullptr);
        output.error = error->message;
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING) {
        gst_message_parse_warning(message, &error, nullptr);
        output.warnings.push_back(error->message);
    }
    // The parse calls hand over ownership of the GError. For other message types it is still null
    // here and nothing was recorded.
    if (error != nullptr) {
        g_error_free(error);
    }
}

// Takes bus messages until one of `types`, recording warnings and errors on the way.
GstMessageType WaitFor(GstBus* bus, GstMessageType types, GstOutput& output) {
    // The time limit starts afresh with each message. A warning that arrives before the awaited
    // type is recorded and the wait goes on, while an error ends it.
    for (;;) {
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, kWait,
            static_cast<GstMessageType>(types | GST_MESSAGE_ERROR | GST_MESSAGE_WARNING));
        if (message == nullptr) {
            output.error = "no message within the time limit";
            return GST_MESSAGE_UNKNOWN;
        }
        // Read before the unref, since the message may be gone by the time the type is tested.
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        Note(message, output);
        gst_message_unref(message);
        if (type == GST_MESSAGE_ERROR || (type & types)) {
            return type;
        }
    }
}

// Copies the rows one after another without the stride padding, so the digest depends on the
// samples alone: width 6, stride 8 and height 2 hash 12 bytes, not 16. The width in samples serves
// as a byte count, which fits planar formats with one byte a sample.
std::string PlaneMd5(const GstVideoFrame& frame, int plane) {
    const int width = GST_VIDEO_FRAME_COMP_WIDTH(&frame, plane);
    const int height = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
    const auto* data = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
    std::string rows;
    for (int row = 0; row < height; ++row) {
        rows.append(reinterpret_cast<const char*>(data) + static_cast<ptrdiff_t>(row) * stride,
                    static_cast<size_t>(width));
    }
    return Md5Hex({reinterpret_cast<const uint8_t*>(rows.data()), rows.size()});
}

void TakeSample(GstSample* sample, GstOutput& output) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    output.times.push_back(GST_BUFFER_PTS(buffer));
    // Stays -1 until a buffer carries the meta, so later buffers are tried too. The division drops
    // the fraction: 1,500,000,000 ns gives 1.
    if (output.firstCapture < 0) {
        GstCaps* clock = gst_caps_new_empty_simple("timestamp/x-msd-capture-clock");
        GstReferenceTimestampMeta* meta = gst_buffer_get_reference_timestamp_meta(buffer, clock);
        gst_caps_unref(clock);
        if (meta != nullptr) {
            output.firstCapture = static_cast<int64_t>(meta->timestamp / GST_SECOND);
        }
    }
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    if (gst_structure_has_name(structure, "audio/x-raw")) {
        gint rate = 0;
        gst_structure_get_int(structure, "rate", &rate);
        // Overwritten by each sound buffer, so the last one's format stands, while the bytes below
        // are joined across buffers.
        output.soundFormat =
            std::string(gst_structure_get_string(structure, "format")) + " " + std::to_string(rate);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        output.sound.append(reinterpret_cast<const char*>(map.data), map.size);
        gst_buffer_unmap(buffer, &map);
        return;
    }
    GstVideoInfo info;
    GstVideoFrame frame;
    // The frame is mapped only when the caps parse, and on either failure there is nothing to
    // unmap. The marker keeps pictures in step with times.
    if (!gst_video_info_from_caps(&info, caps) ||
        !gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        output.pictures.push_back("unmappable");
        return;
    }
    std::string line = std::to_string(info.width) + "x" + std::to_string(info.height);
    if (GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_Y41B) {
        // In msdtool's order: Y, U (red difference: GStreamer's plane 2), V (blue: plane 1).
        for (const int plane : {0, 2, 1}) {
            line += " " + PlaneMd5(frame, plane);
        }
    } else {
        for (guint plane = 0; plane < GST_VIDEO_FRAME_N_PLANES(&frame); ++plane) {
            line += " " + PlaneMd5(frame, static_cast<int>(plane));
        }
    }
    gst_video_frame_unmap(&frame);
    output.pictures.push_back(line);
}

}  // namespace

void UseBuildPlugin() {
    // A static local runs its initialiser once per process, so callers may repeat the call freely.
    // Both variables must be set before gst_init scans for plugins.
    static const bool done = [] {
        setenv("GST_PLUGIN_PATH", QV_GST_PLUGIN_DIR, 1);
        setenv("GST_REGISTRY", QV_GST_REGISTRY, 1);
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)done;
}

bool HaveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        // The last folder has no colon after it, so the end is clamped to the length. For "/a:/b"
        // the ranges are 0 to 2 and 3 to 5, then start is 6 and the loop ends.
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

GstOutput DecodeWithGst(const GstRequest& request) {
    UseBuildPlugin();
    GstOutput output;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decode =
        gst_element_factory_make(request.explicitElements ? "msddemux" : "decodebin", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    g_object_set(source, "location", request.path.c_str(), nullptr);
    GstCaps* caps = gst_caps_from_string(request.caps.c_str());
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // Without sync, samples come as fast as they decode. When four buffers are queued, the
    // streaming thread blocks until one is pulled.
    g_object_set(sink, "sync", FALSE, "max-buffers", 4, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, decode, filter, sink, nullptr);
    gst_element_link(source, decode);
    gst_element_link(filter, sink);
    GstElement* linked = filter;
    if (request.explicitElements) {
        linked = gst_element_factory_make("msdvideodec", nullptr);
        gst_bin_add(GST_BIN(pipeline), linked);
        gst_element_link(linked, filter);
    }
    g_signal_connect(decode, "pad-added", G_CALLBACK(LinkDecoded), linked);
    if (!request.code.empty()) {
        g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(SetCode),
                         const_cast<std::string*>(&request.code));
        // The explicit decoder joined the bin before the signal was connected, so SetCode does not
        // see it.
        if (request.explicitElements) {
            g_object_set(linked, "security-code", request.code.c_str(), nullptr);
        }
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    bool going = WaitFor(bus, GST_MESSAGE_ASYNC_DONE, output) == GST_MESSAGE_ASYNC_DONE;
    if (going && request.seek) {
        const auto flags = static_cast<GstSeekFlags>(
            GST_SEEK_FLAG_FLUSH |
            (request.keyUnit ? GST_SEEK_FLAG_KEY_UNIT : GST_SEEK_FLAG_ACCURATE));
        // A flushing seek prerolls again and so posts a second ASYNC_DONE. If the seek is refused,
        // the wait is skipped.
        going = gst_element_seek_simple(pipeline, GST_FORMAT_TIME, flags,
                                        static_cast<gint64>(request.seekMs) * GST_MSECOND) &&
                WaitFor(bus, GST_MESSAGE_ASYNC_DONE, output) == GST_MESSAGE_ASYNC_DONE;
    }
    if (going) {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        for (;;) {
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), kWait);
            if (sample == nullptr) {
                // A null sample means either end of stream or a timeout, and this tells them
                // apart.
                output.ended = gst_app_sink_is_eos(GST_APP_SINK(sink));
                break;
            }
            TakeSample(sample, output);
            gst_sample_unref(sample);
        }
        // What the bus holds by now: warnings, an error.
        while (GstMessage* message = gst_bus_pop_filtered(
                   bus, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_WARNING))) {
            Note(message, output);
            gst_message_unref(message);
        }
    }
    // Elements must be in the NULL state before their last reference goes. The pipeline owns the
    // elements added to it, so its unref releases them too.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return output;
}

}  // namespace qv::test
