// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/StartVerify.h"

#include <algorithm>
#include <optional>
#include <span>
#include <thread>
#include <utility>

#include "jobs/PlayerCheck.h"

namespace qv {
namespace {

// Finds the times at which playback cannot start and reports them in groups. VerifyStarts lists
// the time of each packet and then the duration as one extra last entry; FailedStarts splits that
// list over several players and returns failures as indexes into it. Neighbouring indexes with the
// same cause are merged into one stretch, which ReportStretch turns into a single problem worded
// by WhyNoRunStarts. An index equal to the packet count stands for the end of the time bar
// throughout.
std::string WhyNoRunStarts(Player::StartFailure why, int32_t indexMode, uint32_t durationMs) {
    switch (why) {
        case Player::StartFailure::kFilesUnreadable:
            return "the recording or its companions cannot be opened";
        case Player::StartFailure::kPastDuration:
            return "later than durationMs " + std::to_string(durationMs);
        case Player::StartFailure::kNoPacket:
            return indexMode == Player::kScanned ? "no packet at or after that time"
                                                 : "no hdp record at or after that time";
        case Player::StartFailure::kChainUnreadable:
            break;
    }
    return "the pictures it depends on cannot be found in the ktp companion or read";
}

// Packets first to last (or, past the packets, the end of the time bar) start no run.
void ReportStretch(const MsdHeader& header, const std::vector<PacketTime>& packets,
                   bool endReported, size_t first, size_t last, const std::string& cause,
                   VerifyReport& report) {
    // This index is the duration entry, which has no packet behind it: packets[first] would read
    // past the vector, so the problem is placed at the header's duration field.
    if (first == packets.size()) {
        if (!endReported) {
            report.Problem("msd", msd_header_field::kDurationMs,
                           "durationMs " + std::to_string(header.durationMs) +
                               ", the end of the time bar: no run starts there: " + cause);
        }
        return;
    }
    const PacketTime& from = packets[first];
    const auto index = static_cast<uint32_t>(first);
    if (first == last) {
        report.PacketProblem("msd", from.offset, index, from.timeMs,
                             "packet " + std::to_string(first) + " (" +
                                 std::to_string(from.timeMs) +
                                 " ms): no run starts at its time: " + cause);
        return;
    }
    report.PacketProblem("msd", from.offset, index, from.timeMs,
                         "packets " + std::to_string(first) + " to " + std::to_string(last) + " (" +
                             std::to_string(from.timeMs) + " to " +
                             std::to_string(packets[last].timeMs) +
                             " ms): no run starts at their times: " + cause);
}

struct StartFailureAt {
    size_t index = 0;
    Player::StartFailure why{};
};

// The times that start no run, in order, with why: `jobs` players check a share each.
bool FailedStarts(const std::string& path, const std::vector<uint32_t>& times, int jobs,
                  int32_t& indexMode, std::vector<StartFailureAt>& failed) {
    // A player is added only for every full 64 times: with 8 jobs, 200 times give 200 / 64 = 3
    // shares and 50 times give one. The inner max keeps clamp's upper bound from falling below its
    // lower one.
    const size_t shares = std::clamp<size_t>(static_cast<size_t>(std::max(jobs, 1)), 1,
                                             std::max<size_t>(times.size() / 64, 1));
    std::vector<PlayerCheck> checks(shares);
    std::vector<std::vector<StartFailureAt>> found(shares);
    std::string reason;
    // All players open before a worker starts, so a failed open returns with no thread running.
    for (PlayerCheck& check : checks) {
        if (!check.Open(path, reason)) {
            return false;
        }
    }
    indexMode = checks.front().Opened().IndexModeValue();
    const auto checkShare = [&](size_t k) {
        // Multiplying before dividing makes each share end where the next begins: 200 times in 3
        // shares give 0 to 66, 66 to 133 and 133 to 200, ends excluded.
        const size_t begin = times.size() * k / shares;
        const size_t end = times.size() * (k + 1) / shares;
        checks[k].Opened().CheckStarts(std::span(times).subspan(begin, end - begin),
                                       [&](size_t i, Player::StartFailure why) {
                                           // i is taken as counted within the share, so begin is
                                           // added to make it an index into all times. Each share
                                           // appends to its own vector, which is why no lock is
                                           // needed.
                                           found[k].push_back({begin + i, why});
                                       });
    };
    std::vector<std::jthread> workers;
    for (size_t k = 1; k < shares; ++k) {
        workers.emplace_back(checkShare, k);
    }
    checkShare(0);
    // Destroying a jthread joins it, so the vectors in found are complete before they are read
    // below.
    workers.clear();
    // Joining the shares in their order keeps the indexes of one share ahead of those of the next,
    // as the merging in VerifyStarts needs.
    for (std::vector<StartFailureAt>& share : found) {
        failed.insert(failed.end(), share.begin(), share.end());
    }
    return true;
}

}  // namespace

bool VerifyStarts(const std::string& path, const MsdHeader& header,
                  const std::vector<PacketTime>& packets, bool endReported, int jobs,
                  VerifyReport& report) {
    std::vector<uint32_t> times;
    times.reserve(packets.size() + 1);
    for (const PacketTime& packet : packets) {
        times.push_back(packet.timeMs);
    }
    times.push_back(header.durationMs);
    int32_t indexMode = 0;
    std::vector<StartFailureAt> failed;
    if (!FailedStarts(path, times, jobs, indexMode, failed)) {
        return false;
    }
    std::optional<size_t> first;
    size_t last = 0;
    Player::StartFailure failure{};
    const auto flush = [&] {
        if (first) {
            ReportStretch(header, packets, endReported, *first, last,
                          WhyNoRunStarts(failure, indexMode, header.durationMs), report);
        }
        first.reset();
    };
    for (const auto& [i, why] : failed) {
        // Failures 3, 4, 5 and 7 with one cause become the stretches 3 to 5 and 7. The duration
        // entry opens its own stretch even right after a failing last packet, so ReportStretch
        // does not index packets with it.
        if (!first || i != last + 1 || why != failure || i == packets.size()) {
            flush();
            first = i;
            failure = why;
        }
        last = i;
    }
    // The loop flushes a stretch only when another begins, so the last one is still open here.
    flush();
    return true;
}

}  // namespace qv
