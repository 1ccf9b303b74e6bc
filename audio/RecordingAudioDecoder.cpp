// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/RecordingAudioDecoder.h"

#include <algorithm>

#include "audio/AudioSectionDecoder.h"
#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "util/File.h"

namespace qv {

// Walks the packets of a recording in file order and passes each decoded audio section to the
// visitor. One decoder serves the whole walk, so its GSM state carries over between sections. A
// false return can follow sections already visited.
bool DecodeRecordingAudio(const std::string& path, int32_t codeValue, const AudioSectionVisit& each,
                          const AudioStretch& stretch) {
    File file;
    MsdHeader header;
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        return false;
    }
    AudioSectionDecoder decoder;
    if (!decoder.Prepare(stretch.rateSelect, codeValue)) {
        return false;
    }
    uint64_t offset = stretch.offset != 0 ? stretch.offset : header.FirstPacketOffset();
    uint32_t timeMs = stretch.timeMs;
    const uint32_t end = std::min(header.packetCount, stretch.endPacket);
    for (uint32_t index = stretch.firstPacket; index < end; ++index) {
        PacketHeader packet;
        // A packet too small to hold its header would never let the walk advance.
        if (!ReadPacketHeader(file.Get(), offset, packet) ||
            packet.packetSize < PacketHeader::kSize) {
            return false;
        }
        // The stretch's time already belongs to its first packet. Starting at 1000 with deltas 40
        // and 50, the packets get 1000 and 1050.
        timeMs += index > stretch.firstPacket ? packet.deltaMs : 0;
        if (packet.HasSection(kSectionAudio)) {
            const uint64_t audioAt = offset + PacketHeader::kSize +
                                     (packet.HasSection(kSectionAux) ? packet.auxLength : 0);
            DecodedAudioSection section;
            if (std::fseek(file.Get(), static_cast<long>(audioAt), SEEK_SET) != 0 ||
                !decoder.Decode(file.Get(), packet, index, timeMs, section)) {
                return false;
            }
            // The section's PCM is overwritten by the next Decode, so the visitor must copy what
            // it keeps.
            each(section);
        }
        offset += packet.packetSize;
    }
    return true;
}

void CarrySample(bool carried, std::span<uint8_t> pcm, uint8_t& sample) {
    // A carried section that yields sound has two samples for each it stores.
    if (!carried || pcm.size() < 2) {
        return;
    }
    // Smooths the join by remaking the first sample from the previous section's last and this
    // one's second; sections passed over above leave the remembered sample as it was.
    pcm[0] = AudioDecoder::Halfway(sample, pcm[1]);
    sample = pcm.back();
}

}  // namespace qv
