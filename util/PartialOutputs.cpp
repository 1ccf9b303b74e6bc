// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/PartialOutputs.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace qv {
namespace {

std::mutex& ListLock() {
    static std::mutex lock;
    return lock;
}

// Read without the lock by Add's callers' threads; set once before they start.
std::atomic<bool> tracking{false};

// Guarded by ListLock(). An export of many images notes each of them: a vector, not a
// fixed table, as nothing here runs in a signal handler.
std::vector<std::string>& Paths() {
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

void PartialOutputs::Track() {
    tracking = true;
}

PartialOutputs::Lock PartialOutputs::Hold() {
    return Lock(ListLock());
}

void PartialOutputs::Add(const Lock&, const std::string& path) {
    if (tracking) {
        Paths().push_back(path);
    }
}

void PartialOutputs::Remove(const Lock&, const std::string& path) {
    std::vector<std::string>& paths = Paths();
    // The newest first: a file is mostly finished soon after it was made.
    const auto found = std::find(paths.rbegin(), paths.rend(), path);
    if (found != paths.rend()) {
        paths.erase(std::next(found).base());
    }
}

void PartialOutputs::Rename(const Lock& held, const std::string& from, const std::string& to) {
    std::vector<std::string>& paths = Paths();
    const auto found = std::find(paths.rbegin(), paths.rend(), from);
    if (found != paths.rend()) {
        *found = to;
    } else {
        Add(held, to);
    }
}

void PartialOutputs::KeepAll(const Lock&) {
    Paths().clear();
}

void PartialOutputs::RemoveAll(const Lock&) {
    for (const std::string& path : Paths()) {
        ::unlink(path.c_str());
    }
    Paths().clear();
}

void PartialOutputs::RemoveFile(const std::string& path) {
    const Lock held = Hold();
    ::unlink(path.c_str());
    Remove(held, path);
}

size_t PartialOutputs::Count(const Lock&) {
    return Paths().size();
}

std::vector<std::string> PartialOutputs::Noted(const Lock&) {
    return Paths();
}

}  // namespace qv
