// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "video/SecurityCode.h"
#include "video/TileGrid.h"
#include "video/VideoFrameInfo.h"

namespace qv {

// Construction values of a decoder for one resolution code (0 to 3).
struct VideoDecoderLimits {
    uint32_t symbolCapacity;
    uint32_t maxWidth;
    uint32_t maxHeight;
};
std::optional<VideoDecoderLimits> VideoDecoderLimitsFor(int32_t resolutionCode);

// What became of a decode: kNone when the picture was decoded, else why not.
enum class VideoDecodeFailure {
    kNone,
    // A run count is off from its symbol count by no more than two code keys can differ:
    // the picture was coded under other keys (a wrong or missing security code).
    kCodeKeys,
    // Tiles were skipped because their reference content is missing.
    kMissingTiles,
    // Anything else: the payload does not decode.
    kDamaged,
};

// Decodes key frames and tiled difference frames into Y/U/V planes (4:1:1: Y is W x H,
// U and V are W/4 x H each). Every plane passed in must hold the samples of a picture of
// the maximum size. Each picture is decoded under the security code it is handed: the
// keys of its Y, U and V run counts. Used by one thread at a time.
class VideoDecoder {
  public:
    VideoDecoder(uint32_t symbolCapacity, uint32_t maxWidth, uint32_t maxHeight);
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;
    ~VideoDecoder();

    // Allocates the kept code trees and the buffers; false when memory runs out.
    bool Prepare();

    // kNone when the picture was decoded. A plain key frame rewrites the reference planes
    // and copies them to the output; a relative one writes the output only.
    VideoDecodeFailure DecodeKeyFrame(uint8_t* referenceY, uint8_t* referenceU, uint8_t* referenceV,
                                      uint8_t* outputY, uint8_t* outputU, uint8_t* outputV,
                                      VideoFrameInfo& info, const uint8_t* payload,
                                      int32_t& tablesValid, const SecurityCode& code);

    // kNone when every tile was decoded; tiles whose reference content is missing
    // (tileValid 0) are skipped and make the result kMissingTiles. Mode-0 tiles set their
    // tileValid flag.
    VideoDecodeFailure DecodeDifferenceFrame(uint8_t* referenceY, uint8_t* referenceU,
                                             uint8_t* referenceV, uint8_t* outputY,
                                             uint8_t* outputU, uint8_t* outputV,
                                             VideoFrameInfo& info, const uint8_t* payload,
                                             std::span<int32_t, kMaxTiles> tileValid,
                                             int32_t& tablesValid, const SecurityCode& code);

    // Forgets the sizes the scan orders and tile tables were built for; kept trees stay.
    void Reset();

    // Appends the kept code trees as they decode: per plane its root and the children of
    // every inner node reachable from it, in walk order. Nodes no walk reaches do not
    // count, so two decoders that read the same trees append the same bytes whatever
    // they read before.
    void AppendKeptTrees(std::string& out) const;

    // After Prepare: on, symbols are read by the walk through the code tree one node per
    // bit and runs written one sample at a time, the plain way the tests compare the
    // table-driven decoding with (same planes, results and failures).
    void UseNodeWalk(bool on);

  private:
    struct State;
    uint32_t symbolCapacity;
    uint32_t maxWidth;
    uint32_t maxHeight;
    std::unique_ptr<State> state;  // made by Prepare
};

}  // namespace qv
