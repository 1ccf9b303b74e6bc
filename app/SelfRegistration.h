// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "ui/desktop/ApplicationEntry.h"
#include "ui/desktop/Installation.h"

namespace qv {

// The program's registration with the desktop: its XDG application entry
// applications/quenvista.desktop under the user's data folder, carrying the program's
// application identity. It names the program where it runs, installed or not.
class SelfRegistration {
  public:
    static constexpr const char* kAppId = kApplicationId;

    SelfRegistration(std::filesystem::path dataHome, Installation installation);

    std::filesystem::path EntryPath() const;
    // Why Register refuses this program (its path cannot be named in an entry, e.g. "is
    // not valid UTF-8"), or nullptr.
    const char* RefusalReason() const;
    // 1 when the entry was written.
    int Register() const;
    // 1 when no entry is left (also when there was none); 0 also when the entry is the
    // installed one, which only the installation's removal takes away.
    int Unregister() const;

  private:
    std::filesystem::path dataHome;
    Installation installation;
};

}  // namespace qv
