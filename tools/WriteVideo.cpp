// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/WriteVideo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "container/Resolution.h"
#include "tools/Options.h"
#include "tools/WriteFinish.h"
#include "util/File.h"
#include "writer/InputConversion.h"
#include "writer/SyntheticSource.h"
#include "writer/Y4mReader.h"

namespace qv::tool {
namespace {

// Upper bound for --synthetic. The refusal text in TakeVideoWriteOptions spells out 600 itself, so
// the two must change together.
constexpr double kMaxSyntheticSeconds = 600;

// An unsigned decimal within [low, high].
bool ParseNumber(const std::string& text, uint32_t low, uint32_t high, uint32_t& value) {
    // strtoul turns "-1" into a huge positive value and reads empty text as 0, so both are refused
    // explicitly. `end` must have reached the terminator, which rejects "12x". `value` is
    // untouched on failure, so a caller's default survives.
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Adds every picture of `next` (false at its end) to a new recording and writes it.
template <class NextPicture>
bool WriteRecording(const std::string& outPath, uint32_t companions, int32_t resolutionCode,
                    const VideoWriteRequest& request, const VideoStreamOptions& stream,
                    NextPicture next, std::string& reason) {
    // The start clock and the jumps replace what VideoRecording set, and must be in place before
    // the writer is built from these options.
    WriterOptions options = WriterOptions::VideoRecording(resolutionCode, request.revision);
    options.start = request.captureStart;
    options.captureJumps = request.captureJumps;
    MsdWriter writer(options);
    VideoStreamWriter video(writer, stream);
    YuvPicture picture;
    // Past the player's limit the rest of the input is not read.
    while (!writer.PassedPlayerLimitAfter() && next(picture)) {
        if (!video.Add(picture)) {
            reason = "a picture cannot be coded";
            return false;
        }
    }
    if (!reason.empty()) {
        return false;
    }
    return FinishRecording(writer, outPath, companions, reason);
}

// Takes the size from the request or the file, checks that the two agree, then streams the
// pictures through WriteRecording.
bool WriteFromY4m(const std::string& outPath, uint32_t companions, const VideoWriteRequest& request,
                  std::string& reason) {
    Y4mReader input;
    if (!input.Open(request.y4mPath, reason)) {
        return false;
    }
    // A code given in the request wins; otherwise the height alone picks one. The width is
    // therefore still unchecked here: a 352x240 file gets past this step at most, and the
    // comparison below refuses it.
    const int32_t code = request.resolutionCode >= 0
                             ? request.resolutionCode
                             : ResolutionCodeForHeight(static_cast<int32_t>(input.Height()));
    // The sign is tested first so that ResolutionOf is not asked about a negative code.
    if (code < 0 || ResolutionOf(code).width != static_cast<int32_t>(input.Width()) ||
        ResolutionOf(code).height != static_cast<int32_t>(input.Height())) {
        reason = request.y4mPath + ": pictures of " + std::to_string(input.Width()) + "x" +
                 std::to_string(input.Height()) +
                 " are not of the recording's size (640x480, 320x240, 160x120 or 80x60)";
        return false;
    }
    VideoStreamOptions stream = request.stream;
    // An interval of 0 means not given. The request comes first, then the file's own rate, then 40
    // ms, which is 25 pictures a second.
    stream.frameIntervalMs = request.frameIntervalMs   ? request.frameIntervalMs
                             : input.FrameIntervalMs() ? input.FrameIntervalMs()
                                                       : 40;
    // Kept apart from `reason`, which WriteRecording tests before it writes. A read error thus
    // ends the pictures in the same way as the end of the file does.
    std::string inputReason;
    const auto next = [&](YuvPicture& picture) { return input.Next(picture, inputReason); };
    if (!WriteRecording(outPath, companions, code, request, stream, next, reason)) {
        // A reason from the coding or writing takes precedence; the read error is used only when
        // there is none.
        if (reason.empty()) {
            reason = request.y4mPath + ": " + inputReason;
        }
        return false;
    }
    // The recording, with the pictures read before the error, has been written by now. The result
    // is still false, so that the caller learns the input was not read to its end.
    if (!inputReason.empty()) {
        reason = request.y4mPath + ": " + inputReason;
        return false;
    }
    return true;
}

// Packed 8-bit RGB pictures of the recording's size, back to back, rows top first.
bool WriteFromRgb(const std::string& outPath, uint32_t companions, const VideoWriteRequest& request,
                  std::string& reason) {
    File input;
    if (!input.OpenStream(request.rgbPath)) {
        reason = request.rgbPath + ": cannot be opened: " + input.FailureReason();
        return false;
    }
    // Raw RGB has no header to take a size from, so without a requested code the pictures are read
    // as code 0, 640x480. Another size would shift every row.
    const int32_t code = request.resolutionCode >= 0 ? request.resolutionCode : 0;
    const uint32_t w = static_cast<uint32_t>(ResolutionOf(code).width);
    const uint32_t h = static_cast<uint32_t>(ResolutionOf(code).height);
    VideoStreamOptions stream = request.stream;
    stream.frameIntervalMs = request.frameIntervalMs ? request.frameIntervalMs : 40;
    // Holds exactly one picture, 640 * 480 * 3 = 921600 bytes at code 0, and is reused for each.
    // Widening `w` first keeps the product in size_t.
    std::vector<uint8_t> rgb(size_t{w} * h * 3);
    bool cutShort = false;
    const auto next = [&](YuvPicture& picture) {
        const size_t got = std::fread(rgb.data(), 1, rgb.size(), input.Get());
        // A count of 0 is an end between two pictures, and anything short of a full picture is a
        // remainder. At 640x480, an input of 1000000 bytes gives one picture, then 78400 bytes
        // that set cutShort and end the loop.
        cutShort = got != 0 && got != rgb.size();
        if (got != rgb.size()) {
            return false;
        }
        picture = PictureFromRgb(w, h, rgb);
        return true;
    };
    if (!WriteRecording(outPath, companions, code, request, stream, next, reason)) {
        return false;
    }
    // Tested only after the whole pictures have been written, so the recording exists although the
    // result is false.
    if (cutShort) {
        reason = request.rgbPath + ": the last picture is cut short";
        return false;
    }
    return true;
}

// Needs no input: the size comes from the requested code, or 640x480 without one, and the scene is
// drawn from the picture's index.
bool WriteSynthetic(const std::string& outPath, uint32_t companions,
                    const VideoWriteRequest& request, std::string& reason) {
    const int32_t code = request.resolutionCode >= 0 ? request.resolutionCode : 0;
    const Resolution size = ResolutionOf(code);
    VideoStreamOptions stream = request.stream;
    stream.frameIntervalMs = request.frameIntervalMs ? request.frameIntervalMs : 40;
    // Rounds to the nearest whole picture and makes at least one. 2 s at 40 ms gives 2000 / 40 =
    // 50; 0.01 s gives 0.25, which rounds to 0 and is raised to 1.
    const uint32_t pictures =
        std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(request.syntheticSeconds * 1000 /
                                                                stream.frameIntervalMs)));
    uint32_t frame = 0;
    const auto next = [&](YuvPicture& picture) {
        if (frame == pictures) {
            return false;
        }
        // The index runs from 0 to pictures - 1; the increment takes effect after the picture is
        // asked for.
        picture = SyntheticPicture(static_cast<uint32_t>(size.width),
                                   static_cast<uint32_t>(size.height), frame++);
        return true;
    };
    return WriteRecording(outPath, companions, code, request, stream, next, reason);
}

// "YYYY-MM-DD HH:MM:SS" with fields as written: an impossible date is allowed (tests need
// one), fields that do not fit their header bytes are not.
bool ParseCaptureClock(const std::string& text, CaptureTime& clock) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int used = 0;
    // %n stores how many characters were read and does not count among the six fields; comparing
    // it with the length refuses trailing text. Two digits cannot exceed 99, so the tests against
    // 255 catch a signed field such as "-1", which %u wraps to a huge value.
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%n", &year, &month, &day, &hour, &minute,
                    &second, &used) != 6 ||
        static_cast<size_t>(used) != text.size() || month > 255 || day > 255 || hour > 255 ||
        minute > 255 || second > 255) {
        return false;
    }
    clock = {static_cast<uint16_t>(year),  static_cast<uint8_t>(month),
             static_cast<uint8_t>(day),    static_cast<uint8_t>(hour),
             static_cast<uint8_t>(minute), static_cast<uint8_t>(second)};
    return true;
}

