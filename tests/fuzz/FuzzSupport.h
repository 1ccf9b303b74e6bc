// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qv::fuzz {

// A copy of (part of) an input in a heap block of exactly its size, so that a read one byte
// past the end is an AddressSanitizer report and not a silent look at the next field.
class ExactBuffer {
  public:
    explicit ExactBuffer(std::span<const uint8_t> bytes);
    uint8_t* Data() { return bytes.get(); }
    uint32_t Size() const { return size; }

  private:
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size;
};

// Reads the fields of a structured input in order: little-endian integers and byte blocks.
// Past the end integers read as 0 and blocks come out short, so every input is usable.
class InputCursor {
  public:
    explicit InputCursor(std::span<const uint8_t> input) : input(input) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    // A block of at most limit bytes (fewer near the end).
    std::span<const uint8_t> Bytes(size_t limit);
    std::span<const uint8_t> Rest();
    bool AtEnd() const { return position >= input.size(); }

  private:
    std::span<const uint8_t> input;
    size_t position = 0;
};

// Writes the fields InputCursor reads; the seed generator builds inputs with it.
class InputBuilder {
  public:
    InputBuilder& U8(uint8_t value);
    InputBuilder& U16(uint16_t value);
    InputBuilder& U32(uint32_t value);
    InputBuilder& U64(uint64_t value);
    InputBuilder& Bytes(std::span<const uint8_t> bytes);
    const std::vector<uint8_t>& Input() const { return input; }

  private:
    std::vector<uint8_t> input;
};

// The files of one fuzzing process: a folder of its own, in memory where the system has
// /dev/shm, removed when the process ends.
class ScratchFolder {
  public:
    static ScratchFolder& Instance();
    std::string PathOf(const std::string& name) const;
    // Replaces the file's content; returns its path.
    std::string Write(const std::string& name, std::span<const uint8_t> bytes) const;
    void Remove(const std::string& name) const;
    // Writes name when present, else removes it (a companion beside a recording, or not).
    void Place(const std::string& name, bool present, std::span<const uint8_t> bytes) const {
        if (present) {
            Write(name, bytes);
        } else {
            Remove(name);
        }
    }

  private:
    ScratchFolder();
    ~ScratchFolder();
    std::string folder;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);

}  // namespace qv::fuzz
