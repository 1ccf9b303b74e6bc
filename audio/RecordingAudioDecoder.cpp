// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/RecordingAudioDecoder.h"

#include <algorithm>
#include <vector>

#include "audio/AudioDecoder.h"
#include "audio/AudioSlotPair.h"
#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "util/File.h"

namespace qv {

namespace {

// A wave queue that never holds anything.
struct AllFreeQueue : WaveQueueState {
    int32_t FreeCount() override { return kBufferCount; }
    bool Stopping() const override { return false; }
};

}  // namespace

bool DecodeRecordingAudio(const std::string& path, int32_t codeValue, const AudioSectionVisit& each,
                          const AudioStretch& stretch) {
    File file;
    MsdHeader header;
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        return false;
    }
    std::unique_ptr<AudioSlotPair> slots = AllocateAudioSlots();
    AllFreeQueue queue;
    AudioDecoder decoder(queue);
    if (!slots || !decoder.AllocateBuffers(stretch.rateSelect)) {
        return false;
    }
    decoder.SetCodeValue(codeValue);
    platform::Event ready;
    int32_t rateSelect = stretch.rateSelect;
    std::vector<uint8_t> pcm;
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
        timeMs += index > stretch.firstPacket ? packet.deltaMs : 0;
        if (packet.HasSection(kSectionAudio)) {
            const uint64_t audioAt = offset + PacketHeader::kSize +
                                     (packet.HasSection(kSectionAux) ? packet.auxLength : 0);
            AudioSlot& slot = slots->slots[slots->writeIndex];
            if (std::fseek(file.Get(), static_cast<long>(audioAt), SEEK_SET) != 0 ||
                FillAudioSlot(*slots, file.Get(), packet.audioLength, packet.audioAttributes,
                              timeMs, ready) == 0) {
                return false;
            }
            // Taken as the audio thread would take it; nothing else runs here.
            platform::LockGuard slotGuard(slot.lock);
            if (slot.highRate != rateSelect) {
                rateSelect = slot.highRate;
                decoder.RenewGsmReader(rateSelect);
            }
            AudioPayloadCursor cursor{slot.data.get(), slot.length, slot.deltaCoded, slot.gsmCoded,
                                      slot.halfRate};
            pcm.clear();
            const uint32_t rejectionsBefore = decoder.Rejections();
            const uint8_t* pass = nullptr;
            int32_t bytes;
            while ((bytes = decoder.DecodePass(cursor, pass)) > 0) {
                pcm.insert(pcm.end(), pass, pass + bytes);
            }
            DecodedAudioSection section;
            section.packetIndex = index;
            section.timeMs = timeMs;
            section.sampleRate = rateSelect != 0 ? 22050 : 11025;
            section.bitsPerSample = slot.gsmCoded != 0 ? 16 : 8;
            section.pcm = pcm;
            section.damaged = decoder.Rejections() != rejectionsBefore;
            section.carried = slot.halfRate != 0 && slot.gsmCoded == 0;
            each(section);
            ready.Reset();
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
    pcm[0] = AudioDecoder::Halfway(sample, pcm[1]);
    sample = pcm.back();
}

}  // namespace qv
