// SPDX-License-Identifier: GPL-3.0-or-later
// Key and difference frames decoded in turn by one VideoDecoder, with the decoder state the
// Player keeps (tablesValid, tileValid) taken from the input, over payloads of exactly
// their length and planes of exactly the size the decoder may write.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "VideoPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    using namespace qv::fuzz;
    InputCursor cursor({data, size});
    const VideoDecoderInput input = ReadVideoDecoderInput(cursor);
    const std::optional<VideoDecoderLimits> limits = VideoDecoderLimitsFor(input.resolutionCode);
    if (!limits) {
        return 0;
    }
    FuzzedDecoder decoder(input, *limits);
    if (!decoder.Prepare()) {
        return 0;
    }
    for (int picture = 0; picture < VideoDecoderInput::kMaxPictures && !cursor.AtEnd(); ++picture) {
        decoder.Decode(ReadVideoPicture(cursor));
    }
    return 0;
}
