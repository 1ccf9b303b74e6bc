// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/AudioDecoder.h"
#include "audio/AudioSlotPair.h"
#include "audio/RecordingAudioDecoder.h"
#include "platform/Event.h"

namespace qv {

// Decodes audio sections one after the other as the audio thread decodes what the
// playback thread hands it, as if every wave buffer were free: the GSM state is renewed
// exactly when the rate changes. DecodeRecordingAudio walks a file with it; the
// GStreamer decoder hands it the packets it receives. One thread at a time.
class AudioSectionDecoder {
  public:
    AudioSectionDecoder();
    ~AudioSectionDecoder();
    AudioSectionDecoder(const AudioSectionDecoder&) = delete;
    AudioSectionDecoder& operator=(const AudioSectionDecoder&) = delete;

    // The buffers and a GSM state for rateSelect; false when memory cannot be had.
    bool Prepare(int32_t rateSelect, int32_t codeValue);
    // The code the GSM payloads from the next one on are descrambled under.
    void SetCodeValue(int32_t codeValue) { decoder.SetCodeValue(codeValue); }
    // Decodes the audio section of packet, read from the file position (just behind the
    // auxiliary section), into section (its pcm valid until the next call). False on a
    // failed skip or a short read.
    bool Decode(std::FILE* file, const PacketHeader& packet, uint32_t packetIndex, uint32_t timeMs,
                DecodedAudioSection& section);

  private:
    // A wave queue that never holds anything.
    struct AllFreeQueue : WaveQueueState {
        int32_t FreeCount() override { return kBufferCount; }
        bool Stopping() const override { return false; }
    };

    std::unique_ptr<AudioSlotPair> slots;
    AllFreeQueue queue;
    AudioDecoder decoder;
    platform::Event ready;
    int32_t rateSelect = 0;
    std::vector<uint8_t> pcm;
};

}  // namespace qv
