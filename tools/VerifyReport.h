#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Player.h"
#include "tools/Json.h"

namespace qv::tool {

// Why a presented picture is not shown, as verify says it.
const char* DescribeOutcome(PictureOutcome outcome);

// Where verify's findings about one recording go: printed as they are found (text), or
// gathered into one JSON object printed as one line at the end (JSON Lines), so that
// the lines of many recordings, processes or machines can be concatenated.
class VerifyReport {
  public:
    enum class Form { kText, kJsonLine };

    VerifyReport(Form form, std::string path) : form(form), path(std::move(path)) {}

    void SetSize(uint64_t bytes) { size = bytes; }
    // where is "msd", "hdp" or "ktp"; offset the byte offset in that file.
    void Problem(const char* where, uint64_t offset, const std::string& text);
    // Something the player copes with, not a problem.
    void Note(const std::string& text);
    enum class Content { kPictures, kAudioSections };
    // How much of the content decoded: good (shown pictures, whole audio sections) of
    // total.
    void Decoded(Content content, uint64_t good, uint64_t total);

    uint64_t Problems() const { return problems; }

    // Ends the report: the summary lines, or the JSON line. The exit status: 0 only
    // without a problem.
    int Finish();
    // The recording could not be read at all: nothing in text (the caller says why on
    // stderr), a line with verdict "unreadable" in JSON. Returns 1.
    int Unreadable(const std::string& reason);

  private:
    void PrintLine(const Json& value) const;

    Form form;
    std::string path;
    uint64_t size = 0;
    uint64_t problems = 0;
    Json notes = Json::array();
    Json firstProblems = Json::array();
    std::string decodedLine;
    Json counts = Json::object();
};

}  // namespace qv::tool
