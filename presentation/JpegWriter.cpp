// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/JpegWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace qv {

namespace {

struct ErrorManager {
    jpeg_error_mgr standard;  // first, so libjpeg's pointer is also ours
    std::jmp_buf recovery;
    JpegErrorSink sink;
    void* context;
};

void ReportFatalError(j_common_ptr compressor) {
    auto* manager = reinterpret_cast<ErrorManager*>(compressor->err);
    char text[JMSG_LENGTH_MAX] = {};
    (*compressor->err->format_message)(compressor, text);
    if (manager->sink != nullptr) {
        manager->sink(text, manager->context);
    }
}

// Replaces libjpeg's exit(): reports the message, then abandons the write at the recovery
// point. Nothing with a destructor lives between here and there.
[[noreturn]] void FatalErrorExit(j_common_ptr compressor) {
    ReportFatalError(compressor);
    std::longjmp(reinterpret_cast<ErrorManager*>(compressor->err)->recovery, 1);
}

// The file for writing, created or truncated; an existing file of that name is replaced.
std::FILE* OpenForWriting(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

// Kept free of objects with destructors: the fatal-error handler jumps back into it.
int Compress(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
             int32_t quality, JpegErrorSink sink, void* context, std::string_view comment) {
    jpeg_compress_struct compressor = {};
    ErrorManager errors = {};
    errors.sink = sink;
    errors.context = context;
    compressor.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = FatalErrorExit;
    std::FILE* volatile output = nullptr;
    if (setjmp(errors.recovery) != 0) {
        jpeg_destroy_compress(&compressor);
        if (output != nullptr) {
            std::fclose(output);
        }
        return 0;
    }
    jpeg_create_compress(&compressor);
    output = OpenForWriting(path);
    if (output == nullptr) {
        jpeg_destroy_compress(&compressor);
        return 0;
    }
    jpeg_stdio_dest(&compressor, output);
    compressor.image_width = static_cast<JDIMENSION>(width);
    compressor.image_height = static_cast<JDIMENSION>(height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    if (!comment.empty()) {
        jpeg_write_marker(&compressor, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                          static_cast<unsigned int>(comment.size()));
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + compressor.next_scanline * rowBytes);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    const bool closed = std::fclose(output) == 0;
    jpeg_destroy_compress(&compressor);
    return closed ? 1 : 0;
}

}  // namespace

int WriteJpegFile(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                  int32_t quality, JpegErrorSink sink, void* context, std::string_view comment) {
    // A comment marker holds at most 65533 bytes.
    if (pixels == nullptr || width <= 0 || height <= 0 || comment.size() > 65533) {
        return 0;
    }
    return Compress(path.c_str(), pixels, width, height, quality, sink, context, comment);
}

}  // namespace qv
