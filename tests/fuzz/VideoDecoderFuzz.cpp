// Key and difference frames decoded in turn by one VideoDecoder, with the decoder state the
// Player keeps (tablesValid, tileValid) taken from the input, over payloads of exactly
// their length and planes of exactly the size the decoder may write.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "video/CodeKeySource.h"
#include "video/VideoDecoder.h"
#include "video/VideoFrameInfo.h"

namespace {

using namespace qv;
using namespace qv::fuzz;

struct FixedKeys : CodeKeySource {
    int32_t keys[3] = {0, 0, 0};
    int32_t CodeKeyY() const override { return keys[0]; }
    int32_t CodeKeyU() const override { return keys[1]; }
    int32_t CodeKeyV() const override { return keys[2]; }
};

struct PlaneSet {
    explicit PlaneSet(uint32_t lumaSize)
        : y(new uint8_t[lumaSize]()),
          u(new uint8_t[lumaSize / 4]()),
          v(new uint8_t[lumaSize / 4]()) {}
    std::unique_ptr<uint8_t[]> y, u, v;
};

// As the Player does after a plain key frame: every tile of the picture holds content.
void MarkKeyFrameTiles(uint32_t height, int32_t (&tileValid)[kMaxTiles]) {
    const int tiles = height == 60    ? 1
                      : height == 120 ? 4
                      : height == 240 ? 16
                      : height == 480 ? 64
                                      : 0;
    for (int tile = 0; tile < tiles; ++tile) {
        tileValid[tile] = 1;
    }
}

void DecodePicture(VideoDecoder& decoder, PlaneSet& reference, PlaneSet& output,
                   const VideoPictureInput& picture, int32_t& tablesValid,
                   int32_t (&tileValid)[kMaxTiles]) {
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
    VideoFrameInfo info;
    info.payloadLength = payload.Size();
    info.tableMode = picture.videoAttributes & 0x3F;
    info.relative = (picture.videoAttributes >> 6) & 1;
    info.inter = (picture.videoAttributes >> 7) & 1;
    if (!info.inter) {
        const int decoded = decoder.DecodeKeyFrame(
            reference.y.get(), reference.u.get(), reference.v.get(), output.y.get(), output.u.get(),
            output.v.get(), info, payload.Data(), tablesValid);
        if (decoded && !info.relative) {
            MarkKeyFrameTiles(info.height, tileValid);
        }
    } else if (tablesValid == 1) {
        // The Player hands difference frames over only while tables are in force.
        decoder.DecodeDifferenceFrame(reference.y.get(), reference.u.get(), reference.v.get(),
                                      output.y.get(), output.u.get(), output.v.get(), info,
                                      payload.Data(), tileValid, tablesValid);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputCursor cursor({data, size});
    VideoDecoderInput input = ReadVideoDecoderInput(cursor);
    std::optional<VideoDecoderLimits> limits = VideoDecoderLimitsFor(input.resolutionCode);
    if (!limits) {
        return 0;
    }
    FixedKeys keys;
    for (int plane = 0; plane < 3; ++plane) {
        keys.keys[plane] = input.codeKeys[plane];
    }
    VideoDecoder decoder(keys, limits->symbolCapacity, limits->maxWidth, limits->maxHeight);
    if (!decoder.Prepare()) {
        return 0;
    }
    uint32_t lumaSize = limits->maxWidth * limits->maxHeight;
    PlaneSet reference(lumaSize);
    PlaneSet output(lumaSize);
    int32_t tablesValid = 0;
    int32_t tileValid[kMaxTiles] = {};
    for (int picture = 0; picture < VideoDecoderInput::kMaxPictures && !cursor.AtEnd(); ++picture) {
        DecodePicture(decoder, reference, output, ReadVideoPicture(cursor), tablesValid, tileValid);
    }
    return 0;
}
