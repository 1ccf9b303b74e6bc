// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FramePublishing.h"
#include "engine/Player.h"
#include "engine/PlayerHost.h"

namespace qv {

// Carries out the Player's work on one packet at a given file offset: check that its video fits
// the file, read it, then decode or present it. ReadVideoSection has to succeed before DecodeVideo
// runs, since decoding uses the section read last. DecodePacketAt and ShowPacketAt both refill
// packetHeader and answer 1 for a packet without video.
int Player::ReadVideoSection(uint64_t packetOffset, const PacketHeader& packet) {
    return decoding.ReadVideoSection(msdFile.Get(), msdSize, packetOffset, packet) ? 1 : 0;
}

// Parses into a local header, so packetHeader and the decoding state stay untouched.
bool Player::CanReadPacketAt(uint64_t fileOffset) {
    PacketHeader packet;
    if (!ReadPacketHeader(msdFile.Get(), fileOffset, packet)) {
        return false;
    }
    SectionLocation video;
    uint64_t contentStart = 0;
    return !packet.HasSection(kSectionVideo) ||
           (LocateSection(packet, kSectionVideo, video) &&
            VideoSectionWithinFile(fileOffset, video, msdSize, contentStart));
}

// A code set while a picture decodes takes effect with the next picture.
int Player::DecodeVideo(DecodedFrame& frame, uint32_t timeMs) {
    const SecurityCode code = AppliedSecurityCode();
    frame.timeMs = static_cast<int32_t>(timeMs);
    // Seeded from the frame because a refused key picture leaves halfSize as it was.
    PictureSize size{frame.width, frame.height, frame.halfSize};
    const bool shown = decoding.Decode({frame.y.get(), frame.u.get(), frame.v.get()}, size, code);
    frame.width = size.width;
    frame.height = size.height;
    frame.halfSize = size.halfSize;
    return shown ? 1 : 0;
}

int Player::DecodePacketAt(uint64_t fileOffset) {
    if (!ReadPacketHeader(msdFile.Get(), fileOffset, packetHeader)) {
        return 0;
    }
    if (!packetHeader.HasSection(kSectionVideo)) {
        return 1;
    }
    if (!ReadVideoSection(fileOffset, packetHeader)) {
        return 0;
    }
    DecodedFrame& frame = *decodedFrame;
    platform::LockGuard guard(frame.lock);
    // The result is dropped: a picture that cannot be shown still counts as a processed packet.
    DecodeVideo(frame, 0);
    return 1;
}

int Player::ShowPacketAt(uint64_t fileOffset, uint32_t packetIndex) {
    // FactsOfPicture takes its packet index from here, so it is set before presenting.
    presentingPacket = packetIndex;
    if (!ReadPacketHeader(msdFile.Get(), fileOffset, packetHeader)) {
        return 0;
    }
    if (!packetHeader.HasSection(kSectionVideo)) {
        return 1;
    }
    return PresentVideo(fileOffset) ? 1 : 0;
}

}  // namespace qv
