// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureSource.h"

#include <new>

#include "container/Resolution.h"
#include "engine/DecodingStateDigest.h"
#include "engine/PictureSources.h"
#include "util/File.h"
#include "util/PathParts.h"

namespace qv {

namespace {

// Opens a recording as a source of decoded pictures and holds the decoding steps its subclasses
// share. Open reads the header, picks the subclass for the recording's index, lets it Load, and
// only then calls Allocate, so a source handed out has both an index and planes. Present decodes a
// packet for output, while DecodeLink decodes one only for its effect on later pictures. Both
// write the same planes and decoding state, so packets must be passed in the order they depend on
// each other.
std::unique_ptr<uint8_t[]> ZeroFilled(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

}  // namespace

std::unique_ptr<PictureSource> PictureSource::Open(const std::string& path,
                                                   const SecurityCode& code, OpenFailure& why) {
    MsdHeader header;
    {
        File file;
        if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
            why = OpenFailure::kUnreadable;
            return nullptr;
        }
    }
    if (header.IsAudio()) {
        why = OpenFailure::kNotVideo;
        return nullptr;
    }
    const bool companions = CanOpenForReading(CompanionPath(path, kHdpExtension)) &&
                            CanOpenForReading(CompanionPath(path, kKtpExtension)) &&
                            header.HasCompanionLayout();
    std::unique_ptr<PictureSource> source;
    // Set ahead of the attempts, so a failed allocation and a failed Load both report it. It also
    // stays set on success: callers must test the returned pointer, not why.
    why = OpenFailure::kIndexUnreadable;
    if (companions) {
        std::unique_ptr<CompanionPictureSource> companion;
        if (header.revision == '1') {
            companion.reset(new (std::nothrow) Ktp1PictureSource(path, header, code));
        } else {
            companion.reset(new (std::nothrow) Ktp2PictureSource(path, header, code));
        }
        // A companion source that fails to load leaves source null; the recording is not scanned
        // instead.
        if (companion && companion->Load()) {
            source = std::move(companion);
        }
    } else {
        auto scanned = std::unique_ptr<ScannedPictureSource>(
            new (std::nothrow) ScannedPictureSource(path, header, code));
        if (scanned && scanned->Load()) {
            source = std::move(scanned);
        }
    }
    if (!source) {
        return nullptr;
    }
    if (!source->Allocate()) {
        why = OpenFailure::kNoDecoder;
        return nullptr;
    }
    return source;
}

PictureSource::PictureSource(std::string path, const MsdHeader& header, const SecurityCode& code)
    : path(std::move(path)), header(header), code(code) {}

PictureSource::~PictureSource() = default;

bool PictureSource::Allocate() {
    if (!IsValidResolutionCode(header.resolutionCode)) {
        return false;
    }
    const Resolution resolution = ResolutionOf(header.resolutionCode);
    width = resolution.width;
    height = resolution.height;
    const size_t pixels =
        static_cast<size_t>(resolution.width) * static_cast<size_t>(resolution.height);
    y = ZeroFilled(pixels);
    // U and V each get half the luma size, though the view from Present spans width / 4 bytes a
    // row: 400 x 100 gives 40000 bytes of Y and 20000 per chroma plane, of which 100 rows of 100
    // bytes are 10000.
    u = ZeroFilled(pixels / 2);
    v = ZeroFilled(pixels / 2);
    return y && u && v && decoding.Prepare(header.resolutionCode);
}

bool PictureSource::Present(std::FILE* file, uint64_t fileSize, const Place& place,
                            const PacketHeader& packet, SourcePicture& picture) {
    if (!decoding.ReadVideoSection(file, fileSize, place.offset, packet)) {
        return false;
    }
    presentedOffset = place.offset;
    // A picture that cannot be shown still makes Present return true, with shown false and the
    // outcome filled in; false is kept for a section that cannot be read. Decode comes before the
    // lines below because they use the size, outcome and reason it leaves.
    picture.shown = decoding.Decode({y.get(), u.get(), v.get()}, size, code);
    picture.outcome = decoding.Outcome();
    picture.timeMs = place.timeMs;
    picture.facts = FactsOfPicture(place.packetIndex, NumberOf(place.packetIndex, place.offset),
                                   packet, decoding.Reason());
    // The decoder lays a picture out at its own width.
    picture.planes = {y.get(),     u.get(),    v.get(),        size.width,
                      size.height, size.width, size.width / 4, size.halfSize != 0};
    return true;
}

uint64_t PictureSource::DecodingStateDigest() const {
    if (!decoding.Prepared()) {
        return 0;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    return DigestOfDecodingState(
        decoding, presentedOffset,
        {{y.get(), pixels}, {u.get(), pixels / 2}, {v.get(), pixels / 2}, size});
}

// Returns nullptr only when the header or video section cannot be read; the result of Decode is
// not looked at. A packet without video is passed over and its header still returned. The pointer
// is to linkHeader, which the next call overwrites.
const PacketHeader* PictureSource::DecodeLink(std::FILE* file, uint64_t fileSize,
                                              uint64_t fileOffset) {
    if (!ReadPacketHeader(file, fileOffset, linkHeader)) {
        return nullptr;
    }
    if (linkHeader.HasSection(kSectionVideo)) {
        if (!decoding.ReadVideoSection(file, fileSize, fileOffset, linkHeader)) {
            return nullptr;
        }
        decoding.Decode({y.get(), u.get(), v.get()}, size, code);
    }
    return &linkHeader;
}

}  // namespace qv
