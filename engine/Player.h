// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/AudioPlayer.h"
#include "audio/AudioPlayerOwner.h"
#include "audio/AudioSlotPair.h"
#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "container/RecordingIndex.h"
#include "engine/DecodedFrame.h"
#include "engine/PictureDecoding.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"
#include "util/File.h"
#include "video/SecurityCode.h"
#include "video/VideoDecoder.h"
#include "video/VideoFrameInfo.h"

namespace qv {

class PlayerHost;

// The playback engine: opens one recording at a time, owns its decoding resources and the
// playback thread, and carries out the transport commands. Every public operation is
// called on the dialog's thread; the playback thread reads the run flags.
class Player : public AudioPlayerOwner {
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
    ~Player() override;

    // Allocates the DecodedFrame and the start event; false means the Player is unusable.
    bool Init();

    // False when the recording cannot be played (the reason: OpenFailureReason).
    bool Open(const std::string& path);
    void SetRate(double newRate);
    // startMs < 0 continues after the last presented packet. True when a run started.
    bool Play(int64_t startMs);
    // The transport commands: true when carried out.
    bool ShowFrameAt(uint32_t ms);
    bool Stop();
    bool GoToStart();
    void EndRun();
    bool FastForward(int64_t startMs, double newRate);
    bool StepForward(int32_t count);
    bool StepBack(int32_t count);
    bool SeekToTime(uint32_t t);
    // The code every later picture and the sound are decoded under; any thread may call it
    // while no Open runs. A picture being decoded keeps the code it started with.
    void SetSecurityCode(const SecurityCode& code);
    SecurityCode AppliedSecurityCode() const;

    // Why Play(startMs) would start no run.
    enum class StartFailure {
        kFilesUnreadable,  // the recording or its companions cannot be opened
        kPastDuration,     // companion files: later than durationMs
        kNoPacket,         // no packet (no readable hdp record) at or after the time
        kChainUnreadable,  // the pictures it depends on cannot be found or read
    };
    // What Play would meet at each of startTimes before its run begins, found as Play finds
    // it: the same search and the same reference chain, whose packets are read but not
    // decoded. failed(i, why) for each time that would start no run. Only while no run
    // exists; the next run is as it would have been.
    void CheckStarts(std::span<const uint32_t> startTimes,
                     const std::function<void(size_t, StartFailure)>& failed);

    // The next run presents its first packet only after this much recorded time (divided by
    // its rate), so that the picture on screen keeps its own interval: a loop's Out before
    // In. The next run takes it, whichever starts.
    void HoldFirstPacket(uint32_t recordedMs) { firstHoldMs = recordedMs; }

    // The dialog marks the Player idle while it handles the end-of-run messages.
    void MarkIdle() { state = 0; }

