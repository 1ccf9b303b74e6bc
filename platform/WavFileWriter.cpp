// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WavFileWriter.h"

#include <cstring>

namespace qv::platform {

namespace {

// Writes a 44-byte header and the sound data after it, to a seekable file or to a stream. A file
// starts with a data size of 0, and each Append adds its bytes and rewrites the header in place; a
// stream gets its header once, with the size announced up front. A failed write is remembered, so
// that later Appends and the final Close return false.
void PutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Low half first, which gives little-endian bytes on any host: 0x01020304 is stored as 04 03 02
// 01.
void PutU32(uint8_t* at, uint32_t value) {
    PutU16(at, static_cast<uint16_t>(value));
    PutU16(at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

bool WavFileWriter::Open(const std::string& path, const WaveFormat& newFormat) {
    Close();
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    format = newFormat;
    dataBytes = 0;
    failed = !WriteHeader();
    return !failed;
}

bool WavFileWriter::OpenStream(std::FILE* stream, const WaveFormat& newFormat,
                               uint32_t announcedBytes) {
    Close();
    file = stream;
    format = newFormat;
    dataBytes = announcedBytes;
    streamed = true;
    failed = file == nullptr || !WriteHeader();
    return !failed;
}

bool WavFileWriter::WriteHeader() {
    uint8_t header[kHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 1000 data bytes give 1036, not 1044.
    PutU32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, format.formatTag);
    PutU16(header + 22, format.channels);
    PutU32(header + 24, format.samplesPerSec);
    PutU32(header + 28, format.avgBytesPerSec);
    PutU16(header + 32, format.blockAlign);
    PutU16(header + 34, format.bitsPerSample);
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, dataBytes);
    if (streamed) {
        return std::fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes;
    }
    // The position goes back to the end, or the next Append would overwrite the first samples.
    return std::fseek(file, 0, SEEK_SET) == 0 &&
           std::fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes &&
           std::fseek(file, 0, SEEK_END) == 0;
}

bool WavFileWriter::Append(const uint8_t* data, uint32_t bytes) {
    if (file == nullptr || failed) {
        return false;
    }
    if (std::fwrite(data, 1, bytes, file) != bytes) {
        failed = true;
        return false;
    }
    if (streamed) {
        return true;
    }
    dataBytes += bytes;
    failed = !WriteHeader() || std::fflush(file) != 0;
    return !failed;
}

bool WavFileWriter::Close() {
    if (file == nullptr) {
        return true;
    }
    // Closing flushes what is still buffered, so it can be the first call to report a failed
    // write.
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return closed && !failed;
}

}  // namespace qv::platform
