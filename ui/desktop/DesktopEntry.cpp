// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/DesktopEntry.h"

#include <vector>

namespace qv {

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates and
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    // i stands at the first byte of a character on each round; the character is checked whole
    // before i moves past it.
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        unsigned char low = 0x80;  // the range of the second byte
        unsigned char high = 0xbf;
        // 0xc0 and 0xc1 could only begin overlong forms, so they fall through to the refusal
        // below, as do stray continuation bytes and leads above 0xf4.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            // E0 A0 80 is U+0800, the first character that needs three bytes; a smaller second
            // byte would be an overlong form.
            low = lead == 0xe0 ? 0xa0 : 0x80;
            // ED 9F BF is U+D7FF; from ED A0 on, the surrogates would begin.
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            // F0 90 80 80 is U+10000, the first character that needs four bytes, and F4 8F BF BF
            // is U+10FFFF, the last one there is.
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        } else if (lead >= 0x80) {
            return false;
        }
        // Refuses a character cut off by the end of the text, and keeps the loop below within
        // bounds.
        if (length > text.size() - i) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

bool HasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and
        // count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // '\r' is trimmed at the end only, where SplitLines leaves it in files with CRLF line ends.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The lines are views into text, which must outlive them. A final newline adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Looser than IsGroup on purpose of use: a line such as "[broken" still ends the group before it,
// though it matches no group name.
bool IsGroupHeader(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    return !trimmed.empty() && trimmed.front() == '[';
}

bool IsGroup(std::string_view line, std::string_view group) {
    const std::string_view trimmed = Trim(line);
    // The size test comes first and guarantees at least two characters, so front and back are
    // never called on an empty view.
    return trimmed.size() == group.size() + 2 && trimmed.front() == '[' && trimmed.back() == ']' &&
           trimmed.substr(1, group.size()) == group;
}

// The key of a "key=value" line and its value; false for comments and other lines.
bool SplitEntry(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') {
        return false;
    }
    // The first '=' divides the line, so a value may hold more of them: "Exec=a --x=1" gives
    // "Exec" and "a --x=1".
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    key = Trim(trimmed.substr(0, equals));
    value = Trim(trimmed.substr(equals + 1));
    return true;
}

}  // namespace

const char* DesktopStringProblem(std::string_view text) {
    if (HasControlCharacter(text)) {
        return "holds a control character";
    }
    if (!IsValidUtf8(text)) {
        return "is not valid UTF-8";
    }
    return nullptr;
}

const char* DesktopExecProblem(std::string_view argument) {
    if (const char* problem = DesktopStringProblem(argument)) {
        return problem;
    }
    if (argument.find('%') != std::string_view::npos) {
        return "holds '%', which no desktop can start";
    }
    return nullptr;
}

bool DesktopStringValue(std::string_view text, std::string& value) {
    if (DesktopStringProblem(text) != nullptr) {
        return false;
    }
    // Cleared only once the text has passed, so a refusal leaves the caller's value as it was.
    value.clear();
    for (const char c : text) {
        if (c == '\\') {
            value += '\\';
        }
        value += c;
    }
    return true;
}

bool DesktopExecArgument(std::string_view argument, std::string& value) {
    if (DesktopExecProblem(argument) != nullptr) {
        return false;
    }
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    // The second escaping doubles every backslash the first one wrote: a$b becomes "a\$b" in
    // quotes and is stored as "a\\$b", while a single backslash in the argument is stored as four.
    return DesktopStringValue(quoted, value);
}

bool FindKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                      std::string& value) {
    bool inGroup = false;
    for (const std::string_view line : SplitLines(text)) {
        if (IsGroupHeader(line)) {
            inGroup = IsGroup(line, group);
            continue;
        }
        std::string_view lineKey;
        std::string_view lineValue;
        if (inGroup && SplitEntry(line, lineKey, lineValue) && lineKey == key) {
            // The first match wins. The value is trimmed but still escaped, and on a miss the
            // caller's string is unchanged.
            value = lineValue;
            return true;
        }
    }
    return false;
}

// Copies the text line by line, replacing the key on the way and noting where a new line would go.
// That place is used only after the loop, when it is certain that the key occurs nowhere in the
// group.
std::string SetKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                            std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::vector<std::string_view> lines = SplitLines(text);
    std::string result;
    bool inGroup = false;
    bool written = false;
    size_t endOfGroup = std::string::npos;  // where a new line of the group goes
    for (const std::string_view line : lines) {
        if (IsGroupHeader(line)) {
            inGroup = IsGroup(line, group);
        }
        std::string_view lineKey;
        std::string_view lineValue;
        if (inGroup && !IsGroupHeader(line) && SplitEntry(line, lineKey, lineValue) &&
            lineKey == key) {
            // a repeated key would leave readers to choose between the values
            if (!written) {
                result += entry + "\n";
            }
            written = true;
            continue;
        }
        // Copied untrimmed, so spacing and comments survive; a last line without a newline gains
        // one.
        result += line;
        result += '\n';
        // Blank lines do not move the mark, so a new entry lands above the gap before the next
        // group. Setting y=2 in [A] of "[A]\nx=1\n\n[B]\n" marks offset 8 and gives
        // "[A]\nx=1\ny=2\n\n[B]\n".
        if (inGroup && !Trim(line).empty()) {
            endOfGroup = result.size();
        }
    }
    if (written) {
        return result;
    }
    if (endOfGroup != std::string::npos) {
        result.insert(endOfGroup, entry + "\n");
        return result;
    }
    // Puts a blank line between the existing text and the new group; empty text, or a single
    // newline, needs none.
    if (!result.empty() && result != "\n") {
        result += '\n';
    }
    return result + "[" + std::string(group) + "]\n" + entry + "\n";
}

}  // namespace qv
