// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/Language.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace qv {
namespace {

// The language part of a locale name: "en" of "en_GB.UTF-8@euro", lowercase.
std::string LanguagePart(std::string_view locale) {
    std::string language(locale.substr(0, locale.find_first_of("_.@-")));
    for (char& c : language) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return language;
}

// The window's language for one locale name; none for a language it does not speak.
std::optional<WindowLanguage> SpokenLanguage(std::string_view locale) {
    const std::string language = LanguagePart(locale);
    if (language == "en") {
        return WindowLanguage::kEnglish;
    }
    if (language == "ja") {
        return WindowLanguage::kJapanese;
    }
    return std::nullopt;
}

// The first entry of a colon list in a language the window speaks.
std::optional<WindowLanguage> FirstSpoken(std::string_view list) {
    while (!list.empty()) {
        const size_t colon = list.find(':');
        if (const auto spoken = SpokenLanguage(list.substr(0, colon))) {
            return spoken;
        }
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return std::nullopt;
}

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

WindowLanguage LanguageOfEnvironment(const EnvironmentLookup& lookup) {
    if (const char* preferences = lookup("LANGUAGE"); IsSet(preferences)) {
        return FirstSpoken(preferences).value_or(WindowLanguage::kJapanese);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* locale = lookup(name); IsSet(locale)) {
            return SpokenLanguage(locale).value_or(WindowLanguage::kJapanese);
        }
    }
    return WindowLanguage::kJapanese;
}

WindowLanguage LanguageOfEnvironment() {
    return LanguageOfEnvironment([](const char* name) { return std::getenv(name); });
}

bool ParseLanguageName(std::string_view name, WindowLanguage& language) {
    if (name == "en") {
        language = WindowLanguage::kEnglish;
        return true;
    }
    if (name == "ja") {
        language = WindowLanguage::kJapanese;
        return true;
    }
    return false;
}

}  // namespace qv
