// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace qv {

// The files a running command has made and not yet finished: temporaries, and outputs
// already renamed into place while the rest of the command's outputs are still to come.
// An interrupted command removes them all, so that it leaves whole outputs or none. The
// list is off (nothing is noted) until Track; the window never turns it on, it finishes
// or cancels its jobs through their own cleanup.
//
// One lock guards the list and every change of the files it names: a file is created,
// renamed or removed and noted under the same lock, so that RemoveAll sees each file made
// so far under the name it has. Holding the lock for good (as an interrupted command does
// until it ends) keeps every other thread from making a file.
class PartialOutputs {
  public:
    using Lock = std::unique_lock<std::mutex>;

    // Starts noting paths; before any thread that makes files starts.
    static void Track();
    static Lock Hold();

    // The lock is the proof that the caller holds it.
    static void Add(const Lock& held, const std::string& path);
    static void Remove(const Lock& held, const std::string& path);
    static void Rename(const Lock& held, const std::string& from, const std::string& to);
    // The command finished: what it made stays.
    static void KeepAll(const Lock& held);
    // Unlinks every path noted and forgets them.
    static void RemoveAll(const Lock& held);
    // Removes a file the command made (after a failure) and forgets it.
    static void RemoveFile(const std::string& path);
    // How many paths are noted, and which (a finished command's outputs before KeepAll).
    static size_t Count(const Lock& held);
    static std::vector<std::string> Noted(const Lock& held);
};

}  // namespace qv
