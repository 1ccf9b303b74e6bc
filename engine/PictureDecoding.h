// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "container/PacketHeader.h"
#include "video/SecurityCode.h"
#include "video/TileGrid.h"
#include "video/VideoDecoder.h"
#include "video/VideoFrameInfo.h"

namespace qv {

// What became of the last decoded video picture.
enum class PictureOutcome {
    kShown,
    kNoTables,     // needs the kept code trees, and none are in force
    kNoReference,  // needs a reference picture (or reference tiles) not decoded yet
    kWrongCode,    // coded under other security-code keys
    kDamaged,      // the payload does not decode
};

// Where a picture is decoded to: planes of the recording's full size (Y, then U and V of
// half its samples each).
struct PlaneTargets {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
};

// The size of the picture in the targets; a picture not shown leaves width and height 0.
struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t halfSize = 0;
};

// The video section located at packetOffset lies within a file of fileSize bytes;
// contentStart is its file offset.
bool VideoSectionWithinFile(uint64_t packetOffset, const SectionLocation& video, uint64_t fileSize,
                            uint64_t& contentStart);

// The decoding state of one recording's pictures, in file order: the decoder, the
// reference planes, the payload of the packet read last and the flags of what is in force
// (tables, a reference picture, reference tiles). The Player and the picture sources
// decode through it; one thread at a time.
class PictureDecoding {
  public:
    // For a recording of resolutionCode: the reference planes and the payload buffer stay
    // when their size does, the decoder and the flags start afresh. False when memory
    // runs out.
    bool Prepare(int32_t resolutionCode);
    void Release();

    // Reads the video section of the packet at packetOffset of file (fileSize bytes);
    // false when it cannot be read whole.
    bool ReadVideoSection(std::FILE* file, uint64_t fileSize, uint64_t packetOffset,
                          const PacketHeader& packet);
    // Decodes the payload read last into out under code; size is updated as the picture
    // was decoded. True when the picture is shown.
    bool Decode(const PlaneTargets& out, PictureSize& size, const SecurityCode& code);
    // Forgets the sizes the decoder's tables were built for (at the start of a run).
    void ForgetSizes();

    bool Prepared() const { return decoder != nullptr; }
    PictureOutcome Outcome() const { return outcome; }
    // Why the picture decoded last is or is not shown, as the user is told: a difference
    // picture left without its tables or reference because the key picture before it was
    // under another code is kWrongCode too, like that key picture.
    PictureOutcome Reason() const {
        return codeBlocked && (outcome == PictureOutcome::kNoTables ||
                               outcome == PictureOutcome::kNoReference)
                   ? PictureOutcome::kWrongCode
                   : outcome;
    }
    // The flags in force and the kept code trees, and the reference planes, for a digest.
    void AppendState(std::string& out) const;
    void AppendKeptTrees(std::string& out) const;
    std::span<const uint8_t> ReferencePlane(int plane) const;

  private:
    bool DecodeKey(const PlaneTargets& out, PictureSize& size, const SecurityCode& code);
    bool DecodeDifference(const PlaneTargets& out, PictureSize& size, const SecurityCode& code);
    void InvalidateRefreshedTiles();

    std::unique_ptr<VideoDecoder> decoder;
    std::array<std::unique_ptr<uint8_t[]>, 3> referencePlanes;
    size_t referenceYSize = 0;
    std::unique_ptr<uint8_t[]> payload;
    size_t payloadCapacity = 0;
    VideoFrameInfo frameInfo;
    int32_t tablesValid = 0;
    int32_t haveReference = 0;
    PictureOutcome outcome = PictureOutcome::kShown;
    // The last key picture was refused for its code (not part of AppendState: it only
    // names a reason and changes no decoding).
    bool codeBlocked = false;
    std::array<int32_t, kMaxTiles> tileValid{};
};

}  // namespace qv