    int32_t State() const { return state; }
    uint32_t PositionMs() const { return positionMs; }
    // Main packet index of the packet the run presents now, or presented last (by a run,
    // a step or a seek).
    uint32_t PresentingPacket() const { return presentingPacket; }
    // Read on the thread that decoded, e.g. by a host while a picture is published.
    PictureOutcome LastPictureOutcome() const { return decoding.Outcome(); }
    // A digest of everything the pictures after the one just presented depend on: the
    // reference and output planes, the kept code trees, the table, reference and tile
    // flags, and the file offset of the presented packet. Two players whose digests agree
    // there present every later packet alike. Called like LastPictureOutcome.
    uint64_t DecodingStateDigest() const;
    double Rate() const { return rate; }
    bool IsVideo() const { return isVideo != 0; }
    int32_t IndexModeValue() const { return indexMode; }
    bool HasCompanions() const { return hasCompanions != 0; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    const std::string& Path() const { return path; }
    const MsdHeader& Header() const { return header; }

    // What the AudioPlayer reaches through its owner.
    AudioSlotPair& AudioSlots() override { return *audioSlots; }
    platform::Event& AudioReadyEvent() override;
    void NotifyHost(EngineEvent event, uint32_t timeMs) override;

  private:
    // Lifecycle (Player.cpp).
    int Load();
    bool LoadVideoResources();
    void ReleaseVideoResources();
    bool LoadAudioResources();
    void ReleaseAudioResources();
    bool StartThread();
    void StopThread();
    int OpenFiles(bool withCompanions);
    void CloseFiles();
    int StartScannedRun(int64_t startMs);
    int StartCompanionRun(int64_t startMs);
    // A chain is decoded before a run, or only read to see that a run would start.
    enum class ChainUse { kDecode, kCheck };
    // After OpenFiles(true): finds the first record of startMs and prepares its chain; why
    // says what failed.
    int PrepareCompanionStart(int64_t startMs, ChainUse use, StartFailure& why);

    // The playback thread (PlaybackLoop.cpp).
    struct RunClock;
    int PlaybackProcedure();
    bool RunScannedLoop();
    bool RunCompanionLoop();
    // True when the next packet is due; otherwise advances the position between packets
    // and waits on wakeEvent until the packet or the next position step is due.
    bool NextPacketDue(RunClock& clock);
    bool PresentPacket(uint64_t packetOffset, bool playAudio, uint32_t audioLookMs);
    bool PresentAudio(uint64_t packetOffset, uint32_t audioLookMs);
    // At the end of an audio recording: waits until the sound handed over has been heard.
    void PlayOutAudio();
    bool PresentVideo(uint64_t packetOffset);

    // One video packet (PacketDecoding.cpp).
    int ReadVideoSection(uint64_t packetOffset, const PacketHeader& packet);
    // What DecodePacketAt reads can be read.
    bool CanReadPacketAt(uint64_t fileOffset);
    // Decode into frame, the Player's decodedFrame, whose lock the caller holds.
    int DecodeVideo(DecodedFrame& frame, uint32_t timeMs) QV_REQUIRES(frame.lock);
    int DecodePacketAt(uint64_t fileOffset);
    int ShowPacketAt(uint64_t fileOffset, uint32_t packetIndex);
    // The readout facts of the picture just decoded from packetHeader.
    PictureFacts FactsOfPicture(uint64_t packetOffset) const;
    void LoadVideoPacketOffsets();

    // Steps and seeks (Stepping.cpp).
    bool StepPreconditions(int32_t count);
    int StepScanned(int64_t ordinalDelta);
    int StepCompanionForward(int32_t count);
    int StepCompanionBack(int32_t count);
    int SeekScanned(uint32_t t);
    int SeekCompanion(uint32_t t);
    int ShowCompanionTarget(int64_t record, uint32_t packetOffset);
    bool ReadRecordPacket(int64_t record, uint32_t& packetOffset, PacketHeader& packet);
    int FailCommand();

    // Reference chains (ChainPreparation.cpp).
    int PrepareChain(int32_t k);
    int PrepareChainForTarget(uint32_t packetOffset, int64_t record, ChainUse use);
    // Decodes, or only checks, each packet of a chain.
    std::function<const PacketHeader*(uint64_t)> ChainVisitFor(ChainUse use);

    // Threads: the dialog's (every public operation) and the playback thread
    // (PlaybackProcedure and what it calls); the AudioPlayer has its own. Only
    // decodedFrame's fields are lock-guarded and checked by the clang build; everything
    // else is handed over as the groups below say, by a protocol the analysis cannot see.

    // Made by Open on the dialog's thread while no playback thread exists (Load joins the
    // old one first and starts the new one last); from then on only read, by both threads.
    PlayerHost* dialog;
    std::string path;
    MsdHeader header;
    // Atomic: a failed Open sets it back to kNothingLoaded.
    std::atomic<int32_t> indexMode{kNothingLoaded};
    int32_t hasCompanions = 0;
    int32_t isVideo = 1;
    int32_t width = 0;
    int32_t height = 0;
    RecordingIndex index;
    // Companion modes: the packetOffset of every main video packet, from the ktp file, for
    // the pictures' numbers.
    std::vector<uint32_t> videoPacketOffsets;

    // The run: owned by the dialog's thread while state is 0 (Play prepares a run, steps
    // and seeks decode here), by the playback thread from Play's startEvent->Set() until
    // that thread stores state = 0 at the end of the run. The sequentially consistent
    // stores and loads of state and the event's lock order the hand-over both ways.
    PacketHeader packetHeader;
    File msdFile;
    File hdpFile;
    File ktpFile;
    uint64_t msdSize = 0;
    uint64_t hdpSize = 0;
    uint64_t ktpSize = 0;
    uint32_t currentPacket = 0;
    uint32_t lastPresentedPacket = 0;
    int64_t currentRecord = 0;
    int64_t lastPlayedRecord = 0;
    uint64_t currentPacketOffset = 0;
    // Its outcome is also read by a host on the decoding thread while a picture is
    // published.
    PictureDecoding decoding;

    // Atomics either thread reads and writes: the run flags and what the window shows.
    std::atomic<int32_t> state{0};
    std::atomic<int32_t> stopRequest{0};
    std::atomic<int32_t> quit{0};
    std::atomic<double> rate{1.0};
    std::atomic<uint8_t> currentSections{0};
    std::atomic<uint32_t> positionMs{0};
    std::atomic<uint32_t> presentingPacket{0};
    // File offset of the packet the run presents now (playback thread).
    std::atomic<uint64_t> presentingOffset{0};
    // Set by the dialog's thread, taken by the playback thread at the start of a run.
    std::atomic<uint32_t> firstHoldMs{0};

    // Made by Init; its fields are guarded by its own lock (checked).
    std::unique_ptr<DecodedFrame> decodedFrame;

    // Set by SetSecurityCode from any thread, copied by the decoding thread per picture.
    mutable platform::Lock codeLock;
    SecurityCode securityCode QV_GUARDED_BY(codeLock);

    // Made and freed by Open on the dialog's thread while no run exists; they carry their
    // own locks for the playback and audio threads.
    std::unique_ptr<AudioPlayer> audioPlayer;
    std::unique_ptr<AudioSlotPair> audioSlots;

    // Made by Init; the dialog's thread sets it to start a run or to quit, the playback
    // thread waits on it.
    std::unique_ptr<platform::Event> startEvent;
    // Set by the dialog's thread when a run should look at its flags and its rate at once;
    // the playback thread waits on it until the next packet is due.
    platform::Event wakeEvent{platform::Event::Mode::Auto, false};
    // Declared last so that it is joined before anything the thread uses goes away.
    platform::WorkerThread thread;
};

}  // namespace qv
