// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Whether text is UTF-8 throughout (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool IsUtf8(std::string_view text);

// text (a file name, or a message holding one) made safe for a line of text output, as
// GNU ls -b shows names: a control character (C0, DEL, or U+0080 to U+009F) or a byte
// that is not UTF-8 becomes a backslash escape (\a \b \t \n \v \f \r, else \ooo in octal
// for each byte) and a backslash becomes \\, so that nothing in a name acts on a terminal
// or splits a line and the escapes cannot be mistaken for the name itself. Spaces and
// printable UTF-8 stay as they are, so an ordinary name reads as before.
std::string EscapedForText(std::string_view text);

// The bytes in base64 (RFC 4648, with padding); empty past 1 GiB.
std::string Base64(std::string_view bytes);

}  // namespace qv
