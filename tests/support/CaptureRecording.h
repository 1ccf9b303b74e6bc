// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoStreamWriter.h"

namespace qv::test {

// A 160 x 120 recording of 30 pictures (groups of ten: a key frame, then difference
// frames), each 100 ms after the packet before, with an aux-only packet 50 ms after every
// third picture, so picture numbers and packet indices differ. Its capture clock starts at
// 2007-05-01 14:32:05, is set back to 14:31:00 at 1500 ms and to the impossible 2007-02-30 25:61:00
// at 2500 ms.
struct CaptureRecording {
    static constexpr uint32_t kPictures = 30;
    static constexpr uint32_t kIntervalMs = 100;

    struct Picture {
        uint32_t packetIndex;
        uint32_t timeMs;
        uint8_t videoAttributes;
    };
    std::vector<Picture> pictures;
    uint32_t durationMs = 0;
};

// The clock the recording's pictures carry at each time.
inline CaptureStamp ExpectedCapture(uint32_t timeMs) {
    if (timeMs >= 2500) {
        return {2007, 2, 30, 25, 61, 0};
    }
    if (timeMs >= 1500) {
        return {2007, 5, 1, 14, 31, 0};
    }
    return {2007, 5, 1, 14, 32, static_cast<uint8_t>(5 + timeMs / 1000)};
}

inline CaptureRecording WriteCaptureRecording(const std::string& path, char revision,
                                              uint32_t companions, const char* code = "") {
    WriterOptions options = WriterOptions::VideoRecording(2, revision);
    options.start = {2007, 5, 1, 14, 32, 5};
    options.captureJumps = {{1500, {2007, 5, 1, 14, 31, 0}}, {2500, {2007, 2, 30, 25, 61, 0}}};
    MsdWriter writer(options);
    VideoStreamOptions stream;
    stream.frameIntervalMs = CaptureRecording::kIntervalMs;
    stream.keyInterval = 10;
    if (code[0] != '\0') {
        stream.code = DeriveCodeValues(code);
    }
    VideoStreamWriter video(writer, stream);
    for (uint32_t i = 0; i < CaptureRecording::kPictures; ++i) {
        if (!video.Add(SyntheticPicture(160, 120, i))) {
            return {};
        }
        if (i % 3 == 2) {
            writer.AddPacket(WriterPacket().Delta(50).Aux({1, 2, 3}));
        }
    }
    if (!writer.Finish(path, companions)) {
        return {};
    }
    CaptureRecording recording;
    const std::vector<WrittenPacket> packets = writer.MainPackets();
    for (uint32_t i = 0; i < packets.size(); ++i) {
        if (packets[i].hasVideo) {
            recording.pictures.push_back({i, packets[i].timeMs, packets[i].videoAttributes});
        }
    }
    recording.durationMs = writer.Header().durationMs;
    return recording;
}

}  // namespace qv::test
