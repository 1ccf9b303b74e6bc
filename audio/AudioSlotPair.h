// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "container/PacketHeader.h"
#include "platform/Event.h"
#include "platform/Lock.h"

namespace qv {

// One audio section on its way from the playback thread to the audio thread. The producer
// fills it under `lock`; the audio thread holds `lock` while it plays it.
struct AudioSlot {
    static constexpr int32_t kCapacity = 44100;

    platform::Lock lock;
    int32_t capacity QV_GUARDED_BY(lock) = kCapacity;
    int32_t length QV_GUARDED_BY(lock) = 0;
    std::unique_ptr<uint8_t[]> data QV_GUARDED_BY(lock);
    int32_t highRate QV_GUARDED_BY(lock) = 0;
    int32_t deltaCoded QV_GUARDED_BY(lock) = 0;
    int32_t gsmCoded QV_GUARDED_BY(lock) = 0;
    int32_t halfRate QV_GUARDED_BY(lock) = 0;
    int32_t timeMs QV_GUARDED_BY(lock) = 0;
};

// The two slots between the Player's playback thread (producer) and the AudioPlayer's
// audio thread (consumer), paced by the dialog's audioReadyEvent.
struct AudioSlotPair {
    static constexpr int32_t kSlotCount = 2;

    int32_t slotCount = kSlotCount;
    // readIndex changes under the lock of the slot it names, writeIndex on the producer.
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    AudioSlot slots[kSlotCount];
    // Held by the consumer from the check of audioReadyEvent until it holds its slot's
    // lock, and by ResetAudioSlots, so a reset never falls between the two.
    platform::Lock takeLock;
};

// Both slots zero-filled with their buffers; nullptr if an allocation fails.
std::unique_ptr<AudioSlotPair> AllocateAudioSlots();
void FreeAudioSlots(std::unique_ptr<AudioSlotPair>& pair);

// A section shorter than its 4-byte prefix fills no slot: FillAudioSlot skips it, and the
// slot it would have filled is taken again as it was left.
inline bool FillsAudioSlot(uint32_t audioLength) {
    return audioLength >= PacketHeader::kSectionPrefix;
}

// Producer: reads the audio section at the file position (just behind the auxiliary
// section) into slots[writeIndex], sets audioReadyEvent and flips writeIndex. A section
// over 44,100 bytes keeps its last 44,100; one shorter than its 4-byte prefix is skipped
// whole and fills nothing. Returns 0 on a failed skip or a short read (the run ends).
int FillAudioSlot(AudioSlotPair& pair, std::FILE* file, uint32_t audioLength,
                  uint8_t audioAttributes, uint32_t positionMs, platform::Event& audioReadyEvent);

// Player::EndRun, after AudioPlayer::Close: both indices back to 0 and any slot not yet
// taken dropped (audioReadyEvent cleared), waiting for a slot the audio thread is playing.
// Not analysed: it holds both slot locks at once, which the analysis cannot tell apart.
void ResetAudioSlots(AudioSlotPair& pair,
                     platform::Event& audioReadyEvent) QV_NO_THREAD_SAFETY_ANALYSIS;

}  // namespace qv
