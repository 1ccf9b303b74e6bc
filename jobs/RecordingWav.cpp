// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RecordingWav.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

#include "jobs/ParallelSound.h"
#include "jobs/PlayerCheck.h"
#include "jobs/RecordingFiles.h"
#include "platform/WavFileWriter.h"
#include "util/AtomicFile.h"

namespace qv {

namespace {

// The section's samples in the file's format: as they are when the formats agree, else
// 8-bit unsigned to 16-bit signed and 11,025 Hz to 22,050 Hz by repeating samples, into
// `converted`.
std::span<const uint8_t> InFormat(const DecodedAudioSection& section,
                                  const platform::WaveFormat& format,
                                  std::vector<uint8_t>& converted) {
    const size_t repeat = format.samplesPerSec / section.sampleRate;
    const size_t bytesPerSample = section.bitsPerSample / 8;
    const size_t samples = section.pcm.size() / bytesPerSample;
    if (repeat == 1 && format.bitsPerSample == section.bitsPerSample) {
        return section.pcm.first(samples * bytesPerSample);
    }
    converted.resize(samples * repeat * (format.bitsPerSample / 8));
    uint8_t* out = converted.data();
    for (size_t i = 0; i < samples * bytesPerSample; i += bytesPerSample) {
        const int16_t sample =
            section.bitsPerSample == 16
                ? static_cast<int16_t>(section.pcm[i] | (section.pcm[i + 1] << 8))
                : static_cast<int16_t>((section.pcm[i] - 128) * 256);
        for (size_t r = 0; r < repeat; ++r) {
            if (format.bitsPerSample == 8) {
                *out++ = section.pcm[i];
            } else {
                *out++ = static_cast<uint8_t>(sample);
                *out++ = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
            }
        }
    }
    return converted;
}

}  // namespace

bool WriteRecordingWav(const std::string& recording, int32_t codeValue, int jobs,
                       const std::string& out, JobObserver& observer, std::string& note,
                       std::string& reason) {
    uint32_t rate = 0;
    uint32_t bits = 0;
    bool mixed = false;
    uint64_t sections = 0;
    if (!OpenSoundAsThePlayerDoes(recording, reason)) {
        return false;
    }
    if (!DecodeRecordingAudioOn(
            recording, codeValue, jobs, [&](const DecodedAudioSection& section) {
                ++sections;
                if (section.pcm.empty()) {
                    return;
                }
                mixed |= rate != 0 && (rate != section.sampleRate || bits != section.bitsPerSample);
                rate = std::max(rate, section.sampleRate);
                bits = std::max(bits, section.bitsPerSample);
            })) {
        reason = recording + ": cannot be read to its end";
        return false;
    }
    platform::WaveFormat format;
    format.samplesPerSec = rate != 0 ? rate : 11025;
    format.bitsPerSample = static_cast<uint16_t>(mixed ? 16 : (bits != 0 ? bits : 8));
    if (mixed) {
        note = "formats differ between sections: written as 16-bit at " + std::to_string(rate) +
               " Hz (8-bit samples widened, 11,025 Hz samples repeated)";
    }
    format.blockAlign = format.bitsPerSample / 8;
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    AtomicOutput output;
    if (!output.Create(out, RecordingFiles(recording))) {
        reason = output.Reason();
        return false;
    }
    platform::WavFileWriter writer;
    errno = 0;
    if (!writer.Open(output.TemporaryPath(), format)) {
        output.Failed(errno);
        reason = output.Reason();
        return false;
    }
    std::vector<uint8_t> converted;
    bool written = true;
    bool cancelled = false;
    uint64_t done = 0;
    CountScope counting(observer, "audio sections", sections);
    const bool decoded =
        DecodeRecordingAudioOn(recording, codeValue, jobs, [&](const DecodedAudioSection& section) {
            // The decoder runs to the end; a cancelled export only stops writing.
            cancelled = cancelled || observer.Cancelled();
            if (cancelled) {
                return;
            }
            counting.Count(++done);
            const std::span<const uint8_t> samples = InFormat(section, format, converted);
            written =
                written && (samples.empty() ||
                            writer.Append(samples.data(), static_cast<uint32_t>(samples.size())));
        });
    if (cancelled) {
        reason = kCancelledReason;
        return false;
    }
    if (!written || !writer.Close()) {
        output.Failed(errno);
        reason = output.Reason();
        return false;
    }
    if (!decoded) {
        reason = recording + ": cannot be read to its end";
        return false;
    }
    if (!output.Commit()) {
        reason = output.Reason();
        return false;
    }
    return true;
}

}  // namespace qv
