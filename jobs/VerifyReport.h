// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Player.h"
#include "jobs/Json.h"

namespace qv {

// Why a presented picture is not shown, as verify says it.
const char* DescribeOutcome(PictureOutcome outcome);

// One problem verify found. A picture or an audio section that does not decode also
// names its main packet and time.
struct VerifyProblem {
    std::string where;  // "msd", "hdp" or "ktp"
    uint64_t offset = 0;
    std::string text;
    std::optional<uint32_t> packetIndex;
    uint32_t timeMs = 0;
};

// Where verify's findings about one recording go: lines of text as they are found, or
// gathered into one JSON object given as one line at the end (JSON Lines), so that the
// lines of many recordings, processes or machines can be concatenated. Each line, with
// its newline, goes to the line sink in one piece.
class VerifyReport {
  public:
    enum class Form { kText, kJsonLine };
    using LineSink = std::function<void(const std::string& line)>;

    VerifyReport(Form form, std::string path, LineSink print)
        : form(form), path(std::move(path)), print(std::move(print)) {}

    void SetSize(uint64_t bytes) { size = bytes; }
    // where is "msd", "hdp" or "ktp"; offset the byte offset in that file.
    void Problem(const char* where, uint64_t offset, const std::string& text);
    // The same, with the text made only while the report still lists problems: past the
    // list a problem is only counted, so millions of them cost no text.
    template <std::invocable Describe>
    void Problem(const char* where, uint64_t offset, Describe&& describe) {
        if (problems < kListedProblems) {
            Problem(where, offset, std::string(describe()));
        } else {
            ++problems;
        }
    }
    // A picture or audio section of main packet packetIndex at timeMs that does not decode.
    void PacketProblem(const char* where, uint64_t offset, uint32_t packetIndex, uint32_t timeMs,
                       const std::string& text);
    // Something the player copes with, not a problem.
    void Note(const std::string& text);
    enum class Content { kPictures, kAudioSections };
    // How much of the content decoded: good (shown pictures, whole audio sections) of
    // total.
    void Decoded(Content content, uint64_t good, uint64_t total);

    uint64_t Problems() const { return problems; }
    // The first problems, as many as the text lists.
    const std::vector<VerifyProblem>& Listed() const { return listed; }

    // Ends the report: the summary lines, or the JSON line. True without a problem.
    bool Finish();
    // The recording could not be read at all: nothing in text (the caller says why), a
    // line with verdict "unreadable" in JSON.
    void Unreadable(const std::string& reason);

  private:
    // Text lists this many problems and counts the rest; a JSON line carries fewer, so
    // that a line stays short enough to read and to append in one write.
    static constexpr uint64_t kListedProblems = 200;
    static constexpr uint64_t kJsonProblems = 10;

    void Add(VerifyProblem problem);
    void PrintLine(const Json& value) const;

    Form form;
    std::string path;
    LineSink print;
    std::vector<VerifyProblem> listed;
    uint64_t size = 0;
    uint64_t problems = 0;
    Json notes = Json::array();
    Json firstProblems = Json::array();
    std::string decodedLine;
    Json counts = Json::object();
};

}  // namespace qv
