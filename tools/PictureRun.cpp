/*
 * Plays a video recording through a Player on a HeadlessHost and hands the pictures up to an end
 * time to a visitor. Open makes the host and the player, so it must succeed before Run. In Run the
 * frame observer only sets flags and counts, and the waiting loop acts on them.
 */
#include "tools/PictureRun.h"

#include "container/MsdHeader.h"
#include "platform/Messages.h"
#include "tools/Progress.h"
#include "tools/Recording.h"
#include "util/File.h"

namespace qv::tool {
namespace {

// Short, so that a run past --end is stopped soon after its last picture.
constexpr uint32_t kRunEndPollMs = 20;

}  // namespace

PictureRun::PictureRun(const Command& command, std::string path, const SecurityCode& code)
    : command(command), path(std::move(path)), code(code) {}

bool PictureRun::Open(std::string& reason) {
    {
        // Needed for the header alone; it goes out of scope before the player opens the path for
        // itself.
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
    host->SetCodeValues(code.codeValue, code.codeKeyY, code.codeKeyU, code.codeKeyV);
    player = std::make_unique<Player>(host.get());
    if (!player->Init() || !player->Open(path)) {
        reason = path + ": cannot be opened as a recording (msdtool verify tells why)";
        return false;
    }
    return true;
}

PictureRun::End PictureRun::Run(uint32_t startMs, uint32_t endMs, const Visitor& visit,
                                int& exitStatus) {
    std::atomic<uint64_t> presented{0};
    std::atomic<bool> pastEnd{false};
    std::atomic<bool> visitorStopped{false};
    host->SetFrameObserver([&](const FrameSlot& slot) {
        // Pictures may still arrive between a flag being set and the player stopping; they are
        // neither counted nor visited.
        if (pastEnd || visitorStopped) {
            return;
        }
        // The end is inclusive: with endMs 1000 a picture at 1000 is visited and one at 1040 ends
        // the run.
        if (static_cast<uint32_t>(slot.timeMs) > endMs) {
            pastEnd = true;
            return;
        }
        ++presented;
        if (!visit(player->PresentingPacket(), slot)) {
            visitorStopped = true;
        }
    });
    player->SetRate(0.0);
    if (!player->Play(startMs)) {
        // The observer holds references to this call's locals, so it is removed on each way out
        // once it is set.
        host->SetFrameObserver({});
        exitStatus = Fail(command, path + ": no run starts at " + std::to_string(startMs) + " ms");
        return End::kNotStarted;
    }
    uint32_t end = 0;
    {
        Progress progress("pictures", player->Header().videoPacketCount);
        // 0 means that the poll time passed with the run still going.
        while ((end = host->WaitForRunEnd(kRunEndPollMs)) == 0) {
            if (pastEnd || visitorStopped) {
                player->Stop();
            }
            progress.Update(presented);
        }
        // Catches the pictures presented since the last poll.
        progress.Update(presented);
    }
    host->SetFrameObserver({});
    if (visitorStopped) {
        return End::kVisitorStopped;
    }
    // A run stopped here for being past endMs counts as finished, whatever end code it gave.
    if (end != UM_RUN_FINISHED && !pastEnd) {
        exitStatus = Fail(command, path + ": the run stopped before the end of the recording");
        return End::kFailed;
    }
    return End::kFinished;
}

}  // namespace qv::tool
