// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/CaseLog.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "generated/Version.h"
#include "util/AtomicFile.h"
#include "util/Digest.h"

namespace qv {
namespace {

// No line of ours comes near this; a longer one is not read whole into memory.
constexpr size_t kLongestLine = 4 << 20;

// Hashes the line without its line end, which is how both AppendCaseAction and ReadLines hold it.
std::string LineHash(const std::string& line) {
    return Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

// log.head holds the number of lines and the hash of the last one, as "3 HASH". It vouches for the
// last line, which has no successor to carry its hash.
std::filesystem::path HeadPath(const std::filesystem::path& caseFolder) {
    return caseFolder / "log.head";
}

// No files give an empty array, not null; CaseExhibits tests for that to tell a "case add" without
// copies.
Json FilesJson(const std::vector<CaseFile>& files) {
    Json list = Json::array();
    for (const CaseFile& file : files) {
        list.push_back({{"path", file.path},
                        {"role", file.role},
                        {"size", file.size},
                        {"sha256", file.sha256}});
    }
    return list;
}

// Reads the lines of the log; false with a reason on a line too long, one without its line
// end, or a failed read. `lines` holds what was read up to there.
bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines,
               std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        reason = path.string() + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::string line;
    bool ok = true;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (line.size() == kLongestLine) {
            // Reached on the byte after 4194304, so a line of exactly that length is still
            // accepted.
            reason = "line " + std::to_string(lines.size() + 1) + ": longer than any log line";
            ok = false;
            break;
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    if (ok && std::ferror(file) != 0) {
        reason = path.string() + ": cannot be read";
        ok = false;
    } else if (ok && !line.empty()) {
        // Bytes left after the last line end are an unfinished line; they are reported and not put
        // into lines.
        reason = "line " + std::to_string(lines.size() + 1) + ": not ended (cut short)";
        ok = false;
    }
    std::fclose(file);
    return ok;
}

// The defaults describe a log without lines: the first line gets number 1 and links to
// kCaseChainStart.
struct Head {
    size_t lines = 0;
    std::string lastHash = kCaseChainStart;
};

bool ReadHead(const std::filesystem::path& caseFolder, Head& head) {
    std::ifstream in(HeadPath(caseFolder));
    std::string count;
    // Only digits, and 12 at most, so stoull can neither throw nor overflow; "-1" is refused. On
    // failure lastHash may have been overwritten already.
    if (!(in >> count >> head.lastHash) || count.empty() || count.size() > 12 ||
        count.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    head.lines = std::stoull(count);
    return true;
}

// Closes the descriptor (and so drops its lock) when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

std::filesystem::path CaseLogPath(const std::filesystem::path& caseFolder) {
    return caseFolder / "log.jsonl";
}

// The account of the effective user id comes first, then USER, then the bare number, as in "uid
// 1000", so the name is not empty.
std::string CaseUserName() {
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry != nullptr && entry->pw_name != nullptr && entry->pw_name[0] != '\0') {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr && user[0] != '\0' ? std::string(user)
                                              : "uid " + std::to_string(::geteuid());
}

std::string CaseTimeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Milliseconds are cut, not rounded: 400999999 ns gives ".400Z".
    std::snprintf(text + length, sizeof text - length, ".%03ldZ", now.tv_nsec / 1000000);
    return text;
}

// Folders, pipes and devices are refused before anything is opened. The path is stored as given;
// callers that log another form replace it afterwards, and role is left alone.
bool HashRegularFile(const std::string& path, CaseFile& file) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    file.path = path;
    return Sha256OfFile(path, file.sha256, file.size);
}

// Adds one line under an exclusive lock, after checking the whole log. The lock lasts until log is
// destroyed, so two writers cannot both take the same number and previous hash.
bool AppendCaseAction(const std::filesystem::path& caseFolder, const CaseAction& action,
                      std::string& reason) {
    const std::filesystem::path logPath = CaseLogPath(caseFolder);
    Descriptor log;
    // Creates the log for a new case; O_NOFOLLOW makes the call fail when log.jsonl is a symbolic
    // link.
    log.fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (log.fd < 0) {
        reason = logPath.string() + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    if (::flock(log.fd, LOCK_EX) != 0) {
        reason = logPath.string() + ": cannot be locked: " + std::strerror(errno);
        return false;
    }
    // Nothing is added to a log that was changed: the new line would hide where.
    Head head;
    const CaseLogCheck check = CheckCaseLog(caseFolder);
    std::error_code error;
    // A new case: the open above has just made an empty log and there is no log.head yet. An empty
    // log beside a log.head has lost its lines and is refused.
    const bool empty = std::filesystem::file_size(logPath, error) == 0 && !error &&
                       !std::filesystem::exists(HeadPath(caseFolder), error);
    if (!check.sound && !empty) {
        reason = "the log was changed since its last line was added (" + check.problem +
                 "); nothing is added to it";
        return false;
    }
    // For a new case head keeps its defaults, which start the chain.
    if (check.sound) {
        head.lines = check.entries.size();
        ReadHead(caseFolder, head);
    }
    Json entry = {{"line", head.lines + 1},
                  {"previous", head.lastHash},
                  {"time", CaseTimeNow()},
                  {"program", action.program},
                  {"version", kVersion},
                  {"user", CaseUserName()},
                  {"action", action.action},
                  {"inputs", FilesJson(action.inputs)},
                  {"parameters", action.parameters},
                  {"outputs", FilesJson(action.outputs)},
                  {"result", action.result}};
    // The same text is written and hashed. Building it twice could give another time and so a hash
    // that does not match.
    const std::string line = JsonText(entry);
    const std::string written = line + "\n";
    // The line and its end go out in one write; a short write counts as a failure.
    if (::write(log.fd, written.data(), written.size()) != static_cast<ssize_t>(written.size()) ||
        ::fsync(log.fd) != 0) {
        reason = logPath.string() + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // Comes after the fsync, so log.head does not count a line that is not yet on the disk.
    const std::string headText = std::to_string(head.lines + 1) + " " + LineHash(line) + "\n";
    if (!WriteFileAtomically(HeadPath(caseFolder), headText)) {
        reason = HeadPath(caseFolder).string() + ": cannot be written";
        return false;
    }
    return true;
}

// Walks the chain from the first line, then compares its end with log.head, and stops at the first
// problem. entries holds the lines that passed up to there; sound is set only when all tests have
// passed.
CaseLogCheck CheckCaseLog(const std::filesystem::path& caseFolder) {
    CaseLogCheck check;
    std::vector<std::string> lines;
    std::string reason;
    // A failed read is not reported at once: the lines before it are checked first, so an earlier
    // break is the one named.
    const bool whole = ReadLines(CaseLogPath(caseFolder), lines, reason);
    std::string previous = kCaseChainStart;
    for (size_t index = 0; index < lines.size(); ++index) {
        const size_t number = index + 1;
        const std::string at = "line " + std::to_string(number) + ": ";
        Json entry = Json::parse(lines[index], nullptr, /*allow_exceptions=*/false);
        if (!entry.is_object()) {
            check.brokenLine = number;
            check.problem = at + "not a JSON object (changed)";
            return check;
        }
        const Json& numbered = entry["line"];
        const Json& after = entry["previous"];
        if (!after.is_string() || after.get<std::string>() != previous) {
            check.brokenLine = number;
            check.problem =
                number == 1 ? at + "is not the first line written (a line before it was removed)"
                            : at + "does not follow line " + std::to_string(index) +
                                  " as written (that line was changed, or lines were removed or "
                                  "moved)";
            return check;
        }
        if (!numbered.is_number_unsigned() || numbered.get<uint64_t>() != number) {
            check.brokenLine = number;
            check.problem =
                at + "is numbered " + JsonText(numbered) + " (lines were removed or moved)";
            return check;
        }
        // Hashes the bytes as read, not the parsed entry written out again, so a change of spacing
        // shows as well.
        previous = LineHash(lines[index]);
        check.entries.push_back(std::move(entry));
    }
    if (!whole) {
        check.brokenLine = lines.size() + 1;
        check.problem = reason;
        return check;
    }
    // An existing log without a byte gets here; one that cannot be opened has ended in the test
    // above.
    if (lines.empty()) {
        check.brokenLine = 1;
        check.problem = "the log is empty (its first line, the case's creation, is missing)";
        return check;
    }
    Head head;
    if (!ReadHead(caseFolder, head)) {
        check.brokenLine = lines.size();
        check.problem = "log.head is missing or unreadable: the last line cannot be checked";
        return check;
    }
    if (head.lines > lines.size()) {
        check.brokenLine = lines.size() + 1;
        check.problem = "the log ends at line " + std::to_string(lines.size()) + " but " +
                        std::to_string(head.lines) + " were written (the last lines were removed)";
        return check;
    }
    if (head.lines < lines.size()) {
        check.brokenLine = head.lines + 1;
        check.problem = "line " + std::to_string(check.brokenLine) +
                        ": added to the log from outside (the log had " +
                        std::to_string(head.lines) + " lines)";
        return check;
    }
    // With equal counts, only the last line's own content is still unchecked; previous now holds
    // its hash.
    if (head.lastHash != previous) {
        check.brokenLine = lines.size();
        check.problem = "line " + std::to_string(lines.size()) + ": changed since it was written";
        return check;
    }
    check.sound = true;
    return check;
}

}  // namespace qv
