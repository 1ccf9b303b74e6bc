// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/FrameDigest.h"

#include "util/Digest.h"

namespace qv {

// Builds the text line that describes one frame slot: its numbers first, then a digest for each
// plane, or dashes when it has no picture, in which case the planes are not read.
std::string FrameDigestLine(uint32_t packetIndex, const FrameSlot& slot, PlaneDigest digest) {
    const bool shown = slot.noPicture == 0;
    std::string line = std::to_string(packetIndex) + " " + std::to_string(slot.timeMs) + " " +
                       std::to_string(slot.width) + "x" + std::to_string(slot.height) + " " +
                       std::to_string(slot.halfSize) + " " + (shown ? "1" : "0");
    if (!shown) {
        return line + " - - -\n";
    }
    // A chroma plane holds a quarter of the luma bytes: 704x576 gives 405504 and 101376.
    const size_t lumaBytes = static_cast<size_t>(slot.width) * static_cast<size_t>(slot.height);
    const auto hex = digest == PlaneDigest::kSha256 ? Sha256Hex : Md5Hex;
    return line + " " + hex({slot.y.get(), lumaBytes}) + " " + hex({slot.u.get(), lumaBytes / 4}) +
           " " + hex({slot.v.get(), lumaBytes / 4}) + "\n";
}

}  // namespace qv
