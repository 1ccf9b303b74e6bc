/*
 * Collects what verify finds in one recording and puts it out in one of two forms. In text,
 * problems and notes are printed as they come in and the sums follow in Finish; in JSON everything
 * is held back until Finish prints a single line. A report ends with either Finish or Unreadable,
 * called once, since neither clears what was gathered.
 */
#include "tools/VerifyReport.h"

#include <cstdio>

#include "tools/Command.h"

namespace qv::tool {
namespace {

// Text lists this many problems and counts the rest; a JSON line carries fewer, so
// that a line stays short enough to read and to append in one write.
constexpr uint64_t kPrintedProblems = 200;
constexpr uint64_t kJsonProblems = 10;

}  // namespace

// Meant for pictures that were not shown: kShown gets the same words as kDamaged. The switch has
// no default, so a compiler can warn when a new outcome is left out.
const char* DescribeOutcome(PictureOutcome outcome) {
    switch (outcome) {
        case PictureOutcome::kNoTables:
            return "no code tables in force yet";
        case PictureOutcome::kNoReference:
            return "no reference picture decoded yet";
        case PictureOutcome::kWrongCode:
            return "coded under another security code (wrong or missing --code)";
        case PictureOutcome::kShown:
        case PictureOutcome::kDamaged:
            break;
    }
    return "damaged payload";
}

void VerifyReport::Problem(const char* where, uint64_t offset, const std::string& text) {
    // Each problem is counted, listed or not, and number is its position from 0. With 205
    // problems, text prints numbers 0 to 199 and JSON keeps 0 to 9, while the total stays 205.
    const uint64_t number = problems++;
    if (form == Form::kText) {
        if (number < kPrintedProblems) {
            std::printf("%s@%llu: %s\n", where, static_cast<unsigned long long>(offset),
                        text.c_str());
        }
        return;
    }
    if (number < kJsonProblems) {
        firstProblems.push_back({{"file", where}, {"offset", offset}, {"text", text}});
    }
}

void VerifyReport::Note(const std::string& text) {
    if (form == Form::kText) {
        std::printf("note: %s\n", text.c_str());
    } else {
        notes.push_back(text);
    }
}

void VerifyReport::Decoded(Content content, uint64_t good, uint64_t total) {
    struct Names {
        const char* text;
        const char* totalKey;
        const char* goodKey;
    };
    const Names names = content == Content::kPictures
                            ? Names{"pictures shown", "pictures", "picturesShown"}
                            : Names{"audio sections whole", "audioSections", "audioSectionsWhole"};
    // The sentence is kept for Finish, so that in text it follows the problems. A second call
    // replaces it.
    decodedLine =
        "decoded: " + std::to_string(good) + " of " + std::to_string(total) + " " + names.text;
    counts[names.totalKey] = total;
    counts[names.goodKey] = good;
}

int VerifyReport::Finish() {
    if (form == Form::kJsonLine) {
        Json line;
        line["path"] = path;
        line["size"] = size;
        line["verdict"] = problems == 0 ? "ok" : "problems";
        line["problems"] = problems;
        line["counts"] = counts;
        line["notes"] = notes;
        line["firstProblems"] = firstProblems;
        PrintLine(line);
    } else {
        if (problems > kPrintedProblems) {
            // With 205 problems this prints "... 5 more"; with exactly 200 all were listed and the
            // line is left out.
            std::printf("... %llu more\n",
                        static_cast<unsigned long long>(problems - kPrintedProblems));
        }
        // Empty when Decoded was never called; the line is then omitted, just as counts stays an
        // empty object in JSON.
        if (!decodedLine.empty()) {
            std::printf("%s\n", decodedLine.c_str());
        }
        if (problems == 0) {
            std::printf("%s: ok\n", path.c_str());
        } else {
            std::printf("%s: %llu problem%s\n", path.c_str(),
                        static_cast<unsigned long long>(problems), problems == 1 ? "" : "s");
        }
        std::fflush(stdout);
    }
    return problems == 0 ? kExitOk : kExitFailure;
}

int VerifyReport::Unreadable(const std::string& reason) {
    if (form == Form::kJsonLine) {
        Json line;
        line["path"] = path;
        // Null rather than 0, so that a reader can tell an unknown size from an empty file.
        line["size"] = nullptr;
        line["verdict"] = "unreadable";
        line["reason"] = reason;
        PrintLine(line);
    }
    return kExitFailure;
}

void VerifyReport::PrintLine(const Json& value) const {
    // One write per line, so that lines from processes appending to one file stay whole.
    const std::string line = JsonText(value) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace qv::tool
