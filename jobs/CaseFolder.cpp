// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/CaseFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "container/MsdHeader.h"
#include "jobs/RecordingFiles.h"
#include "util/AtomicFile.h"
#include "util/PartialOutputs.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

// Makes a case folder, adds exhibits to it and checks them again later by their SHA-256.
// CreateCase writes case.json first and then logs its hash as the log's first line. AddExhibits
// only fills the CaseAction and leaves the log line to its caller; copies stay under temporary
// names until all of them have been verified, and a Copies object removes them on any early
// return. CaseExhibits turns the logged entries back into a list of files, which CheckExhibits
// hashes against the disk.
constexpr uintmax_t kLargestCaseFile = 1 << 20;

std::string CaseJsonPath(const fs::path& folder) {
    return (folder / "case.json").string();
}

// Copies with the kernel doing the work; false with errno's reason.
bool CopyBytes(const std::string& from, const std::string& to, std::string& reason) {
    std::error_code error;
    // Overwriting lets a temporary file left by an earlier run be replaced.
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) {
        reason = to + ": cannot be written: " + error.message();
        return false;
    }
    // The copy is evidence: on the disk before it counts as made.
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    // A descriptor opened for reading is enough: fsync flushes the file's data, whoever wrote it.
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!synced) {
        reason = to + ": cannot be written: " + std::strerror(errno);
    }
    return synced;
}

// The copies one AddExhibits call has made: removed again unless Keep is called.
class Copies {
  public:
    // paths holds the name each copy has now, so when the third rename fails, the two copies
    // already under their final names go as well.
    ~Copies() {
        if (!kept) {
            for (const std::string& path : paths) {
                PartialOutputs::RemoveFile(path);
            }
        }
    }
    // A temporary name in exhibits/ for the copy of `name`, noted for removal.
    std::string Temporary(const fs::path& exhibits, const std::string& name) {
        // In exhibits/ itself, so that the later rename stays inside one folder: "a.msd" becomes
        // ".a.msd.partial". It is noted before the file exists, so a copy that breaks off halfway
        // is covered too.
        std::string path = (exhibits / ("." + name + ".partial")).string();
        const PartialOutputs::Lock held = PartialOutputs::Hold();
        PartialOutputs::Add(held, path);
        paths.push_back(path);
        return path;
    }
    // index counts the calls of Temporary from 0. The lock is held over the rename on disk and the
    // change of the noted name, so whoever takes it next finds the two in agreement.
    bool Rename(size_t index, const std::string& to, std::string& reason) {
        const PartialOutputs::Lock held = PartialOutputs::Hold();
        if (::rename(paths[index].c_str(), to.c_str()) != 0) {
            reason = to + ": cannot be written: " + std::strerror(errno);
            return false;
        }
        PartialOutputs::Rename(held, paths[index], to);
        paths[index] = to;
        return true;
    }
    void Keep() { kept = true; }

  private:
    std::vector<std::string> paths;
    bool kept = false;
};

}  // namespace

bool CreateCase(const fs::path& folder, const CaseInfo& info, const std::string& program,
                std::string& reason) {
    std::error_code error;
    // symlink_status does not follow links, so a link is refused even when it leads to an empty
    // folder.
    if (fs::exists(fs::symlink_status(folder, error)) &&
        (!fs::is_directory(fs::symlink_status(folder, error)) || !fs::is_empty(folder, error))) {
        reason = folder.string() + ": exists and is not an empty folder";
        return false;
    }
    // create_directories also returns false when the folder is there already; only the error code
    // tells a failure.
    if (!fs::create_directories(folder / "exhibits", error) && error) {
        reason = folder.string() + ": cannot be made: " + error.message();
        return false;
    }
    const Json description = {
        {"name", info.name}, {"examiner", info.examiner}, {"created", info.created}};
    if (!WriteFileAtomically(CaseJsonPath(folder), description.dump(2) + "\n")) {
        reason = CaseJsonPath(folder) + ": cannot be written";
        return false;
    }
    CaseAction action;
    action.program = program;
    action.action = "case init";
    action.parameters = description;
    CaseFile written;
    // Hashes the file as it is on the disk, not the text meant for it. This must follow the write
    // and precede the log line that carries the hash.
    if (!HashRegularFile(CaseJsonPath(folder), written)) {
        reason = CaseJsonPath(folder) + ": cannot be read";
        return false;
    }
    // Logged relative to the case, so the entry still holds when the folder is moved.
    written.path = "case.json";
    written.role = "case";
    action.outputs.push_back(written);
    return AppendCaseAction(folder, action, reason);
}

