// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureSources.h"

namespace qv {

// Presents the pictures of a recording in packet order from an index built by scanning it. Load
// must succeed first, then SeekTo sets the packet to start from and decodes what it depends on,
// and each Next gives one picture. A failure in Next clears the started flag, so another SeekTo is
// needed before going on.
ScannedPictureSource::ScannedPictureSource(std::string path, const MsdHeader& header,
                                           const SecurityCode& code)
    : PictureSource(std::move(path), header, code) {}

bool ScannedPictureSource::Load() {
    return index.Build(path, header) && msd.Open(path) && FileSizeOf(path, msdSize);
}

// A run starts at the first packet at or after the time; the chain of the picture it
// needs is decoded without looking at the result, as playback does.
bool ScannedPictureSource::SeekTo(uint32_t ms) {
    // Stays false until the seek has succeeded, so Next fails after a seek that found nothing.
    started = false;
    const int32_t found = index.FindPacketAtTime(ms);
    if (found < 0) {
        return false;
    }
    packet = static_cast<uint32_t>(found);
    // A position past the last packet needs no chain; the seek still succeeds and Next reports the
    // end.
    if (packet < index.PacketCount()) {
        const int32_t k = index.VideoOrdinalToPrepare(packet);
        if (k >= 0) {
            VisitScannedChain(index, header, k, [this](uint64_t offset) {
                return DecodeLink(msd.Get(), msdSize, offset);
            });
        }
    }
    decoding.ForgetSizes();
    started = true;
    return true;
}

PictureSource::Step ScannedPictureSource::Next(SourcePicture& picture) {
    if (!started) {
        return Step::kFailed;
    }
    const std::span<const PacketEntry> packets = index.Packets();
    for (; packet < index.PacketCount(); ++packet) {
        const PacketEntry& entry = packets[packet];
        PacketHeader read;
        if (!ReadPacketHeader(msd.Get(), entry.fileOffset, read)) {
            started = false;
            return Step::kFailed;
        }
        // Packets without a video section are passed over and give the caller no step.
        if (!read.HasSection(kSectionVideo)) {
            continue;
        }
        if (!Present(msd.Get(), msdSize, {entry.fileOffset, packet, entry.timeMs}, read, picture)) {
            started = false;
            return Step::kFailed;
        }
        // The return skips the loop's own increment; without this the next call would present the
        // same packet again.
        ++packet;
        return Step::kPicture;
    }
    return Step::kEnd;
}

PictureNumber ScannedPictureSource::NumberOf(uint32_t packetIndex, uint64_t packetOffset) const {
    return ScannedPictureNumber(index, packetIndex, packetOffset);
}

}  // namespace qv
