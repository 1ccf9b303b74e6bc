// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "jobs/RangeExport.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/DetachedSignature.h"
#include "tools/Options.h"
#include "tools/RangeTimes.h"

namespace qv::tool {
namespace {

// Turns the arguments of the export command into one ExportRequest, runs it through ExportRange
// and, when asked, signs the list of hashes the export wrote. RunExport first takes the options
// and operands, then settles the kind of output from OUT's extension or a stream's --format, and
// only then checks the options that depend on that kind or on its codec. Bad combinations are
// therefore refused with a usage error before the job starts. The small helpers above it check
// single values, and the command's table entry at the end ties RunExport to its name, help text
// and option list.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// At most two characters, digits only, so std::stoi can neither throw nor overflow: "07" gives 7,
// while "-1" and "1.5" are refused. "52" is refused by the range check after crf has been set, so
// crf counts only when the result is true.
bool ParseCrf(const std::string& text, int& crf) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    crf = std::stoi(text);
    return crf <= 51;
}

// The match is exact and minds the case. The same names stand in RunExport's usage error, so a
// change here needs one there.
bool IsX264Preset(const std::string& name) {
    static const char* const kPresets[] = {"ultrafast", "superfast", "veryfast", "faster",
                                           "fast",      "medium",    "slow",     "slower",
                                           "veryslow",  "placebo"};
    return std::any_of(std::begin(kPresets), std::end(kPresets),
                       [&](const char* preset) { return name == preset; });
}

// Returns the process's exit status: 2 for a usage error, 1 for a failed export or signature, 0
// otherwise. The order of the checks matters, since later ones rely on the kind and codec settled
// by earlier ones.
int RunExport(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    ExportRequest request;
    // An alias into the request: what is filled in through range reaches ExportRange without a
    // copy.
    RangeJob& range = request.range;
    const bool images = arguments.TakeFlag("--images");
    // --evidence names what it does; --sha256, its first name, stays (frames --sha256 is
    // another thing: digest lines).
    const bool evidence = arguments.TakeFlag("--evidence");
    // TakeFlag stands on the left of || so that it runs even when --evidence was given. The other
    // way round, the short circuit would leave a --sha256 given beside it untaken.
    request.evidence = arguments.TakeFlag("--sha256") || evidence;
    std::string outOption;
    const bool outGiven = arguments.TakeOption("--output", outOption);
    request.allowMissing = arguments.TakeFlag("--allow-missing");
    std::string signKey;
    const bool sign = arguments.TakeOption("--sign", signKey);
    std::string formatName;
    const bool haveFormat = arguments.TakeOption("--format", formatName);
    std::string videoName;
    const bool haveVideo = arguments.TakeOption("--video", videoName);
    std::string crfText;
    const bool haveCrf = arguments.TakeOption("--crf", crfText);
    // Goes straight into the request and is compared with the known presets only further down,
    // once the codec is known to be H.264.
    const bool havePreset = arguments.TakeOption("--preset", request.video.preset);
    const bool haveSound = arguments.TakeOption("--sound", request.sound);
    request.burnIn = arguments.TakeFlag("--burn-in");
    SecurityCode soundCode;
    RangeTimes times;
    std::vector<std::string> operands;
    arguments.AllowStandardOutputOperand(1);  // OUT - with --format
    // The chain stops at the first call that fails, and status then holds its exit status. The
    // operands come last; with --output given only the recording is expected among them, otherwise
    // the recording and OUT.
    if (!TakeCodeOption(command, arguments, range.code, status) ||
        !TakeCodeOption(command, arguments, soundCode, status, "--sound-code",
                        "--sound-code-file") ||
        !times.Take(command, arguments, true, status) ||
        !TakeJobsOption(command, arguments, range.jobs, status) ||
        !TakeClockOffsets(command, arguments, range.clockOffsets, status) ||
        !TakeOperandsOrFail(command, arguments, outGiven ? 1 : 2, operands, status)) {
        return status;
    }
    if (outGiven) {
        // Puts the value of --output where the second operand would have been, so operands[1] is
        // OUT in both forms.
        operands.push_back(outOption);
    }
    range.recording = operands[0];
    request.out = operands[1];
    const bool stream = request.out == "-";
    if (stream) {
        // The kind of a stream is named, as a file's extension names it.
        if (images || !haveFormat ||
            (formatName != "y4m" && formatName != "mkv" && formatName != "wav")) {
            return UsageError(command, "OUT - (standard output) takes --format y4m, mkv or wav");
        }
        if (request.evidence) {
            return UsageError(command, "--sha256 needs files: a stream is hashed by its reader");
        }
    } else if (haveFormat && !images) {
        // For a file the extension alone decides the kind, so a --format beside it could only
        // repeat or contradict it.
        return UsageError(command, "--format is for --images, or names the kind of OUT -");
    }
    // Without --format the request keeps the image format it started with.
    if (haveFormat && images && !ParseImageFormat(formatName, request.format)) {
        return UsageError(command, "--format takes png, jpg or ppm");
    }
    // Has to wait for the operands, because the times are resolved against the recording named
    // there.
    if (!times.Resolve(command, range.recording, range.startMs, range.endMs, status)) {
        return status;
    }
    // The kind, from OUT's extension or a stream's --format.
    const auto named = [&](const char* extension) {
        // Skips the dot for a stream: ".mkv" is compared as "mkv" with --format, but as the ending
        // of a file's name. The comparison minds the case, so OUT.MKV is not taken for an .mkv.
        return stream ? formatName == extension + 1 : EndsWith(request.out, extension);
    };
    // Tested first, so with --images a folder whose name ends in .mp4 is still a folder of
    // pictures.
    if (images) {
        request.kind = ExportKind::kImages;
    } else if (named(".y4m")) {
        request.kind = ExportKind::kY4m;
    } else if (named(".wav")) {
        request.kind = ExportKind::kWav;
    } else if (named(".mp4")) {
        // (An MP4's index goes to the front once the film is whole: it needs a file.)
        request.kind = ExportKind::kMp4;
    } else if (named(".mkv")) {
        request.kind = ExportKind::kMkv;
        // Only the default for an .mkv. It must be set before --video is looked at below, which
        // may replace it with H.264.
        request.video.codec = MediaVideo::kFfv1;
    } else {
        return UsageError(
            command, "OUT must name a .mp4, .mkv, .y4m or .wav file, or a folder with --images");
    }
    // True for the two kinds that hold a video codec and a sound track; the options refused below
    // mean nothing for the others.
    const bool film = request.kind == ExportKind::kMp4 || request.kind == ExportKind::kMkv;
    if ((haveVideo || haveCrf || havePreset || haveSound || request.burnIn) && !film) {
        return UsageError(command,
                          "--video, --crf, --preset, --sound and --burn-in are for .mp4 and .mkv");
    }
    request.soundCode = soundCode.codeValue;
    // Replaces the codec the kind came with; without --video that one stays.
    if (haveVideo && videoName == "h264") {
        request.video.codec = MediaVideo::kH264;
    } else if (haveVideo && videoName == "ffv1") {
        request.video.codec = MediaVideo::kFfv1;
    } else if (haveVideo) {
        return UsageError(command, "--video takes h264 or ffv1");
    }
    // Checked after --video has been applied, since that option is what can pair an .mp4 with
    // FFV1.
    if (request.kind == ExportKind::kMp4 && request.video.codec == MediaVideo::kFfv1) {
        return UsageError(command, "an .mp4 holds H.264: write FFV1 into an .mkv");
    }
    // Looks at the codec finally chosen, not at --video alone: OUT.mkv with --crf 18 is refused
    // because an .mkv defaults to FFV1, and passes once --video h264 is added.
    if ((haveCrf || havePreset) && request.video.codec != MediaVideo::kH264) {
        return UsageError(command, "--crf and --preset are for H.264 (FFV1 is lossless)");
    }
    // Parsed only when given, so the request otherwise keeps its own default.
    if (haveCrf && !ParseCrf(crfText, request.video.crf)) {
        return UsageError(command, "--crf takes a whole number from 0 to 51");
    }
    if (havePreset && !IsX264Preset(request.video.preset)) {
        return UsageError(command,
                          "--preset takes ultrafast, superfast, veryfast, faster, fast, medium, "
                          "slow, slower, veryslow or placebo");
    }
    // request.evidence is true for either name of the flag, so --sign goes with --evidence as well
    // as with --sha256.
    if (sign && !request.evidence) {
        return UsageError(command, "--sign signs the NAME.sha256 that --sha256 writes");
    }
    if (stream) {
        // The signal is ignored for the whole process, but only when streaming; an export to files
        // leaves its handling as it was.
        request.toStandardOutput = true;
        // A reader that goes away makes the next write fail, said and exit status 1.
        ::signal(SIGPIPE, SIG_IGN);
    }
    CommandObserver observer(command);
    // The observer prints what the job says as "msdtool export: ..." on stderr, so a failure adds
    // no message here and only sets the exit status.
    const bool exported = ExportRange(request, "msdtool", observer);
    if (!exported) {
        return kExitFailure;
    }
    if (sign) {
        // A path ending in a slash has no file name, and appending to it would name a file inside
        // the folder. "DIR/" becomes "DIR", which gives "DIR.sha256" beside the folder.
        std::filesystem::path name(request.out);
        if (!name.has_filename()) {
            name = name.parent_path();  // a folder given as "DIR/"
        }
        // The ending is added to the whole name and replaces nothing: OUT.y4m gives
        // OUT.y4m.sha256, and its signature goes to OUT.y4m.sha256.sig.
        const std::string sums = name.string() + ".sha256";
        std::string reason;
        // Can only run after the export, which writes the list being signed. If signing fails the
        // exit status is 1 although the exported files stay, and the message says so.
        if (!SignFile(signKey, sums, sums + ".sig", reason)) {
            return Fail(command, reason + " (the export itself is whole)");
        }
    }
    return kExitOk;
}

}  // namespace

