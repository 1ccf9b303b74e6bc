// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/PictureSource.h"
#include "presentation/DrawnPicture.h"
#include "presentation/PictureShrink.h"
#include "presentation/PngWriter.h"
#include "tools/Command.h"
#include "tools/Options.h"
#include "util/AtomicFile.h"
#include "util/PathParts.h"

namespace qv::tool {
namespace {

// Turns one picture of a recording into a small PNG. RunThumbnail takes the options, opens the
// recording, has FirstShown draw a picture into a DrawnPicture, has Scaled shrink it and reorder
// its bytes, and writes the result through an AtomicOutput. The search starts a tenth of the way
// in and, if nothing is found there, runs once more from the start. The output is created only
// after a picture has been found and scaled, so the earlier failures return before it is touched.
constexpr int kDefaultSize = 256;
// The error text in TakeSize spells out 4096 and the help below spells out the default 256, so
// they change together with these constants.
constexpr int kLargestSize = 4096;

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
// The result of fclose is lost here, which is why RunThumbnail closes a written file itself.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// What the search for a picture found.
enum class Found { kPicture, kProtected, kNone };

// The first picture shown by a run from ms; a protected picture under a missing or wrong
// code ends the search, since the rest are coded the same way.
Found FirstShown(PictureSource& source, uint32_t ms, DrawnPicture& drawn) {
    if (!source.SeekTo(ms)) {
        return Found::kNone;
    }
    SourcePicture picture;
    // Any step other than kPicture ends the search with kNone. A picture that is not shown, or
    // that DrawPixels refuses, is passed over for the next one.
    while (source.Next(picture) == PictureSource::Step::kPicture) {
        if (picture.outcome == PictureOutcome::kWrongCode) {
            return Found::kProtected;
        }
        const PictureView& p = picture.planes;
        if (picture.shown &&
            drawn.DrawPixels({p.y, p.u, p.v, p.width, p.height, p.halfSize ? 1 : 0})) {
            return Found::kPicture;
        }
    }
    return Found::kNone;
}

const char* OpenFailureText(PictureSource::OpenFailure why) {
    switch (why) {
        case PictureSource::OpenFailure::kUnreadable:
            return "not a recording (no recording header can be read)";
        case PictureSource::OpenFailure::kNotVideo:
            return "a sound recording has no pictures";
        case PictureSource::OpenFailure::kIndexUnreadable:
            return "its packets cannot be read";
        case PictureSource::OpenFailure::kNoDecoder:
            break;
    }
    return "an unknown picture size";
}

bool TakeSize(const Command& command, Arguments& arguments, int& size, int& exitStatus) {
    std::string text;
    // Without the option, size keeps the default the caller put there.
    if (!arguments.TakeOption("--size", text)) {
        return true;
    }
    char* end = nullptr;
    // Empty text leaves end null and fails the check below, as do trailing characters ("256px"
    // stops at the p). strtol clamps a number too big for long, which the upper limit then
    // refuses.
    const long value = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || value < 1 || value > kLargestSize) {
        exitStatus = UsageError(command, "--size takes a width in pixels from 1 to 4096");
        return false;
    }
    size = static_cast<int>(value);
    return true;
}

// The drawn picture, shrunk to at most size pixels on its longer side, as RGB.
std::vector<uint8_t> Scaled(const DrawnPicture& drawn, int size, int32_t& width, int32_t& height) {
    const int32_t longer = std::max(drawn.Width(), drawn.Height());
    width = drawn.Width();
    height = drawn.Height();
    std::vector<uint8_t> bgr(drawn.Pixels(),
                             drawn.Pixels() + static_cast<size_t>(width) * height * 3);
    if (longer > size) {
        // Adding half the divisor rounds to the nearest pixel: 640x479 at size 256 gets the height
        // (122624 + 320) / 640 = 192, where plain division gives 191. The floor of 1 keeps a very
        // flat picture, such as 640x1, from losing a side.
        width = std::max<int32_t>(1, (drawn.Width() * size + longer / 2) / longer);
        height = std::max<int32_t>(1, (drawn.Height() * size + longer / 2) / longer);
        std::vector<uint8_t> shrunk(static_cast<size_t>(width) * height * 3);
        ShrinkPixels(bgr.data(), drawn.Width(), drawn.Height(), shrunk.data(), width, height);
        bgr.swap(shrunk);
    }
    // Swaps the first and third byte of each pixel, which turns blue first into red first.
    for (size_t i = 0; i + 2 < bgr.size(); i += 3) {
        std::swap(bgr[i], bgr[i + 2]);
    }
    return bgr;
}

int RunThumbnail(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    int size = kDefaultSize;
    SecurityCode code;
    std::vector<std::string> operands;
    if (!TakeSize(command, arguments, size, status) ||
        !TakeCodeOption(command, arguments, code, status) ||
        !TakeOperandsOrFail(command, arguments, 2, operands, status)) {
        return status;
    }
    const std::string& path = operands[0];
    const std::string& out = operands[1];
    PictureSource::OpenFailure why = PictureSource::OpenFailure::kUnreadable;
    std::unique_ptr<PictureSource> source = PictureSource::Open(path, code, why);
    if (!source) {
        return Fail(command, path + ": " + OpenFailureText(why));
    }
    DrawnPicture drawn;
    if (!drawn.Allocate()) {
        return Fail(command, "out of memory");
    }
    // About a tenth of the way in, else the first picture that can be shown.
    Found found = FirstShown(*source, source->Header().durationMs / 10, drawn);
    // Only kNone is tried again; kProtected goes straight to its message.
    if (found == Found::kNone) {
        found = FirstShown(*source, 0, drawn);
    }
    if (found == Found::kProtected) {
        return Fail(command, path + ": protected: its pictures need the security code (--code)");
    }
    if (found == Found::kNone) {
        return Fail(command, path + ": no picture can be shown");
    }
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint8_t> rgb = Scaled(drawn, size, width, height);
    const std::vector<std::string> keepIntact = {path, CompanionPath(path, kHdpExtension),
                                                 CompanionPath(path, kKtpExtension)};
    AtomicOutput output;
    if (!output.Create(out, keepIntact)) {
        return Fail(command, output.Reason());
    }
    // Cleared so that a failure that sets no errno does not report an older one.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(output.TemporaryPath().c_str(), "wb"));
    // release() gives up the file so that the deleter does not close it a second time. The result
    // of fclose counts because buffered bytes may be written only then.
    const bool written = file && WritePngFile(file.get(), rgb.data(), width, height) &&
                         std::fclose(file.release()) == 0;
    if (!written) {
        output.Failed(errno);
    }
    if (!output.Commit()) {
        return Fail(command, output.Reason());
    }
    return kExitOk;
}

}  // namespace

const Command kThumbnailCommand = {
    "thumbnail",
    "REC OUT.png [--size N] [--code DIGITS]",
    "write a small picture of the recording for file managers",
    "Writes one picture of REC as a PNG without transparency, at most N pixels on its\n"
    "longer side (--size, default 256; a smaller picture keeps its size): the first\n"
    "picture shown from about a tenth of the way in, else the first that can be shown,\n"
    "drawn as the window draws it. A protected recording gets no thumbnail without its\n"
    "security code (exit status 1, no file), nor does a sound recording or one without a\n"
    "picture that can be shown. share/thumbnailers/quenvista.thumbnailer runs it for the\n"
    "desktop's file managers.\n\n"
    "Exit status 0 when OUT.png was written; 1 when it was not; 2 on a usage error.\n",
    "size= code=< code-file=<",
    RunThumbnail,
    true,
};

}  // namespace qv::tool
