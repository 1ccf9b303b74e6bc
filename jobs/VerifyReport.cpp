// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/VerifyReport.h"

namespace qv {

// Turns the findings about one recording into text lines or a single JSON object. Recorded
// problems pass through Add, which counts each but keeps only the early ones. In text form
// problems and notes are printed at once and Finish adds the summary; in JSON form they are
// gathered until Finish prints the object. The verdict rests on the full count, not on what was
// listed.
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
    Add({where, offset, text, std::nullopt, 0});
}

void VerifyReport::PacketProblem(const char* where, uint64_t offset, uint32_t packetIndex,
                                 uint32_t timeMs, const std::string& text) {
    Add({where, offset, text, packetIndex, timeMs});
}

void VerifyReport::Add(VerifyProblem problem) {
    // The count before the increment is the problem's index from 0: 0 to 199 are listed, and from
    // 200 on they are only counted.
    const uint64_t number = problems++;
    if (number >= kListedProblems) {
        return;
    }
    if (form == Form::kText) {
        print(problem.where + "@" + std::to_string(problem.offset) + ": " + problem.text + "\n");
    } else if (number < kJsonProblems) {
        // The JSON object carries only indexes 0 to 9, while listed below still takes up to 200 in
        // either form.
        firstProblems.push_back(
            {{"file", problem.where}, {"offset", problem.offset}, {"text", problem.text}});
    }
    // The move comes last because both branches above still read the problem.
    listed.push_back(std::move(problem));
}

void VerifyReport::Note(const std::string& text) {
    if (form == Form::kText) {
        print("note: " + EscapedForText(text) + "\n");  // it may name a companion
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
    const Names names =
        content == Content::kPictures
            ? Names{"pictures shown", "pictureCount", "shownPictureCount"}
            : Names{"audio sections whole", "audioSectionCount", "wholeAudioSectionCount"};
    // A second call for the other content replaces this line, whereas counts keeps the keys of
    // both.
    decodedLine =
        "decoded: " + std::to_string(good) + " of " + std::to_string(total) + " " + names.text;
    counts[names.totalKey] = total;
    counts[names.goodKey] = good;
}

bool VerifyReport::Finish() {
    if (form == Form::kJsonLine) {
        Json line;
        AddPath(line, path);
        line["size"] = size;
        line["verdict"] = problems == 0 ? "ok" : "problems";
        line["problemCount"] = problems;
        line["counts"] = counts;
        line["notes"] = notes;
        line["firstProblems"] = firstProblems;
        PrintLine(line);
    } else {
        // With 203 problems, 200 were printed as they came and this line says "... 3 more".
        if (problems > kListedProblems) {
            print("... " + std::to_string(problems - kListedProblems) + " more\n");
        }
        if (!decodedLine.empty()) {
            print(decodedLine + "\n");
        }
        const std::string shown = EscapedForText(path);
        print(problems == 0 ? shown + ": ok\n"
                            : shown + ": " + std::to_string(problems) + " problem" +
                                  (problems == 1 ? "" : "s") + "\n");
    }
    return problems == 0;
}

void VerifyReport::Unreadable(const std::string& reason) {
    if (form == Form::kJsonLine) {
        Json line;
        AddPath(line, path);
        // Null keeps a size that is not known apart from the 0 of an empty file.
        line["size"] = nullptr;
        line["verdict"] = "unreadable";
        line["reason"] = reason;
        PrintLine(line);
    }
}

void VerifyReport::PrintLine(const Json& value) const {
    print(JsonText(value) + "\n");
}

}  // namespace qv
