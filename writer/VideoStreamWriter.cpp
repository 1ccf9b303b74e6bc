// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/VideoStreamWriter.h"

#include "container/Resolution.h"

namespace qv {

// Turns a sequence of pictures into packets, choosing for each one a plain key, relative key or
// difference frame by its position in a repeating group. The constructor prepares the security
// code, tile mask and group length that Add relies on. The count of added pictures drives both the
// frame choice and the packet timing.
VideoStreamWriter::VideoStreamWriter(MsdWriter& writer, const VideoStreamOptions& options)
    : writer(writer), options(options) {
    encoder.SetSecurityCode(options.code);
    const int32_t tiles = ResolutionOf(writer.Header().resolutionCode).TileCount();
    // Shifting a 64-bit value by 64 is undefined, so 64 or more tiles take all bits; 6 tiles give
    // 0x3F.
    tileMask = tiles >= 64 ? ~uint64_t{0} : (uint64_t{1} << tiles) - 1;
    if (this->options.keyInterval == 0) {
        this->options.keyInterval = 1;
    }
}

std::optional<YuvPicture> VideoStreamWriter::Add(const YuvPicture& picture) {
    // With keyInterval 25 and relativeFrames 2, pictures 0 and 25 are plain, 1 and 2 relative, and
    // 3 to 24 take the later branches.
    const uint32_t inGroup = added % options.keyInterval;
    const bool keptTables = options.tableMode == kTableModeKeep;
    const uint8_t laterMode = keptTables ? kTableModeKept : kTableModeOwn;
    std::optional<EncodedVideo> encoded;
    if (inGroup == 0) {
        encoded = encoder.EncodeKeyFrame(picture, {.tableMode = options.tableMode});
    } else if (inGroup <= options.relativeFrames) {
        encoded = encoder.EncodeKeyFrame(picture, {.relative = true, .tableMode = laterMode});
    } else if (options.differenceFrames && keptTables) {
        DifferenceFrameOptions difference;
        difference.fine = options.fine;
        difference.tolerance = options.tolerance;
        encoded = encoder.EncodeDifferenceFrame(picture, difference);
    } else {
        encoded = encoder.EncodeKeyFrame(picture, {.tableMode = laterMode});
    }
    if (!encoded) {
        return std::nullopt;
    }
    WriterPacket packet;
    packet.Delta(added == 0 || (added == 1 && options.setupArea) ? 0 : options.frameIntervalMs)
        .Video(encoded->videoAttributes, std::move(encoded->payload));
    if (encoded->videoAttributes & kVideoInter) {
        packet.Tiles(encoded->intraTiles & tileMask);
    }
    if (added == 0 && options.setupArea) {
        writer.AddSetupPacket(packet);
    } else {
        writer.AddPacket(packet);
    }
    // Counted only once the packet is handed over, so a refused picture keeps its place in the
    // group.
    ++added;
    return std::move(encoded->shown);
}

}  // namespace qv
