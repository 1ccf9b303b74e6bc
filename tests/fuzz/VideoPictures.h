// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One VideoDecoder with the state a Player keeps beside it (planes, tablesValid,
// tileValid), fed the pictures of a VideoDecoderInput; shared by the decoder's targets.

#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "video/SecurityCode.h"
#include "video/VideoDecoder.h"
#include "video/VideoFrameInfo.h"

namespace qv::fuzz {

struct PlaneSet {
    explicit PlaneSet(uint32_t lumaSize)
        : y(new uint8_t[lumaSize]()),
          u(new uint8_t[lumaSize / 4]()),
          v(new uint8_t[lumaSize / 4]()) {}
    std::unique_ptr<uint8_t[]> y, u, v;
};

// As the Player does after a plain key frame: every tile of the picture holds content.
inline void MarkKeyFrameTiles(uint32_t height, int32_t (&tileValid)[kMaxTiles]) {
    const int tiles = height == 60    ? 1
                      : height == 120 ? 4
                      : height == 240 ? 16
                      : height == 480 ? 64
                                      : 0;
    for (int tile = 0; tile < tiles; ++tile) {
        tileValid[tile] = 1;
    }
}

class FuzzedDecoder {
  public:
    FuzzedDecoder(const VideoDecoderInput& input, const VideoDecoderLimits& limits)
        : lumaSize(limits.maxWidth * limits.maxHeight),
          decoder(limits.symbolCapacity, limits.maxWidth, limits.maxHeight),
          reference(lumaSize),
          output(lumaSize) {
        keys.codeKeyY = input.codeKeys[0];
        keys.codeKeyU = input.codeKeys[1];
        keys.codeKeyV = input.codeKeys[2];
    }
    FuzzedDecoder(const FuzzedDecoder&) = delete;
    FuzzedDecoder& operator=(const FuzzedDecoder&) = delete;

    // The decoder's own Prepare result: false when memory ran out.
    bool Prepare() { return decoder.Prepare(); }

    // Decodes the picture as the Player would hand it over; the result of the decode
    // operation, or -1 when the picture was not handed over.
    int Decode(const VideoPictureInput& picture) {
        if (picture.control & VideoPictureInput::kResetDecoder) {
            decoder.Reset();
        }
        if (picture.control & VideoPictureInput::kSetTablesValid) {
            tablesValid = (picture.control & VideoPictureInput::kTablesValidValue) ? 1 : 0;
        }
        if (picture.control & VideoPictureInput::kSetTileValid) {
            for (int tile = 0; tile < kMaxTiles; ++tile) {
                tileValid[tile] = static_cast<int32_t>((picture.tileMask >> tile) & 1);
            }
        }
        ExactBuffer payload(picture.payload);
        info = {};
        info.payloadLength = payload.Size();
        info.tableMode = picture.videoAttributes & 0x3F;
        info.relative = (picture.videoAttributes >> 6) & 1;
        info.inter = (picture.videoAttributes >> 7) & 1;
        if (!info.inter) {
            failure = decoder.DecodeKeyFrame(
                reference.y.get(), reference.u.get(), reference.v.get(), output.y.get(),
                output.u.get(), output.v.get(), info, payload.Data(), tablesValid, keys);
            const bool decoded = failure == VideoDecodeFailure::kNone;
            if (decoded && !info.relative) {
                MarkKeyFrameTiles(info.height, tileValid);
            }
            return decoded ? 1 : 0;
        }
        if (tablesValid != 1) {
            // The Player hands difference frames over only while tables are in force.
            return -1;
        }
        failure = decoder.DecodeDifferenceFrame(
            reference.y.get(), reference.u.get(), reference.v.get(), output.y.get(), output.u.get(),
            output.v.get(), info, payload.Data(), tileValid, tablesValid, keys);
        return failure == VideoDecodeFailure::kNone ? 1 : 0;
    }

    // Everything a decode leaves behind is the same in both.
    bool SameStateAs(const FuzzedDecoder& other) const {
        const auto same = [](const std::unique_ptr<uint8_t[]>& a,
                             const std::unique_ptr<uint8_t[]>& b,
                             size_t size) { return std::memcmp(a.get(), b.get(), size) == 0; };
        const size_t chroma = lumaSize / 4;
        return tablesValid == other.tablesValid &&
               std::memcmp(tileValid, other.tileValid, sizeof tileValid) == 0 &&
               failure == other.failure && info.width == other.info.width &&
               info.height == other.info.height && info.fineFlag == other.info.fineFlag &&
               same(reference.y, other.reference.y, lumaSize) &&
               same(reference.u, other.reference.u, chroma) &&
               same(reference.v, other.reference.v, chroma) &&
               same(output.y, other.output.y, lumaSize) && same(output.u, other.output.u, chroma) &&
               same(output.v, other.output.v, chroma);
    }

    VideoDecoder& Decoder() { return decoder; }

  private:
    uint32_t lumaSize;
    SecurityCode keys;
    // Of the last decode; kept while a picture is skipped.
    VideoDecodeFailure failure = VideoDecodeFailure::kDamaged;
    VideoDecoder decoder;
    PlaneSet reference;
    PlaneSet output;
    VideoFrameInfo info;
    int32_t tablesValid = 0;
    int32_t tileValid[kMaxTiles] = {};
};

}  // namespace qv::fuzz
