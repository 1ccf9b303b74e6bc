// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "container/PacketHeader.h"
#include "video/ScanOrder.h"
#include "video/SecurityCode.h"
#include "video/TileGrid.h"
#include "writer/CodeTreeBuilder.h"
#include "writer/YuvPicture.h"

namespace qv {

struct KeyFrameOptions {
    bool relative = false;
    uint8_t tableMode = 0;    // 0, 21 or 42
    bool carryTrees = false;  // tableMode 42: carry new trees instead of root 0
    uint32_t filler = 0;      // zero bytes before every marker (the reader allows 0 to 9)
};

struct DifferenceFrameOptions {
    uint8_t tableMode = 42;
    bool fine = false;  // mode-1 tiles carry one value per sample instead of per 4
    bool carryTrees = false;
    uint32_t filler = 0;
    // Largest sample error a change tile (mode 1 or 2) may leave; worse tiles are coded anew.
    int tolerance = 6;
    // Per tile mode 0 to 3, instead of the encoder's choice and its rules.
    std::optional<std::array<uint8_t, kMaxTiles>> forcedModes;
};

// One coded picture and what the decoder will show for it.
struct EncodedVideo {
    std::vector<uint8_t> payload;
    uint8_t videoAttributes = 0;  // inter, relative and tableMode bits of the packet header
    uint64_t intraTiles = 0;      // tiles coded without reference to earlier pictures
    YuvPicture shown;
};

// The inverse of the VideoDecoder. It keeps the decoder's reference planes and kept code
// trees as a decoder fed the same pictures would, so long recordings stay exact. A group
// starts at every plain key frame; a tile coded anew in a group's difference frame stays
// coded anew in the group's later difference frames unless modes are forced.
class VideoEncoder {
  public:
    void SetSecurityCode(const SecurityCode& code) { keys = code; }

    // Plain key frames are lossless; relative ones change the reference by even steps.
    // nullopt for a size the decoder cannot walk, a relative frame without a reference, or
    // tableMode 42 without kept trees.
    std::optional<EncodedVideo> EncodeKeyFrame(const YuvPicture& picture,
                                               const KeyFrameOptions& options);
    // nullopt without a plain key frame of the same size (640x480, 320x240, 160x120 or
    // 80x60) before it, or tableMode 42 without kept trees.
    std::optional<EncodedVideo> EncodeDifferenceFrame(const YuvPicture& picture,
                                                      const DifferenceFrameOptions& options);

    const YuvPicture& Reference() const { return reference; }

  private:
    int32_t CodeKey(int plane) const;
    // The tree a section codes with, and whether it is carried; kept trees are replaced.
    const CodeBook& ChooseTree(int plane, std::span<const uint8_t> symbols, uint8_t tableMode,
                               bool carry, bool& carried);
    uint8_t ChooseTileMode(uint32_t tile, const YuvPicture& picture,
                           const DifferenceFrameOptions& options) const;

    SecurityCode keys;
    YuvPicture reference;
    bool haveReference = false;
    std::array<std::optional<CodeBook>, 3> keptTrees;
    CodeBook scratchTree;
    ScanOrder lumaOrder;
    ScanOrder chromaOrder;
    TileGrid grid;
    uint64_t groupIntraTiles = 0;
};

}  // namespace qv
