// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoEncoder.h"

namespace qv::test {

// A video recording of the synthetic scene written by our writer: a key frame starting
// each group of ten, difference frames between, one picture every deltaMs.
struct VideoRecording {
    std::vector<YuvPicture> shown;  // what the decoder shows for each picture
    uint32_t durationMs = 0;
    std::vector<uint32_t> packetOffsets;  // file offset of each main packet
};

inline VideoRecording WriteVideoRecording(const std::string& path, int32_t resolutionCode,
                                          int pictures, uint32_t deltaMs,
                                          uint32_t companions = kNoCompanions) {
    static constexpr uint32_t kWidths[] = {640, 320, 160, 80};
    const uint32_t width = kWidths[resolutionCode];
    const uint32_t height = width * 3 / 4;
    MsdWriter writer(WriterOptions::VideoRecording(resolutionCode));
    VideoEncoder encoder;
    VideoRecording recording;
    for (int i = 0; i < pictures; ++i) {
        const YuvPicture picture = SyntheticPicture(width, height, static_cast<uint32_t>(i));
        KeyFrameOptions key;
        key.tableMode = 21;
        const std::optional<EncodedVideo> encoded =
            i % 10 == 0 ? encoder.EncodeKeyFrame(picture, key)
                        : encoder.EncodeDifferenceFrame(picture, DifferenceFrameOptions{});
        if (!encoded) {
            return {};
        }
        const uint32_t delta = i == 0 ? 0 : deltaMs;
        writer.AddVideoPacket(delta, encoded->videoAttributes, encoded->payload);
        recording.shown.push_back(encoded->shown);
        recording.durationMs += delta;
    }
    if (!writer.Finish(path, companions)) {
        return {};
    }
    for (const WrittenPacket& packet : writer.MainPackets()) {
        recording.packetOffsets.push_back(packet.fileOffset);
    }
    return recording;
}

}  // namespace qv::test
