#include <cstdio>
#include <string>
#include <vector>

#include "container/KtpFile.h"
#include "container/Resolution.h"
#include "tools/Command.h"
#include "tools/WriteAudio.h"
#include "util/ByteOrder.h"
#include "writer/MsdWriter.h"

namespace qv::tool {
namespace {

// One kind of recording `msdtool write` can make.
struct WriteKind {
    const char* name;
    const char* summary;
    bool (*write)(const std::string& outPath, uint32_t companions);
};

// A stand-in video payload: the "ms00" mark and the picture size at payload offsets 16
// and 20; the coded picture itself is not there.
std::vector<uint8_t> PlaceholderPicture(int32_t resolutionCode) {
    std::vector<uint8_t> payload(24, 0);
    payload[0] = 'm', payload[1] = 's', payload[2] = '0', payload[3] = '0';
    const Resolution resolution = ResolutionOf(resolutionCode);
    StoreU32(&payload[16], static_cast<uint32_t>(resolution.width));
    StoreU32(&payload[20], static_cast<uint32_t>(resolution.height));
    return payload;
}

// Two seconds of 640 x 480 at 25 pictures a second in groups of ten: a key frame that
// puts its tables in force, a relative key frame, then difference frames that each renew
// one tile row.
bool WriteDemo(const std::string& outPath, uint32_t companions) {
    constexpr int32_t kCode = 0;
    constexpr int kPictures = 50;
    constexpr int kGroup = 10;
    MsdWriter writer(WriterOptions::VideoRecording(kCode, '2'));
    const std::vector<uint8_t> picture = PlaceholderPicture(kCode);
    for (int i = 0; i < kPictures; ++i) {
        const int inGroup = i % kGroup;
        const uint32_t delta = i == 0 ? 0 : 40;
        if (inGroup == 0) {
            writer.AddVideoPacket(delta, kTableModeKeep, picture);
        } else if (inGroup == 1) {
            writer.AddVideoPacket(delta, kVideoRelative | kTableModeKept, picture);
        } else {
            const uint64_t row = uint64_t{0xFF} << (8 * (inGroup - 2));
            writer.AddPacket(WriterPacket()
                                 .Delta(delta)
                                 .Video(kVideoInter | kVideoRelative | kTableModeKept, picture)
                                 .Tiles(row));
        }
    }
    return writer.Finish(outPath, companions);
}

const WriteKind kKinds[] = {
    {"demo", "a short 640x480 video recording with placeholder pictures", WriteDemo},
};

int RunWrite(const Command& command, Arguments& arguments) {
    const bool noCompanions = arguments.TakeFlag("--no-companions");
    AudioWriteRequest audio;
    std::string reason;
    if (!TakeAudioWriteOptions(arguments, audio, reason)) {
        return UsageError(command, reason);
    }
    std::vector<std::string> operands;
    int status = kExitOk;
    if (!TakeOperandsOrFail(command, arguments, 2, operands, status)) {
        return status;
    }
    const uint32_t companions = noCompanions ? kNoCompanions : kWriteCompanions;
    if (operands[0] == "audio") {
        if (!WriteAudioRecording(operands[1], companions, audio, reason)) {
            return Fail(command, reason);
        }
        return kExitOk;
    }
    if (audio.anyOption) {
        return UsageError(command, "the sound options are for kind audio");
    }
    for (const WriteKind& kind : kKinds) {
        if (operands[0] == kind.name) {
            if (!kind.write(operands[1], companions)) {
                return Fail(command, operands[1] + ": cannot be written");
            }
            return kExitOk;
        }
    }
    return UsageError(command, "unknown kind \"" + operands[0] + "\"");
}

}  // namespace

const Command kWriteCommand = {
    "write",
    "KIND OUT.msd [--no-companions] [sound options for kind audio]",
    "Write a recording of the given kind, with its hdp and ktp companions beside it.",
    "Kinds:\n"
    "  demo   a short 640x480 video recording with placeholder pictures (revision 2)\n"
    "  audio  an audio recording of a WAV file (--wav IN.wav, 11025 or 22050 Hz PCM) or\n"
    "         of a tone (--tone HZ, default 440, --ms N, default 3000), coded by\n"
    "         --coding plain|delta|gsm (default plain), --rate 11025|22050, --half-rate\n"
    "         (8-bit codings), --code DIGITS (GSM scrambling), --packet-ms N (500)\n\n"
    "  --no-companions  write the .msd file alone\n\n"
    "Exit status 0; 1 when a file cannot be written; 2 on a usage error.\n",
    RunWrite,
};

}  // namespace qv::tool
