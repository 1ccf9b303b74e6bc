#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace qv::tool {

// A one-line progress bar on stderr (done of total, rate per second), drawn only when
// stderr is a terminal; silent otherwise.
class Progress {
  public:
    // unit names what is counted, e.g. "pictures".
    Progress(const char* unit, uint64_t total);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // Ends the line if one was drawn.
    ~Progress();

    void Update(uint64_t done);

  private:
    const char* unit;
    uint64_t total;
    bool drawing;
    bool drawn = false;
    std::chrono::steady_clock::time_point started;
};

}  // namespace qv::tool
