/*
 * Walks a recording packet by packet and hands the decoded PCM of its audio sections to a
 * callback. The calling thread acts as both producer and consumer: it fills a slot, decodes it
 * pass by pass, reports the result and clears the event. The decoder and the clock run on across
 * packets, so each result depends on the packets before it.
 */
#include "audio/RecordingAudioDecoder.h"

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

bool DecodeRecordingAudio(const std::string& path, int32_t codeValue,
                          const std::function<void(const DecodedAudioSection&)>& each) {
    File file;
    MsdHeader header;
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        return false;
    }
    std::unique_ptr<AudioSlotPair> slots = AllocateAudioSlots();
    AllFreeQueue queue;
    AudioDecoder decoder(queue);
    if (!slots || !decoder.AllocateBuffers(0)) {
        return false;
    }
    decoder.SetCodeValue(codeValue);
    platform::Event ready;
    int32_t rateSelect = 0;
    std::vector<uint8_t> pcm;
    uint64_t offset = header.FirstPacketOffset();
    uint32_t timeMs = 0;
    for (uint32_t index = 0; index < header.packetCount; ++index) {
        PacketHeader packet;
        // A packet too small to hold its header would never let the walk advance.
        if (!ReadPacketHeader(file.Get(), offset, packet) ||
            packet.packetSize < PacketHeader::kSize) {
            return false;
        }
        // The first packet's delta is ignored, so the clock starts at 0; packets without audio
        // still advance it. Deltas of 40, 40 and 40 give times 0, 40 and 80.
        timeMs += index > 0 ? packet.deltaMs : 0;
        if (packet.HasSection(kSectionAudio)) {
            const uint64_t audioAt = offset + PacketHeader::kSize +
                                     (packet.HasSection(kSectionAux) ? packet.auxLength : 0);
            // Bound before the fill, because FillAudioSlot flips writeIndex, which would then name
            // the other slot.
            AudioSlot& slot = slots->slots[slots->writeIndex];
            if (std::fseek(file.Get(), static_cast<long>(audioAt), SEEK_SET) != 0 ||
                FillAudioSlot(*slots, file.Get(), packet.audioLength, packet.audioAttributes,
                              timeMs, ready) == 0) {
                return false;
            }
            // Taken as the audio thread would take it; nothing else runs here.
            platform::LockGuard slotGuard(slot.lock);
            // Sections with highRate 0, 0, 1, 1, 0 renew the reader at the third and the fifth, as
            // rateSelect starts at 0.
            if (slot.highRate != rateSelect) {
                rateSelect = slot.highRate;
                decoder.RenewGsmReader(rateSelect);
            }
            AudioPayloadCursor cursor{slot.data.get(), slot.length, slot.deltaCoded, slot.gsmCoded,
                                      slot.halfRate};
            pcm.clear();
            // Damage shows as a change in the decoder's count during this section, not as the
            // count itself.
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
            // The span views pcm, which the next section clears and refills, so the callback must
            // copy whatever it wants to keep.
            section.pcm = pcm;
            section.damaged = decoder.Rejections() != rejectionsBefore;
            each(section);
            ready.Reset();
        }
        offset += packet.packetSize;
    }
    return true;
}

}  // namespace qv
