// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveOutVirtual.h"

#include <chrono>
#include <thread>

#include "platform/WaveOutQueue.h"

namespace qv::platform {

namespace {

// Plays wave buffers without sound hardware, on a thread that uses up the queue at the format's
// byte rate or at once. Each VirtualWaveOut runs Play, which sleeps on `changed` while it is
// paused or has nothing queued, works out how many bytes are due, and lets Consume drain them into
// the WavRecording, if there is one. The recording belongs to the system object and is shared by
// its devices, so the system has to outlive them.
constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr auto kTick = std::chrono::milliseconds(10);

class VirtualWaveOut : public WaveOutQueue {
  public:
    VirtualWaveOut(const WaveFormat& format, WaveOutCallback callback, void* instance,
                   WavRecording* recording, bool instant)
        : WaveOutQueue(format, callback, instance), recording(recording), instant(instant) {
        player = std::thread([this] { Play(); });
    }

    ~VirtualWaveOut() override {
        // Reset empties the queue so that Close gets as far as the join; destroying a std::thread
        // that is still joinable ends the program.
        Reset();
        Close();
    }

    bool Close() override {
        if (!MarkClosed()) {
            return false;
        }
        // Joined without holding `mutex`, which Play must take again to leave its wait. The test
        // lets a second Close pass.
        if (player.joinable()) {
            player.join();
        }
        return true;
    }

  private:
    // Consumes the queue at the format's byte rate, in ticks; an instant device consumes
    // whatever is queued at once.
    void Play() {
        std::unique_lock guard(mutex);
        auto last = std::chrono::steady_clock::now();
        int64_t credit = 0;  // byte-nanoseconds not yet played
        while (!closed) {
            if (paused || !HasQueuedLocked()) {
                changed.wait(guard, [this] { return closed || (!paused && HasQueuedLocked()); });
                // Clock and credit start afresh, so time spent paused or starved is not played
                // back as a burst.
                last = std::chrono::steady_clock::now();
                credit = 0;
                continue;
            }
            if (instant) {
                Consume(UINT32_MAX);
                continue;
            }
            // Waiting releases `mutex` for the other calls. An early or late wake-up does no harm,
            // as the credit follows the measured time and not the tick.
            changed.wait_for(guard, kTick);
            const auto now = std::chrono::steady_clock::now();
            credit += std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count() *
                      format.avgBytesPerSec;
            last = now;
            if (closed || paused) {
                continue;
            }
            // At 22050 bytes per second, 10 ms earn 220.5 bytes: 220 are played and the half stays
            // in `credit`. Bytes short of a whole block stay there too.
            uint32_t bytes = static_cast<uint32_t>(credit / kNanosPerSecond);
            bytes -= bytes % format.blockAlign;
            credit -= static_cast<int64_t>(bytes) * kNanosPerSecond;
            Consume(bytes);
        }
    }

    // Runs with the device's `mutex` held, and Append then takes the recording's: code that needs
    // both must lock in that order.
    void Consume(uint32_t bytes) {
        DrainLocked(bytes, [this](const uint8_t* data, uint32_t count) {
            if (recording != nullptr) {
                recording->Append(format, data, count);
            }
        });
    }

    WavRecording* const recording;
    const bool instant;
    std::thread player;
};

}  // namespace

std::string WavRecordingPathFor(const std::string& path, int32_t segment) {
    if (segment <= 1) {
        return path;
    }
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot in a directory name is no extension: segment 2 of "a.b/out" is "a.b/out.2", while
    // "out.wav" gives "out.2.wav".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    // Appended, not "." + string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    std::string suffix = ".";
    suffix += std::to_string(segment);
    return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

void WavRecording::Append(const WaveFormat& format, const uint8_t* data, uint32_t bytes) {
    std::lock_guard guard(mutex);
    // Going back to an earlier format also starts a new file, because only the writer's current
    // format is compared.
    if (segments == 0 || !(writer.Format() == format)) {
        ++segments;
        writer.Open(WavRecordingPathFor(path, segments), format);
    }
    writer.Append(data, bytes);
}

VirtualWaveOutSystem::VirtualWaveOutSystem(const std::string& wavPath, Pace pace) : pace(pace) {
    if (!wavPath.empty()) {
        recording = std::make_unique<WavRecording>(wavPath);
    }
}

bool VirtualWaveOutSystem::GetDevCaps(uint32_t deviceId, WaveOutCaps& caps) {
    if (deviceId != 0) {
        return false;
    }
    caps.formats = kMonoFormats;
    caps.channels = 1;
    return true;
}

std::unique_ptr<WaveOut> VirtualWaveOutSystem::Open(uint32_t deviceId, const WaveFormat& format,
                                                    WaveOutCallback callback, void* instance) {
    if (deviceId != 0 || !IsPlayableFormat(format)) {
        return nullptr;
    }
    return std::make_unique<VirtualWaveOut>(format, callback, instance, recording.get(),
                                            pace == Pace::kInstant);
}

}  // namespace qv::platform
