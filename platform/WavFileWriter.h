// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/WaveOut.h"

namespace qv::platform {

// A mono PCM WAV file that is valid after every Append: the sizes in its header are
// brought up to date each time.
class WavFileWriter {
  public:
    static constexpr uint32_t kHeaderBytes = 44;

    WavFileWriter() = default;
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;
    ~WavFileWriter() { Close(); }

    // Creates (or truncates) the file; false if it cannot be written.
    bool Open(const std::string& path, const WaveFormat& format);
    // Writes to an open stream that cannot seek (a pipe), which it then owns: the header
    // says dataBytes, all that Append will give it.
    bool OpenStream(std::FILE* stream, const WaveFormat& format, uint32_t dataBytes);
    bool Append(const uint8_t* data, uint32_t bytes);
    bool Close();
    bool IsOpen() const { return file != nullptr; }
    const WaveFormat& Format() const { return format; }

  private:
    bool WriteHeader();

    std::FILE* file = nullptr;
    WaveFormat format;
    uint32_t dataBytes = 0;
    bool failed = false;
    bool streamed = false;
};

}  // namespace qv::platform