bool ReadCase(const fs::path& folder, CaseInfo& info, std::string& reason) {
    const std::string path = CaseJsonPath(folder);
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    // The size is checked before anything is read: 1048576 bytes pass, one more does not.
    if (error || !fs::is_regular_file(path, error) || size > kLargestCaseFile) {
        reason = folder.string() + ": not a case (no case.json; msdtool case init makes one)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Without exceptions a text that does not parse gives a discarded value, which is not an
    // object and so fails the next test.
    const Json value = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!value.is_object() || !value.contains("name") || !value["name"].is_string() ||
        !value.contains("examiner") || !value["examiner"].is_string()) {
        reason = path + ": not a case description (name and examiner)";
        return false;
    }
    info.name = value["name"].get<std::string>();
    info.examiner = value["examiner"].get<std::string>();
    // The only optional key: empty when absent.
    info.created = value.value("created", "");
    return true;
}

bool AddExhibits(const fs::path& folder, const std::vector<std::string>& recordings, bool copy,
                 CaseAction& action, std::string& reason) {
    const fs::path exhibits = folder / "exhibits";
    std::error_code error;
    if (copy && !fs::is_directory(exhibits, error)) {
        reason = exhibits.string() + ": missing";
        return false;
    }
    // Declared before the loop, so that every return below removes the copies made so far.
    Copies copies;
    std::vector<std::string> finalNames;
    for (const std::string& recording : recordings) {
        File file;
        MsdHeader header;
        // The header only decides whether the recording is accepted; nothing below uses it.
        if (!ReadRecordingHeader(recording, file, header, reason)) {
            return false;
        }
        file.Close();
        const Companions companions = FindCompanions(recording);
        std::vector<std::pair<std::string, std::string>> files = {{recording, "recording"}};
        // Companions that are present get the same treatment as the recording and differ only in
        // their role.
        for (const auto& [path, present] : {std::pair(companions.hdpPath, companions.hdp),
                                            {companions.ktpPath, companions.ktp}}) {
            if (present) {
                files.emplace_back(path, "companion");
            }
        }
        for (const auto& [path, role] : files) {
            CaseFile original;
            if (!HashRegularFile(path, original)) {
                reason = path + ": cannot be read";
                return false;
            }
            // Made absolute, since the log outlives the current directory. ".." is resolved in the
            // text alone, without following links: "/a/b/../c.msd" becomes "/a/c.msd".
            original.path = fs::absolute(path).lexically_normal().string();
            original.role = role;
            action.inputs.push_back(original);
            // Without copying, the file stays where it is and only its hash goes into the log.
            if (!copy) {
                continue;
            }
            const std::string name = fs::path(path).filename().string();
            const fs::path target = exhibits / name;
            // A dangling link in exhibits/ also counts as a taken name.
            if (fs::exists(fs::symlink_status(target, error))) {
                reason = target.string() + ": the case holds an exhibit of that name already";
                return false;
            }
            // Catches /a/x.msd and /b/x.msd in one call. The test above cannot, as the first is
            // still under its temporary name, and the second would overwrite it there.
            for (const std::string& taken : finalNames) {
                if (taken == name) {
                    reason = name + ": given twice";
                    return false;
                }
            }
            const std::string temporary = copies.Temporary(exhibits, name);
            if (!CopyBytes(path, temporary, reason)) {
                return false;
            }
            CaseFile copied;
            // Reads the copy again from its file, so the comparison covers what was really
            // written.
            if (!HashRegularFile(temporary, copied)) {
                reason = temporary + ": cannot be read back";
                return false;
            }
            if (copied.sha256 != original.sha256 || copied.size != original.size) {
                reason = path + ": the copy differs from the original (SHA-256 " + copied.sha256 +
                         " against " + original.sha256 + "); nothing was added";
                return false;
            }
            // Already the final name, although the file gets it only in the loop below.
            copied.path = "exhibits/" + name;
            copied.role = role;
            action.outputs.push_back(copied);
            finalNames.push_back(name);
        }
    }
    // Starts only when every file has been verified. finalNames and the paths in copies grow by
    // one together for each file, so one index fits both.
    for (size_t index = 0; index < finalNames.size(); ++index) {
        if (!copies.Rename(index, (exhibits / finalNames[index]).string(), reason)) {
            return false;
        }
    }
    // Must stay after the last rename: from here the destructor leaves the files in place.
    copies.Keep();
    return true;
}

