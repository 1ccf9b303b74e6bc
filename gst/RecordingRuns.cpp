// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst/RecordingRuns.h"

#include <algorithm>

#include "container/KtpFile.h"
#include "engine/ReferenceChains.h"
#include "util/PathParts.h"

namespace qv::gst {

// Finds the packets of a recording that a playback run needs and hands them out one at a time.
// Open picks the index, either the two companion files or a scan of the packets. Start then places
// the run and collects the offsets of the chain its first picture depends on. Next returns those
// links first and the wanted packets after them, so Open and a successful Start must precede it.
// Both kinds of index share next and firstTime, but next counts packets in a scan and records with
// companions.
bool RecordingRuns::Open(const std::string& path, std::string& reason) {
    if (!msd.Open(path) || !FileSizeOf(path, msdSize)) {
        reason = msd.FailureReason();
        return false;
    }
    if (!ReadMsdHeader(msd.Get(), header)) {
        reason = "not a recording (no recording header)";
        return false;
    }
    if (!header.IsAudio() && header.HasCompanionLayout() && OpenCompanions(path)) {
        mode = header.revision == '1' ? Mode::kKtpRevision1 : Mode::kKtpRevision2;
        return true;
    }
    mode = Mode::kScanned;
    if (!index.Build(path, header)) {
        reason = "the scan of its packets failed";
        return false;
    }
    return true;
}

// Both companions whole: every hdp record is kept (a file listing more packets than the
// recording can hold is not a companion of it).
bool RecordingRuns::OpenCompanions(const std::string& path) {
    const std::string hdpPath = CompanionPath(path, kHdpExtension);
    const std::string ktpPath = CompanionPath(path, kKtpExtension);
    // Everything must succeed here; on any failure Open falls back to the scan, which does not use
    // what was read so far.
    if (!CanOpenForReading(hdpPath) || !CanOpenForReading(ktpPath) || !hdp.Open(hdpPath) ||
        !ktp.Open(ktpPath) || !FileSizeOf(hdpPath, hdpSize) || !FileSizeOf(ktpPath, ktpSize)) {
        return false;
    }
    // The division drops an incomplete record at the end of the file.
    const uint64_t count = hdpSize / HdpRecord::kSize;
    if (count > header.MostMainPackets(msdSize) + header.setupCount) {
        return false;
    }
    records.resize(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        if (!ReadHdpRecord(hdp.Get(), i, records[static_cast<size_t>(i)])) {
            return false;
        }
    }
    return true;
}

// The scan's entries are searched by halves, which relies on their being in file order; companion
// records are searched one by one. An offset found in neither gives firstTime.
uint32_t RecordingRuns::TimeAtOffset(uint64_t at) const {
    if (mode == Mode::kScanned) {
        const auto packets = index.Packets();
        const auto found = std::lower_bound(
            packets.begin(), packets.end(), at,
            [](const PacketEntry& entry, uint64_t value) { return entry.fileOffset < value; });
        // lower_bound stops at the first entry at or beyond the offset, so equality has to be
        // tested: an offset between two packets must not take the later one's time.
        return found != packets.end() && found->fileOffset == at ? found->timeMs : firstTime;
    }
    for (const HdpRecord& record : records) {
        if (record.packetOffset == at) {
            return record.timeMs;
        }
    }
    return firstTime;
}

// The chain is collected, not decoded: each link's header is read so that the walk can
// go on, and its offset is kept for the decoder.
bool RecordingRuns::CollectChain(uint32_t first) {
    chain.clear();
    chainNext = 0;
    // Returning null tells the walk that the link could not be read. The header lives in a member,
    // so the pointer outlasts the call, but the next visit overwrites it.
    const ChainVisit visit = [this](uint64_t at) -> const PacketHeader* {
        if (!ReadPacketHeader(msd.Get(), at, linkHeader)) {
            return nullptr;
        }
        chain.push_back(at);
        return &linkHeader;
    };
    if (mode == Mode::kScanned) {
        // Start may pass an index equal to the packet count, and the chain then stays empty. In
        // this mode the function always returns true, so Start does not test it.
        if (first < index.PacketCount()) {
            const int32_t k = index.VideoOrdinalToPrepare(first);
            if (k >= 0) {
                VisitScannedChain(index, header, k, visit);
            }
        }
        return true;
    }
    const CompanionChainFiles files{header, ktp.Get(), msdSize, hdpSize, ktpSize};
    const uint32_t target = records[first].packetOffset;
    if (mode == Mode::kKtpRevision1) {
        // Revision 1 is given the record's byte position in the hdp file: record 3 lies at 3 *
        // HdpRecord::kSize.
        return VisitKtp1Chain(files, target, first * HdpRecord::kSize, visit);
    }
    return VisitKtp2Chain(files, target, visit);
}

// Clears the old run first, so that Next fails after an unsuccessful start instead of going on
// with stale positions.
bool RecordingRuns::Start(uint32_t ms) {
    started = false;
    chain.clear();
    chainNext = 0;
    if (mode == Mode::kScanned) {
        const int32_t found = index.FindPacketAtTime(ms);
        if (found < 0) {
            return false;
        }
        next = static_cast<uint32_t>(found);
        // When next is past the last packet there is no time to take, so ms stands in and Next
        // reports the end at once.
        firstTime = next < index.PacketCount() ? index.Packets()[next].timeMs : ms;
        if (header.IsVideo()) {
            CollectChain(next);
        }
    } else {
        HdpStart start;
        if (ms > header.durationMs || !FindHdpRecordAtTime(hdp.Get(), header, ms, start) ||
            start.record >= records.size()) {
            return false;
        }
        next = start.record;
        offset = records[next].packetOffset;
        firstTime = records[next].timeMs;
        if ((header.contentFlags & kContentVideo) && !CollectChain(next)) {
            return false;
        }
    }
    started = true;
    return true;
}

// Works by calling Start, so it replaces any run in progress. With the first picture at 5000 ms
// and links at 3000 and 4000, it returns 3000.
uint32_t RecordingRuns::KeyTime(uint32_t ms) {
    if (!Start(ms)) {
        return ms;
    }
    uint32_t earliest = firstTime;
    for (const uint64_t link : chain) {
        earliest = std::min(earliest, TimeAtOffset(link));
    }
    return earliest;
}

RecordingRuns::Step RecordingRuns::Next(RunPacket& packet) {
    if (!started) {
        return Step::kFailed;
    }
    if (chainNext < chain.size()) {
        const uint64_t at = chain[chainNext++];
        if (!ReadPacketHeader(msd.Get(), at, packet.header)) {
            started = false;
            return Step::kFailed;
        }
        packet.offset = at;
        // A link never carries a time later than the first picture's: with firstTime 5000, a link
        // recorded at 5200 is given 5000.
        packet.timeMs = std::min(TimeAtOffset(at), firstTime);
        packet.packetIndex = 0;
        packet.link = true;
        return Step::kPacket;
    }
    const Step step = mode == Mode::kScanned ? NextScanned(packet) : NextCompanion(packet);
    // A failure lasts: later calls fail too until Start succeeds again.
    if (step == Step::kFailed) {
        started = false;
    }
    return step;
}

RecordingRuns::Step RecordingRuns::NextScanned(RunPacket& packet) {
    const auto packets = index.Packets();
    for (; next < index.PacketCount(); ++next) {
        const PacketEntry& entry = packets[next];
        // Packets without the wanted section are passed over using the index alone, without
        // reading the file.
        if (!(entry.sections & Wanted())) {
            continue;
        }
        if (!ReadPacketHeader(msd.Get(), entry.fileOffset, packet.header)) {
            return Step::kFailed;
        }
        packet.offset = entry.fileOffset;
        packet.timeMs = entry.timeMs;
        packet.packetIndex = next++;
        packet.link = false;
        return Step::kPacket;
    }
    return Step::kEnd;
}

// The records are taken in turn; each packet follows the one before in the recording.
RecordingRuns::Step RecordingRuns::NextCompanion(RunPacket& packet) {
    while (next < records.size()) {
        PacketHeader read;
        // A size smaller than a header cannot lead to the next packet; a size of 0 would read the
        // same place again for every record left.
        if (!ReadPacketHeader(msd.Get(), offset, read) || read.packetSize < PacketHeader::kSize) {
            return Step::kFailed;
        }
        // The record number and the offset move on together, before the section test, so that
        // skipped packets keep the two in step.
        const uint32_t record = next++;
        const uint64_t at = offset;
        offset += read.packetSize;
        if (read.HasSection(Wanted())) {
            packet.header = read;
            packet.offset = at;
            packet.timeMs = records[record].timeMs;
            // Setup records do not count towards the index. With a setupCount of 2, records 0, 1,
            // 2 and 3 give 0, 0, 0 and 1; the min keeps the unsigned subtraction from wrapping.
            packet.packetIndex = record - std::min<uint32_t>(record, header.setupCount);
            packet.link = false;
            return Step::kPacket;
        }
    }
    return Step::kEnd;
}

}  // namespace qv::gst
