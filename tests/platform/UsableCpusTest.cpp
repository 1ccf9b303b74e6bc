// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UsableCpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace qv::platform {
namespace {

// Checks how a CPU count is derived from cgroup quota texts, from a tree of cpu.max files and from
// the thread's affinity mask. QuotaCpus reads a single text, and CgroupQuotaCpus applies such
// limits along the path named in a cgroup listing, where the smallest one wins. The tree is built
// in a temporary folder passed as the base, so the machine's own cgroups play no part in those
// checks.
TEST(UsableCpus, QuotaTextsGiveTheCpusTheyAllowRoundedUp) {
    // Quota, then period: 150000 / 100000 = 1.5 rounds up to 2. The result 0 means no limit, for
    // "max" as well as for a missing, zero, negative or malformed number, a doubled space or a
    // third field.
    const struct {
        const char* text;
        int cpus;
    } cases[] = {
        {"max 100000\n", 0},
        {"200000 100000\n", 2},
        {"150000 100000", 2},
        {"50000 100000\n", 1},
        {"100000 100000", 1},
        {"1500000 100000\n", 15},
        {"", 0},
        {"max", 0},
        {"0 100000", 0},
        {"100000 0", 0},
        {"-1 100000", 0},
        {"12x 100000", 0},
        {"200000  100000", 0},
        {"200000 100000 7", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuotaCpus(c.text), c.cpus) << '"' << c.text << '"';
    }
}

TEST(UsableCpus, TheTightestQuotaOnTheWayToTheRootCounts) {
    const test::TempDir root;
    std::filesystem::create_directories(root / "a/b/c");
    const auto write = [&](const char* folder, const char* text) {
        // The temporary stream is destroyed at the end of the statement, so the text is in the
        // file before anything reads it.
        std::ofstream(root / folder / "cpu.max") << text;
    };
    write("a", "300000 100000\n");
    write("a/b", "max 100000\n");
    write("a/b/c", "500000 100000\n");
    const std::string base = root.Path().string();
    // The folders allow 3, no limit and 5 from the top down, so the parent's 3 holds for c as
    // well.
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/a/b/c\n"), 3);
    // The v1 line is passed over, and the slash at the end of the path makes no difference.
    EXPECT_EQ(CgroupQuotaCpus(base, "12:cpu,cpuacct:/x\n0::/a/b/c/\n"), 3);
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/a/b\n"), 3);
    std::ofstream(root / "cpu.max")  // the root folder itself
        << "100000 100000\n";
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/a/b/c\n"), 1);
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/\n"), 1);
    // No quota to be found: no v2 line, a cgroup that is not there, a path that climbs out.
    std::filesystem::remove(root / "cpu.max");
    std::filesystem::remove(root / "a/cpu.max");
    // Only the "max" of a/b is left on this path.
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/a/b\n"), 0);
    EXPECT_EQ(CgroupQuotaCpus(base, "3:cpu:/a/b/c\n"), 0);
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/gone/away\n"), 0);
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/a/../../etc\n"), 0);
    EXPECT_EQ(CgroupQuotaCpus(base, ""), 0);
    // With the file of a removed, c's own quota of 5 counts.
    EXPECT_EQ(CgroupQuotaCpus(base, "0::/a/b/c\n"), 5);
}

// The mask of a thread of its own, so that the rest of the suite keeps every CPU.
TEST(UsableCpus, FollowTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    std::vector<int> given;
    // Takes at most two CPUs this process may use; on a machine with one, the loop below runs
    // once.
    for (int cpu = 0; cpu < CPU_SETSIZE && given.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            given.push_back(cpu);
        }
    }
    EXPECT_EQ(AffinityCpus(), CPU_COUNT(&all));
    for (size_t count = 1; count <= given.size(); ++count) {
        // Stays -1 if the mask cannot be set, which fails the checks after the join.
        int affinity = -1;
        int usable = -1;
        std::thread([&] {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            for (size_t i = 0; i < count; ++i) {
                CPU_SET(given[i], &mask);
            }
            // The 0 names the calling thread, so only this short-lived thread is narrowed.
            if (sched_setaffinity(0, sizeof(mask), &mask) == 0) {
                affinity = AffinityCpus();
                usable = UsableCpus();
            }
        }).join();
        EXPECT_EQ(affinity, static_cast<int>(count));
        EXPECT_GE(usable, 1);
        EXPECT_LE(usable, static_cast<int>(count));
    }
}

}  // namespace
}  // namespace qv::platform
