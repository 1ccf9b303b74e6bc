// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

namespace qv {

// The language of the window's texts. Japanese is the texts' own; English is a translation.
enum class WindowLanguage { kJapanese, kEnglish };

// What a variable of the environment holds, or null when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The language the environment asks for: LANGUAGE (a colon list of preferences, the first
// entry in a language the window speaks decides), else the first set of LC_ALL,
// LC_MESSAGES and LANG. English for an "en" entry ("en", "en_GB.UTF-8", "en@quot"),
// Japanese otherwise: unset, C, POSIX, ja, or a language without a translation.
WindowLanguage LanguageOfEnvironment(const EnvironmentLookup& lookup);

// The process's own environment.
WindowLanguage LanguageOfEnvironment();

// "en" or "ja", as given to --lang; false for anything else.
bool ParseLanguageName(std::string_view name, WindowLanguage& language);

}  // namespace qv
