// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/WindowJob.h"

namespace qv {

WindowJob::~WindowJob() {
    // Cancel only sets a flag, so Join lasts until the work returns; the thread uses this object
    // and must end first.
    Cancel();
    Join();
}

void WindowJob::Start(Work work) {
    // An earlier job must end before the reset, or it could still write to these fields.
    Join();
    cancelled = false;
    over = false;
    succeeded = false;
    done = 0;
    total = 0;
    stretches = 0;
    {
        std::lock_guard guard(linesLock);
        lines.clear();
    }
    thread = std::thread([this, work = std::move(work)] {
        // Stored before over, so whoever sees Over() reads the final result.
        succeeded = work(*this);
        over = true;
    });
}

void WindowJob::Join() {
    if (thread.joinable()) {
        thread.join();
    }
}

std::vector<std::string> WindowJob::Lines() const {
    std::lock_guard guard(linesLock);
    return lines;
}

void WindowJob::BeginCount(const char*, uint64_t count) {
    done = 0;
    total = count;
    ++stretches;
}

void WindowJob::Say(const std::string& text) {
    std::lock_guard guard(linesLock);
    lines.push_back(text);
}

}  // namespace qv
