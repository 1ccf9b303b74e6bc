// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// How the caller of long work follows it and stops it: counts of what is done, lines to
// say on the way (failures and remarks), and whether to stop. Counts and lines come on
// the thread that runs the job; Cancelled is also asked on worker threads, so it must be
// safe from any thread (an atomic flag). The defaults are silent and never cancel.
class JobObserver {
  public:
    virtual ~JobObserver() = default;

    // A stretch of work of `total` units (unit names them, e.g. "pictures") begins.
    virtual void BeginCount(const char* unit, uint64_t total) {
        (void)unit;
        (void)total;
    }
    virtual void Count(uint64_t done) { (void)done; }
    virtual void EndCount() {}
    // One line without the program's name, e.g. "rec.msd: the run stopped ...".
    virtual void Say(const std::string& text) { (void)text; }
    // True once the caller wants the work to stop; it then ends as cancelled, leaving no
    // output behind.
    virtual bool Cancelled() const { return false; }
};

// A stretch of counting that ends however its scope is left.
class CountScope {
  public:
    CountScope(JobObserver& observer, const char* unit, uint64_t total) : observer(observer) {
        observer.BeginCount(unit, total);
    }
    CountScope(const CountScope&) = delete;
    CountScope& operator=(const CountScope&) = delete;
    ~CountScope() { observer.EndCount(); }

    void Count(uint64_t done) { observer.Count(done); }

  private:
    JobObserver& observer;
};

// What a job that was cancelled gives as its reason.
inline constexpr const char* kCancelledReason = "cancelled";

}  // namespace qv
