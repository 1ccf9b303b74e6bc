// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/PacketHeader.h"

#include <algorithm>

#include "util/ByteOrder.h"
#include "util/File.h"

namespace qv {

namespace field = packet_header_field;

// Values are written as given: packetSize is not worked out from the section lengths, so the
// caller sets them to agree.
void EncodePacketHeader(const PacketHeader& header, std::span<uint8_t, PacketHeader::kSize> bytes) {
    uint8_t* b = bytes.data();
    // Clears the bytes no field covers, such as 2 to 5 and 30 to 31, so it has to precede the
    // stores.
    std::fill_n(b, PacketHeader::kSize, 0);
    std::copy_n(header.tag, 2, b + field::kTag);
    StoreU32(b + field::kDeltaMs, header.deltaMs);
    StoreU16(b + field::kCaptureYear, header.captureYear);
    b[field::kCaptureMonth] = header.captureMonth;
    b[field::kCaptureDay] = header.captureDay;
    b[field::kCaptureHour] = header.captureHour;
    b[field::kCaptureMinute] = header.captureMinute;
    b[field::kCaptureSecond] = header.captureSecond;
    b[field::kSections] = header.sections;
    StoreU32(b + field::kPacketSize, header.packetSize);
    StoreU32(b + field::kAuxLength, header.auxLength);
    StoreU32(b + field::kAudioLength, header.audioLength);
    b[field::kAudioAttributes] = header.audioAttributes;
    StoreU32(b + field::kVideoLength, header.videoLength);
    StoreU16(b + field::kVideoExtra, header.videoExtra);
    b[field::kVideoAttributes] = header.videoAttributes;
    StoreI32(b + field::kFrameResolution, header.frameResolution);
}

// True means only that 44 bytes were read, whatever they hold. On false header keeps its earlier
// values.
bool ReadPacketHeader(std::FILE* file, uint64_t offset, PacketHeader& header) {
    uint8_t bytes[PacketHeader::kSize];
    if (!ReadExactlyAt(file, offset, bytes, sizeof bytes)) {
        return false;
    }
    ParsePacketHeader(bytes, header);
    return true;
}

// Adds up the sections present before the wanted one. With aux length 10 and audio length 20,
// audio starts at 44 + 10 = 54, so its content is at 58 and 16 bytes long.
bool LocateSection(const PacketHeader& header, uint8_t sectionBit, SectionLocation& location) {
    struct Section {
        uint8_t bit;
        uint32_t length;
    };
    const Section order[] = {{kSectionAux, header.auxLength},
                             {kSectionAudio, header.audioLength},
                             {kSectionVideo, header.videoLength}};
    // Kept in 64 bits so that adding 32-bit lengths cannot wrap.
    uint64_t start = PacketHeader::kSize;
    for (const Section& section : order) {
        // An absent section takes no room, even if its length field is not zero.
        if (!header.HasSection(section.bit)) {
            continue;
        }
        if (section.bit == sectionBit) {
            // Without this test the unsigned subtraction below would wrap. A length of exactly 4
            // passes and gives empty content.
            if (section.length < PacketHeader::kSectionPrefix) {
                return false;
            }
            location.contentOffset = start + PacketHeader::kSectionPrefix;
            location.contentLength = section.length - PacketHeader::kSectionPrefix;
            return true;
        }
        start += section.length;
    }
    return false;
}

}  // namespace qv
