// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace qv::platform {

namespace {

// Beyond this a mask is not worth asking for: the kernel's own limit is 8192 CPUs.
constexpr int kMostMaskCpus = 1 << 16;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

bool ParseNumber(std::string_view text, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

}  // namespace

int AffinityCpus() {
    // A set sized for the machine: CPU_SETSIZE (1024) is too small for some, and the call
    // fails with EINVAL rather than cut the mask.
    for (int cpus = CPU_SETSIZE; cpus <= kMostMaskCpus; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            return 0;
        }
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (read) {
            return count;
        }
        if (errno != EINVAL) {
            return 0;
        }
    }
    return 0;
}

int QuotaCpus(std::string_view cpuMax) {
    while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) {
        cpuMax.remove_suffix(1);
    }
    const size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    uint64_t quota = 0;
    uint64_t period = 0;
    if (!ParseNumber(cpuMax.substr(0, space), quota) ||
        !ParseNumber(cpuMax.substr(space + 1), period) || quota == 0 || period == 0) {
        return 0;  // "max" (no limit) or a text of another kind
    }
    const uint64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<int>(std::min<uint64_t>(cpus, kMostMaskCpus));
}

int CgroupQuotaCpus(const std::string& cgroupRoot, std::string_view procSelfCgroup) {
    // cgroup v2 has one line, "0::/PATH"; the lines of v1 controllers are not ours.
    std::string_view path;
    while (!procSelfCgroup.empty()) {
        const size_t end = std::min(procSelfCgroup.find('\n'), procSelfCgroup.size());
        const std::string_view line = procSelfCgroup.substr(0, end);
        if (line.substr(0, 3) == "0::") {
            path = line.substr(3);
        }
        procSelfCgroup.remove_prefix(std::min(end + 1, procSelfCgroup.size()));
    }
    if (path.empty() || path.front() != '/' || path.find("/..") != std::string_view::npos) {
        return 0;
    }
    int tightest = 0;
    std::string folder(path);
    while (true) {
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        const int cpus =
            QuotaCpus(ReadText(cgroupRoot + (folder == "/" ? "" : folder) + "/cpu.max"));
        if (cpus > 0 && (tightest == 0 || cpus < tightest)) {
            tightest = cpus;
        }
        if (folder == "/") {
            return tightest;
        }
        folder.erase(folder.rfind('/') == 0 ? 1 : folder.rfind('/'));
    }
}

int UsableCpus() {
    int cpus = AffinityCpus();
    const int quota = CgroupQuotaCpus("/sys/fs/cgroup", ReadText("/proc/self/cgroup"));
    if (quota > 0 && (cpus == 0 || quota < cpus)) {
        cpus = quota;
    }
    return std::max(cpus, 1);
}

}  // namespace qv::platform
