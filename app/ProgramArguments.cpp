// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramArguments.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <QCommandLineParser>
#include <QStringList>

#include "util/File.h"

namespace qv {
namespace {

// Turns the argument words into one ProgramArguments, which carries an action with its request or
// an error text; nothing is printed here. A registration switch at the end of the line decides
// alone. Otherwise the words are filtered, parsed by QCommandLineParser and then checked in a
// fixed order: help, version, sizes, language, files, compare. The first check that returns
// settles the result, so a later mistake goes unreported.
std::string Lowercase(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "--regserver", "-RegServer", "/REGSERVER", ...: the word after one switch prefix.
std::string SwitchWord(std::string_view argument) {
    // The two-dash prefix is tested first: the one-dash test matches it too and would leave
    // "-regserver" as the word.
    if (argument.rfind("--", 0) == 0) {
        argument.remove_prefix(2);
    } else if (!argument.empty() && (argument.front() == '-' || argument.front() == '/')) {
        argument.remove_prefix(1);
    } else {
        // No prefix gives an empty word, which matches no switch, so a plain "regserver" remains a
        // file name.
        return {};
    }
    return Lowercase(argument);
}

bool IsRegistrationSwitch(std::string_view argument) {
    const std::string word = SwitchWord(argument);
    return word == "regserver" || word == "unregserver";
}

ProgramArguments UsageError(std::string error) {
    ProgramArguments parsed;
    parsed.action = ProgramArguments::Action::UsageError;
    parsed.error = std::move(error);
    return parsed;
}

// A compare needs every recording it names, and two to five of them (which of them have
// pictures, the window sees).
ProgramArguments CompareRequest(ProgramArguments parsed) {
    // Tested before the count, so that one good and one missing file report the missing name, not
    // the number of recordings.
    if (!parsed.missingFiles.empty()) {
        return UsageError("--compare: no such file " + parsed.missingFiles.front());
    }
    // A file named twice counts twice, as the paths are not compared with each other.
    const size_t count = parsed.request.startupPaths.size();
    if (count < kFewestCompared || count > kMostCompared) {
        return UsageError("--compare takes 2 to 5 recordings");
    }
    parsed.action = ProgramArguments::Action::Compare;
    return parsed;
}

}  // namespace

ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& currentFolder) {
    ProgramArguments parsed;
    // A registration switch counts only as the last thing on the line.
    if (!arguments.empty() && IsRegistrationSwitch(arguments.back())) {
        // Earlier words are not even parsed: "--bad /RegServer" registers without complaint.
        parsed.action = SwitchWord(arguments.back()) == "unregserver"
                            ? ProgramArguments::Action::Unregister
                            : ProgramArguments::Action::Register;
        return parsed;
    }
    // Anywhere else one is left out (before "--"; after it, it is a file name).
    QStringList words = {QStringLiteral("quenvista")};
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Set before the test below, so "--" itself is passed on and ends the options for the
        // parser too.
        optionsEnded = optionsEnded || argument == "--";
        // Only words with a dash are left out. "/RegServer" stays, as it can be an absolute path.
        if (optionsEnded || argument.empty() || argument.front() != '-' ||
            !IsRegistrationSwitch(argument)) {
            words.append(QString::fromStdString(argument));
        }
    }
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("L|M"));
    const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("en|ja"));
    const QCommandLineOption compare(QStringLiteral("compare"), QString());
    parser.addOptions({help, version, size, lang, compare});
    // parse() only reports failure, where process() would print and exit by itself. It skips the
    // first word as the program's name.
    if (!parser.parse(words)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const std::string name = unknown.front().toStdString();
            // A one-letter name gets one dash: "x" is reported as "-x", "foo" as "--foo".
            return UsageError("unknown option " + std::string(name.size() == 1 ? "-" : "--") +
                              name);
        }
        // The one other failure: an option without its value.
        return UsageError(parser.errorText().contains(QStringLiteral("--lang"))
                              ? "--lang needs a language (en or ja)"
                              : "--size needs a size (L or M)");
    }
    if (parser.isSet(help)) {
        parsed.action = ProgramArguments::Action::Help;
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.action = ProgramArguments::Action::Version;
        return parsed;
    }
    // M wins when both are given, as on the Windows command line.
    for (const QString& value : parser.values(size)) {
        // Case counts here: "m" is refused.
        if (value != QStringLiteral("L") && value != QStringLiteral("M")) {
            return UsageError("bad value for --size: '" + value.toStdString() + "' (L or M)");
        }
        // Once 1, the mode stays 1: M then L gives 1, 1, and L then M gives 0, 1.
        parsed.request.requestedSizeMode =
            value == QStringLiteral("M") || parsed.request.requestedSizeMode == 1 ? 1 : 0;
    }
    // The last --lang counts.
    if (parser.isSet(lang)) {
        // Earlier values are not checked: "--lang=xx --lang=en" is accepted.
        const std::string value = parser.values(lang).back().toStdString();
        WindowLanguage chosen;
        if (!ParseLanguageName(value, chosen)) {
            return UsageError("unknown language '" + value + "' for --lang (en or ja)");
        }
        parsed.language = chosen;
    }
    for (const QString& word : parser.positionalArguments()) {
        const std::string argument = word.toStdString();
        // Set for missing files as well, so it does not promise that startupPaths holds anything.
        parsed.request.hasFileArgument = 1;
        // An absolute argument replaces currentFolder. "../a.msd" in /rec/x becomes /rec/a.msd by
        // text alone, without resolving symbolic links.
        const std::filesystem::path path =
            (currentFolder / std::filesystem::path(argument)).lexically_normal();
        if (FileExists(path.string())) {
            parsed.request.startupPaths.push_back(path.string());
        } else {
            // Kept as typed, for the message.
            parsed.missingFiles.push_back(argument);
        }
    }
    // Comes last because the compare checks need both file lists complete.
    return parser.isSet(compare) ? CompareRequest(std::move(parsed)) : parsed;
}

}  // namespace qv
