// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The sidecars' folder, opened and checked once for one read or one read-modify-write, and
// locked for as long as the object lives (a lock file other processes and threads honour:
// shared for a read, exclusive for a write). Files are only reached relative to the open
// folder and never through a symbolic link, so nothing outside it is read or replaced.
// A folder that is not the user's own or that others may write to is refused: whoever
// can write there could make the program read or replace what they like.
class SidecarFolder {
  public:
    enum class Use { kRead, kWrite };
    SidecarFolder() = default;
    SidecarFolder(const SidecarFolder&) = delete;
    SidecarFolder& operator=(const SidecarFolder&) = delete;
    ~SidecarFolder();

    // Opens, checks and locks the folder; for kWrite a missing folder is made (for the
    // user alone) and the temporaries a writer killed before its rename left are removed.
    // False with the reason; for kRead a missing folder is no failure (Absent()).
    bool Open(const std::filesystem::path& folder, Use use, std::string& reason);
    bool Absent() const { return fd < 0; }

    // kNotAFile: a link, another kind of file or one larger than limit; kFailed: the
    // system refused the read.
    enum class Read { kAbsent, kRead, kNotAFile, kFailed };
    // The whole of a regular file of at most limit bytes, else the reason.
    Read ReadFile(const std::string& name, uint64_t limit, std::string& text,
                  std::string& reason) const;
    bool Exists(const std::string& name) const;
    // The regular files whose names end in suffix, with their size and change time.
    struct Entry {
        std::string name;
        uint64_t bytes = 0;
        int64_t modified = 0;
    };
    std::vector<Entry> Files(std::string_view suffix) const;
    bool Remove(const std::string& name) const;
    bool Rename(const std::string& from, const std::string& to, std::string& reason) const;
    // Writes a new file beside name (mode 0600) and renames it over name, durably: a
    // link at name is replaced, never followed.
    bool Replace(const std::string& name, const std::string& text, std::string& reason) const;

  private:
    void RemoveLeftovers() const;
    std::string Where(const std::string& name) const;

    std::filesystem::path path;
    int fd = -1;
    int lockFd = -1;
};

}  // namespace qv
