// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Values of XDG desktop entries (and the key files alike, such as mimeapps.list).

// Why `text` cannot be a string value: it holds a control character (which could end
// the line) or is not valid UTF-8 (which readers refuse); nullptr when it can.
const char* DesktopStringProblem(std::string_view text);

// Why `argument` cannot be an argument of an Exec key: as DesktopStringProblem, or it
// holds '%', which would have to be written "%%" and keeps GLib from finding the program
// (it looks the program up before it turns "%%" back into '%'); nullptr when it can.
const char* DesktopExecProblem(std::string_view argument);

// A string value: '\' written as "\\". False when DesktopStringProblem has a reason.
bool DesktopStringValue(std::string_view text, std::string& value);

// One argument of an Exec key that stays one argument whatever it holds: quoted, with
// '"', '`', '$' and '\' escaped inside the quotes, then escaped as a string value. False
// when DesktopExecProblem has a reason.
bool DesktopExecArgument(std::string_view argument, std::string& value);

// The raw value of `key` in `[group]` of key-file text; false when there is none.
bool FindKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                      std::string& value);

// The key-file text with `key=value` set in `[group]`: an existing line of that key is
// replaced (repeats of it dropped), else the line is added at the end of the group (the
// group is appended when missing). Every other line stays as it was.
std::string SetKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                            std::string_view value);

}  // namespace qv