// Expects one entry per log line in file order, as CheckCaseLog gives them; the line number is
// taken from the position.
std::vector<CaseExhibit> CaseExhibits(const std::vector<Json>& entries) {
    std::vector<CaseExhibit> exhibits;
    for (size_t index = 0; index < entries.size(); ++index) {
        const Json& entry = entries[index];
        if (entry.value("action", "") != "case add" || entry.value("result", "") != "ok") {
            continue;
        }
        const Json& outputs = entry.value("outputs", Json::array());
        // Copies are the exhibits when there are any. A "case add" without copying logs an empty
        // outputs array, and then the inputs, left in their own places, are the exhibits.
        const Json& files = outputs.empty() ? entry.value("inputs", Json::array()) : outputs;
        for (const Json& file : files) {
            if (!file.is_object()) {
                continue;
            }
            CaseExhibit exhibit;
            exhibit.file.path = file.value("path", "");
            exhibit.file.sha256 = file.value("sha256", "");
            exhibit.file.size = file.value("size", uint64_t{0});
            exhibit.file.role = file.value("role", "");
            exhibit.addedAtLine = index + 1;
            exhibits.push_back(exhibit);
        }
    }
    return exhibits;
}

// Compares hashes alone; an empty result means that each listed file was read and matched.
std::vector<std::string> CheckExhibits(const fs::path& folder, const std::vector<Json>& entries) {
    std::vector<std::string> problems;
    std::vector<CaseExhibit> files = CaseExhibits(entries);
    if (!entries.empty() && entries[0].value("action", "") == "case init") {
        for (const Json& file : entries[0].value("outputs", Json::array())) {
            if (file.is_object() && file.value("path", "") == "case.json") {
                files.insert(files.begin(),
                             {{"case.json", file.value("sha256", ""), 0, "case"}, 1});
            }
        }
    }
    for (const CaseExhibit& exhibit : files) {
        // Absolute paths are files left in place; relative ones are copies and are looked for
        // under the folder given now.
        const fs::path path = fs::path(exhibit.file.path).is_absolute()
                                  ? fs::path(exhibit.file.path)
                                  : folder / exhibit.file.path;
        CaseFile now;
        const std::string at =
            exhibit.file.path + " (line " + std::to_string(exhibit.addedAtLine) + "): ";
        if (!HashRegularFile(path.string(), now)) {
            problems.push_back(at + "missing or unreadable");
        } else if (now.sha256 != exhibit.file.sha256) {
            problems.push_back(at + "changed: SHA-256 " + now.sha256 + ", added as " +
                               exhibit.file.sha256);
        }
    }
    return problems;
}

}  // namespace qv
