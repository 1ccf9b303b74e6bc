// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/HdpFile.h"
#include "engine/PictureSources.h"
#include "util/PathParts.h"

namespace qv {

// Plays a recording through its hdp and ktp companion files: the hdp records give the starting
// packet and the times, the ktp file the chain to decode first. Load must succeed before SeekTo,
// and SeekTo before Next. SeekTo and Next share record, a byte position in the hdp file, and
// offset, a packet's place in the recording, and advance them together. The two subclasses differ
// only in how they find the chain.
CompanionPictureSource::CompanionPictureSource(std::string path, const MsdHeader& header,
                                               const SecurityCode& code)
    : PictureSource(std::move(path), header, code) {}

bool CompanionPictureSource::Load() {
    const std::string hdpPath = CompanionPath(path, kHdpExtension);
    const std::string ktpPath = CompanionPath(path, kKtpExtension);
    if (!msd.Open(path) || !FileSizeOf(path, msdSize) || !hdp.Open(hdpPath) || !ktp.Open(ktpPath) ||
        !FileSizeOf(hdpPath, hdpSize) || !FileSizeOf(ktpPath, ktpSize)) {
        return false;
    }
    videoOffsets = CompanionVideoOffsets(path, header);
    return true;
}

CompanionChainFiles CompanionPictureSource::ChainFiles() const {
    return {header, ktp.Get(), msdSize, hdpSize, ktpSize};
}

// The returned visit holds this, so it must not outlive the source.
ChainVisit CompanionPictureSource::DecodingVisit() {
    return [this](uint64_t at) { return DecodeLink(msd.Get(), msdSize, at); };
}

// A run starts at the record the hdp file gives for the time, after the chain of its
// picture is decoded; a chain that cannot be read starts no run.
bool CompanionPictureSource::SeekTo(uint32_t ms) {
    // Cleared first, so that after a failed seek Next returns kFailed instead of continuing the
    // former run.
    position = Position::kNone;
    HdpStart start;
    HdpRecord first;
    if (ms > header.durationMs || !FindHdpRecordAtTime(hdp.Get(), header, ms, start) ||
        !ReadHdpRecord(hdp.Get(), start.record, first)) {
        return false;
    }
    // Turned from a record number into a byte position, which Next compares with hdpSize and
    // Ktp1PictureSource passes on.
    record = static_cast<int64_t>(start.record) * HdpRecord::kSize;
    offset = first.packetOffset;
    if ((header.contentFlags & kContentVideo) &&
        !PrepareChain(first.packetOffset, static_cast<uint32_t>(record))) {
        return false;
    }
    decoding.ForgetSizes();
    position = Position::kAt;
    return true;
}

// The records are taken in turn from the start; each packet follows the one before in
// the recording.
PictureSource::Step CompanionPictureSource::Next(SourcePicture& picture) {
    // Goes on over packets without video until one gives a picture or the run ends.
    while (position == Position::kAt) {
        HdpRecord entry;
        PacketHeader read;
        if (!ReadHdpRecord(hdp.Get(), static_cast<uint64_t>(record) / HdpRecord::kSize, entry) ||
            !ReadPacketHeader(msd.Get(), offset, read)) {
            position = Position::kBroken;
            break;
        }
        // Setup records are not counted: with setupCount 2, record number 5 gives 3.
        const Place place{offset,
                          static_cast<uint32_t>(record / HdpRecord::kSize - header.setupCount),
                          entry.timeMs};
        const bool video = read.HasSection(kSectionVideo);
        if (video && !Present(msd.Get(), msdSize, place, read, picture)) {
            position = Position::kBroken;
            break;
        }
        // The step to the next packet is settled before the current picture is returned. If the
        // next header cannot be read, this picture still goes out and the following call fails.
        record += HdpRecord::kSize;
        if (static_cast<uint64_t>(record) >= hdpSize) {
            position = Position::kEnded;
        } else {
            offset += read.packetSize;
            PacketHeader next;
            if (!ReadPacketHeader(msd.Get(), offset, next)) {
                position = Position::kBroken;
            }
        }
        if (video) {
            return Step::kPicture;
        }
    }
    return position == Position::kEnded ? Step::kEnd : Step::kFailed;
}

// Only the packet's offset decides the number; the index is ignored.
PictureNumber CompanionPictureSource::NumberOf(uint32_t, uint64_t packetOffset) const {
    return CompanionPictureNumber(videoOffsets, packetOffset);
}

bool Ktp1PictureSource::PrepareChain(uint32_t target, uint32_t hdpRecord) {
    return VisitKtp1Chain(ChainFiles(), target, hdpRecord, DecodingVisit());
}

bool Ktp2PictureSource::PrepareChain(uint32_t target, uint32_t hdpRecord) {
    (void)hdpRecord;
    return VisitKtp2Chain(ChainFiles(), target, DecodingVisit());
}

}  // namespace qv
