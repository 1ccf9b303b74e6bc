// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/WavFileWriter.h"
#include "platform/WaveOut.h"

namespace qv::platform {

// Everything the devices of one VirtualWaveOutSystem played, in WAV files: PATH for the
// first format, PATH with ".2", ".3", ... before its extension for each change of format.
class WavRecording {
  public:
    explicit WavRecording(std::string path) : path(std::move(path)) {}
    void Append(const WaveFormat& format, const uint8_t* data, uint32_t bytes);

  private:
    const std::string path;
    std::mutex mutex;
    int32_t segments = 0;
    WavFileWriter writer;
};

// The file of the segment-th format (from 1) of a wav: recording at path.
std::string WavRecordingPathFor(const std::string& path, int32_t segment);

// One virtual device that plays every buffer for its real duration (or, instant, as soon as
// it is written) on a thread of its own; with a WAV path it also records what it played.
class VirtualWaveOutSystem : public WaveOutSystem {
  public:
    enum class Pace { kRealTime, kInstant };

    explicit VirtualWaveOutSystem(const std::string& wavPath, Pace pace = Pace::kRealTime);
    uint32_t GetNumDevs() override { return 1; }
    bool GetDevCaps(uint32_t deviceId, WaveOutCaps& caps) override;
    std::unique_ptr<WaveOut> Open(uint32_t deviceId, const WaveFormat& format,
                                  WaveOutCallback callback, void* instance) override;

  private:
    std::unique_ptr<WavRecording> recording;
    const Pace pace;
};

}  // namespace qv::platform
