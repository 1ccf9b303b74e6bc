// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace qv {

// A file that appears whole or not at all: it is written as a temporary file in the folder
// of its final path and renamed over that path by Commit; without a Commit the temporary
// file is removed when the object goes. The temporary file has no name (O_TMPFILE) where
// the file system allows, so that nothing is left of it however the process ends; else it
// is a hidden .NAME.XXXXXX. A final path that is a symbolic link is
// followed, so the link stays in place and its target is replaced. A new file gets mode
// 0644, an existing one keeps its mode; a path that names something other than a regular
// file (a device, a pipe, a socket, a folder) is refused and left as it is. Failures keep the
// system's reason in Reason(): "PATH: cannot be written: No space left on device".
class AtomicOutput {
  public:
    AtomicOutput() = default;
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;
    ~AtomicOutput() { Discard(); }

    // Creates the empty temporary file; false when it cannot be. Refuses a path that is
    // the same file as one of keepIntact (through a link, a hard link or another name), so
    // that an output never replaces the input it comes from.
    bool Create(const std::filesystem::path& path, std::span<const std::string> keepIntact = {});
    // Where the content goes until Commit: writers open this path themselves.
    const std::string& TemporaryPath() const { return temporary; }
    // Makes the content durable and renames it over the final path.
    bool Commit();
    // Removes the temporary file (nothing when it is committed or was never created).
    void Discard();
    // Notes a failed write of the content: errno (0 for "cannot be written").
    void Failed(int error);

    const std::string& Reason() const { return reason; }
    const std::filesystem::path& FinalPath() const { return final; }

  private:
    bool Fail(int error);
    bool LinkNameless();
    void ForgetTemporary();

    std::filesystem::path requested;
    std::filesystem::path final;
    std::string temporary;
    // Where the file system has them, the temporary file has no name until Commit: this
    // descriptor holds it, and temporary is its /proc/self/fd path. -1 otherwise.
    int nameless = -1;
    // folder/.NAME.XXXXXX, for the hidden name a temporary file has.
    std::string hiddenPattern;
    std::string reason;
};

// Whether the two paths name one existing file (device and inode, after links).
bool IsSameFile(const std::string& first, const std::string& second);
// Why writing `out` would destroy one of inputs (it is the same file); empty when it would not.
std::string WouldDestroy(const std::string& out, std::span<const std::string> inputs);

// Replaces the file at `path` with `content` through an AtomicOutput. Missing parent
// folders are created. Returns false, leaving the old file alone, on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content);
// The same in an existing folder, refusing a path that is one of keepIntact (as Create
// does); false with AtomicOutput's reason.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view content,
                    std::span<const std::string> keepIntact, std::string& reason);

}  // namespace qv