// The values are matched to Command's fields by position, so their order must follow the struct. A
// new option has to be added to the usage line, the details and the option list here, and taken in
// RunExport. The extern declaration in Command.h is what makes this const visible to other source
// files.
const Command kExportCommand = {
    "export",
    "REC [-o] (OUT.mp4 | OUT.mkv | OUT.y4m | OUT.wav | DIR --images [--format png|jpg|ppm]) "
    "[--code DIGITS] [--start TIME] [--end TIME] [-j N] [--clock-offset MS:OFFSET[:REF]]... "
    "[--video "
    "h264|ffv1] [--crf N] "
    "[--preset NAME] [--sound SOUND.msd [--sound-code-file F]] [--burn-in] [--evidence [--sign "
    "KEY.pem]] "
    "[--allow-missing]",
    "Export the pictures or the sound of a recording to standard formats.",
    "  OUT.mp4   a film that plays everywhere: every shown picture a full-speed run\n"
    "            presents, re-encoded as H.264 (High profile, yuv420p) at its recorded time\n"
    "            from the first one's (a packet without a picture makes no frame), the\n"
    "            index at the front, a text subtitle track with one cue per picture\n"
    "            (capture date and time, picture number, recorded time) and the first\n"
    "            picture's capture time as the film's creation time\n"
    "  OUT.mkv   the same as a lossless working copy: FFV1 keeping the 4:1:1 planes exactly\n"
    "            (yuv411p), subtitles as SRT\n"
    "  --video   h264 or ffv1: the codec of an .mkv (default ffv1; an .mp4 is h264)\n"
    "  --crf     the quality of H.264, 0 (lossless) to 51 (default 18: no visible loss)\n"
    "  --preset  x264's speed for its size, ultrafast ... placebo (default medium)\n"
    "  --burn-in each picture's cue also drawn into the film, in a band below the picture\n"
    "            (the picture and the clock a recorder prints into it stay as they were)\n"
    "  --sound SOUND.msd\n"
    "            add a sound recording's sound (AAC in an .mp4, FLAC in an .mkv), placed on\n"
    "            the pictures' capture clock as the compare view places it and cut to the\n"
    "            range; --sound-code-file F (or --sound-code) gives its security code. Without\n"
    "            --sound, a sound recording in the same folder captured at the same time is\n"
    "            named on stderr\n"
    "  OUT.y4m   every picture a full-speed run presents, as YUV4MPEG2 with the 4:1:1 planes\n"
    "            (C411: Y, blue difference, red difference) at the recording's picture size;\n"
    "            pictures are widened and enlarged as the window draws them, a packet\n"
    "            without a picture repeats the previous one (black before the first).\n"
    "            OUT.y4m.timestamps holds one time in ms per frame (\"# timestamp format\n"
    "            v2\", as mkvmerge --timestamps reads it) to keep the recorded pace.\n"
    "  OUT.wav   the sound of an audio recording, as msdtool audio -o does; --start and\n"
    "            --end cut it at the samples of those recorded times\n"
    "  OUT -     standard output, with --format y4m, mkv or wav naming the kind: the y4m\n"
    "            stream alone (no .timestamps; decoded on one thread), an MKV as above, a\n"
    "            WAV; a reader that goes away ends the export with exit status 1\n"
    "  -o OUT    (--output OUT) the same as OUT after REC\n"
    "  --images  every shown picture into the folder DIR (made when missing, as mkdir -p\n"
    "            does) as drawn before stretching, named <packetIndex>_<timeMs>.<format>\n"
    "  --format  png, jpg (quality 100) or ppm (the default); for OUT -: y4m, mkv or wav\n"
    "  --code    the security code of a protected recording\n"
    "  --start   begin the run at TIME (default 0): milliseconds (1500), H:MM:SS[.mmm]\n"
    "            (0:01:30.500), #PICTURE (from #1), or a capture time with its date\n"
    "            (\"2007-05-01 14:32:05\") or @14:32:05 on the recording's day; a capture\n"
    "            time that several pictures have after a clock set back takes the first\n"
    "            after the set back, and stderr names them\n"
    "  --end     leave out the packets later than TIME (the same forms)\n"
    "  -j N      decode on N worker threads (--jobs N; default one per CPU the process may\n"
    "            use, its affinity mask and cgroup CPU quota; more are allowed but share\n"
    "            those CPUs), each running a stretch of the recording from a key picture,\n"
    "            or for sound from a change of its rate (a recording with one rate all\n"
    "            through is one stretch); the files are the same as with -j 1, which is\n"
    "            one run\n"
    "  --evidence\n"
    "            (or --sha256, its first name) also write NAME.report.txt (what msdtool report "
    "prints for the recording\n"
    "            and the range) and NAME.sha256 beside the output NAME (OUT.y4m, OUT.wav or\n"
    "            DIR): the SHA-256 of every file written, the report included, with paths\n"
    "            relative to its folder, as \"sha256sum -c NAME.sha256\" checks them there\n"
    "  --sign    with --sha256: a detached signature of NAME.sha256 by the PEM private key\n"
    "            KEY.pem (Ed25519, or RSA/EC with SHA-256) as NAME.sha256.sig, checked by\n"
    "            openssl pkeyutl -verify -pubin -inkey PUBLIC.pem -rawin -in NAME.sha256\n"
    "            -sigfile NAME.sha256.sig\n"
    "  --clock-offset MS:OFFSET[:REFERENCE]\n"
    "            the recorder's clock against a reference, for the report (see msdtool\n"
    "            report --help); repeatable\n"
    "  --allow-missing\n"
    "            export pictures the run presents but cannot show (without the security\n"
    "            code of a protected recording, say) as it presents them: a y4m frame\n"
    "            repeats the one before, no image is written. Without it such an export\n"
    "            fails and writes nothing. Either way stderr says how many pictures were\n"
    "            not shown and why, as verify words it\n\n"
    "A progress bar goes to stderr when it is a terminal. Ended by SIGINT, SIGTERM or\n"
    "SIGHUP, the export leaves none of its files (images and evidence included).\n"
    "Exit status 0; 1 when the recording cannot be read, a picture is not shown (without\n"
    "--allow-missing) or OUT cannot be written; 2 on a usage error.\n",
    "o|output=> images evidence sha256 allow-missing sign=/ format= video= crf= preset= sound=/ "
    "burn-in code=< "
    "code-file=< sound-code=< sound-code-file=< start= end= j|jobs= clock-offset=*",
    RunExport,
    /*takesCode=*/true,
};

}  // namespace qv::tool
