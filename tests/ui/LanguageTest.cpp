// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/Language.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "app/ProgramArguments.h"

namespace qv {
namespace {

constexpr WindowLanguage kJa = WindowLanguage::kJapanese;
constexpr WindowLanguage kEn = WindowLanguage::kEnglish;

// Each row stands in for a whole process environment, so the result does not depend on the locale
// of the machine that runs the test. The language part has to be exactly "en", in either case:
// "en", "EN_gb" and "en@quot" give kEn, while "eng" falls back to kJa just as "C", "fr_FR.UTF-8"
// and an empty map do.
TEST(Language, TheEnvironmentAsksForEnglishOrGetsJapanese) {
    struct Case {
        std::map<std::string, std::string> variables;
        WindowLanguage language;
    };
    const Case cases[] = {
        {{}, kJa},
        {{{"LANG", "C"}}, kJa},
        {{{"LANG", "POSIX"}}, kJa},
        {{{"LANG", "C.UTF-8"}}, kJa},
        {{{"LANG", "ja_JP.UTF-8"}}, kJa},
        {{{"LANG", "fr_FR.UTF-8"}}, kJa},
        {{{"LANG", "en_US.UTF-8"}}, kEn},
        {{{"LANG", "en"}}, kEn},
        {{{"LANG", "EN_gb"}}, kEn},
        {{{"LANG", "en@quot"}}, kEn},
        {{{"LANG", "eng"}}, kJa},
        // LC_MESSAGES over LANG, LC_ALL over both; an empty variable counts as unset.
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, kEn},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "C"}}, kJa},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", ""}}, kEn},
        {{{"LC_MESSAGES", "ja_JP"}, {"LC_ALL", "en_US.UTF-8"}}, kEn},
        {{{"LC_MESSAGES", "en_US"}, {"LC_ALL", "C"}}, kJa},
        // LANGUAGE over all of them: the first entry in a language the window speaks.
        {{{"LANGUAGE", "en"}, {"LC_ALL", "ja_JP.UTF-8"}}, kEn},
        {{{"LANGUAGE", "en_GB:en"}, {"LANG", "C"}}, kEn},
        {{{"LANGUAGE", "fr:de:en_US"}, {"LANG", "ja_JP.UTF-8"}}, kEn},
        {{{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, kJa},
        {{{"LANGUAGE", "fr"}, {"LANG", "en_US.UTF-8"}}, kJa},
        {{{"LANGUAGE", "::en"}}, kEn},
        {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, kEn},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output. The map is sorted by name, so variables may appear
        // in another order than in the table.
        std::string described;
        for (const auto& [name, value] : c.variables) {
            described += name + "=" + value + " ";
        }
        // Answers as getenv does: nullptr for an absent variable, a pointer to the text for a
        // present one, even when that text is empty. Unset and empty therefore reach the function
        // as different values, and the rows with "" prove that they are treated alike.
        const WindowLanguage language = LanguageOfEnvironment([&](const char* name) {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(language, c.language) << described;
    }
}

// The last --lang wins: "en" followed later by "ja" gives kJa. Values are matched exactly, so "EN"
// is a usage error here although LANG=EN_gb counts as English.
TEST(Language, TheLangOptionChoosesWhateverTheEnvironment) {
    using Action = ProgramArguments::Action;
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::optional<WindowLanguage> language;
    };
    const Case cases[] = {
        {{}, Action::Run, std::nullopt},
        {{"--lang", "en"}, Action::Run, kEn},
        {{"--lang=en"}, Action::Run, kEn},
        {{"--lang=ja"}, Action::Run, kJa},
        {{"--lang", "en", "--size=M", "--lang", "ja"}, Action::Run, kJa},
        {{"--lang"}, Action::UsageError, std::nullopt},
        {{"--lang=fr"}, Action::UsageError, std::nullopt},
        {{"--lang", "EN"}, Action::UsageError, std::nullopt},
        {{"--lang="}, Action::UsageError, std::nullopt},
        // After "--" it is a file name.
        {{"--", "--lang=en"}, Action::Run, std::nullopt},
    };
    for (const Case& c : cases) {
        const ProgramArguments parsed = ParseProgramArguments(c.arguments, "/tmp");
        std::string described;
        for (const std::string& argument : c.arguments) {
            described += argument + " ";
        }
        // A plain run without --lang and a usage error both leave the language at nullopt; only
        // the action tells them apart, so both fields are compared.
        EXPECT_EQ(parsed.action, c.action) << described;
        EXPECT_EQ(parsed.language, c.language) << described;
    }
    // The value of --lang is not a file.
    const ProgramArguments parsed = ParseProgramArguments({"--lang", "en"}, "/tmp");
    // In the two-argument form the parser has to consume "en" together with the option. A leftover
    // "en" would show up either as a file argument or as a missing file, hence both checks.
    EXPECT_EQ(parsed.request.hasFileArgument, 0);
    EXPECT_TRUE(parsed.missingFiles.empty());
}

}  // namespace
}  // namespace qv
