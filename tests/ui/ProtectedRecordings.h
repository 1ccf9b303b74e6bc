// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "video/SecurityCode.h"
#include "writer/AudioStreamWriter.h"
#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoEncoder.h"

namespace qv::test {

// A 160 x 120 video recording of `count` plain key frames 100 ms apart, protected by
// `code`; returns the pictures the decoder shows under the right code.
inline std::vector<YuvPicture> WriteProtectedVideo(const std::string& path, const char* code,
                                                   uint32_t count) {
    VideoEncoder encoder;
    encoder.SetSecurityCode(DeriveCodeValues(code));
    MsdWriter writer(WriterOptions::VideoRecording(2));
    std::vector<YuvPicture> shown;
    for (uint32_t i = 0; i < count; ++i) {
        const auto encoded = encoder.EncodeKeyFrame(SyntheticPicture(160, 120, i), {});
        if (!encoded) {
            return {};
        }
        writer.AddVideoPacket(i == 0 ? 0 : 100, encoded->videoAttributes, encoded->payload);
        shown.push_back(encoded->shown);
    }
    return writer.Finish(path) ? shown : std::vector<YuvPicture>();
}

// A GSM recording of a tone at 11,025 Hz, scrambled under codeValue (0: unprotected).
inline bool WriteGsmTone(const std::string& path, int32_t codeValue, uint32_t durationMs) {
    MsdWriter writer(WriterOptions::AudioRecording());
    AudioStreamOptions options;
    options.coding = AudioCoding::kGsm;
    options.codeValue = codeValue;
    AddAudioStream(writer, SynthesizeTone(11025, durationMs, 440.0, 0.5), options);
    return writer.Finish(path);
}

}  // namespace qv::test
