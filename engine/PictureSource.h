// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "container/MsdHeader.h"
#include "engine/PictureDecoding.h"
#include "engine/PictureNumbering.h"
#include "engine/ReferenceChains.h"
#include "presentation/DrawnPicture.h"
#include "presentation/PictureFacts.h"
#include "video/SecurityCode.h"

namespace qv {

// One picture's planes, 4:1:1: Y is width x height, U and V width / 4 x height, each row
// its stride after the one above.
struct PictureView {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t strideY = 0;
    int32_t strideUV = 0;
    // The payload's height disagrees with the recording's resolution.
    bool halfSize = false;
};

// The planes as the drawing code takes them: a source lays rows out one width apart.
inline PicturePlanes PlanesOf(const PictureView& view) {
    return {view.y, view.u, view.v, view.width, view.height, view.halfSize ? 1 : 0};
}

// A picture as a run at full speed presents it.
struct SourcePicture {
    // Valid until the next SeekTo or Next. Its size is what the decoder read, also for a
    // picture not shown (0 x 0 when nothing could be read).
    PictureView planes;
    // Packet index, picture number and count, capture time, attributes (key or difference)
    // and whether the code in force opens it.
    PictureFacts facts;
    // Recorded time.
    uint32_t timeMs = 0;
    bool shown = false;
    // Why it is not shown.
    PictureOutcome outcome = PictureOutcome::kShown;
};

// A synchronous source of a video recording's pictures, in the order a run at full speed
// presents them, on the caller's thread: open, SeekTo a time, then Next picture after
// picture. Each way of indexing a recording (a scan, companions of revision 1 or 2) is an
// implementation of its own. Needs no Player and no window; one thread at a time.
class PictureSource {
  public:
    enum class IndexMode { kScanned, kKtpRevision1, kKtpRevision2 };
    enum class OpenFailure {
        kUnreadable,       // no recording header can be read
        kNotVideo,         // a sound recording
        kIndexUnreadable,  // without companions, the scan of its packets failed
        kNoDecoder,        // an unknown resolution, or no memory for the planes and decoder
    };
    enum class Step {
        kPicture,
        kEnd,     // every picture after the start has been given
        kFailed,  // a packet or a companion record cannot be read, or no SeekTo succeeded
    };

    // Opens the recording as the Player does (companions when both exist and their layout
    // is known, else a scan); nullptr with why when it cannot.
    static std::unique_ptr<PictureSource> Open(const std::string& path, const SecurityCode& code,
                                               OpenFailure& why);
    virtual ~PictureSource();
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    // Prepares the pictures a run from ms starts with (decoding what they depend on);
    // false when a run would not start there. The next Next gives the run's first picture.
    virtual bool SeekTo(uint32_t ms) = 0;
    virtual Step Next(SourcePicture& picture) = 0;
    virtual IndexMode Mode() const = 0;

    // The code the pictures from the next one on are decoded under.
    void SetSecurityCode(const SecurityCode& newCode) { code = newCode; }
    const MsdHeader& Header() const { return header; }
    const std::string& Path() const { return path; }
    // The size of the recording's resolution (what an export frames each picture to).
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    // After a picture: a digest of everything the pictures after it depend on. Two
    // sources whose digests agree there give every later picture alike.
    uint64_t DecodingStateDigest() const;

  protected:
    PictureSource(std::string path, const MsdHeader& header, const SecurityCode& code);
    // The planes and the decoder; false when memory runs out.
    bool Allocate();
    // Where a run presents a packet.
    struct Place {
        uint64_t offset;  // in the recording
        uint32_t packetIndex;
        uint32_t timeMs;
    };
    // Reads and decodes the video section of packet (at place, in file of fileSize bytes)
    // into picture; false when it cannot be read.
    bool Present(std::FILE* file, uint64_t fileSize, const Place& place, const PacketHeader& packet,
                 SourcePicture& picture);
    // Decodes (or reads past) the packet at fileOffset of file: a link of a chain.
    const PacketHeader* DecodeLink(std::FILE* file, uint64_t fileSize, uint64_t fileOffset);
    // The number of the picture of packet packetIndex at packetOffset.
    virtual PictureNumber NumberOf(uint32_t packetIndex, uint64_t packetOffset) const = 0;

    const std::string path;
    MsdHeader header;
    PictureDecoding decoding;

  private:
    SecurityCode code;
    std::unique_ptr<uint8_t[]> y, u, v;
    int32_t width = 0, height = 0;
    PictureSize size;
    PacketHeader linkHeader;
    // File offset of the packet of the picture given last.
    uint64_t presentedOffset = 0;
};

}  // namespace qv
