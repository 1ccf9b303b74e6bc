// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Options.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "jobs/CaseLog.h"
#include "platform/UsableCpus.h"
#include "tools/InterruptCleanup.h"
#include "util/File.h"

namespace qv::tool {

// Turns command-line options into checked values for the commands. The Take functions share one
// contract: they return true with the value or its default, or false once the error is reported
// and exitStatus is set, so callers can chain them and stop at the first failure. A security code
// may come from the command line, a file or standard input, and whichever way it arrives, it
// passes through ParseSecurityCode before use.
bool ParseSecurityCode(const std::string& digits, SecurityCode& code) {
    if (digits.empty() || digits.size() > kSecurityCodeDigits ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    code = DeriveCodeValues(digits);
    return true;
}

// On false, codeValue keeps what the caller had in it.
bool ParseCodeValue(const std::string& digits, int32_t& codeValue) {
    SecurityCode code;
    if (!ParseSecurityCode(digits, code)) {
        return false;
    }
    codeValue = code.codeValue;
    return true;
}

namespace {

// The first line of a stream, without its line end and surrounding blanks.
std::string FirstLine(std::FILE* in) {
    std::string line;
    // The cap bounds what is kept from a long line, yet lies well above the 8 digits of a code, so
    // a line of 9 digits arrives whole and is refused instead of being cut to a valid code.
    for (int c; (c = std::fgetc(in)) != EOF && c != '\n' && line.size() < 64;) {
        line.push_back(static_cast<char>(c));
    }
    // Stripping \r lets a file with CRLF line ends work: "1234\r" gives "1234". A blank line gives
    // an empty string, which ParseSecurityCode refuses.
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// Reads the code from standard input; on a terminal it asks on stderr and does not echo.
std::string CodeFromStandardInput() {
    termios saved{};
    // With piped input this is false, so no prompt is printed and no terminal setting is changed.
    const bool terminal = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        RestoreTerminalOnSignals(&saved);  // Ctrl+C at the prompt gives the echo back
        // The settings are registered for signals before the echo goes off, so no moment is left
        // where a signal would end the process with a silent terminal. TCSAFLUSH also drops
        // anything typed before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs("security code: ", stderr);
    }
    std::string line = FirstLine(stdin);
    if (terminal) {
        // The reverse order of the setup: echo comes back first, and only then is the signal's
        // copy withdrawn.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        RestoreTerminalOnSignals(nullptr);
        std::fputs("\n", stderr);
    }
    return line;
}

}  // namespace

bool TakeCodeOption(const Command& command, Arguments& arguments, SecurityCode& code,
                    int& exitStatus, const char* codeName, const char* fileName) {
    std::string digits;
    std::string codeFile;
    // Cleared before anything else, so that without either option the caller gets the default
    // values and not its earlier ones.
    code = SecurityCode{};
    const bool given = arguments.TakeOption(codeName, digits);
    const bool fromFile = arguments.TakeOption(fileName, codeFile);
    if (given && fromFile) {
        exitStatus =
            UsageError(command, std::string("give one of ") + codeName + " and " + fileName);
        return false;
    }
    if (fromFile) {
        File file;
        // "-" as the file name reads standard input as a plain stream, without the prompt and echo
        // handling that "--code -" gets.
        if (!file.OpenStream(codeFile == "-" ? "/dev/stdin" : codeFile)) {
            exitStatus = Fail(command, codeFile + ": cannot be opened: " + file.FailureReason());
            return false;
        }
        digits = FirstLine(file.Get());
    } else if (given && digits == "-") {
        digits = CodeFromStandardInput();
    }
    // Testing the flags and not the text makes an empty value or an empty file an error, while
    // leaving out both options is fine.
    if ((given || fromFile) && !ParseSecurityCode(digits, code)) {
        exitStatus =
            UsageError(command, fromFile ? std::string(fileName) + " must hold up to 8 digits"
                                         : std::string(codeName) + " takes up to 8 digits");
        return false;
    }
    return true;
}

bool TakeTimeOption(const Command& command, Arguments& arguments, const char* name, uint32_t& ms,
                    bool& given, int& exitStatus) {
    std::string text;
    given = arguments.TakeOption(name, text);
    if (!given) {
        return true;
    }
    char* end = nullptr;
    errno = 0;
    // strtoull would accept blanks and a sign, and turn "-1" into a huge number, so the first
    // character must be a digit. Otherwise end stays null and the check below fails. "1500ms"
    // fails too, because end stops at the "m".
    const unsigned long long value =
        text.empty() || text[0] < '0' || text[0] > '9' ? 0 : std::strtoull(text.c_str(), &end, 10);
    if (end == nullptr || errno != 0 || *end != '\0' || value > UINT32_MAX) {
        exitStatus = UsageError(command, std::string(name) + " takes a time in milliseconds");
        return false;
    }
    ms = static_cast<uint32_t>(value);
    return true;
}

bool TakeClockOffsets(const Command& command, Arguments& arguments,
                      std::vector<ClockOffsetEntry>& entries, int& exitStatus) {
    // Each pass takes one more occurrence of the option. Entries added before a bad one stay in
    // the vector when this returns false.
    for (std::string spec; arguments.TakeOption("--clock-offset", spec);) {
        std::optional<ClockOffsetEntry> entry = ParseClockOffsetSpec(spec);
        if (!entry) {
            exitStatus = UsageError(command,
                                    "--clock-offset takes MS:OFFSET[:REFERENCE], OFFSET in seconds "
                                    "with its sign (0:+110, 60000:-3.5:speaking clock)");
            return false;
        }
        entry->user = CaseUserName();
        entry->enteredAt = CaseTimeNow();
        entries.push_back(*entry);
    }
    return true;
}

// The usage message in TakeJobsOption spells this limit out, so change them together.
constexpr int kMostJobs = 256;

bool TakeJobsOption(const Command& command, Arguments& arguments, int& jobs, int& exitStatus) {
    std::string text;
    const bool given = arguments.TakeOption("-j", text) || arguments.TakeOption("--jobs", text);
    if (!given) {
        jobs = platform::UsableCpus();
        return true;
    }
    char* end = nullptr;
    // errno need not be checked: a number too large for long comes back as LONG_MAX, which is
    // above kMostJobs and refused. Empty text leaves end null.
    const long value = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || value < 1 || value > kMostJobs) {
        exitStatus = UsageError(command, "-j takes a number of workers from 1 to 256");
        return false;
    }
    jobs = static_cast<int>(value);
    return true;
}

}  // namespace qv::tool
