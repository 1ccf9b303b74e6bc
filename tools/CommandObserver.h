// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "jobs/JobObserver.h"
#include "tools/Command.h"
#include "tools/Progress.h"

namespace qv::tool {

// How a command follows a job: counts as a progress bar on stderr when it is a terminal,
// each line said as "msdtool NAME: text" on stderr. A command is never cancelled.
class CommandObserver : public JobObserver {
  public:
    explicit CommandObserver(const Command& command) : command(command) {}

    void BeginCount(const char* unit, uint64_t total) override { progress.emplace(unit, total); }
    void Count(uint64_t done) override {
        if (progress) {
            progress->Update(done);
        }
    }
    void EndCount() override { progress.reset(); }
    void Say(const std::string& text) override { Fail(command, text); }

  private:
    const Command& command;
    std::optional<Progress> progress;
};

}  // namespace qv::tool
