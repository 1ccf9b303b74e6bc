// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::tool {

// The words after a command's name, parsed by getopt_long against the command's options:
// "--name VALUE", "--name=VALUE", "-xVALUE", "-x VALUE", options before or after the
// operands, "--" ending the options. The command then takes its options out by name;
// whatever option is left over does not apply to what was asked and is refused with the
// operands.
class Arguments {
  public:
    explicit Arguments(std::vector<std::string> words) : words(std::move(words)) {}

    // Parses the words against `options`: space-separated names, "name" a flag, "name=" one
    // that takes a value, "x|name" with a short form, "name=*" one that may be repeated.
    // A path value says what "-" is: "name=<" standard input, "name=>" standard output,
    // "name=/" refused (it must be a file or a folder).
    // False with a reason on an unknown option (abbreviations are not taken: a script
    // keeps working when an option is added), a missing value, a value given to a flag, an
    // option given twice, a refused "-" or two that both want standard input (or output).
    bool Parse(std::string_view options, std::string& reason);

    // Takes "--name" (or "-x"); true when it was given.
    bool TakeFlag(std::string_view name);
    // Takes the value of "--name" (or "-x"); false when absent. For a repeatable option
    // each call takes the next value.
    bool TakeOption(std::string_view name, std::string& value);
    // The remaining operands as exactly `count`; false with a reason on an option not taken
    // (it does not apply) or a wrong number of operands.
    bool TakeOperands(size_t count, std::vector<std::string>& operands, std::string& reason);
    // The same for at least `least` operands, as many as there are.
    bool TakeOperandList(size_t least, std::vector<std::string>& operands, std::string& reason);
    // Lets operand `index` be "-" (standard output); any other "-" operand is refused.
    void AllowStandardOutputOperand(size_t index) { dashOperand = index; }
    // Takes the first operand (a kind, an action) into word; false when there is none.
    bool TakeFirstOperand(std::string& word);
    // Names what is being run in "--x does not apply to ..." ("write audio").
    void SetContext(std::string name) { context = std::move(name); }
    // The words as given, without those of the options taken so far.
    std::vector<std::string> Words() const;

  private:
    struct Spec {
        std::string name;  // without "--"
        char shortName = 0;
        bool takesValue = false;
        bool repeatable = false;
        char dash = 0;  // what "-" is: '<', '>', '/' (refused) or 0 (no path)
    };
    struct Given {
        size_t spec;
        std::string value;
        size_t firstWord = 0;  // where it was given, and in how many words
        size_t wordCount = 1;
        bool taken = false;
    };
    const Spec* Find(std::string_view name, size_t& index) const;
    // The option as the user spelled it: "-x" or "--name".
    static std::string Spelled(const Spec& spec, std::string_view word);
    // Notes who reads standard input or writes standard output; false on a second one.
    bool ClaimStream(const Given& entry, const std::string& word, std::string& reason);

    std::vector<std::string> words;
    std::vector<Spec> specs;
    std::vector<Given> given;
    std::vector<std::string> operands;
    std::string context;
    size_t dashOperand = SIZE_MAX;
    std::string inputHolder;  // the option reading standard input, "" for none
    std::string outputHolder;
};

}  // namespace qv::tool
