// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Player.h"

#include <new>

#include "container/HdpFile.h"
#include "container/Resolution.h"
#include "engine/FramePublishing.h"
#include "engine/PlayerHost.h"
#include "platform/EngineEvents.h"
#include "util/PathParts.h"

namespace qv {

namespace {

// Loads recordings, starts and stops the playback thread, and prepares the runs that thread
// carries out. Open leads to Load, which joins the old thread, replaces the header, index and
// sound or picture resources, and starts a new thread last. Play opens the files, finds the first
// packet, prepares the pictures it depends on and sets startEvent, which hands files and decoder
// to the thread until state is 0 again. Requests to a live run go through stopRequest, quit and
// rate, each followed by wakeEvent so that a waiting run looks at them.
constexpr uint32_t kThreadJoinMs = 10000;

std::unique_ptr<uint8_t[]> ZeroFilled(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

// A header that is neither sound nor video keeps the kind of the recording opened before it; sound
// is tested first.
int32_t KindAfter(const MsdHeader& header, int32_t previousIsVideo) {
    if (header.IsAudio()) {
        return 0;
    }
    return header.IsVideo() ? 1 : previousIsVideo;
}

}  // namespace

Player::Player(PlayerHost* dialog) : dialog(dialog) {}

Player::~Player() {
    // The thread goes first because it uses everything released below. If Init failed, no thread
    // is running and StopThread returns before it touches startEvent.
    StopThread();
    audioPlayer.reset();
    ReleaseVideoResources();
    ReleaseAudioResources();
    decodedFrame.reset();
    index.Release();
    CloseFiles();
    startEvent.reset();
}

bool Player::Init() {
    decodedFrame.reset(new (std::nothrow) DecodedFrame);
    startEvent.reset(new (std::nothrow)
                         platform::Event(platform::Event::Mode::Manual, /*initiallySet=*/false));
    return decodedFrame != nullptr && startEvent != nullptr;
}

bool Player::Open(const std::string& newPath) {
    // Stop only asks the run to end; the wait for it is in Load's StopThread.
    if (state == 1) {
        Stop();
    }
    path = newPath;
    if (Load()) {
        return 1;
    }
    // The path now names the recording that failed: nothing is playable until an open
    // succeeds.
    indexMode = kNothingLoaded;
    return 0;
}

int Player::Load() {
    StopThread();

    // Read into a local, so that header keeps its old value when the file cannot be read.
    MsdHeader loaded;
    {
        File file;
        if (!file.Open(path) || !ReadMsdHeader(file.Get(), loaded)) {
            return 0;
        }
    }
    header = loaded;
    isVideo = KindAfter(header, isVideo);
    dialog->SetTotalTime(header.durationMs);

    const bool companionsFound = CanOpenForReading(CompanionPath(path, kHdpExtension)) &&
                                 CanOpenForReading(CompanionPath(path, kKtpExtension));
    // Companions without a known layout are ignored and the recording scanned.
    if (companionsFound && header.HasCompanionLayout()) {
        hasCompanions = 1;
        indexMode = header.revision == '1' ? kKtpRevision1 : kKtpRevision2;
    } else {
        if (!index.Build(path, header)) {
            return 0;
        }
        hasCompanions = 0;
        indexMode = kScanned;
    }

    if (!isVideo) {
        if (!LoadAudioResources()) {
            return 0;
        }
        ReleaseVideoResources();
        ResetRing(*dialog);
    } else {
        if (!LoadVideoResources()) {
            return 0;
        }
        ReleaseAudioResources();
    }
    LoadVideoPacketOffsets();
    lastPresentedPacket = 0;
    // Stands at the first main record, as if it had been presented: with setupCount 2 this is byte
    // 2 * kSize, and Play with a negative start goes on at record 3. That is main packet 1, the
    // same as lastPresentedPacket 0 gives in a scanned recording.
    lastPlayedRecord = static_cast<int64_t>(HdpRecord::kSize) * header.setupCount;
    positionMs = 0;
    // So that a step works after the first seek, before any run.
    currentSections = kSectionVideo;
    return StartThread() ? 1 : 0;
}

bool Player::LoadVideoResources() {
    if (!IsValidResolutionCode(header.resolutionCode)) {
        return false;
    }
    const Resolution resolution = ResolutionOf(header.resolutionCode);
    width = resolution.width;
    height = resolution.height;

    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    DecodedFrame& frame = *decodedFrame;
    platform::LockGuard frameGuard(frame.lock);
    // Planes of the right size are kept. ySize is 0 while new ones are made and set only once all
    // three exist, so after a partial failure the next load allocates again instead of taking the
    // frame for complete.
    if (frame.ySize != static_cast<int32_t>(pixels) || !frame.y) {
        frame.ySize = 0;
        frame.y = ZeroFilled(pixels);
        frame.u = ZeroFilled(pixels / 2);
        frame.v = ZeroFilled(pixels / 2);
        if (!frame.y || !frame.u || !frame.v) {
            return false;
        }
        frame.ySize = static_cast<int32_t>(pixels);
    }
    return decoding.Prepare(header.resolutionCode);
}

void Player::ReleaseVideoResources() {
    decoding.Release();
    if (decodedFrame) {
        platform::LockGuard frameGuard(decodedFrame->lock);
        decodedFrame->y.reset();
        decodedFrame->u.reset();
        decodedFrame->v.reset();
        decodedFrame->ySize = 0;
    }
}

bool Player::LoadAudioResources() {
    // The old audio thread plays from the old slots: it goes first.
    ReleaseAudioResources();
    audioSlots = AllocateAudioSlots();
    if (!audioSlots) {
        return false;
    }
    audioPlayer.reset(new (std::nothrow) AudioPlayer(*this, dialog->CreateWaveOutSystem()));
    if (!audioPlayer || !audioPlayer->Start()) {
        audioPlayer.reset();
        return false;
    }
    // SetSecurityCode reaches only a player that exists, so a code set before this one was made is
    // handed over here.
    audioPlayer->SetCodeValue(AppliedSecurityCode().codeValue);
    return true;
}

void Player::ReleaseAudioResources() {
    audioPlayer.reset();
    FreeAudioSlots(audioSlots);
}

platform::Event& Player::AudioReadyEvent() {
    return dialog->AudioReadyEvent();
}

void Player::NotifyHost(EngineEvent event, uint32_t timeMs) {
    dialog->Notify(event, timeMs);
}

bool Player::StartThread() {
    if (thread.IsRunning()) {
        StopThread();
    }
    // StopThread leaves quit at 1, and a thread that started with it set would return at its first
    // wake-up.
    quit = 0;
    return thread.Start(this, &Player::PlaybackProcedure);
}

void Player::StopThread() {
    if (!thread.IsRunning()) {
        return;
    }
    // The thread waits on startEvent between runs and on wakeEvent within one, so both are set,
    // after the flags they make it look at.
    stopRequest = 1;
    quit = 1;
    wakeEvent.Set();
    startEvent->Set();
    thread.Join(kThreadJoinMs);
    // A thread that quits at the end of a run returns without resetting this manual event. Left
    // set, it would send the next thread into a run that Play never prepared.
    startEvent->Reset();
}

// All or nothing: when any file cannot be opened or measured, those already open are closed and
// the sizes return to 0.
int Player::OpenFiles(bool withCompanions) {
    CloseFiles();
    if (!msdFile.Open(path) || !FileSizeOf(path, msdSize)) {
        CloseFiles();
        return 0;
    }
    if (withCompanions) {
        const std::string hdpPath = CompanionPath(path, kHdpExtension);
        const std::string ktpPath = CompanionPath(path, kKtpExtension);
        if (!hdpFile.Open(hdpPath) || !ktpFile.Open(ktpPath) || !FileSizeOf(hdpPath, hdpSize) ||
            !FileSizeOf(ktpPath, ktpSize)) {
            CloseFiles();
            return 0;
        }
    }
    return 1;
}

void Player::CloseFiles() {
    msdFile.Close();
    hdpFile.Close();
    ktpFile.Close();
    msdSize = 0;
    hdpSize = 0;
    ktpSize = 0;
}

void Player::SetRate(double newRate) {
    rate = newRate;
    wakeEvent.Set();
}

bool Player::Play(int64_t startMs) {
    if (state == 1 || indexMode == kNothingLoaded) {
        return 0;
    }
    state = 1;
    const int started =
        indexMode == kScanned ? StartScannedRun(startMs) : StartCompanionRun(startMs);
    if (started && isVideo) {
        decoding.ForgetSizes();
    }
    // Undoes the start completely. No message goes to the dialog, so the return value is the only
    // sign that no run exists.
    if (!started || (!isVideo && !audioPlayer->Open())) {
        CloseFiles();
        state = 0;
        return 0;
    }
    // Cleared here rather than by the thread, so a stop asked for right after the start
    // is not lost.
    stopRequest = 0;
    startEvent->Set();
    return 1;
}

int Player::StartScannedRun(int64_t startMs) {
    if (!OpenFiles(false)) {
        return 0;
    }
    if (startMs < 0) {
        // After packet 41 the run starts at 42. After the last packet, currentPacket equals the
        // packet count: no chain is prepared, and the run starts and finishes at once.
        currentPacket = lastPresentedPacket + 1;
    } else {
        const int32_t found = index.FindPacketAtTime(static_cast<uint32_t>(startMs));
        if (found < 0) {
            return 0;
        }
        currentPacket = static_cast<uint32_t>(found);
    }
    if (isVideo && currentPacket < index.PacketCount()) {
        const int32_t k = index.VideoOrdinalToPrepare(currentPacket);
        if (k >= 0) {
            PrepareChain(k);
        }
    }
    return 1;
}

int Player::StartCompanionRun(int64_t startMs) {
    StartFailure why;
    return OpenFiles(true) ? PrepareCompanionStart(startMs, ChainUse::kDecode, why) : 0;
}

// currentRecord and lastPlayedRecord are byte positions in the hdp file, hence the multiplications
// and divisions by kSize. They and currentPacketOffset are overwritten under kCheck too. why is
// set ahead of each stage and means nothing when the result is nonzero.
int Player::PrepareCompanionStart(int64_t startMs, ChainUse use, StartFailure& why) {
    why = StartFailure::kNoPacket;
    if (startMs < 0) {
        currentRecord = lastPlayedRecord + HdpRecord::kSize;
    } else {
        // A start equal to the duration is still searched for; only a later one is refused here.
        if (startMs > header.durationMs) {
            why = StartFailure::kPastDuration;
            return 0;
        }
        HdpStart start;
        if (!FindHdpRecordAtTime(hdpFile.Get(), header, static_cast<uint32_t>(startMs), start)) {
            return 0;
        }
        currentRecord = static_cast<int64_t>(start.record) * HdpRecord::kSize;
        lastPlayedRecord = static_cast<int64_t>(start.lastPlayedRecord) * HdpRecord::kSize;
    }
    HdpRecord record;
    if (!ReadHdpRecord(hdpFile.Get(), static_cast<uint64_t>(currentRecord) / HdpRecord::kSize,
                       record)) {
        return 0;
    }
    currentPacketOffset = record.packetOffset;
    why = StartFailure::kChainUnreadable;
    if (isVideo && (header.contentFlags & kContentVideo)) {
        return PrepareChainForTarget(record.packetOffset, currentRecord, use);
    }
    return 1;
}

bool Player::ShowFrameAt(uint32_t ms) {
    return SeekToTime(ms);
}

// During a run this returns before the run has ended; the end-of-run message tells when it has.
// When idle it goes to the start instead, and returns true even if no picture could be shown
// there.
bool Player::Stop() {
    if (state == 1) {
        stopRequest = 1;
        wakeEvent.Set();
    } else {
        GoToStart();
    }
    return 1;
}

bool Player::GoToStart() {
    if (state == 1) {
        // The files and decoder belong to the playback thread now, so the first picture cannot be
        // decoded here. The rewind is noted before the stop is asked for, so that it is in place
        // when the end-of-run message arrives.
        dialog->SetRewindPending();
        stopRequest = 1;
        wakeEvent.Set();
        return 1;
    }
    const int shown = ShowFrameAt(0);
    dialog->Notify(EngineEvent::kFrameTime);
    return shown;
}

void Player::EndRun() {
    if (isVideo || !audioPlayer) {
        return;
    }
    // The output is closed before its slots are reset; Play opens it again for the next sound run.
    audioPlayer->Close();
    ResetAudioSlots(*audioSlots, dialog->AudioReadyEvent());
}

bool Player::FastForward(int64_t startMs, double newRate) {
    if (!isVideo) {
        return 0;
    }
    SetRate(newRate);
    // A live run only changes its pace and startMs is ignored. When idle, the new rate stays in
    // force even if Play then starts nothing.
    if (state == 1) {
        return 1;
    }
    return Play(startMs);
}

// The sound output is made and freed only by Open, which never runs beside this.
void Player::SetSecurityCode(const SecurityCode& code) {
    {
        platform::LockGuard guard(codeLock);
        securityCode = code;
    }
    if (audioPlayer) {
        audioPlayer->SetCodeValue(code.codeValue);
    }
}

// Returns a copy made under the lock, so a caller cannot see a code half replaced by
// SetSecurityCode.
SecurityCode Player::AppliedSecurityCode() const {
    platform::LockGuard guard(codeLock);
    return securityCode;
}

}  // namespace qv
