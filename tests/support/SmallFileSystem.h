// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "support/TempDir.h"

namespace qv::test {

// A folder on a file system of its own: a tmpfs of `bytes` (read-only when asked), as a
// full disk or a folder that cannot be written look to a program run as root too. Where
// mounting is not allowed, Mounted() is false and the caller skips.
class SmallFileSystem {
  public:
    SmallFileSystem(size_t bytes, bool readOnly) {
        const std::string options = "size=" + std::to_string(bytes);
        mounted = ::mount("tmpfs", folder.Path().c_str(), "tmpfs", readOnly ? MS_RDONLY : 0,
                          options.c_str()) == 0;
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem() {
        if (mounted) {
            ::umount2(folder.Path().c_str(), MNT_DETACH);
        }
    }

    bool Mounted() const { return mounted; }
    const std::filesystem::path& Path() const { return folder.Path(); }
    std::string File(const std::string& name) const { return folder.File(name); }

  private:
    TempDir folder;
    bool mounted = false;
};

}  // namespace qv::test
