// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ActivityEstimate.h"

#include <algorithm>
#include <optional>

#include "container/PacketWalk.h"
#include "util/BufferedReader.h"
#include "util/ByteOrder.h"
#include "util/File.h"
#include "video/PayloadInspection.h"
#include "video/TileGrid.h"

namespace qv {
namespace {

// The bytes of a difference payload up to its descriptor.
constexpr size_t kDescriptorEnd = kPayloadDescriptorField + 1;
constexpr uint32_t kTileModeUnchanged = 3;

// Percent of the tiles a difference payload does not leave unchanged; nullopt when its
// descriptor or mode map lies outside the payload or names no layout.
std::optional<float> ChangedTilesPercent(BufferedReader& reader, uint64_t payloadStart,
                                         uint32_t payloadLength) {
    // Checked against the payload's own length, since a longer read would take bytes that follow
    // the payload for its descriptor.
    if (payloadLength < kDescriptorEnd) {
        return std::nullopt;
    }
    const uint8_t* head = reader.Peek(payloadStart, kDescriptorEnd, kDescriptorEnd);
    if (head == nullptr) {
        return std::nullopt;
    }
    const std::optional<TileLayout> layout = TileLayoutForCode(head[kPayloadDescriptorField]);
    if (!layout) {
        return std::nullopt;
    }
    const size_t mapStart = TileModeMapStart(LoadU16(head + kPayloadDataOffsetField));
    const uint32_t mapBytes = TileModeBytes(layout->tiles);
    // The first test keeps the subtraction from wrapping. With a payload of 100 bytes and a map
    // starting at 90, a map of 20 bytes exceeds the 10 left and is refused.
    if (mapStart > payloadLength || mapBytes > payloadLength - mapStart) {
        return std::nullopt;
    }
    const uint8_t* map = reader.Peek(payloadStart + mapStart, mapBytes, mapBytes);
    if (map == nullptr) {
        return std::nullopt;
    }
    uint32_t changed = 0;
    for (uint32_t tile = 0; tile < layout->tiles; ++tile) {
        changed += TileMode(map, tile) != kTileModeUnchanged ? 1 : 0;
    }
    // With 3 changed tiles of 64 this gives 4.6875 percent.
    return static_cast<float>(100.0 * changed / layout->tiles);
}

// Key pictures (marked by `known` false) take the smaller of the nearest difference
// pictures' estimates before and after them; with none on one side, the other's.
void FillKeyPictures(std::vector<PictureActivity>& pictures, const std::vector<bool>& known) {
    // Percentages are never negative, so -1 can stand for no difference picture on that side.
    std::vector<float> before(pictures.size(), -1);
    float last = -1;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Carries the latest known estimate forward, so a run of several key pictures shares the
        // same one.
        last = known[i] ? pictures[i].changedPercent : last;
        before[i] = last;
    }
    float next = -1;
    // The backward pass needs only the nearest later estimate in next, as the earlier ones are
    // already stored. Decrementing inside the condition lets the unsigned index reach 0 and copes
    // with an empty list.
    for (size_t i = pictures.size(); i-- > 0;) {
        if (known[i]) {
            next = pictures[i].changedPercent;
            continue;
        }
        const float a = before[i], b = next;
        // With 4 before and 1.5 after, the picture gets 1.5; with nothing before, it gets 1.5 as
        // well; with nothing on either side, 0.
        pictures[i].changedPercent = a < 0 ? std::max(b, 0.0f) : b < 0 ? a : std::min(a, b);
    }
}

}  // namespace

// Collects one entry per video packet during the walk, then settles the entries without an
// estimate of their own, which need neighbours on both sides. A file that cannot be opened gives
// an empty list.
std::vector<PictureActivity> EstimateActivity(const std::string& path, const MsdHeader& header,
                                              const std::atomic<bool>* cancel) {
    std::vector<PictureActivity> pictures;
    std::vector<bool> known;
    File file;
    if (!file.Open(path)) {
        return pictures;
    }
    BufferedReader reader(file.Get());
    WalkPackets(reader, PacketArea::kMain, header.FirstPacketOffset(), header.packetCount,
                [&](const WalkedPacket& packet) {
                    // Relaxed order is enough because the flag carries no other data. The entries
                    // gathered so far still go through FillKeyPictures.
                    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                        return false;
                    }
                    SectionLocation video;
                    // A packet without video adds no entry, so list positions and packet indices
                    // can differ.
                    if (!LocateSection(packet.header, kSectionVideo, video)) {
                        return true;
                    }
                    PictureActivity& picture = pictures.emplace_back();
                    picture.packetIndex = packet.index;
                    picture.timeMs = static_cast<int32_t>(packet.timeMs);
                    picture.capture = CaptureOf(packet.header);
                    picture.shown = true;
                    std::optional<float> changed;
                    if (packet.header.videoAttributes & kVideoInter) {
                        changed = ChangedTilesPercent(reader, packet.offset + video.contentOffset,
                                                      video.contentLength);
                    }
                    // The 0 is only a placeholder. A difference picture whose tile map cannot be
                    // read is also marked unknown and so is filled in like a key picture.
                    picture.changedPercent = changed.value_or(0);
                    // Pushed once for each entry added above, because FillKeyPictures indexes both
                    // lists alike.
                    known.push_back(changed.has_value());
                    return true;
                });
    FillKeyPictures(pictures, known);
    return pictures;
}

void AttachCaptureTimes(std::span<PictureActivity> pictures,
                        std::span<const PictureActivity> walked) {
    // Both lists are walked once with a position that never goes back, which is why they must be
    // in ascending order.
    size_t at = 0;
    for (PictureActivity& picture : pictures) {
        while (at < walked.size() && walked[at].packetIndex < picture.packetIndex) {
            ++at;
        }
        // Without an entry of the same index the picture keeps the capture time it had.
        if (at < walked.size() && walked[at].packetIndex == picture.packetIndex) {
            picture.capture = walked[at].capture;
        }
    }
}

}  // namespace qv
