// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures and recordings made by our writer for the benchmarks.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/PacketHeader.h"
#include "video/SecurityCode.h"
#include "video/VideoDecoder.h"
#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoEncoder.h"

namespace qv::bench {

inline constexpr uint32_t kWidth = 640;
inline constexpr uint32_t kHeight = 480;

struct CodedPicture {
    std::vector<uint8_t> payload;
    uint8_t videoAttributes = 0;
    YuvPicture shown;
};

[[noreturn]] inline void FixtureFailed(const char* what) {
    std::fprintf(stderr, "benchmark fixture: %s\n", what);
    std::abort();
}

inline CodedPicture Coded(std::optional<EncodedVideo> encoded) {
    if (!encoded) {
        FixtureFailed("the writer could not code a picture");
    }
    return {std::move(encoded->payload), encoded->videoAttributes, std::move(encoded->shown)};
}

// A plain key frame that puts its tables in force, as the writer starts a group.
inline CodedPicture GroupKeyFrame(VideoEncoder& encoder, const YuvPicture& picture) {
    KeyFrameOptions options;
    options.tableMode = kTableModeKeep;
    return Coded(encoder.EncodeKeyFrame(picture, options));
}

// One group of the synthetic 640 x 480 scene: a key frame, then difference frames.
inline std::vector<CodedPicture> SyntheticGroup(int pictures, uint32_t firstFrame = 0) {
    VideoEncoder encoder;
    std::vector<CodedPicture> group;
    group.push_back(GroupKeyFrame(encoder, SyntheticPicture(kWidth, kHeight, firstFrame)));
    for (int i = 1; i < pictures; ++i) {
        const YuvPicture picture = SyntheticPicture(kWidth, kHeight, firstFrame + i);
        group.push_back(Coded(encoder.EncodeDifferenceFrame(picture, DifferenceFrameOptions{})));
    }
    return group;
}

// Every group starts with a plain key frame of the same tables, so repeating one group
// gives a recording of any length in which each picture decodes as in the group.
inline bool WriteRepeatedGroup(const std::string& path, const std::vector<CodedPicture>& group,
                               uint32_t pictures, uint32_t deltaMs, char revision,
                               uint32_t companions) {
    MsdWriter writer(WriterOptions::VideoRecording(0, revision));
    for (uint32_t i = 0; i < pictures; ++i) {
        const CodedPicture& picture = group[i % group.size()];
        writer.AddVideoPacket(i == 0 ? 0 : deltaMs, picture.videoAttributes, picture.payload);
    }
    return writer.Finish(path, companions);
}

// A decoder of a 640 x 480 recording with the planes and flags a Player keeps.
struct DecoderPlanes {
    static constexpr uint32_t kLuma = kWidth * kHeight;

    const SecurityCode noCode;
    VideoDecoder decoder{3 * kLuma, kWidth, kHeight};
    std::vector<uint8_t> reference[3] = {std::vector<uint8_t>(kLuma),
                                         std::vector<uint8_t>(kLuma / 4),
                                         std::vector<uint8_t>(kLuma / 4)};
    std::vector<uint8_t> output[3] = {std::vector<uint8_t>(kLuma), std::vector<uint8_t>(kLuma / 4),
                                      std::vector<uint8_t>(kLuma / 4)};
    int32_t tablesValid = 0;
    std::array<int32_t, kMaxTiles> tileValid{};

    DecoderPlanes() {
        if (!decoder.Prepare()) {
            FixtureFailed("no memory for the decoder");
        }
    }

    int Decode(const CodedPicture& picture) {
        VideoFrameInfo info;
        info.payloadLength = static_cast<uint32_t>(picture.payload.size());
        info.tableMode = picture.videoAttributes & kTableModeMask;
        info.relative = (picture.videoAttributes & kVideoRelative) != 0 ? 1 : 0;
        if ((picture.videoAttributes & kVideoInter) != 0) {
            return decoder.DecodeDifferenceFrame(reference[0].data(), reference[1].data(),
                                                 reference[2].data(), output[0].data(),
                                                 output[1].data(), output[2].data(), info,
                                                 picture.payload.data(), tileValid, tablesValid,
                                                 noCode) == VideoDecodeFailure::kNone
                       ? 1
                       : 0;
        }
        const bool decoded =
            decoder.DecodeKeyFrame(reference[0].data(), reference[1].data(), reference[2].data(),
                                   output[0].data(), output[1].data(), output[2].data(), info,
                                   picture.payload.data(), tablesValid,
                                   noCode) == VideoDecodeFailure::kNone;
        if (decoded && !info.relative) {
            tileValid.fill(1);
        }
        return decoded ? 1 : 0;
    }

    // Decodes pictures in order, as playback would; every one must decode.
    void DecodeAll(std::span<const CodedPicture> pictures) {
        for (const CodedPicture& picture : pictures) {
            if (Decode(picture) != 1) {
                FixtureFailed("a writer-made picture did not decode");
            }
        }
    }
};

}  // namespace qv::bench
