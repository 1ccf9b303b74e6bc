// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioSectionDecoder.h"

namespace qv {

// Turns audio sections of a file into PCM on the calling thread, acting as both producer and
// consumer of a private slot pair. Prepare has to succeed before Decode, which fills a slot from
// the file, renews the GSM state if the rate changed and gathers all decoder passes into one
// buffer.
AudioSectionDecoder::AudioSectionDecoder() : decoder(queue) {}

AudioSectionDecoder::~AudioSectionDecoder() = default;

bool AudioSectionDecoder::Prepare(int32_t rate, int32_t codeValue) {
    slots = AllocateAudioSlots();
    if (!slots || !decoder.AllocateBuffers(rate)) {
        return false;
    }
    rateSelect = rate;
    decoder.SetCodeValue(codeValue);
    return true;
}

bool AudioSectionDecoder::Decode(std::FILE* file, const PacketHeader& packet, uint32_t packetIndex,
                                 uint32_t timeMs, DecodedAudioSection& section) {
    // Picked before the call because FillAudioSlot flips writeIndex; afterwards the index would
    // name the other slot.
    AudioSlot& slot = slots->slots[slots->writeIndex];
    if (FillAudioSlot(*slots, file, packet.audioLength, packet.audioAttributes, timeMs, ready) ==
        0) {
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
    // The decoder's count keeps running, so only a rise during this section marks it as damaged.
    const uint32_t rejectionsBefore = decoder.Rejections();
    const uint8_t* pass = nullptr;
    int32_t bytes;
    while ((bytes = decoder.DecodePass(cursor, pass)) > 0) {
        pcm.insert(pcm.end(), pass, pass + bytes);
    }
    section = {};
    section.packetIndex = packetIndex;
    section.timeMs = timeMs;
    section.sampleRate = rateSelect != 0 ? 22050 : 11025;
    section.bitsPerSample = slot.gsmCoded != 0 ? 16 : 8;
    section.pcm = pcm;
    section.damaged = decoder.Rejections() != rejectionsBefore;
    section.carried = slot.halfRate != 0 && slot.gsmCoded == 0;
    // Nobody waits on this event; it is cleared because FillAudioSlot sets it for each slot it
    // fills.
    ready.Reset();
    return true;
}

}  // namespace qv
