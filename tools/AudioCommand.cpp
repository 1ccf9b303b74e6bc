#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/RecordingAudioDecoder.h"
#include "platform/WavFileWriter.h"
#include "tools/AudioOutput.h"
#include "tools/Command.h"
#include "tools/Options.h"
#include "tools/Progress.h"
#include "tools/Recording.h"
#include "util/AtomicFile.h"
#include "util/Digest.h"
#include "video/SecurityCode.h"

namespace qv::tool {

namespace {

// 8-bit unsigned to 16-bit signed, and 11,025 Hz to 22,050 Hz by repeating samples.
void AppendConverted(const DecodedAudioSection& section, const platform::WaveFormat& format,
                     std::vector<uint8_t>& out) {
    const size_t repeat = format.samplesPerSec / section.sampleRate;
    const size_t bytesPerSample = section.bitsPerSample / 8;
    for (size_t i = 0; i + bytesPerSample <= section.pcm.size(); i += bytesPerSample) {
        int16_t sample = section.bitsPerSample == 16
                             ? static_cast<int16_t>(section.pcm[i] | (section.pcm[i + 1] << 8))
                             : static_cast<int16_t>((section.pcm[i] - 128) * 256);
        for (size_t r = 0; r < repeat; ++r) {
            if (format.bitsPerSample == 8) {
                out.push_back(section.pcm[i]);
            } else {
                out.push_back(static_cast<uint8_t>(sample));
                out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
            }
        }
    }
}

}  // namespace

bool WriteRecordingWav(const std::string& recording, int32_t codeValue, const std::string& out,
                       std::string& note, std::string& reason) {
    uint32_t rate = 0;
    uint32_t bits = 0;
    bool mixed = false;
    uint64_t sections = 0;
    if (!DecodeRecordingAudio(recording, codeValue, [&](const DecodedAudioSection& section) {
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
    uint64_t done = 0;
    Progress progress("audio sections", sections);
    const bool decoded =
        DecodeRecordingAudio(recording, codeValue, [&](const DecodedAudioSection& section) {
            progress.Update(++done);
            converted.clear();
            AppendConverted(section, format, converted);
            written = written &&
                      (converted.empty() ||
                       writer.Append(converted.data(), static_cast<uint32_t>(converted.size())));
        });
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

int WriteRecordingWavFor(const Command& command, const std::string& recording, int32_t codeValue,
                         const std::string& out) {
    std::string note;
    std::string reason;
    if (!WriteRecordingWav(recording, codeValue, out, note, reason)) {
        return Fail(command, reason);
    }
    if (!note.empty()) {
        std::fprintf(stderr, "msdtool %s: %s\n", command.name, note.c_str());
    }
    return kExitOk;
}

namespace {

int RunAudio(const Command& command, Arguments& arguments) {
    const bool digest = arguments.TakeFlag("--digest");
    std::string out;
    const bool toWav = arguments.TakeOption("-o", out);
    int status = kExitOk;
    SecurityCode code;
    std::vector<std::string> operands;
    if (!TakeCodeOption(command, arguments, code, status) ||
        !TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    if (digest == toWav) {
        return UsageError(command, "give exactly one of --digest and -o OUT.wav");
    }
    if (toWav) {
        return WriteRecordingWavFor(command, operands[0], code.codeValue, out);
    }
    const bool decoded =
        DecodeRecordingAudio(operands[0], code.codeValue, [](const DecodedAudioSection& section) {
            const size_t samples = section.pcm.size() / (section.bitsPerSample / 8);
            std::printf("%u %u %u %u %zu %s\n", section.packetIndex, section.timeMs,
                        section.sampleRate, section.bitsPerSample, samples,
                        samples > 0 ? Md5Hex(section.pcm).c_str() : "-");
        });
    return decoded ? kExitOk : Fail(command, operands[0] + ": cannot be read to its end");
}

}  // namespace

const Command kAudioCommand = {
    "audio",
    "REC [--code DIGITS] (--digest | -o OUT.wav)",
    "Decode every audio section as the player does, with nothing dropped.",
    "  --digest     one line per section: INDEX TIME_MS RATE BITS SAMPLES MD5 (MD5 \"-\"\n"
    "               when the section yields nothing)\n"
    "  -o OUT.wav   all sections in one WAV file; when formats differ it is 16-bit at the\n"
    "               highest rate, and a note on stderr says so\n"
    "  --code       the security code that unscrambles protected GSM sound\n\n"
    "Exit status 0; 1 when the recording cannot be read; 2 on a usage error.\n",
    RunAudio,
    /*takesCode=*/true,
};

}  // namespace qv::tool
