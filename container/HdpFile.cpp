// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/HdpFile.h"

#include <algorithm>
#include <cmath>

#include "util/ByteOrder.h"
#include "util/File.h"

namespace qv {

namespace field = hdp_record_field;

// Reads and writes fixed-size index records that pair a time with a packet offset, and finds the
// record at which to start for a given time. The search guesses a position from the header's
// duration and packet count, then walks record by record to the right one. Parsing and encoding
// use the same field offsets and refuse a buffer that is too short.
bool ParseHdpRecord(std::span<const uint8_t> bytes, HdpRecord& record) {
    if (bytes.size() < HdpRecord::kSize) {
        return false;
    }
    record.packetOffset = LoadU32(bytes.data() + field::kPacketOffset);
    record.timeMs = LoadU32(bytes.data() + field::kTimeMs);
    return true;
}

bool EncodeHdpRecord(const HdpRecord& record, std::span<uint8_t> bytes) {
    if (bytes.size() < HdpRecord::kSize) {
        return false;
    }
    StoreU32(bytes.data() + field::kPacketOffset, record.packetOffset);
    StoreU32(bytes.data() + field::kTimeMs, record.timeMs);
    return true;
}

bool ReadHdpRecord(std::FILE* hdpFile, uint64_t record, HdpRecord& out) {
    uint8_t bytes[HdpRecord::kSize];
    return ReadExactlyAt(hdpFile, record * HdpRecord::kSize, bytes, sizeof bytes) &&
           ParseHdpRecord(bytes, out);
}

namespace {

// The integer part of (t / durationMs) x packetCount, kept within the main records (a
// zero duration or a time past it would otherwise give no number at all).
uint64_t EstimateMainRecord(const MsdHeader& header, uint32_t timeMs) {
    if (header.durationMs == 0) {
        return 0;
    }
    const double estimate = std::floor(static_cast<double>(timeMs) / header.durationMs *
                                       static_cast<double>(header.packetCount));
    return static_cast<uint64_t>(
        std::clamp(estimate, 0.0, static_cast<double>(header.packetCount)));
}

}  // namespace

bool FindHdpRecordAtTime(std::FILE* hdpFile, const MsdHeader& header, uint32_t timeMs,
                         HdpStart& start) {
    const uint64_t firstMain = header.setupCount;
    const uint64_t estimate = EstimateMainRecord(header, timeMs);
    // The main records follow the setup records. With 2 setup records, 250 packets and a duration
    // of 10000 ms, time 5000 gives estimate 125 and record 2 + 125 - 1 = 126.
    uint64_t r = estimate < 1 ? firstMain : firstMain + estimate - 1;
    HdpRecord record;
    if (!ReadHdpRecord(hdpFile, r, record)) {
        return false;
    }
    if (record.timeMs < timeMs) {
        // Stops at the first later record that reaches the time; running off the end of the file
        // fails the search.
        while (record.timeMs < timeMs) {
            if (!ReadHdpRecord(hdpFile, ++r, record)) {
                return false;
            }
        }
    } else if (record.timeMs > timeMs) {
        while (record.timeMs > timeMs) {
            if (r == 0 || !ReadHdpRecord(hdpFile, --r, record)) {
                return false;
            }
        }
        // The walk back has gone one past the goal unless it met the time exactly, so step forward
        // to the record just after the time.
        if (record.timeMs != timeMs) {
            ++r;
        }
    }
    // Read again because the step forward leaves record holding its predecessor. The bound keeps
    // the record's byte position within 32 bits.
    if (r > UINT32_MAX / HdpRecord::kSize || !ReadHdpRecord(hdpFile, r, record)) {
        return false;
    }
    start.record = static_cast<uint32_t>(r);
    // Normally the record before the start; at the first main record or record 0 it is the start
    // itself, so it never points back into the setup records from there or below 0.
    start.lastPlayedRecord = (r == firstMain || r == 0) ? start.record : start.record - 1;
    start.packetOffset = record.packetOffset;
    return true;
}

}  // namespace qv
