// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Receives the library's text of a fatal error, before the write is abandoned.
using JpegErrorSink = void (*)(const char* text, void* context);

// Writes width x height RGB pixels, rows from the top, as a baseline JPEG file through
// libjpeg; 1 on success. A fatal library error goes to sink (when given) and fails the
// write; a file that cannot be opened fails without a report. A comment, when given, is
// written as the file's comment (COM) marker.
int WriteJpegFile(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                  int32_t quality, JpegErrorSink sink = nullptr, void* context = nullptr,
                  std::string_view comment = {});

}  // namespace qv
