// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameDigest.h"

#include "util/Digest.h"

namespace qv {
namespace {

// Times are written as the signed 32-bit values they were published as.
std::string DigestLine(uint32_t packetIndex, int32_t timeMs, const PictureView& view, bool shown,
                       PlaneDigest digest) {
    // For packet 12 at 480 ms, a 640 x 480 picture that is not shown gives "12 480 640x480 0 0 - -
    // -".
    std::string line = std::to_string(packetIndex) + " " + std::to_string(timeMs) + " " +
                       std::to_string(view.width) + "x" + std::to_string(view.height) + " " +
                       (view.halfSize ? "1" : "0") + " " + (shown ? "1" : "0");
    // Returns before any plane is touched, so the plane pointers do not matter for a picture not
    // shown.
    if (!shown) {
        return line + " - - -\n";
    }
    const auto hex = digest == PlaneDigest::kSha256 ? Sha256Hex : Md5Hex;
    const size_t luma = static_cast<size_t>(view.width) * static_cast<size_t>(view.height);
    // Contiguous planes are hashed as laid out (chroma a quarter of the luma); otherwise
    // rows one stride apart, each as wide as its plane.
    const auto plane = [&](const uint8_t* data, size_t bytes, int32_t width, int32_t stride) {
        // Both ways hash the same bytes for the same picture, since the padding between rows is
        // left out; the digest does not depend on the stride.
        if (stride == width) {
            return hex({data, bytes});
        }
        std::string rows;
        // Chroma has as many rows as luma but a quarter of the width: at 640 x 480 each chroma
        // plane is 160 x 480, or 76,800 bytes.
        for (int32_t row = 0; row < view.height; ++row) {
            rows.append(reinterpret_cast<const char*>(data) + static_cast<size_t>(row) * stride,
                        static_cast<size_t>(width));
        }
        return hex({reinterpret_cast<const uint8_t*>(rows.data()), rows.size()});
    };
    return line + " " + plane(view.y, luma, view.width, view.strideY) + " " +
           plane(view.u, luma / 4, view.width / 4, view.strideUV) + " " +
           plane(view.v, luma / 4, view.width / 4, view.strideUV) + "\n";
}

}  // namespace

std::string FrameDigestLine(uint32_t packetIndex, const SourcePicture& picture,
                            PlaneDigest digest) {
    // The cast makes both overloads print a time alike, so their lines can be compared.
    return DigestLine(packetIndex, static_cast<int32_t>(picture.timeMs), picture.planes,
                      picture.shown, digest);
}

std::string FrameDigestLine(uint32_t packetIndex, const FrameSlot& slot, PlaneDigest digest) {
    // Slot rows are taken as one width apart, so the strides equal the widths and the planes are
    // hashed in place.
    const PictureView view{slot.y.get(), slot.u.get(), slot.v.get(),   slot.width,
                           slot.height,  slot.width,   slot.width / 4, slot.halfSize != 0};
    return DigestLine(packetIndex, slot.timeMs, view, slot.noPicture == 0, digest);
}

}  // namespace qv
