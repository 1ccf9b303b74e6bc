// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/Y4mReader.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "writer/InputConversion.h"

namespace qv {
namespace {

// Reads a YUV4MPEG2 stream picture by picture and hands each one on as a YuvPicture. Open parses
// the text header into size, frame interval and chroma layout; Next uses that size and layout to
// work out how many raw bytes follow each FRAME line, so Open must have succeeded first. Both
// share one file position, which ReadLine leaves just behind the newline, where the plane bytes
// begin.
constexpr size_t kMaxLine = 4096;
constexpr uint32_t kMaxSide = 8192;

}  // namespace

// Returns true only when a newline ended the line. On false, line keeps what was read so far,
// which lets Next tell a plain end of file from a broken line.
bool Y4mReader::ReadLine(std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(file.Get())) != EOF && c != '\n') {
        if (line.size() == kMaxLine) {
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    return c == '\n';
}

bool Y4mReader::Open(const std::string& path, std::string& reason) {
    std::string header;
    if (!file.OpenStream(path)) {
        reason = path + ": cannot be opened: " + file.FailureReason();
        return false;
    }
    if (!ReadLine(header) || !header.starts_with("YUV4MPEG2 ")) {
        reason = path + ": not a YUV4MPEG2 file";
        return false;
    }
    // 10 is the length of the magic word with its trailing space, so only the parameters remain.
    std::istringstream tokens(header.substr(10));
    std::string token;
    while (tokens >> token) {
        // Extraction with >> never yields an empty token, so substr(1) and token[0] are valid even
        // for a lone letter.
        const std::string value = token.substr(1);
        switch (token[0]) {
            case 'W':
                width = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
                break;
            case 'H':
                height = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
                break;
            case 'F': {
                const double rate = std::strtod(value.c_str(), nullptr);
                const size_t colon = value.find(':');
                const double scale = colon == std::string::npos
                                         ? 1
                                         : std::strtod(value.c_str() + colon + 1, nullptr);
                // F is pictures per second as a ratio: 30000:1001 gives 1000 * 1001 / 30000 =
                // 33.37, rounded to 33 ms. A 0:0 ratio leaves the interval unchanged.
                if (rate > 0 && scale > 0) {
                    frameIntervalMs = static_cast<uint32_t>(std::lround(1000 * scale / rate));
                }
                break;
            }
            case 'C':
                if (value.starts_with("420")) {
                    chroma = Chroma::k420;
                } else if (value == "444") {
                    chroma = Chroma::k444;
                } else if (value == "411") {
                    chroma = Chroma::k411;
                } else {
                    reason = path + ": chroma " + value + " is not read (420, 444 or 411)";
                    return false;
                }
                break;
            default:
                break;
        }
    }
    // Zero also catches a W or H without digits. A width divisible by 4 keeps the quarter-width
    // chroma planes exact.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || width % 4 != 0) {
        reason = path + ": picture size missing, too large or not a multiple of 4 wide";
        return false;
    }
    return true;
}

bool Y4mReader::Next(YuvPicture& picture, std::string& reason) {
    std::string frameLine;
    if (!ReadLine(frameLine)) {
        // Nothing read means the normal end, and reason stays untouched.
        if (!frameLine.empty()) {
            reason = "a FRAME line is broken";
        }
        return false;
    }
    if (!frameLine.starts_with("FRAME")) {
        reason = "a picture does not start with FRAME";
        return false;
    }
    const size_t lumaBytes = size_t{width} * height;
    // 4:2:0 rounds odd heights up: 720x5 has 360x3 = 1080 bytes per chroma plane.
    const size_t chromaBytes = chroma == Chroma::k444 ? lumaBytes
                               : chroma == Chroma::k411
                                   ? lumaBytes / 4
                                   : size_t{(width + 1) / 2} * ((height + 1) / 2);
    std::vector<uint8_t> planes(lumaBytes + 2 * chromaBytes);
    if (std::fread(planes.data(), 1, planes.size(), file.Get()) != planes.size()) {
        reason = "the last picture is cut short";
        return false;
    }
    // The three spans only view planes, in file order Y, Cb, Cr, so they are valid no longer than
    // this call.
    const std::span<const uint8_t> y(planes.data(), lumaBytes);
    const std::span<const uint8_t> cb(planes.data() + lumaBytes, chromaBytes);
    const std::span<const uint8_t> cr(planes.data() + lumaBytes + chromaBytes, chromaBytes);
    picture = chroma == Chroma::k444   ? PictureFrom444(width, height, y, cb, cr)
              : chroma == Chroma::k411 ? PictureFrom411(width, height, y, cb, cr)
                                       : PictureFrom420(width, height, y, cb, cr);
    return true;
}

}  // namespace qv
