#include "tools/Options.h"

#include <cerrno>
#include <cstdlib>

namespace qv::tool {

bool ParseSecurityCode(const std::string& digits, SecurityCode& code) {
    if (digits.empty() || digits.size() > kSecurityCodeDigits ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    code = DeriveCodeValues(digits);
    return true;
}

bool ParseCodeValue(const std::string& digits, int32_t& codeValue) {
    SecurityCode code;
    if (!ParseSecurityCode(digits, code)) {
        return false;
    }
    codeValue = code.codeValue;
    return true;
}

bool TakeCodeOption(const Command& command, Arguments& arguments, SecurityCode& code,
                    int& exitStatus) {
    std::string digits;
    code = SecurityCode{};
    if (arguments.TakeOption("--code", digits) && !ParseSecurityCode(digits, code)) {
        exitStatus = UsageError(command, "--code takes up to 8 digits");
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
    const unsigned long long value =
        text.empty() || text[0] < '0' || text[0] > '9' ? 0 : std::strtoull(text.c_str(), &end, 10);
    if (end == nullptr || errno != 0 || *end != '\0' || value > UINT32_MAX) {
        exitStatus = UsageError(command, std::string(name) + " takes a time in milliseconds");
        return false;
    }
    ms = static_cast<uint32_t>(value);
    return true;
}

}  // namespace qv::tool
