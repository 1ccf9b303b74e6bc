// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "ui/desktop/Installation.h"

namespace qv {

// The program's own XDG application entry in the user's data folder,
// applications/quenvista.desktop (what --regserver writes): the program's name, icon and
// command, its type, and its application identity.

constexpr const char* kApplicationId = "{6B1F3C2E-8D4A-4F71-9E25-3A0C7D5B1E84}";

std::filesystem::path UserApplicationEntryPath(const std::filesystem::path& dataHome);

// Why the program cannot be named in a desktop entry (e.g. "is not valid UTF-8"), or
// nullptr when it can.
const char* ApplicationEntryProblem(const Installation& installation);

// The entry's text; false when ApplicationEntryProblem has a reason.
bool ApplicationEntryText(const Installation& installation, std::string& text);

}  // namespace qv
