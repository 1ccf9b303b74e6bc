// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioSlotPair.h"

#include <new>

#include "container/PacketHeader.h"

namespace qv {

namespace {

// Hands audio payloads from a file to a consumer through two slots used in turn. FillAudioSlot
// reads a section under its slot's lock, signals the event and moves on to the other slot, while
// ResetAudioSlots returns the pair to its starting state. An emptied slot keeps its buffer and its
// time.
void ClearSlot(AudioSlot& slot) QV_REQUIRES(slot.lock) {
    slot.length = 0;
    slot.highRate = 0;
    slot.deltaCoded = 0;
    slot.gsmCoded = 0;
    slot.halfRate = 0;
}

}  // namespace

std::unique_ptr<AudioSlotPair> AllocateAudioSlots() {
    std::unique_ptr<AudioSlotPair> pair(new (std::nothrow) AudioSlotPair());
    if (!pair) {
        return nullptr;
    }
    // No other thread sees the pair yet; the locks are free and taken for the analysis.
    for (AudioSlot& slot : pair->slots) {
        platform::LockGuard guard(slot.lock);
        slot.data.reset(new (std::nothrow) uint8_t[AudioSlot::kCapacity]());
        if (!slot.data) {
            return nullptr;
        }
    }
    return pair;
}

void FreeAudioSlots(std::unique_ptr<AudioSlotPair>& pair) {
    pair.reset();
}

int FillAudioSlot(AudioSlotPair& pair, std::FILE* file, uint32_t audioLength,
                  uint8_t audioAttributes, uint32_t positionMs, platform::Event& audioReadyEvent) {
    if (!FillsAudioSlot(audioLength)) {
        return std::fseek(file, audioLength, SEEK_CUR) == 0 ? 1 : 0;
    }
    AudioSlot& slot = pair.slots[pair.writeIndex];
    platform::LockGuard guard(slot.lock);
    if (std::fseek(file, PacketHeader::kSectionPrefix, SEEK_CUR) != 0) {
        return 0;
    }
    // Cannot wrap, since FillsAudioSlot has ruled out anything shorter than the prefix. A content
    // of 50,000 bytes skips 5,900 and reads 44,100.
    uint32_t content = audioLength - PacketHeader::kSectionPrefix;
    if (content > static_cast<uint32_t>(slot.capacity)) {
        // The last 44,100 bytes of a longer section are used.
        if (std::fseek(file, static_cast<long>(content - slot.capacity), SEEK_CUR) != 0) {
            return 0;
        }
        content = slot.capacity;
    }
    slot.deltaCoded = (audioAttributes & kAudioDelta) != 0;
    slot.halfRate = (audioAttributes & kAudioDoubleRate) != 0;
    slot.gsmCoded = (audioAttributes & kAudioGsm) != 0;
    slot.highRate = (audioAttributes & kAudioRate22050) != 0;
    // A short read has already overwritten part of the buffer, so the slot is emptied and neither
    // signalled nor passed.
    if (std::fread(slot.data.get(), 1, content, file) != content) {
        ClearSlot(slot);
        return 0;
    }
    slot.length = static_cast<int32_t>(content);
    // The slot's lock is still held here, so a consumer woken now waits for it and sees the time
    // written below.
    audioReadyEvent.Set();
    pair.writeIndex = 1 - pair.writeIndex;
    slot.timeMs = static_cast<int32_t>(positionMs);
    return 1;
}

void ResetAudioSlots(AudioSlotPair& pair, platform::Event& audioReadyEvent) {
    // Same order as the audio thread, takeLock before a slot's lock; the reverse could deadlock.
    // That thread flips readIndex before it lets go of its slot, so the flip cannot undo the zero
    // set here.
    platform::LockGuard takeGuard(pair.takeLock);
    platform::LockGuard firstGuard(pair.slots[0].lock);
    platform::LockGuard secondGuard(pair.slots[1].lock);
    audioReadyEvent.Reset();
    pair.readIndex = 0;
    pair.writeIndex = 0;
    for (AudioSlot& slot : pair.slots) {
        ClearSlot(slot);
    }
}

}  // namespace qv
