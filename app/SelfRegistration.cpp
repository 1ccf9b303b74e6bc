// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SelfRegistration.h"

#include <string>
#include <system_error>

#include "util/AtomicFile.h"

namespace qv {

SelfRegistration::SelfRegistration(std::filesystem::path dataHome, Installation installation)
    : dataHome(std::move(dataHome)), installation(std::move(installation)) {}

std::filesystem::path SelfRegistration::EntryPath() const {
    return UserApplicationEntryPath(dataHome);
}

const char* SelfRegistration::RefusalReason() const {
    return ApplicationEntryProblem(installation);
}

// Installed into the user's data folder, the installed entry is the registration: it is
// neither overwritten nor removed.
int SelfRegistration::Register() const {
    if (installation.IsInstalledEntry(EntryPath())) {
        return 1;
    }
    std::string entry;
    if (!ApplicationEntryText(installation, entry)) {
        return 0;
    }
    return WriteFileAtomically(EntryPath(), entry) ? 1 : 0;
}

int SelfRegistration::Unregister() const {
    if (installation.IsInstalledEntry(EntryPath())) {
        return 0;
    }
    std::error_code error;
    // An absent file is reported by remove's return value, not through error, so an entry that
    // never existed counts as removed.
    std::filesystem::remove(EntryPath(), error);
    return error ? 0 : 1;
}

}  // namespace qv