// "MS=YYYY-MM-DD HH:MM:SS", after the jumps taken so far.
bool ParseCaptureJump(const std::string& text, std::vector<CaptureJump>& jumps) {
    const size_t equals = text.find('=');
    CaptureJump jump;
    // The jump times must rise strictly: after 5000, another 5000 is refused just as 4000 is. The
    // list is extended only once all tests have passed.
    if (equals == std::string::npos ||
        !ParseNumber(text.substr(0, equals), 0, UINT32_MAX, jump.atMs) ||
        !ParseCaptureClock(text.substr(equals + 1), jump.clock) ||
        (!jumps.empty() && jump.atMs <= jumps.back().atMs)) {
        return false;
    }
    jumps.push_back(jump);
    return true;
}

}  // namespace

// Fills the request option by option and stops at the first bad value, leaving earlier ones
// already set. Most numeric options keep the request's default when absent, but the table mode and
// the three flag fields are assigned either way. The lambdas share `value`, so each option must be
// used before the next is taken.
bool TakeVideoWriteOptions(Arguments& arguments, VideoWriteRequest& request, std::string& reason) {
    std::string value;
    VideoStreamOptions& stream = request.stream;
    const auto take = [&](const char* name) { return arguments.TakeOption(name, value); };
    const auto flag = [&](const char* name) { return arguments.TakeFlag(name); };
    // True also when the option is absent, in which case `out` keeps its default. The bounds are
    // inclusive and appear in the refusal.
    const auto number = [&](const char* name, uint32_t low, uint32_t high, uint32_t& out) {
        if (take(name) && !ParseNumber(value, low, high, out)) {
            reason =
                std::string(name) + " takes " + std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
        return true;
    };
    // "-" is standard input, read once from the start as a file is.
    const auto path = [&] { return value == "-" ? std::string("/dev/stdin") : value; };
    if (take("--y4m")) {
        request.y4mPath = path();
    }
    if (take("--rgb")) {
        request.rgbPath = path();
    }
    // WriteVideoRecording looks at the Y4M path first and would otherwise ignore the RGB one
    // without a word.
    if (!request.y4mPath.empty() && !request.rgbPath.empty()) {
        reason = "--y4m and --rgb cannot be combined";
        return false;
    }
    if (take("--synthetic")) {
        request.syntheticSeconds = std::strtod(value.c_str(), nullptr);
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // Text without a number reads as 0 and is refused as well.
        if (!(request.syntheticSeconds > 0 && request.syntheticSeconds <= kMaxSyntheticSeconds)) {
            reason = "--synthetic takes a number of seconds up to 600";
            return false;
        }
    }
    uint32_t resolution = 0, tableMode = kTableModeKeep;
    if (take("--resolution")) {
        if (!ParseNumber(value, 0, 3, resolution)) {
            reason = "--resolution takes a resolution code 0 to 3";
            return false;
        }
        request.resolutionCode = static_cast<int32_t>(resolution);
    }
    if (!number("--interval", 1, 60000, request.frameIntervalMs) ||
        !number("--key-interval", 1, 100000, stream.keyInterval) ||
        !number("--relative", 0, 100000, stream.relativeFrames)) {
        return false;
    }
    // The field is an int while `number` fills a uint32_t, so the value passes through a local
    // that starts at the field's default.
    uint32_t tolerance = static_cast<uint32_t>(stream.tolerance);
    if (!number("--tolerance", 0, 255, tolerance)) {
        return false;
    }
    stream.tolerance = static_cast<int>(tolerance);
    if (take("--table-mode")) {
        if (value != "0" && value != "21") {
            reason = "--table-mode takes 0 or 21";
            return false;
        }
        // 21 selects the same mode as leaving the option out.
        tableMode = value == "0" ? kTableModeOwn : kTableModeKeep;
    }
    stream.tableMode = static_cast<uint8_t>(tableMode);
    stream.differenceFrames = !flag("--no-difference");
    stream.fine = flag("--fine");
    stream.setupArea = flag("--setup");
    // --code as everywhere else; --security-code, its first name, stays.
    const bool code = take("--code");
    // Taking --security-code below reuses `value`, so the digits of --code are copied first.
    const std::string codeDigits = value;
    const bool oldName = take("--security-code");
    if (code && oldName) {
        reason = "give one of --code and --security-code";
        return false;
    }
    if ((code || oldName) && !ParseSecurityCode(code ? codeDigits : value, stream.code)) {
        reason = std::string(code ? "--code" : "--security-code") + " takes up to 8 digits";
        return false;
    }
    if (take("--revision")) {
        if (value != "1" && value != "2") {
            reason = "--revision takes 1 or 2";
            return false;
        }
        // The revision is kept as the character '1' or '2', not as a number.
        request.revision = value[0];
    }
    if (take("--capture-start") && !ParseCaptureClock(value, request.captureStart)) {
        reason = "--capture-start takes \"YYYY-MM-DD HH:MM:SS\"";
        return false;
    }
    // Each turn takes one more occurrence. ParseCaptureJump compares it with the last one
    // accepted, so the order on the command line matters.
    while (take("--capture-jump")) {
        if (!ParseCaptureJump(value, request.captureJumps)) {
            reason = "--capture-jump takes \"MS=YYYY-MM-DD HH:MM:SS\", in ascending MS";
            return false;
        }
    }
    return true;
}

// The first source present decides: Y4M, then RGB, and the synthetic scene when neither path is
// set.
bool WriteVideoRecording(const std::string& outPath, uint32_t companions,
                         const VideoWriteRequest& request, std::string& reason) {
    if (!request.y4mPath.empty()) {
        return WriteFromY4m(outPath, companions, request, reason);
    }
    if (!request.rgbPath.empty()) {
        return WriteFromRgb(outPath, companions, request, reason);
    }
    return WriteSynthetic(outPath, companions, request, reason);
}

// The request's defaults supply the rest: 2.0 s at the fallback of 40 ms makes 50 pictures, hence
// five groups of ten. Changing those defaults changes the demo too.
bool WriteDemoRecording(const std::string& outPath, uint32_t companions, std::string& reason) {
    VideoWriteRequest demo;
    demo.resolutionCode = 0;
    demo.stream.keyInterval = 10;
    demo.stream.relativeFrames = 1;
    return WriteSynthetic(outPath, companions, demo, reason);
}

}  // namespace qv::tool
