// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "container/HdpFile.h"
#include "engine/FramePublishing.h"
#include "engine/Player.h"
#include "engine/PlayerHost.h"
#include "engine/RunTiming.h"
#include "platform/Clock.h"
#include "platform/EngineEvents.h"

namespace qv {

namespace {
constexpr uint32_t kCheckIntervalMs = 10;
// How often the companion loop looks whether the audio thread took the last slot.
constexpr uint32_t kCompanionAudioLookMs = 1;

bool SeekTo(std::FILE* file, uint64_t offset) {
    // The range is checked before the cast, which could otherwise turn a large offset into a
    // different one.
    return offset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
           fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}
}  // namespace

// Timing of one run: when the last packet was due and presented, and what the next waits.
struct Player::RunClock {
    int64_t counterBase = platform::CounterTicks();
    int64_t dueTicks = counterBase;
    uint32_t nextDelayMs = 0;
    uint32_t positionTickMs = 0;
};

int Player::PlaybackProcedure() {
    for (;;) {
        startEvent->Wait();
        startEvent->Reset();
        if (quit) {
            // A run that was started but never got going still ends with its message.
            if (state == 1) {
                CloseFiles();
                state = 0;
                dialog->Notify(EngineEvent::kRunStopped);
            }
            stopRequest = 1;
            return 0;
        }
        const bool reachedEnd = indexMode == kScanned ? RunScannedLoop() : RunCompanionLoop();
        if (reachedEnd && !isVideo) {
            PlayOutAudio();
        }
        CloseFiles();
        state = 0;
        dialog->Notify(reachedEnd ? EngineEvent::kRunFinished : EngineEvent::kRunStopped);
        if (quit) {
            return 0;
        }
    }
}

bool Player::NextPacketDue(RunClock& clock) {
    const double pace = rate;
    const int64_t now = platform::CounterTicks();
    const int64_t due = NextDueTicks(clock.dueTicks, clock.counterBase, clock.nextDelayMs, pace);
    // A packet with nothing left to wait for goes at once, so full speed never waits.
    if (now < due) {
        const uint32_t elapsed = ElapsedMs(now, clock.counterBase);
        positionMs += PositionStepMs(elapsed, clock.positionTickMs, pace);
        // Waiting for the packet itself rather than in fixed polls keeps fast rates at
        // their pace; a stop, a quit or a new rate ends the wait early.
        const uint32_t waitMs =
            std::min(MsUntil(due, now), MsUntilPositionStep(elapsed, clock.positionTickMs, pace));
        wakeEvent.WaitFor(std::max<uint32_t>(waitMs, 1));
        return false;
    }
    clock.counterBase = now;
    clock.dueTicks = due;
    clock.positionTickMs = 0;
    return true;
}

bool Player::RunScannedLoop() {
    const std::span<const PacketEntry> packets = index.Packets();
    const uint32_t packetCount = index.PacketCount();
    RunClock clock;
    clock.nextDelayMs = firstHoldMs.exchange(0);
    uint32_t p = currentPacket;
    while (!quit && !stopRequest && p < packetCount) {
        if (!NextPacketDue(clock)) {
            continue;
        }
        if (p + 1 < packetCount) {
            clock.nextDelayMs = packets[p + 1].deltaMs;
        }
        positionMs = packets[p].timeMs;
        currentSections = packets[p].sections;
        presentingPacket = p;
        presentingOffset = packets[p].fileOffset;
        if (!PresentPacket(packets[p].fileOffset, !isVideo, kCheckIntervalMs)) {
            break;
        }
        lastPresentedPacket = p;
        ++p;
        platform::SleepMs(rate == 1.0 ? kCheckIntervalMs : 0);
    }
    return p >= packetCount;
}

bool Player::RunCompanionLoop() {
    RunClock clock;
    clock.nextDelayMs = firstHoldMs.exchange(0);
    int64_t r = currentRecord;
    uint64_t o = currentPacketOffset;
    while (!quit && !stopRequest) {
        if (!NextPacketDue(clock)) {
            continue;
        }
        HdpRecord record;
        if (!ReadHdpRecord(hdpFile.Get(), static_cast<uint64_t>(r) / HdpRecord::kSize, record)) {
            return false;
        }
        positionMs = record.timeMs;
        presentingPacket = static_cast<uint32_t>(r / HdpRecord::kSize - header.setupCount);
        presentingOffset = o;
        // Sound keeps its pace only at the recorded speed.
        if (!PresentPacket(o, !isVideo && rate == 1.0, kCompanionAudioLookMs)) {
            return false;
        }
        lastPlayedRecord = r;
        r += HdpRecord::kSize;
        if (static_cast<uint64_t>(r) >= hdpSize) {
            return true;
        }
        o += packetHeader.packetSize;
        PacketHeader next;
        if (!ReadPacketHeader(msdFile.Get(), o, next)) {
            return false;
        }
        clock.nextDelayMs = next.deltaMs;
        platform::SleepMs(rate == 1.0 ? kCheckIntervalMs : 0);
    }
    return false;
}

bool Player::PresentPacket(uint64_t packetOffset, bool playAudio, uint32_t audioLookMs) {
    if (!ReadPacketHeader(msdFile.Get(), packetOffset, packetHeader)) {
        return false;
    }
    if (playAudio && packetHeader.HasSection(kSectionAudio) &&
        !PresentAudio(packetOffset, audioLookMs)) {
        return false;
    }
    if (!packetHeader.HasSection(kSectionVideo) || !isVideo) {
        return true;
    }
    if (indexMode != kScanned) {
        // In scanned mode RunScannedLoop has already set these from the index.
        currentSections = packetHeader.sections;
    }
    return !quit && PresentVideo(packetOffset);
}

bool Player::PresentAudio(uint64_t packetOffset, uint32_t audioLookMs) {
    platform::Event& audioReadyEvent = dialog->AudioReadyEvent();
    // One filled slot at a time: the audio thread clears the event when it takes it.
    // quit is looked at every audioLookMs while the slot stays full.
    while (!quit && !audioReadyEvent.WaitForClear(audioLookMs)) {
    }
    if (quit) {
        return false;
    }
    const uint64_t auxBytes = packetHeader.HasSection(kSectionAux) ? packetHeader.auxLength : 0;
    // The audio content follows the header and the aux section, if there is one; FillAudioSlot
    // gets the file at the position set here.
    return SeekTo(msdFile.Get(), packetOffset + PacketHeader::kSize + auxBytes) &&
           FillAudioSlot(*audioSlots, msdFile.Get(), packetHeader.audioLength,
                         packetHeader.audioAttributes, positionMs, audioReadyEvent);
}

void Player::PlayOutAudio() {
    const auto cancelled = [this] { return quit != 0 || stopRequest != 0; };
    platform::Event& audioReadyEvent = dialog->AudioReadyEvent();
    while (!cancelled() && !audioReadyEvent.WaitForClear(kCheckIntervalMs)) {
    }
    if (cancelled()) {
        return;
    }
    // The audio thread holds a slot's lock while it queues that slot's sound.
    for (AudioSlot& slot : audioSlots->slots) {
        // Taking each lock once waits for any queueing still under way, so PlayOut does not start
        // in the middle of it.
        platform::LockGuard guard(slot.lock);
    }
    audioPlayer->PlayOut(cancelled);
}

bool Player::PresentVideo(uint64_t packetOffset) {
    if (!ReadVideoSection(packetOffset, packetHeader)) {
        return false;
    }
    DecodedFrame& frame = *decodedFrame;
    platform::LockGuard guard(frame.lock);
    const int decoded = DecodeVideo(frame, positionMs);
    frame.facts = FactsOfPicture(packetOffset);
    // Above the recorded pace the run keeps its speed even where the screen cannot draw
    // every picture (a large full screen): those are left out of the screen only.
    const double pace = rate;
    PushFrame(*dialog, frame, decoded ? 0 : 1, !(pace > 1.0));
    return true;
}

}  // namespace qv
