// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/JpegFile.h"

#include "presentation/JpegWriter.h"
#include "review/Prompt.h"

namespace qv {

namespace {

// Hands stills to the JPEG writer and swaps colour channels in place. The writer's fatal-error
// text comes back through a plain function, which recovers the prompt from the untyped context
// pointer passed beside it.
constexpr const char* kFatalErrorCaption = "JPEG Fatal Error";

void ShowFatalError(const char* text, void* context) {
    Prompt::Message message;
    message.text = text;
    message.caption = kFatalErrorCaption;
    message.icon = Prompt::Icon::Error;
    message.ownedByDialog = false;
    static_cast<Prompt*>(context)->ShowMessage(message);
}

}  // namespace

int JpegFile::SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height) {
    if (pixels == nullptr) {
        return 0;
    }
    // Rows must be packed at three bytes a pixel: padding between them would be swapped as if it
    // were pixels.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* pixel = pixels + i * 3;
        const uint8_t blue = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = blue;
    }
    return 1;
}

int JpegFile::WriteJpeg(const std::string& path, const uint8_t* pixels, int32_t width,
                        int32_t height, int32_t quality, const std::string& comment) const {
    // Callback and context go together: without a prompt the callback is null too, so
    // ShowFatalError never gets a null context from here.
    return WriteJpegFile(path, pixels, width, height, quality,
                         prompt != nullptr ? ShowFatalError : nullptr, prompt, comment);
}

}  // namespace qv
