#include "jobs/StartVerify.h"

#include <optional>

#include "jobs/PlayerCheck.h"

namespace qv {
namespace {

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

}  // namespace

bool VerifyStarts(const std::string& path, const MsdHeader& header,
                  const std::vector<PacketTime>& packets, bool endReported, VerifyReport& report) {
    PlayerCheck check;
    std::string reason;
    if (!check.Open(path, reason)) {
        return false;
    }
    std::vector<uint32_t> times;
    times.reserve(packets.size() + 1);
    for (const PacketTime& packet : packets) {
        times.push_back(packet.timeMs);
    }
    times.push_back(header.durationMs);
    const int32_t indexMode = check.Opened().IndexModeValue();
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
    check.Opened().CheckStarts(times, [&](size_t i, Player::StartFailure why) {
        if (!first || i != last + 1 || why != failure || i == packets.size()) {
            flush();
            first = i;
            failure = why;
        }
        last = i;
    });
    flush();
    return true;
}

}  // namespace qv
