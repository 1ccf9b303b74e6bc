// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ActivityCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {
namespace {

// Version 3: the first binary one (1 and 2 were a JSON section of the sidecar).
constexpr char kMagic[8] = {'Q', 'V', 'A', 'C', 'T', 'I', 'V', 3};
// Magic 8, threshold 4, count 4 and checksum 4 bytes; PicturesOfCache reads the last three at
// offsets 8, 12 and 16.
constexpr size_t kHeadBytes = 20;
// Widths 4 + 4 + 1 + 2 + 4, in the order ActivityCacheBytes puts them; the reader's offsets 0, 4,
// 8, 9 and 11 follow from these.
constexpr size_t kPictureBytes = 15;
constexpr double kShareScale = 100;
constexpr double kMeanScale = 1000;
// The largest scaled share, 10000, fits the two bytes it is given.
constexpr uint32_t kMostShare = 100 * 100;
constexpr uint32_t kMostMean = 255 * 1000;

// Appends the low byte first whatever the machine's byte order: 0x0102 in two bytes becomes 02 01.
// Bits above the width are dropped.
void Put(std::string& bytes, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// The caller makes sure that at + width lies within bytes. The cast to unsigned char keeps a byte
// of 0x80 or more from spreading its sign over the higher bits.
uint64_t Get(std::string_view bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value |= uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    return value;
}

// FNV-1a: catches a flipped or lost byte; the figures are ours, not a secret.
uint32_t Checksum(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// Rounds to the nearest step and clamps to 0..most: a share of 12.5 becomes 1250, one of 130
// becomes 10000. What is written is thus within the range the reader accepts.
uint32_t Scaled(float value, double scale, uint32_t most) {
    const long scaled = std::lround(static_cast<double>(value) * scale);
    return scaled < 0 ? 0 : static_cast<uint32_t>(std::min<long>(scaled, most));
}

}  // namespace

std::string ActivityCacheBytes(std::span<const PictureActivity> pictures) {
    // Dividing the limit avoids a product that could overflow, and keeps the count well within its
    // four bytes.
    if (pictures.size() > (kMaxActivityCacheBytes - kHeadBytes) / kPictureBytes) {
        return {};
    }
    std::string body;
    body.reserve(pictures.size() * kPictureBytes);
    for (const PictureActivity& picture : pictures) {
        Put(body, picture.packetIndex, 4);
        Put(body, static_cast<uint32_t>(picture.timeMs), 4);
        Put(body, picture.shown ? 1 : 0, 1);
        Put(body, Scaled(picture.changedPercent, kShareScale, kMostShare), 2);
        Put(body, Scaled(picture.meanDifference, kMeanScale, kMostMean), 4);
    }
    // The length is given because the magic has no terminating zero.
    std::string bytes(kMagic, sizeof kMagic);
    Put(bytes, static_cast<uint32_t>(kChangedBlockMean), 4);
    Put(bytes, pictures.size(), 4);
    Put(bytes, Checksum(body), 4);
    return bytes + body;
}

bool PicturesOfCache(std::string_view bytes, std::vector<PictureActivity>& pictures) {
    pictures.clear();
    if (bytes.size() < kHeadBytes || bytes.size() > kMaxActivityCacheBytes ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        Get(bytes, 8, 4) != static_cast<uint32_t>(kChangedBlockMean)) {
        return false;
    }
    const uint64_t count = Get(bytes, 12, 4);
    const std::string_view body = bytes.substr(kHeadBytes);
    // The exact size must match before anything is allocated: it ties count to bytes that are
    // really there and keeps each Get below within body. The product cannot overflow, as count has
    // 32 bits.
    if (body.size() != count * kPictureBytes || Get(bytes, 16, 4) != Checksum(body)) {
        return false;
    }
    // Filled apart from the caller's list, which stays empty if a later picture is refused.
    std::vector<PictureActivity> read(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = i * kPictureBytes;
        PictureActivity& picture = read[i];
        picture.packetIndex = static_cast<uint32_t>(Get(body, at, 4));
        const uint64_t time = Get(body, at + 4, 4);
        const uint64_t shown = Get(body, at + 8, 1);
        const uint64_t share = Get(body, at + 9, 2);
        const uint64_t mean = Get(body, at + 11, 4);
        // Checked while still unsigned, before the time is narrowed to a signed type. Packet
        // indices must rise strictly, so a duplicate or a step back refuses the whole file.
        if (time > uint64_t{INT32_MAX} || shown > 1 || share > kMostShare || mean > kMostMean ||
            (i > 0 && picture.packetIndex <= read[i - 1].packetIndex)) {
            return false;
        }
        picture.timeMs = static_cast<int32_t>(time);
        picture.shown = shown != 0;
        picture.changedPercent = static_cast<float>(static_cast<double>(share) / kShareScale);
        picture.meanDifference = static_cast<float>(static_cast<double>(mean) / kMeanScale);
    }
    pictures = std::move(read);
    return true;
}

}  // namespace qv
