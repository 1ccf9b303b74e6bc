// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/ScrambledSound.h"
#include "jobs/ParallelSound.h"
#include "jobs/PlayerCheck.h"
#include "jobs/RecordingWav.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/Options.h"
#include "util/Digest.h"
#include "video/SecurityCode.h"

namespace qv::tool {
namespace {

// WriteRecordingWav for a command: its note on stderr; the exit status.
int WriteRecordingWavFor(const Command& command, const std::string& recording, int32_t codeValue,
                         int jobs, const std::string& out) {
    std::string note;
    std::string reason;
    CommandObserver observer(command);
    if (!WriteRecordingWav(recording, codeValue, jobs, out, observer, note, reason)) {
        return Fail(command, reason);
    }
    if (!note.empty()) {
        std::fprintf(stderr, "msdtool %s: %s\n", command.name, note.c_str());
    }
    return kExitOk;
}

// One run does one of two jobs: --digest prints a line per section to stdout, -o hands the
// recording to WriteRecordingWavFor. Options are taken before the operands, because TakeOperands
// refuses whatever option is still untaken by then.
int RunAudio(const Command& command, Arguments& arguments) {
    const bool digest = arguments.TakeFlag("--digest");
    std::string out;
    const bool toWav = arguments.TakeOption("--output", out);
    int status = kExitOk;
    SecurityCode code;
    int jobs = 1;
    std::vector<std::string> operands;
    // The chain stops at the first helper that returns false, and the status it was handed becomes
    // the exit status. The operand comes last so that the code and jobs options are already off
    // the list of leftovers.
    if (!TakeCodeOption(command, arguments, code, status) ||
        !TakeJobsOption(command, arguments, jobs, status) ||
        !TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    // Equal flags mean both were given or neither was; both cases are the same usage error.
    if (digest == toWav) {
        return UsageError(command, "give exactly one of --digest and -o OUT.wav");
    }
    if (toWav) {
        return WriteRecordingWavFor(command, operands[0], code.codeValue, jobs, out);
    }
    std::string reason;
    // Checked before any decoding, so a refused recording prints a reason and no section lines.
    if (!OpenSoundAsThePlayerDoes(operands[0], reason)) {
        return Fail(command, reason);
    }
    ScrambleMeter scramble;
    const bool decoded = DecodeRecordingAudioOn(
        operands[0], code.codeValue, jobs, [&](const DecodedAudioSection& section) {
            // Every section feeds the meter, but its answer is asked for only after the last one,
            // since it judges the sound as a whole.
            scramble.Add(section);
            // Bytes divided by bytes per sample: 640 bytes at 16 bits are 640 / 2 = 320 samples.
            // The division needs bitsPerSample to be at least 8.
            const size_t samples = section.pcm.size() / (section.bitsPerSample / 8);
            std::printf("%u %u %u %u %zu %s\n", section.packetIndex, section.timeMs,
                        section.sampleRate, section.bitsPerSample, samples,
                        samples > 0 ? Md5Hex(section.pcm).c_str() : "-");
        });
    // Said only after a complete decode, and on stderr so that stdout holds nothing but section
    // lines.
    if (decoded && scramble.LooksScrambled()) {
        std::fprintf(stderr, "msdtool %s: %s\n", command.name, kScrambledSoundNote);
    }
    // Lines are printed while decoding runs, so a failure here can follow a partial list; the exit
    // status tells a script whether the list is whole.
    return decoded ? kExitOk : Fail(command, operands[0] + ": cannot be read to its end");
}

}  // namespace

// RunAudio can take only options named in the option string below. There "o|output=>" lets -o and
// --output share one entry, which is why RunAudio asks for "--output" alone.
const Command kAudioCommand = {
    "audio",
    "REC [--code DIGITS] [-j N] (--digest | -o OUT.wav)",
    "Decode every audio section as the player does, with nothing dropped.",
    "  --digest     one line per section: INDEX TIME_MS RATE BITS SAMPLES MD5 (MD5 \"-\"\n"
    "               when the section yields nothing)\n"
    "  -o OUT.wav   all sections in one WAV file; when formats differ it is 16-bit at the\n"
    "               highest rate, and a note on stderr says so\n"
    "GSM sound of which more than a quarter of the samples decode at full scale (what a\n"
    "wrong or missing code gives) adds the note \"the sound may be protected by a security\n"
    "code\" on stderr; verify, report and export say it too.\n"
    "  --code       the security code that unscrambles protected GSM sound\n"
    "  -j N         decode on N worker threads (--jobs N; default one per CPU the process\n"
    "               may use, its affinity mask and cgroup CPU quota; more are allowed but\n"
    "               share those CPUs), each from a change of the sound's rate, where one\n"
    "               decoder starts afresh; the output is the same as with -j 1, and a\n"
    "               recording with one rate all through is decoded by one thread\n\n"
    "REC is opened as the player opens it: a recording that the player does not open, or\n"
    "at whose start it starts no run, and one it plays as pictures (no audio bit in its\n"
    "contentFlags), are refused with the reason.\n\n"
    "Exit status 0; 1 when the recording is refused or cannot be read; 2 on a usage error.\n",
    "digest o|output=> code=< code-file=< j|jobs=",
    RunAudio,
    /*takesCode=*/true,
};

}  // namespace qv::tool
