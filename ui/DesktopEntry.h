#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// Values of XDG desktop entries (and the key files alike, such as mimeapps.list).

// A string value: '\' written as "\\". False for text with control characters, which a
// path of ours never needs and which could end the line.
bool DesktopStringValue(std::string_view text, std::string& value);

// One argument of an Exec key that stays one argument whatever it holds: quoted, with
// '"', '`', '$' and '\' escaped inside the quotes, '%' written as "%%" so that it cannot
// form a field code, then escaped as a string value. False as for DesktopStringValue.
bool DesktopExecArgument(std::string_view argument, std::string& value);

// The icon file of a program lies beside it, named like it with the extension ".png".
std::filesystem::path ProgramIconPath(const std::filesystem::path& programPath);

// The raw value of `key` in `[group]` of key-file text; false when there is none.
bool FindKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                      std::string& value);

// The key-file text with `key=value` set in `[group]`: an existing line of that key is
// replaced (repeats of it dropped), else the line is added at the end of the group (the
// group is appended when missing). Every other line stays as it was.
std::string SetKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                            std::string_view value);

}  // namespace qv
