// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst/PacketBytes.h"

#include <cstdio>

#include "util/File.h"

namespace qv::gst {
namespace {

// The header of the bytes, false when they are too few for one.
bool HeaderOf(std::span<const uint8_t> bytes, PacketHeader& packet) {
    if (bytes.size() < PacketHeader::kSize) {
        return false;
    }
    // The fixed-size first requires at least that many bytes in the span, which the test above
    // ensures.
    ParsePacketHeader(bytes.first<PacketHeader::kSize>(), packet);
    return true;
}

// The bytes as a read-only file, for the readers of the decoding layers.
struct MemoryFile {
    explicit MemoryFile(std::span<const uint8_t> bytes)
        : file(fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb")) {}
    ~MemoryFile() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    // A copy would close the same stream twice.
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::FILE* file;
};

}  // namespace

// A packet that ends exactly at the end of the file is accepted. The sum is 64 bits wide because
// the offset is.
uint32_t PacketBytesOf(const RecordingRuns& runs, const RunPacket& packet) {
    const uint32_t size = packet.header.packetSize;
    if (size < PacketHeader::kSize || size > RecordingRuns::kLargestPacket ||
        packet.offset + size > runs.FileSize()) {
        return 0;
    }
    return size;
}

bool ReadPacketBytes(const RecordingRuns& runs, const RunPacket& packet, std::span<uint8_t> bytes) {
    return ReadExactlyAt(runs.Recording(), packet.offset, bytes.data(), bytes.size());
}

bool DecodePacketPicture(PictureDecoding& decoding, std::span<const uint8_t> bytes,
                         const PlaneTargets& out, PictureSize& size, const SecurityCode& code,
                         bool& shown) {
    PacketHeader packet;
    if (!HeaderOf(bytes, packet) || !packet.HasSection(kSectionVideo)) {
        return false;
    }
    // The stream reads the caller's bytes in place, so they must stay valid until this function
    // returns; DecodePacket unmaps its buffer only afterwards.
    const MemoryFile memory(bytes);
    if (memory.file == nullptr ||
        !decoding.ReadVideoSection(memory.file, bytes.size(), 0, packet)) {
        return false;
    }
    // shown is written only here, so on a false return it keeps the caller's value.
    shown = decoding.Decode(out, size, code);
    return true;
}

bool DecodePacketSound(AudioSectionDecoder& decoder, std::span<const uint8_t> bytes,
                       uint32_t packetIndex, DecodedAudioSection& section) {
    PacketHeader packet;
    if (!HeaderOf(bytes, packet) || !packet.HasSection(kSectionAudio)) {
        return false;
    }
    // The sound follows the header and the auxiliary section, if there is one. With an auxLength
    // of 100 it starts at kSize + 100; without that section the length field is ignored and it
    // starts at kSize.
    const uint64_t audioAt =
        PacketHeader::kSize + (packet.HasSection(kSectionAux) ? packet.auxLength : 0);
    if (audioAt > bytes.size()) {
        return false;
    }
    // Made only after the checks, and closed by its destructor on every way out, including a
    // failed seek.
    const MemoryFile memory(bytes);
    return memory.file != nullptr &&
           std::fseek(memory.file, static_cast<long>(audioAt), SEEK_SET) == 0 &&
           decoder.Decode(memory.file, packet, packetIndex, 0, section);
}

}  // namespace qv::gst
