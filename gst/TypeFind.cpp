// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "container/MsdHeader.h"
#include "gst/Elements.h"

namespace qv::gst {
namespace {

// The rule of the MIME package: "MSD", then the first packet right after the header with
// its tag "PA" and the highest byte of its size NUL.
constexpr size_t kSizeHighByte = MsdHeader::kSize + packet_header_field::kPacketSize + 3;

void FindType(GstTypeFind* find, gpointer) {
    const guint8* bytes = gst_type_find_peek(find, 0, kSizeHighByte + 1);
    if (bytes != nullptr && std::memcmp(bytes, "MSD", 3) == 0 &&
        std::memcmp(bytes + MsdHeader::kSize, "PA", 2) == 0 && bytes[kSizeHighByte] == 0) {
        GstCaps* caps = gst_caps_new_empty_simple(kRecordingCaps);
        gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, caps);
        gst_caps_unref(caps);
    }
}

}  // namespace

bool RegisterTypeFinder(GstPlugin* plugin) {
    GstCaps* caps = gst_caps_new_empty_simple(kRecordingCaps);
    const gboolean done = gst_type_find_register(plugin, "msd", GST_RANK_PRIMARY, FindType, "msd",
                                                 caps, nullptr, nullptr);
    gst_caps_unref(caps);
    return done != FALSE;
}

GstCaps* CaptureClockCaps() {
    return gst_caps_new_empty_simple("timestamp/x-msd-capture-clock");
}

}  // namespace qv::gst
