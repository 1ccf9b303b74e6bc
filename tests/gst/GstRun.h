// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

// Makes this build's plugin the one GStreamer finds (GST_PLUGIN_PATH, and a registry of
// the build's own, also for the gst tools the tests run) and initialises GStreamer.
void UseBuildPlugin();

// Whether a program is on PATH; the tests that need a gst tool skip without it.
bool HaveProgram(const std::string& name);

struct GstRequest {
    std::string path;
    // Set on every msdvideodec and msdaudiodec decodebin makes, when not empty.
    std::string code;
    // A flushing seek before playing: accurate, or to the key unit.
    bool seek = false;
    uint32_t seekMs = 0;
    bool keyUnit = false;
    // msddemux ! msdvideodec named in the pipeline instead of decodebin, so that the
    // decoder sees what downstream asks for from the start.
    bool explicitElements = false;
    // The raw caps appsink asks for.
    std::string caps = "video/x-raw,format=Y41B";
};

struct GstOutput {
    // A video frame as "WxH Y U V" (the MD5s of the planes, rows without padding); sound
    // as its bytes.
    std::vector<std::string> pictures;
    std::vector<uint64_t> times;  // each buffer's time stamp in ns
    std::string sound;
    std::string soundFormat;  // "U8 11025" ...
    // The capture clock of the first buffer (GstReferenceTimestampMeta), in s; -1 without.
    int64_t firstCapture = -1;
    std::vector<std::string> warnings;
    std::string error;
    bool ended = false;  // EOS reached
};

// filesrc ! decodebin (or msddemux ! msdvideodec) ! appsink with the request's caps, to EOS or an
// error (each wait is bounded, so a stall ends the run with an error).
GstOutput DecodeWithGst(const GstRequest& request);

}  // namespace qv::test
