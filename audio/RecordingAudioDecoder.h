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
};

// Decodes every audio section of a recording in file order, as the audio thread decodes
// what the playback thread hands it, but as if every wave buffer were free, so nothing
// is dropped: carriedSample carries on, and the GSM state is renewed exactly when the
// device rate changes. False if the recording cannot be read (sections before the
// failure have been reported).
bool DecodeRecordingAudio(const std::string& path, int32_t codeValue,
                          const std::function<void(const DecodedAudioSection&)>& each);

}  // namespace qv
