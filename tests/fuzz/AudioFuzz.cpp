// SPDX-License-Identifier: GPL-3.0-or-later
// The audio payload decoders as the audio thread drives them: every coding and attribute
// combination, one pass after another over exact-size payloads, with the wave queue's
// free count and the stopping flag taken from the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "audio/AudioDecoder.h"
#include "audio/WaveQueueState.h"
#include "container/PacketHeader.h"

namespace {

using namespace qv;
using namespace qv::fuzz;

// The most an AudioSlot hands over (its capacity).
constexpr size_t kSlotCapacity = 44100;

class ScriptedQueue : public WaveQueueState {
  public:
    explicit ScriptedQueue(const AudioDecoderInput& input) : input(input) {}
    int32_t FreeCount() override {
        ++calls;
        return input.freeCounts[calls % AudioDecoderInput::kFreeCountSteps];
    }
    bool Stopping() const override { return input.stopAfter != 0 && calls >= input.stopAfter; }

  private:
    const AudioDecoderInput& input;
    uint32_t calls = 0;
};

// Reads every byte a pass says it produced, so a count beyond the buffer is reported.
uint32_t Touch(const uint8_t* pcm, int32_t bytes) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < bytes; ++i) {
        sum += pcm[i];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputCursor cursor({data, size});
    const AudioDecoderInput input = ReadAudioDecoderInput(cursor);
    ScriptedQueue queue(input);
    AudioDecoder decoder(queue);
    int32_t rateSelect = input.highRate;
    if (!decoder.AllocateBuffers(rateSelect)) {
        return 0;
    }
    decoder.SetCodeValue(input.codeValue);
    decoder.SetCarriedSample(input.carriedSample);
    volatile uint32_t sink = 0;
    for (int i = 0; i < AudioDecoderInput::kMaxPayloads && !cursor.AtEnd(); ++i) {
        const AudioPayloadInput payload = ReadAudioPayload(cursor);
        ExactBuffer slot(payload.payload.first(std::min(payload.payload.size(), kSlotCapacity)));
        const uint8_t attributes = payload.audioAttributes;
        // The audio thread renews the GSM state when the device rate changes.
        const int32_t payloadRate = (attributes & kAudioRate22050) ? 1 : 0;
        if (payloadRate != rateSelect) {
            decoder.RenewGsmReader(payloadRate);
            rateSelect = payloadRate;
        }
        AudioPayloadCursor pass{
            slot.Data(), static_cast<int32_t>(slot.Size()), (attributes & kAudioDelta) ? 1 : 0,
            (attributes & kAudioGsm) ? 1 : 0, (attributes & kAudioDoubleRate) ? 1 : 0};
        const uint8_t* pcm = nullptr;
        int32_t bytes;
        while ((bytes = decoder.DecodePass(pass, pcm)) > 0) {
            if (bytes > AudioDecoder::kWorkBufferBytes) {
                std::abort();
            }
            sink = sink + Touch(pcm, bytes);
        }
    }
    return 0;
}
