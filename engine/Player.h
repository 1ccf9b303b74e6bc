#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/DecodedFrame.h"
#include "platform/Event.h"
#include "util/WorkerThread.h"

namespace qv {

class PlayerHost;
class RecordingIndex;
class VideoDecoder;
struct MsdHeader;
struct PacketHeader;
struct VideoFrameInfo;

// The playback engine: opens one recording at a time, owns its decoding resources and the
// playback thread, and carries out the transport commands. Every public operation is
// called on the dialog's thread; the playback thread reads the run flags.
class Player {
  public:
    enum IndexMode : int32_t {
        kNothingLoaded = 0,
        kScanned = 1,
        kKtpRevision1 = 3,
        kKtpRevision2 = 5
    };

    explicit Player(PlayerHost* dialog);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player();

    // Allocates the header buffers and the DecodedFrame; false means the Player is unusable.
    bool Init();

    int Open(const std::string& path);
    void SetRate(double newRate);
    // startMs < 0 continues after the last presented packet. 1 = a run started.
    int Play(int64_t startMs);
    int ShowFrameAt(uint32_t ms);
    int Stop();
    int GoToStart();
    void EndRun();
    int FastForward(int64_t startMs, double newRate);
    int StepForward(int32_t count);
    int StepBack(int32_t count);
    int SeekToTime(uint32_t t);
    void ApplySecurityCode();

    // The dialog marks the Player idle while it handles the end-of-run messages.
    void MarkIdle() { state = 0; }

    int32_t State() const { return state; }
    uint32_t PositionMs() const { return positionMs; }
    uint8_t CurrentSections() const { return currentSections; }
    double Rate() const { return rate; }
    int32_t IsVideo() const { return isVideo; }
    int32_t IndexModeValue() const { return indexMode; }
    int32_t HasCompanions() const { return hasCompanions; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    const std::string& Path() const { return path; }

  private:
    PlayerHost* dialog;
    std::string path;

    std::atomic<int32_t> indexMode{kNothingLoaded};
    int32_t hasCompanions = 0;
    int32_t isVideo = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rgbBytes = 0;

    std::atomic<int32_t> state{0};
    std::atomic<int32_t> stopRequest{0};
    std::atomic<int32_t> quit{0};
    std::atomic<double> rate{1.0};
    std::atomic<uint32_t> positionMs{0};
    std::atomic<uint8_t> currentSections{0};

    WorkerThread thread;
    std::unique_ptr<platform::Event> startEvent;
};

}  // namespace qv
