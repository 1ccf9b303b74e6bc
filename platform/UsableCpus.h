// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace qv::platform {

// How many CPUs this process may run on: the CPUs of its affinity mask (taskset, a
// container's cpuset), fewer where a cgroup v2 CPU quota (cpu.max) allows less. At least
// one. Every default number of worker threads comes from here, not from the machine's
// processor count, so that a user who gives two CPUs gets two workers.
int UsableCpus();

// The CPUs of the calling thread's affinity mask; 0 when it cannot be read.
int AffinityCpus();

// The CPUs a cpu.max text ("QUOTA PERIOD" in microseconds, or "max PERIOD") allows,
// rounded up; 0 when it sets no limit or does not parse.
int QuotaCpus(std::string_view cpuMax);

// The tightest quota on the way from the cgroup named by a /proc/self/cgroup text up to
// the root mounted at cgroupRoot (cpu.max at each level); 0 when none is set.
int CgroupQuotaCpus(const std::string& cgroupRoot, std::string_view procSelfCgroup);

}  // namespace qv::platform
