// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Arguments.h"

#include <getopt.h>

#include <algorithm>

namespace qv::tool {
namespace {

// Parses a command's words against a short description of its options, then lets the command take
// options and operands one by one. Parse must run first, since it fills the specs, given options
// and operands that the Take methods work on. A taken option is only marked, which lets
// TakeOperandList refuse whatever the command did not ask for and lets Words give back the command
// line without it. The index of a spec ties together getopt's results, the given entries and Find.
constexpr int kLongBase = 256;  // getopt_long's value for spec i is kLongBase + i

}  // namespace

// Starts from a clean state at each call, but reads words as they stand. It stops at the first bad
// option with a reason, and the entries before it then remain in given.
bool Arguments::Parse(std::string_view options, std::string& reason) {
    specs.clear();
    given.clear();
    operands.clear();
    inputHolder.clear();
    outputHolder.clear();
    for (size_t at = 0; at < options.size();) {
        // For the last item find gives npos, which becomes the string's size; at then passes the
        // end and the loop stops.
        const size_t end = std::min(options.find(' ', at), options.size());
        std::string_view item = options.substr(at, end - at);
        at = end + 1;
        if (item.empty()) {
            continue;
        }
        Spec spec;
        // The suffixes are peeled off in turn. "o|output=>" gives the short name o here, then the
        // dash mark >, then the = that asks for a value, and leaves "output".
        if (item.size() > 2 && item[1] == '|') {
            spec.shortName = item[0];
            item.remove_prefix(2);
        }
        if (item.size() > 2 &&
            (item.ends_with("=<") || item.ends_with("=>") || item.ends_with("=/"))) {
            spec.dash = item.back();
            // Removes the mark alone and leaves the = for the test below.
            item.remove_suffix(1);
        }
        if (item.ends_with("=*")) {
            spec.takesValue = spec.repeatable = true;
            item.remove_suffix(2);
        } else if (item.ends_with('=')) {
            spec.takesValue = true;
            item.remove_suffix(1);
        }
        spec.name = std::string(item);
        specs.push_back(spec);
    }
    // "-" first: operands come back in order as option 1 (nothing is permuted, so a word's
    // place stays its place); ":" tells a missing value from an unknown option.
    std::string shortOptions = "-:";
    std::vector<option> longOptions;
    for (size_t index = 0; index < specs.size(); ++index) {
        const Spec& spec = specs[index];
        // Values from 256 up cannot equal a short option's character, so indexOf can tell the two
        // kinds apart.
        const int value = kLongBase + static_cast<int>(index);
        // The table points into the names held by specs, so specs must be complete before this
        // loop and unchanged until getopt is done.
        longOptions.push_back(
            {spec.name.c_str(), spec.takesValue ? required_argument : no_argument, nullptr, value});
        if (spec.shortName != 0) {
            shortOptions += spec.shortName;
            shortOptions += spec.takesValue ? ":" : "";
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
    std::vector<char*> argv;
    std::string program = "msdtool";
    // getopt skips the first entry as the program name, so word i of words is argv[i + 1].
    argv.push_back(program.data());
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size() - 1);
    const auto indexOf = [&](int value) -> size_t {
        if (value >= kLongBase) {
            return static_cast<size_t>(value - kLongBase);
        }
        // getopt sets optopt to 0 for an unknown long option. Specs without a short name also hold
        // 0 there, so a search would wrongly match one of them; specs.size() means not found.
        if (value == 0) {
            return specs.size();
        }
        const auto found = std::find_if(specs.begin(), specs.end(),
                                        [&](const Spec& spec) { return spec.shortName == value; });
        return static_cast<size_t>(found - specs.begin());
    };
    optind = 0;  // a full restart of getopt's state
    opterr = 0;
    reason.clear();
    for (;;) {
        // optind is 0 only before the first call, where the scan starts at word 1.
        const int before = optind == 0 ? 1 : optind;
        const int result =
            getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (result == -1) {
            break;
        }
        // Nothing is permuted: the option is in the word getopt was at (a separate value
        // in the one after it).
        const int wordIndex = std::min(before, argc - 1);
        const std::string word = argv[wordIndex];
        if (result == 1) {
            operands.emplace_back(optarg);
            continue;
        }
        if (result == '?' || result == ':') {
            // When a long option lacks its value or has one it does not take, optopt holds that
            // option's own number, so it can be named in the message. An unknown option finds no
            // spec.
            const size_t index = indexOf(optopt);
            const std::string name = word.substr(0, word.find('='));
            if (index < specs.size()) {
                reason = result == ':' ? "option " + Spelled(specs[index], word) + " needs a value"
                                       : Spelled(specs[index], word) + " takes no value";
            } else {
                // In a cluster of short options the word holds other letters too, so the unknown
                // one is named from optopt.
                reason = "unknown option " + (optopt != 0 && !word.starts_with("--")
                                                  ? std::string("-") + static_cast<char>(optopt)
                                                  : name);
            }
            return false;
        }
        const size_t index = indexOf(result);
        const Spec& spec = specs[index];
        // getopt_long takes a unique abbreviation; a script that used one would break on the
        // next option added, so only whole names count.
        if (word.starts_with("--") && word.substr(2, word.find('=') - 2) != spec.name) {
            reason = "unknown option " + word.substr(0, word.find('='));
            return false;
        }
        const bool again = std::any_of(given.begin(), given.end(),
                                       [&](const Given& entry) { return entry.spec == index; });
        if (again && !spec.repeatable) {
            reason = Spelled(spec, word) + " given twice";
            return false;
        }
        Given entry{index, optarg != nullptr ? optarg : ""};
        if (!ClaimStream(entry, word, reason)) {
            return false;
        }
        // For "--bridge 500" at the start, wordIndex is 1 and optind is 3, which gives firstWord 0
        // and wordCount 2; "--bridge=500" gives 1. Within a cluster optind has not moved on yet,
        // so the count is raised to 1.
        entry.firstWord = static_cast<size_t>(wordIndex - 1);
        entry.wordCount = static_cast<size_t>(std::max(1, optind - wordIndex));
        given.push_back(entry);
    }
    // Takes the words after a "--", where getopt stops.
    for (int rest = optind; rest < argc; ++rest) {
        operands.emplace_back(argv[rest]);
    }
    return true;
}

// Matters only when the value is - and the option has a dash mark: / refuses it, < claims standard
// input and > standard output, each for one option at most. With "--code - --code-file -" the
// first becomes the holder and the second fails with both names in the reason.
bool Arguments::ClaimStream(const Given& entry, const std::string& word, std::string& reason) {
    const Spec& spec = specs[entry.spec];
    const std::string typed = Spelled(spec, word);
    if (entry.value != "-" || spec.dash == 0) {
        return true;
    }
    if (spec.dash == '/') {
        reason = typed +
                 " takes a file or folder: - (standard input or output) cannot be one "
                 "here (a file named - is ./-)";
        return false;
    }
    std::string& holder = spec.dash == '<' ? inputHolder : outputHolder;
    if (!holder.empty()) {
        reason = holder + " - and " + typed + " - both want standard " +
                 (spec.dash == '<' ? "input" : "output");
        return false;
    }
    holder = typed;
    return true;
}

// Names an option the way the user typed it, so that a message about -o does not speak of
// --output.
std::string Arguments::Spelled(const Spec& spec, std::string_view word) {
    return spec.shortName != 0 && !word.starts_with("--") ? std::string("-") + spec.shortName
                                                          : "--" + spec.name;
}

// Accepts the long or the short spelling, whichever the user typed. index is valid only when the
// result is not null.
const Arguments::Spec* Arguments::Find(std::string_view name, size_t& index) const {
    for (index = 0; index < specs.size(); ++index) {
        const Spec& spec = specs[index];
        if ((name.starts_with("--") && name.substr(2) == spec.name) ||
            (name.size() == 2 && name[0] == '-' && name[1] == spec.shortName)) {
            return &spec;
        }
    }
    return nullptr;
}

bool Arguments::TakeFlag(std::string_view name) {
    std::string ignored;
    return TakeOption(name, ignored);
}

// Gives the earliest entry not taken yet, so a repeatable option is read by calling until false,
// in the order of the command line. value stays as it was when nothing is found, which lets
// callers preset a default.
bool Arguments::TakeOption(std::string_view name, std::string& value) {
    size_t index = 0;
    if (Find(name, index) == nullptr) {
        return false;
    }
    for (Given& entry : given) {
        if (entry.spec == index && !entry.taken) {
            entry.taken = true;
            value = entry.value;
            return true;
        }
    }
    return false;
}

bool Arguments::TakeFirstOperand(std::string& word) {
    if (operands.empty()) {
        return false;
    }
    word = operands.front();
    operands.erase(operands.begin());
    return true;
}

// Asks for exactly count operands: the call below catches too few, the test after it too many.
bool Arguments::TakeOperands(size_t count, std::vector<std::string>& taken, std::string& reason) {
    if (!TakeOperandList(count, taken, reason)) {
        return false;
    }
    if (taken.size() > count) {
        reason = "too many operands";
        return false;
    }
    return true;
}

bool Arguments::TakeOperandList(size_t least, std::vector<std::string>& taken,
                                std::string& reason) {
    // Any option still untaken here is an error, so commands have to take all their options before
    // their operands.
    for (const Given& entry : given) {
        if (!entry.taken) {
            reason = Spelled(specs[entry.spec], words[entry.firstWord]) + " does not apply to " +
                     context;
            return false;
        }
    }
    for (size_t index = 0; index < operands.size(); ++index) {
        // dashOperand is the one position where - may stand. It counts the operands as they are
        // now, after TakeFirstOperand may have removed some.
        if (operands[index] == "-" && index != dashOperand) {
            reason =
                "- (standard input or output) cannot stand for a recording, a case or a "
                "folder here (a file named - is ./-)";
            return false;
        }
    }
    if (operands.size() < least) {
        reason = "missing operand";
        return false;
    }
    taken = operands;
    return true;
}

std::vector<std::string> Arguments::Words() const {
    std::vector<bool> dropped(words.size(), false);
    for (const Given& entry : given) {
        // The test of entry.taken in the condition means an untaken option marks nothing. After
        // --bridge is taken, "--bridge 500 REC" leaves only REC.
        for (size_t word = entry.firstWord;
             entry.taken && word < entry.firstWord + entry.wordCount && word < words.size();
             ++word) {
            dropped[word] = true;
        }
    }
    std::vector<std::string> kept;
    for (size_t word = 0; word < words.size(); ++word) {
        if (!dropped[word]) {
            kept.push_back(words[word]);
        }
    }
    return kept;
}

}  // namespace qv::tool
