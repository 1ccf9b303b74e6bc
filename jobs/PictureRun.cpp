// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/PictureRun.h"

#include <optional>

#include "container/MsdHeader.h"
#include "jobs/PlayerCheck.h"
#include "jobs/RecordingFiles.h"
#include "platform/EngineEvents.h"
#include "util/File.h"

namespace qv {
namespace {

// Short, so that a run past --end is stopped soon after its last picture.
constexpr uint32_t kRunEndPollMs = 20;

}  // namespace

PictureRun::PictureRun(std::string path, const SecurityCode& code, JobObserver& observer)
    : path(std::move(path)), code(code), observer(observer) {}

bool PictureRun::Open(std::string& reason) {
    {
        File file;
        MsdHeader header;
        if (!ReadRecordingHeader(path, file, header, reason)) {
            return false;
        }
        if (header.IsAudio()) {
            reason = path + ": not a video recording";
            return false;
        }
    }
    host = std::make_unique<HeadlessHost>();
    player = std::make_unique<Player>(host.get());
    player->SetSecurityCode(code);
    if (!player->Init() || !player->Open(path)) {
        reason = NotOpenedReason(path);
        return false;
    }
    return true;
}

PictureRun::End PictureRun::Run(uint32_t startMs, uint32_t endMs, const Visitor& visit) {
    const End end = Drive(
        startMs, endMs,
        [&](uint32_t packetIndex, const FrameSlot& slot) {
            return visit(packetIndex, slot) ? Next::kContinue : Next::kStop;
        },
        true);
    ReportEnd(end, startMs);
    return end;
}

PictureRun::End PictureRun::RunQuietly(uint32_t startMs, const QuietVisitor& visit) {
    return Drive(startMs, UINT32_MAX, visit, false);
}

void PictureRun::ReportEnd(End end, uint32_t startMs) const {
    switch (end) {
        case End::kNotStarted:
            observer.Say(NoRunReason(path, startMs));
            break;
        case End::kFailed:
            observer.Say(path + ": the run stopped before the end of the recording");
            break;
        case End::kFinished:
        case End::kVisitorStopped:
        case End::kCancelled:
            break;
    }
}

PictureRun::End PictureRun::Drive(uint32_t startMs, uint32_t endMs, const QuietVisitor& visit,
                                  bool count) {
    std::atomic<uint64_t> presented{0};
    std::atomic<bool> pastEnd{false};
    std::atomic<bool> visitorStopped{false};
    std::atomic<bool> visitorDone{false};
    host->SetFrameObserver([&](const FrameSlot& slot) {
        if (pastEnd || visitorStopped || visitorDone) {
            return;
        }
        if (static_cast<uint32_t>(slot.timeMs) > endMs) {
            pastEnd = true;
            return;
        }
        ++presented;
        const Next next = visit(player->PresentingPacket(), slot);
        visitorStopped = next == Next::kStop;
        visitorDone = next == Next::kDone;
    });
    player->SetRate(0.0);
    if (!player->Play(startMs)) {
        host->SetFrameObserver({});
        return End::kNotStarted;
    }
    std::optional<EngineEvent> end;
    bool cancelled = false;
    {
        std::optional<CountScope> counting;
        if (count) {
            counting.emplace(observer, "pictures", player->Header().videoPacketCount);
        }
        while (!(end = host->WaitForRunEnd(kRunEndPollMs))) {
            cancelled = cancelled || observer.Cancelled();
            if (pastEnd || visitorStopped || visitorDone || cancelled) {
                player->Stop();
            }
            if (counting) {
                counting->Count(presented);
            }
        }
        if (counting) {
            counting->Count(presented);
        }
    }
    host->SetFrameObserver({});
    if (cancelled) {
        return End::kCancelled;
    }
    if (visitorStopped) {
        return End::kVisitorStopped;
    }
    if (end != EngineEvent::kRunFinished && !pastEnd && !visitorDone) {
        return End::kFailed;
    }
    return End::kFinished;
}

}  // namespace qv
