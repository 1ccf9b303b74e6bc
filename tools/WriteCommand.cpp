// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "container/KtpFile.h"
#include "container/Resolution.h"
#include "tools/Command.h"
#include "tools/Recording.h"
#include "tools/WriteAudio.h"
#include "tools/WriteVideo.h"
#include "util/AtomicFile.h"
#include "util/ByteOrder.h"
#include "writer/MsdWriter.h"

namespace qv::tool {
namespace {

// One kind of recording `msdtool write` can make.
struct WriteKind {
    // Writes a recording of the kind named by the first operand. RunWrite takes the kind, lets
    // only that kind's options be read, settles the output path, and checks that no input would be
    // overwritten before it calls a writer. Audio and video have requests of their own and are
    // picked by name; a kind without options is found in kKinds and called through its function
    // pointer. All three ways of writing share the same companions value and reason string.
    const char* name;
    const char* summary;
    // Returns false with the reason filled in, which RunWrite passes on to Fail.
    bool (*write)(const std::string& outPath, uint32_t companions, std::string& reason);
};

// Kinds that take no options of their own. Another one needs only a row here and its line in the
// help; a kind with options also needs its branches in RunWrite.
const WriteKind kKinds[] = {
    {"demo", "a short 640x480 video recording of the synthetic scene", WriteDemoRecording},
};

int RunWrite(const Command& command, Arguments& arguments) {
    std::string kind;
    if (!arguments.TakeFirstOperand(kind)) {
        return UsageError(command, "missing operand");
    }
    // Only the options of the kind asked for are taken: any other is refused as not applying.
    arguments.SetContext("write " + kind);
    const bool noCompanions = arguments.TakeFlag("--no-companions");
    // Both requests exist whatever the kind is. The one not asked for keeps its defaults.
    AudioWriteRequest audio;
    VideoWriteRequest video;
    std::string reason;
    // The name is compared first, so the options of the other kind are never taken and stay behind
    // in the arguments.
    if ((kind == "audio" && !TakeAudioWriteOptions(arguments, audio, reason)) ||
        (kind == "video" && !TakeVideoWriteOptions(arguments, video, reason))) {
        return UsageError(command, reason);
    }
    std::string outOption;
    const bool outGiven = arguments.TakeOption("--output", outOption);
    std::vector<std::string> operands;
    int status = kExitOk;
    // With --output no operand may follow the kind, without it exactly one is asked for, so the
    // output cannot be named twice.
    if (!TakeOperandsOrFail(command, arguments, outGiven ? 0 : 1, operands, status)) {
        return status;
    }
    // Puts the option's path where the operand would be, so operands[0] exists in both cases.
    if (outGiven) {
        operands.push_back(outOption);
    }
    const std::string& out = operands[0];
    const WriteKind* named = nullptr;
    // Keeps the matching row, or null when none matches, as happens for audio and video.
    for (const WriteKind& known : kKinds) {
        named = kind == known.name ? &known : named;
    }
    // Null is an error only for a name that is neither audio nor video; past this point named can
    // be followed in the last branch below.
    if (kind != "audio" && kind != "video" && named == nullptr) {
        return UsageError(command, "unknown kind \"" + kind + "\"");
    }
    const uint32_t companions = noCompanions ? kNoCompanions : kWriteCompanions;
    // The written files replace what is at their paths: never one of the inputs.
    const std::string inputs[] = {audio.wavPath, video.y4mPath, video.rgbPath};
    // Every path RecordingFiles gives for the output is compared with the inputs, even under
    // --no-companions. This has to come before the writing, since a refusal afterwards would find
    // the input already replaced.
    for (const std::string& file : RecordingFiles(out)) {
        // A text that is not empty is the message that refuses the output.
        if (const std::string destroyed = WouldDestroy(file, inputs); !destroyed.empty()) {
            return Fail(command, destroyed);
        }
    }
    const bool written = kind == "audio"   ? WriteAudioRecording(out, companions, audio, reason)
                         : kind == "video" ? WriteVideoRecording(out, companions, video, reason)
                                           : named->write(out, companions, reason);
    return written ? kExitOk : Fail(command, reason);
}

}  // namespace

// The defaults in this help are set elsewhere, such as 440 Hz and 3000 ms in AudioWriteRequest,
// and have to be kept in step by hand.
const Command kWriteCommand = {
    "write",
    "KIND [-o] OUT.msd [--no-companions] [sound options for kind audio] [picture options for kind "
    "video]",
    "Write a recording of the given kind, with its hdp and ktp companions beside it.",
    "Kinds:\n"
    "  demo   two seconds of the synthetic scene at 640x480 in groups of ten (revision 2)\n"
    "  audio  an audio recording of a WAV file (--wav IN.wav, 11025 or 22050 Hz PCM) or\n"
    "         of a tone (--tone HZ, default 440, --ms N, default 3000), coded by\n"
    "         --coding plain|delta|gsm (default plain), --rate 11025|22050, --half-rate\n"
    "         (8-bit codings), --code DIGITS (GSM scrambling), --packet-ms N (500),\n"
    "         --rate-every MS (the tone's rate switches between the two every MS ms)\n"
    "  video  a video recording of a Y4M file (--y4m IN.y4m: 4:2:0, 4:4:4 or 4:1:1 of\n"
    "         640x480, 320x240, 160x120 or 80x60), of raw packed RGB24 pictures (--rgb\n"
    "         IN.rgb) or of a synthetic scene (--synthetic SECONDS, default 2);\n"
    "         --resolution 0-3 (the Y4M size, else 0). --interval MS (the Y4M\n"
    "         rate, else 40), --key-interval N pictures per group (25), --relative N\n"
    "         relative key frames after each group's key frame (0), --no-difference\n"
    "         (key frames only), --table-mode 0|21 (21), --fine, --tolerance N (6),\n"
    "         --code DIGITS (protected run counts; also --security-code), --setup (the first key\n"
    "         frame in the setup area), --revision 1|2 (2), --capture-start\n"
    "         \"YYYY-MM-DD HH:MM:SS\" (the first packet's capture clock, 2026-01-01\n"
    "         00:00:00), --capture-jump \"MS=YYYY-MM-DD HH:MM:SS\" (the clock set anew\n"
    "         from recorded time MS on; repeatable, fields written as given)\n\n"
    "  --no-companions  write the .msd file alone\n"
    "  -o OUT.msd       (--output OUT.msd) the same as OUT.msd after KIND\n\n"
    "Exit status 0; 1 when a file cannot be written; 2 on a usage error.\n",
    "o|output=/ no-companions wav=< tone= ms= coding= rate= rate-every= half-rate code= packet-ms= "
    "y4m=< "
    "rgb=< synthetic= resolution= interval= key-interval= relative= no-difference table-mode= fine "
    "tolerance= security-code= setup revision= capture-start= capture-jump=*",
    RunWrite,
};

}  // namespace qv::tool
