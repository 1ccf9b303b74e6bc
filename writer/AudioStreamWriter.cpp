// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/AudioStreamWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "container/PacketHeader.h"
#include "writer/DeltaAudioEncoder.h"
#include "writer/GsmAudioEncoder.h"
#include "writer/PlainAudioEncoder.h"

namespace qv {

namespace {

// Cuts 16-bit samples into packets, encodes each one and hands it to the MsdWriter with its delay
// after the packet before. AddAudioStream drives this: the sample rate gives packet size and start
// times, AudioAttributesOf the attributes byte, and EncodePacket picks the coding. One
// GsmAudioEncoder serves the whole stream, so the packets have to be encoded in order.
uint32_t SampleRateOf(const AudioStreamOptions& options) {
    return options.highRate ? 22050 : 11025;
}

// The payload of one packet.
std::vector<uint8_t> EncodePacket(std::span<const int16_t> samples,
                                  const AudioStreamOptions& options, GsmAudioEncoder& gsm) {
    if (options.coding == AudioCoding::kGsm) {
        return gsm.Encode(samples, options.codeValue);
    }
    std::vector<uint8_t> bytes = ToUnsigned8(samples);
    if (options.halfRate) {
        // The player writes input[i] at odd positions and interpolates the even ones.
        std::vector<uint8_t> half;
        // Keeps positions 1, 3, 5 and so on. An odd count loses its last sample: of 5 samples, 1
        // and 3 stay.
        for (size_t i = 1; i < bytes.size(); i += 2) {
            half.push_back(bytes[i]);
        }
        bytes = std::move(half);
    }
    return options.coding == AudioCoding::kDelta ? EncodeDeltaAudio(bytes)
                                                 : EncodePlainAudio(bytes);
}

}  // namespace

uint8_t AudioAttributesOf(const AudioStreamOptions& options) {
    uint8_t attributes = options.highRate ? kAudioRate22050 : 0;
    // GSM returns early, so halfRate leaves no flag here, just as EncodePacket ignores it for GSM.
    if (options.coding == AudioCoding::kGsm) {
        return attributes | kAudioGsm;
    }
    if (options.coding == AudioCoding::kDelta) {
        attributes |= kAudioDelta;
    }
    return options.halfRate ? attributes | kAudioDoubleRate : attributes;
}

std::vector<uint8_t> ToUnsigned8(std::span<const int16_t> samples) {
    std::vector<uint8_t> out(samples.size());
    // Keeps the high byte and moves the zero line to 128: -32768 becomes 0, 0 becomes 128 and
    // 32767 becomes 255.
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](int16_t s) { return static_cast<uint8_t>((s >> 8) + 128); });
    return out;
}

uint32_t AddAudioStream(MsdWriter& writer, std::span<const int16_t> samples,
                        const AudioStreamOptions& options) {
    const uint64_t rate = SampleRateOf(options);
    // Whole GSM frames, and an even count so that half rate keeps every packet whole.
    const size_t unit = options.coding == AudioCoding::kGsm ? 160 : 2;
    // Rounds down to whole units: 500 ms at 11,025 Hz are 5512 samples, which GSM cuts to 34
    // frames or 5440. The lower bound of one unit keeps the loop advancing when packetMs is tiny
    // or 0.
    const size_t perPacket = std::max<size_t>(unit, rate * options.packetMs / 1000 / unit * unit);
    const uint8_t attributes = AudioAttributesOf(options);
    GsmAudioEncoder gsm;
    uint64_t previousMs = 0;
    for (size_t start = 0; start < samples.size(); start += perPacket) {
        const size_t count = std::min(perPacket, samples.size() - start);
        // Start times come from the sample position, not from a sum of rounded delays, so rounding
        // errors do not pile up: packets of 5512 samples start at 0, 499 and 999 ms.
        const uint64_t startMs = start * 1000 / rate;
        const uint64_t delayMs = start == 0 ? options.firstDelayMs : startMs - previousMs;
        writer.AddAudioPacket(static_cast<uint32_t>(delayMs), attributes,
                              EncodePacket(samples.subspan(start, count), options, gsm));
        previousMs = startMs;
    }
    return static_cast<uint32_t>(samples.size() * 1000 / rate - previousMs);
}

std::vector<int16_t> SynthesizeTone(uint32_t sampleRate, uint32_t durationMs, double frequency,
                                    double amplitude) {
    // The product is taken in 64 bits because rate times duration can exceed 32.
    const size_t count = static_cast<uint64_t>(sampleRate) * durationMs / 1000;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double phase =
            2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate;
        out[i] = static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(phase)));
    }
    return out;
}

}  // namespace qv
