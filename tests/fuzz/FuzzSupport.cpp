// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qv::fuzz {

ExactBuffer::ExactBuffer(std::span<const uint8_t> source)
    : bytes(new uint8_t[source.size()]), size(static_cast<uint32_t>(source.size())) {
    // An empty span may hold a null pointer, which memcpy must not be given even for a count of 0.
    if (!source.empty()) {
        std::memcpy(bytes.get(), source.data(), source.size());
    }
}

uint8_t InputCursor::U8() {
    // The position stays put at the end, so further reads keep giving 0 and AtEnd stays true.
    return position < input.size() ? input[position++] : 0;
}

uint16_t InputCursor::U16() {
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated. Bytes 0x34, 0x12 give 0x1234.
    uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t InputCursor::U32() {
    uint32_t low = U16();
    // The cast comes before the shift because a uint16_t would be promoted to signed int, where a
    // high value shifted by 16 does not fit.
    return low | (static_cast<uint32_t>(U16()) << 16);
}

uint64_t InputCursor::U64() {
    uint64_t low = U32();
    return low | (static_cast<uint64_t>(U32()) << 32);
}

std::span<const uint8_t> InputCursor::Bytes(size_t limit) {
    size_t start = std::min(position, input.size());
    // Comparing limit with what remains avoids adding it to the position, which could overflow.
    // With 10 bytes, position 7 and limit 200, the block has 3 bytes.
    size_t count = std::min(limit, input.size() - start);
    position = start + count;
    return input.subspan(start, count);
}

std::span<const uint8_t> InputCursor::Rest() {
    return Bytes(input.size());
}

InputBuilder& InputBuilder::U8(uint8_t value) {
    input.push_back(value);
    return *this;
}

InputBuilder& InputBuilder::U16(uint16_t value) {
    return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8));
}

InputBuilder& InputBuilder::U32(uint32_t value) {
    return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
}

InputBuilder& InputBuilder::U64(uint64_t value) {
    return U32(static_cast<uint32_t>(value)).U32(static_cast<uint32_t>(value >> 32));
}

InputBuilder& InputBuilder::Bytes(std::span<const uint8_t> bytes) {
    input.insert(input.end(), bytes.begin(), bytes.end());
    return *this;
}

ScratchFolder& ScratchFolder::Instance() {
    // Created on the first call and destroyed at normal process exit, when the destructor deletes
    // the folder.
    static ScratchFolder instance;
    return instance;
}

ScratchFolder::ScratchFolder() {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) {
        base = std::filesystem::temp_directory_path(error);
    }
    // The process id keeps fuzzing processes that run side by side out of each other's files.
    folder = (base / ("quenvista-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder, error);
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

std::string ScratchFolder::PathOf(const std::string& name) const {
    return folder + "/" + name;
}

std::string ScratchFolder::Write(const std::string& name, std::span<const uint8_t> bytes) const {
    std::string path = PathOf(name);
    // A failed open is not reported here: the path is returned either way, and the caller notices
    // when it opens the file.
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        // Opening with "wb" has already emptied the file, so empty input still replaces the old
        // content.
        if (!bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        }
        std::fclose(file);
    }
    return path;
}

void ScratchFolder::Remove(const std::string& name) const {
    std::error_code error;
    // Removing a file that is not there is no error, so Place can call this for every input
    // without a companion.
    std::filesystem::remove(PathOf(name), error);
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t block[65536];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
            bytes.insert(bytes.end(), block, block + got);
        }
        std::fclose(file);
    }
    return bytes;
}

}  // namespace qv::fuzz
