// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "video/SecurityCode.h"
#include "video/VideoDecoder.h"
#include "writer/VideoEncoder.h"
#include "writer/YuvPicture.h"

namespace qv::test {

// A decoder with the planes, tablesValid and tileValid a Player keeps for one resolution.
struct DecoderHarness {
    // The security code every picture is decoded under.
    SecurityCode code;
    uint32_t maxWidth, maxHeight;
    VideoDecoder decoder;
    YuvPicture reference, output;
    VideoFrameInfo info;
    int32_t tablesValid = 0;
    VideoDecodeFailure failure = VideoDecodeFailure::kNone;
    std::array<int32_t, kMaxTiles> tileValid{};

    explicit DecoderHarness(int32_t resolutionCode)
        : maxWidth(VideoDecoderLimitsFor(resolutionCode)->maxWidth),
          maxHeight(VideoDecoderLimitsFor(resolutionCode)->maxHeight),
          decoder(VideoDecoderLimitsFor(resolutionCode)->symbolCapacity, maxWidth, maxHeight),
          reference(maxWidth, maxHeight),
          output(maxWidth, maxHeight) {
        if (!decoder.Prepare()) {
            std::abort();
        }
    }

    // Decodes from a buffer of exactly the payload's size, so any read past it is caught;
    // 1 when the picture was decoded, its failure kept in `failure`.
    int Decode(const std::vector<uint8_t>& payload, uint8_t videoAttributes) {
        const auto exact = std::make_unique<uint8_t[]>(payload.size());
        std::copy(payload.begin(), payload.end(), exact.get());
        info = {};
        info.payloadLength = static_cast<uint32_t>(payload.size());
        info.tableMode = videoAttributes & 0x3F;
        info.relative = (videoAttributes >> 6) & 1u;
        info.inter = videoAttributes >> 7;
        if (info.inter) {
            failure = decoder.DecodeDifferenceFrame(
                reference.y.data(), reference.u.data(), reference.v.data(), output.y.data(),
                output.u.data(), output.v.data(), info, exact.get(), tileValid, tablesValid, code);
            return failure == VideoDecodeFailure::kNone ? 1 : 0;
        }
        failure = decoder.DecodeKeyFrame(reference.y.data(), reference.u.data(), reference.v.data(),
                                         output.y.data(), output.u.data(), output.v.data(), info,
                                         exact.get(), tablesValid, code);
        const bool decoded = failure == VideoDecodeFailure::kNone;
        if (decoded && !info.relative) {
            tileValid.fill(1);
        }
        return decoded ? 1 : 0;
    }
    int Decode(const EncodedVideo& encoded) {
        return Decode(encoded.payload, encoded.videoAttributes);
    }

    // The first W x H picture held in a plane set (planes are laid out at the picture's
    // own width).
    static YuvPicture Picture(const YuvPicture& planes, uint32_t w, uint32_t h) {
        // A plain copy from the start of each plane works because rows are packed at the picture's
        // own width, not at maxWidth. The planes must hold at least w x h.
        YuvPicture picture(w, h);
        for (int p = 0; p < 3; ++p) {
            std::memcpy(picture.Plane(p).data(), planes.Plane(p).data(), picture.Plane(p).size());
        }
        return picture;
    }
    // Width and height are what the decoder stored in info during the last Decode, so call this
    // after a successful one.
    YuvPicture Shown() const { return Picture(output, info.width, info.height); }
    YuvPicture Reference() const { return Picture(reference, info.width, info.height); }
};

}  // namespace qv::test

#include "writer/CodeTreeBuilder.h"
#include "writer/VideoSectionWriter.h"

namespace qv::test {

// Writes one plane's or tile's sections with a tableMode 0 tree of its own.
inline void WritePlane(std::vector<uint8_t>& out, char plane, const PlaneRuns& runs,
                       uint32_t capacity, int32_t codeKey = 0) {
    const std::vector<uint8_t> symbols = runs.Symbols();
    WriteSymbolSection(out, plane, 0, BuildCodeBook(CountSymbols(symbols, false)), true, symbols,
                       capacity);
    WriteRunSection(out, plane, 0, codeKey, runs.lengths);
}

inline PlaneRuns Runs(std::vector<uint32_t> lengths, std::vector<uint8_t> values) {
    return PlaneRuns{std::move(lengths), std::move(values)};
}

// A tableMode 0 key frame made of the given runs, for cases the encoder never writes.
inline std::vector<uint8_t> ComposeKeyFrame(uint32_t w, uint32_t h,
                                            const std::array<PlaneRuns, 3>& runs) {
    // Sections are appended behind the header, so the planes have to be written in Y, U, V order.
    // The same capacity of 3 * w * h is passed for each of them.
    std::vector<uint8_t> payload = VideoPayloadHeader(kKeyFrameHeaderBytes, w, h);
    for (int p = 0; p < 3; ++p) {
        WritePlane(payload, "YUV"[p], runs[p], 3 * w * h);
    }
    return payload;
}

// Returns the offset of the first two-byte match, or payload.size() if there is none. Writing the
// bound as i + 1 < size keeps empty and one-byte payloads from being read past their end.
inline size_t Find(const std::vector<uint8_t>& payload, const char* marker) {
    for (size_t i = 0; i + 1 < payload.size(); ++i) {
        if (payload[i] == marker[0] && payload[i + 1] == marker[1]) {
            return i;
        }
    }
    return payload.size();
}

// A difference frame of the given tile modes and per-plane, per-tile runs (runs of
// mode-3 tiles are not written), with tableMode 0 trees of its own.
inline std::vector<uint8_t> ComposeDifferenceFrame(
    uint32_t w, uint32_t h, bool fine, const std::vector<uint8_t>& modes,
    const std::array<std::vector<PlaneRuns>, 3>& runs) {
    std::vector<uint8_t> payload = VideoPayloadHeader(kDifferenceFrameHeaderBytes, w, h);
    // Bit 15 carries the fine flag and the bits below it hold the tile count plus 100, so 12 modes
    // with fine set give 112 + 32768 = 32880.
    PutU32LittleEndian(payload, 32,
                       (100 + static_cast<uint32_t>(modes.size())) | (fine ? 1u << 15 : 0));
    payload.insert(payload.end(), 2, 0);
    const size_t modeStart = payload.size();
    payload.insert(payload.end(), TileModeBytes(static_cast<uint32_t>(modes.size())), 0);
    for (size_t t = 0; t < modes.size(); ++t) {
        // Four modes share a byte, lowest bits first. Mode 3 for tile 5 lands in byte 1 shifted by
        // 2, which sets 0x0C; the bytes start at zero, so OR is enough.
        payload[modeStart + t / 4] |= static_cast<uint8_t>(modes[t] << (2 * (t % 4)));
    }
    for (int p = 0; p < 3; ++p) {
        for (size_t t = 0; t < modes.size(); ++t) {
            if (modes[t] != 3) {
                const std::vector<uint8_t> symbols = runs[p][t].Symbols();
                WriteSymbolSection(payload, "YUV"[p], 0,
                                   BuildCodeBook(CountSymbols(symbols, false)), true, symbols,
                                   kTileLumaSamples);
            }
        }
        // The run sections need a second pass because a plane's symbol sections for its tiles come
        // before its first run section.
        for (size_t t = 0; t < modes.size(); ++t) {
            if (modes[t] != 3) {
                WriteRunSection(payload, "YUV"[p], 0, 0, runs[p][t].lengths);
            }
        }
    }
    return payload;
}

}  // namespace qv::test
