// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TextEscape.h"

#include <openssl/evp.h>

#include <cstdint>

namespace qv {
namespace {

// The length of the UTF-8 sequence at text[at], 0 when it is not one; the code point in
// codePoint.
size_t SequenceAt(std::string_view text, size_t at, uint32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        codePoint = lead & 0x1f;
        least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        codePoint = lead & 0x0f;
        least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        codePoint = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3f);
    }
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    return codePoint < least || surrogate || codePoint > 0x10ffff ? 0 : length;
}

void AppendOctal(std::string& out, uint8_t byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = SequenceAt(text, at, codePoint);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string EscapedForText(std::string_view text) {
    static constexpr char kLetters[] = "abtnvfr";  // for the bytes 7 to 13
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = SequenceAt(text, at, codePoint);
        const bool control = codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
        if (length == 0) {
            AppendOctal(out, static_cast<uint8_t>(text[at]));
            ++at;
            continue;
        }
        if (codePoint == '\\') {
            out += "\\\\";
        } else if (control && codePoint >= 7 && codePoint <= 13) {
            out += '\\';
            out += kLetters[codePoint - 7];
        } else if (control) {
            for (size_t i = 0; i < length; ++i) {
                AppendOctal(out, static_cast<uint8_t>(text[at + i]));
            }
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

std::string Base64(std::string_view bytes) {
    // EVP_EncodeBlock takes an int length; no path or name comes near it.
    if (bytes.size() > (1u << 30)) {
        return {};
    }
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

}  // namespace qv
