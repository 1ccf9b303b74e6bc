// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "audio/AudioSectionDecoder.h"
#include "engine/PictureDecoding.h"
#include "gst/RecordingRuns.h"
#include "video/SecurityCode.h"

namespace qv::gst {

// What travels between the plugin's elements: a whole packet (its header and sections) in
// one buffer. Free of GStreamer, so that the fuzz targets drive the same code.

// The number of bytes of packet, 0 when its size cannot be a packet of this recording (a
// size field smaller than a header, larger than kLargestPacket or beyond the file's end).
uint32_t PacketBytesOf(const RecordingRuns& runs, const RunPacket& packet);
// Reads them into bytes (PacketBytesOf long); false on a short read.
bool ReadPacketBytes(const RecordingRuns& runs, const RunPacket& packet, std::span<uint8_t> bytes);

// Decodes the picture of a packet's bytes into out, as the picture sources do; false when
// the bytes hold no video section that can be read whole. shown tells whether it is shown.
bool DecodePacketPicture(PictureDecoding& decoding, std::span<const uint8_t> bytes,
                         const PlaneTargets& out, PictureSize& size, const SecurityCode& code,
                         bool& shown);
// Decodes the sound of a packet's bytes; false when they hold no audio section that can be
// read.
bool DecodePacketSound(AudioSectionDecoder& decoder, std::span<const uint8_t> bytes,
                       uint32_t packetIndex, DecodedAudioSection& section);

}  // namespace qv::gst
