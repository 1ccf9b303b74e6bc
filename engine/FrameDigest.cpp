/*
 * Writes one picture as a line of text with an MD5 digest per plane, so that equal pictures at the
 * same packet and time give equal lines.
 */
#include "engine/FrameDigest.h"

#include "util/Md5.h"

namespace qv {

std::string FrameDigestLine(uint32_t packetIndex, const FrameSlot& slot) {
    const bool shown = slot.noPicture == 0;
    std::string line = std::to_string(packetIndex) + " " + std::to_string(slot.timeMs) + " " +
                       std::to_string(slot.width) + "x" + std::to_string(slot.height) + " " +
                       std::to_string(slot.halfSize) + " " + (shown ? "1" : "0");
    // The dashes keep the number of fields at eight, and the planes are not read.
    if (!shown) {
        return line + " - - -\n";
    }
    // At 640 x 480 this is 307200 luma bytes and 76800 for each chroma plane.
    const size_t lumaBytes = static_cast<size_t>(slot.width) * static_cast<size_t>(slot.height);
    return line + " " + Md5Hex({slot.y.get(), lumaBytes}) + " " +
           Md5Hex({slot.u.get(), lumaBytes / 4}) + " " + Md5Hex({slot.v.get(), lumaBytes / 4}) +
           "\n";
}

}  // namespace qv
