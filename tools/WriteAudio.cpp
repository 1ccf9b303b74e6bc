// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/WriteAudio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/Options.h"
#include "tools/WriteFinish.h"

namespace qv::tool {

namespace {

// Makes audio recordings from a WAV file or a synthetic tone. TakeAudioWriteOptions fills an
// AudioWriteRequest and checks its values; WriteAudioRecording then feeds samples to an MsdWriter
// through AddAudioStream and ends with FinishRecording. ReadWavInput loads a whole file and mixes
// it down to mono, using LittleEndian for the header fields and the 16-bit samples. A WAV file
// takes precedence over the tone, and its own rate replaces the one asked for.
uint32_t LittleEndian(const uint8_t* at, size_t bytes) {
    uint32_t value = 0;
    // Starts at the last byte, which is the most significant: 0x22 0x56 gives 0x56, then 0x5622,
    // which is 22050.
    for (size_t i = bytes; i > 0; --i) {
        value = (value << 8) | at[i - 1];
    }
    return value;
}

// A PCM WAV file (8 or 16 bits, any channel count) as 16-bit mono; channels are averaged.
bool ReadWavInput(const std::string& path, std::vector<int16_t>& samples, uint32_t& rate,
                  std::string& reason) {
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = path + ": cannot be opened: " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // Standard input was not opened here, so it is left open.
    if (file != stdin) {
        std::fclose(file);
    }
    // The length is tested first so that neither comparison reads past a short input.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        reason = path + ": not a WAV file";
        return false;
    }
    uint32_t channels = 0;
    uint32_t bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = LittleEndian(&bytes[at + 4], 4);
        const size_t body = at + 8;
        // Cut to the bytes really there, so a data chunk that claims more than the file holds
        // still yields the sound present.
        const size_t length = std::min<size_t>(size, bytes.size() - body);
        // The bit depth sits at bytes 14 and 15 of this chunk, hence at least 16 bytes.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && length >= 16) {
            // Format tag 1 is plain PCM; any other tag is refused, including the extensible one
            // that can also wrap PCM.
            if (LittleEndian(&bytes[body], 2) != 1) {
                reason = path + ": only PCM WAV files are read";
                return false;
            }
            channels = LittleEndian(&bytes[body + 2], 2);
            rate = LittleEndian(&bytes[body + 4], 4);
            bits = LittleEndian(&bytes[body + 14], 2);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && channels > 0 &&
                   (bits == 8 || bits == 16)) {
            const size_t frameBytes = channels * bits / 8;
            // An incomplete frame at the end is dropped: 10 bytes of 16-bit stereo hold two frames
            // of 4. frameBytes is at least 1 here, since channels and bits were checked, so the
            // loop moves on.
            for (size_t frame = body; frame + frameBytes <= body + length; frame += frameBytes) {
                // Wide enough for the most channels the header can state: 65535 times -32768 is
                // -2147450880, which still fits.
                int32_t sum = 0;
                for (uint32_t c = 0; c < channels; ++c) {
                    // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes
                    // 0 and 255 becomes 32512.
                    sum += bits == 8 ? (bytes[frame + c] - 128) * 256
                                     : static_cast<int16_t>(LittleEndian(&bytes[frame + 2 * c], 2));
                }
                // The cast keeps the division signed; with an unsigned divisor a negative sum
                // would turn into a huge positive number.
                samples.push_back(static_cast<int16_t>(sum / static_cast<int32_t>(channels)));
            }
            return true;
        }
        // Chunks are padded to an even length, so a size of 5 moves on by 6. A data chunk met
        // before a usable format chunk is skipped here too.
        at = body + size + (size & 1);
    }
    reason = path + ": no 8-bit or 16-bit PCM sound found";
    return false;
}

}  // namespace

bool TakeAudioWriteOptions(Arguments& arguments, AudioWriteRequest& request, std::string& reason) {
    std::string value;
    AudioStreamOptions& options = request.options;
    arguments.TakeOption("--wav", request.wavPath);
    if (arguments.TakeOption("--tone", value)) {
        // atof gives 0 for text that is no number, which the check below refuses.
        request.toneHz = std::atof(value.c_str());
        if (request.toneHz <= 0) {
            reason = "--tone takes a frequency in Hz";
            return false;
        }
    }
    if (arguments.TakeOption("--ms", value)) {
        request.durationMs = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        if (request.durationMs == 0 || request.durationMs > 600000) {
            reason = "--ms takes 1 to 600000";
            return false;
        }
    }
    if (arguments.TakeOption("--coding", value)) {
        if (value == "plain") {
            options.coding = AudioCoding::kPlain;
        } else if (value == "delta") {
            options.coding = AudioCoding::kDelta;
        } else if (value == "gsm") {
            options.coding = AudioCoding::kGsm;
        } else {
            reason = "--coding takes plain, delta or gsm";
            return false;
        }
    }
    if (arguments.TakeOption("--rate", value)) {
        if (value != "11025" && value != "22050") {
            reason = "--rate takes 11025 or 22050";
            return false;
        }
        options.highRate = value == "22050";
    }
    if (arguments.TakeOption("--rate-every", value)) {
        request.rateEveryMs = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        // Relies on --wav having been taken above.
        if (request.rateEveryMs == 0 || !request.wavPath.empty()) {
            reason = "--rate-every takes a time in ms, for a tone";
            return false;
        }
    }
    if (arguments.TakeFlag("--half-rate")) {
        options.halfRate = true;
    }
    if (arguments.TakeOption("--code", value)) {
        if (!ParseCodeValue(value, options.codeValue)) {
            reason = "--code takes up to 8 digits";
            return false;
        }
    }
    if (arguments.TakeOption("--packet-ms", value)) {
        options.packetMs = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        // A GSM payload holds at most 275 frames; 8-bit packets stay within a slot.
        if (options.packetMs < 20 || options.packetMs > 1000) {
            reason = "--packet-ms takes 20 to 1000";
            return false;
        }
    }
    return true;
}

bool WriteAudioRecording(const std::string& outPath, uint32_t companions,
                         const AudioWriteRequest& request, std::string& reason) {
    // A copy, because the request is const while the rate and first delay change along the way.
    AudioStreamOptions options = request.options;
    MsdWriter writer(WriterOptions::AudioRecording());
    if (!request.wavPath.empty()) {
        std::vector<int16_t> samples;
        uint32_t rate = 0;
        if (!ReadWavInput(request.wavPath, samples, rate, reason)) {
            return false;
        }
        if (rate != 11025 && rate != 22050) {
            reason = request.wavPath + ": the sound must be at 11025 or 22050 Hz";
            return false;
        }
        options.highRate = rate == 22050;
        AddAudioStream(writer, samples, options);
        return FinishRecording(writer, outPath, companions, reason);
    }
    // The tone in parts of rateEveryMs, each at the other rate, one after the other.
    const uint32_t partMs = request.rateEveryMs != 0 ? request.rateEveryMs : request.durationMs;
    // The last part is cut to what is left: 2500 ms switched every 1000 gives parts of 1000, 1000
    // and 500.
    for (uint32_t doneMs = 0; doneMs < request.durationMs; doneMs += partMs) {
        const uint32_t ms = std::min(partMs, request.durationMs - doneMs);
        // What AddAudioStream returns for one part becomes the first delay of the next, which
        // joins the parts in time.
        options.firstDelayMs = AddAudioStream(
            writer, SynthesizeTone(options.highRate ? 22050 : 11025, ms, request.toneHz, 0.5),
            options);
        options.highRate = !options.highRate;
    }
    return FinishRecording(writer, outPath, companions, reason);
}

}  // namespace qv::tool
