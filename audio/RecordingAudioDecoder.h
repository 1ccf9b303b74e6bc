// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace qv {

// The sound of one audio section, all its decoding passes joined.
struct DecodedAudioSection {
    uint32_t packetIndex = 0;
    uint32_t timeMs = 0;
    uint32_t sampleRate = 0;
    uint32_t bitsPerSample = 0;
    std::span<const uint8_t> pcm;
    // Part of the payload did not decode (an invalid delta block code, a rejected GSM
    // frame); what it would have given is missing from pcm.
    bool damaged = false;
    // 8-bit sound stored at half rate: its first sample lies halfway between the carried
    // sample (the last one of the carried section before it that yields sound) and its
    // second.
    bool carried = false;
};

// Where a decode begins and ends. The first packet by default; a later one only where a
// decode from the first packet makes a fresh GSM decoder for rateSelect (see
// jobs/SoundRangePlan), so that everything but the carried sample is as it would be.
struct AudioStretch {
    uint32_t firstPacket = 0;
    uint64_t offset = 0;  // of firstPacket; 0 for the header's first packet
    uint32_t timeMs = 0;  // of firstPacket
    int32_t rateSelect = 0;
    // Decoding stops before this packet.
    uint32_t endPacket = UINT32_MAX;
};

using AudioSectionVisit = std::function<void(const DecodedAudioSection&)>;

// Decodes every audio section of a recording in file order, as the audio thread decodes
// what the playback thread hands it, but as if every wave buffer were free, so nothing
// is dropped: carriedSample carries on, and the GSM state is renewed exactly when the
// device rate changes. False if the recording cannot be read (sections before the
// failure have been reported). A stretch from a later packet starts with the initial
// carried sample: CarrySample puts its carried sections right.
bool DecodeRecordingAudio(const std::string& path, int32_t codeValue, const AudioSectionVisit& each,
                          const AudioStretch& stretch = {});

// Gives a carried section's first sample from `sample`, the sample carried into it, and
// carries its last sample on; leaves the others as they are.
void CarrySample(bool carried, std::span<uint8_t> pcm, uint8_t& sample);

}  // namespace qv
