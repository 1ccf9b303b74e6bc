// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The damaged recordings and companions of the robustness tests, shared by the player's
// suite and the GStreamer plugin's: each is a small recording of Script() with one fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "container/HdpFile.h"
#include "container/KtpFile.h"
#include "container/PacketHeader.h"
#include "platform/EngineEvents.h"
#include "support/RecordingScript.h"
#include "util/ByteOrder.h"
#include "util/File.h"
#include "util/PathParts.h"

namespace qv::test {

namespace damaged {

// Builds a table of faulty recordings and writes a chosen one to disk. The common script has seven
// main packets, numbered 0 to 6, with only sound in packet 3; the packet numbers in the table
// refer to this sequence and must follow it if it changes. WriteDamaged first lets a table entry
// alter the index records through the writer's hooks, then lets it change bytes or sizes of the
// finished files. Packet headers are located through the hdp, so it has to be readable while a
// recording is patched.
inline RecordingScript Script() {
    RecordingScript script(2);
    script.Key(21).Relative(42).Difference().AudioOnly().Difference().Key(21).Difference();
    return script;
}

inline void AppendBytes(const std::string& path, size_t count) {
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(count, '\x07');
}

// bytesLess must not exceed the file's size: the subtraction is unsigned and would wrap to a huge
// new size.
inline void Truncate(const std::string& path, uintmax_t bytesLess) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - bytesLess);
}

// Byte offsets within a packet header; PatchPacket adds them to the packet's own offset in the
// recording.
constexpr uint32_t kPacketSizeField = packet_header_field::kPacketSize;
constexpr uint32_t kVideoLengthField = packet_header_field::kVideoLength;

// Overwrites a field of main packet `packet`'s header, found through the written hdp
// records (the script has no setup packets).
inline void PatchPacket(const std::string& path, uint32_t packet, uint32_t field, uint32_t value) {
    // A failed ASSERT only returns from this function: the test is marked as failed, but the
    // caller goes on with an unpatched recording.
    File hdp;
    HdpRecord record;
    ASSERT_TRUE(hdp.Open(CompanionPath(path, kHdpExtension)));
    ASSERT_TRUE(ReadHdpRecord(hdp.Get(), packet, record));
    // Opening for both reading and writing keeps the existing content; out alone would empty the
    // recording.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(record.packetOffset + field);
    uint8_t bytes[4];
    StoreU32(bytes, value);
    file.write(reinterpret_cast<const char*>(bytes), 4);
}

// adjust works on the writer before the files exist, afterWriting on the finished files; either
// may be empty. Names repeat for different indexings, so a unique test label needs both.
struct Damage {
    const char* name;
    Indexing indexing;
    std::function<void(MsdWriter&)> adjust;
    std::function<void(const std::string& path)> afterWriting;
    // The end of a run from the start, when the damage decides it; none: either.
    std::optional<EngineEvent> expectedEnd = std::nullopt;
};

}  // namespace damaged

inline std::vector<damaged::Damage> DamagedRecordings() {
    using namespace damaged;
    // Entries without a fifth value leave the end of the run open. A video length of 4 + 10 bytes
    // is expected to let the run finish, while 2 bytes or a length beyond the file is expected to
    // stop it. 0xFFFFFFF0 is -16 as a signed 32-bit number; 0x7FFFFFF0 stays positive, but adding
    // 16 or more overflows a signed 32-bit sum.
    return {
        {"truncated last packet",
         Indexing::kScanned,
         {},
         [](const std::string& path) { Truncate(path, 10); }},
        {"truncated last packet",
         Indexing::kRevision2,
         {},
         [](const std::string& path) { Truncate(path, 10); }},
        {"hdp offsets out of order",
         Indexing::kRevision1,
         [](MsdWriter& w) {
             w.damageHdp = [](std::vector<HdpRecord>& records) {
                 // Record 1 now points at the later packet 4 and record 4 back at packet 1, while
                 // the other offsets still rise.
                 std::swap(records[1].packetOffset, records[4].packetOffset);
             };
         },
         {}},
        {"hdp times going back",
         Indexing::kRevision2,
         [](MsdWriter& w) {
             w.damageHdp = [](std::vector<HdpRecord>& records) {
                 for (size_t i = 0; i < records.size(); ++i) {
                     // Seven records get 1000, 990 and so on down to 940, where the script's own
                     // times rise from 0 to 240.
                     records[i].timeMs = static_cast<uint32_t>(1000 - 10 * i);
                 }
             };
         },
         {}},
        {"ktp records all continuation slots",
         Indexing::kRevision2,
         [](MsdWriter& w) {
             w.damageKtp = [](std::vector<KtpRecord>& records) {
                 for (KtpRecord& record : records) {
                     // The other bits of the offset stay as written; only the marker changes, so
                     // no record is left without it.
                     record.packetOffset |= kKtpContinuationBit;
                 }
             };
         },
         {}},
        {"ktp records all continuation slots",
         Indexing::kRevision1,
         [](MsdWriter& w) {
             w.damageKtp = [](std::vector<KtpRecord>& records) {
                 for (KtpRecord& record : records) {
                     record.packetOffset |= kKtpContinuationBit;
                 }
             };
         },
         {}},
        {"hdp size not a multiple of 8",
         Indexing::kRevision2,
         {},
         [](const std::string& path) { AppendBytes(CompanionPath(path, kHdpExtension), 3); }},
        {"ktp size not a multiple of 8",
         Indexing::kRevision2,
         {},
         [](const std::string& path) { AppendBytes(CompanionPath(path, kKtpExtension), 5); }},
        {"ktp size not a multiple of 8",
         Indexing::kRevision1,
         {},
         [](const std::string& path) { AppendBytes(CompanionPath(path, kKtpExtension), 5); }},
        {"ktp with a sparse tail of 1 GiB",
         Indexing::kRevision1,
         {},
         [](const std::string& path) {
             const std::string ktp = CompanionPath(path, kKtpExtension);
             // Growing the file by resizing writes no data: the new 2^30 bytes read as zeros and
             // take little disk space where the file system supports holes.
             std::filesystem::resize_file(ktp, std::filesystem::file_size(ktp) + (1ull << 30));
         }},
        {"empty ktp",
         Indexing::kRevision2,
         {},
         [](const std::string& path) {
             std::filesystem::resize_file(CompanionPath(path, kKtpExtension), 0);
         }},
        {"packet size 0",
         Indexing::kRevision2,
         {},
         [](const std::string& path) { PatchPacket(path, 2, kPacketSizeField, 0); }},
        {"video length beyond the file",
         Indexing::kScanned,
         {},
         [](const std::string& path) { PatchPacket(path, 4, kVideoLengthField, 0xFFFFFFF0u); },
         EngineEvent::kRunStopped},
        {"video length beyond the file",
         Indexing::kRevision1,
         {},
         [](const std::string& path) { PatchPacket(path, 4, kVideoLengthField, 0x7FFFFFF0u); },
         EngineEvent::kRunStopped},
        {"video section shorter than its prefix",
         Indexing::kScanned,
         {},
         [](const std::string& path) { PatchPacket(path, 1, kVideoLengthField, 2); },
         EngineEvent::kRunStopped},
        {"payload shorter than its height field",
         Indexing::kRevision2,
         {},
         [](const std::string& path) { PatchPacket(path, 1, kVideoLengthField, 4 + 10); },
         EngineEvent::kRunFinished},
    };
}

// Writes damage's recording of script at path (with its companions, or without for a
// scanned one); false when it cannot be written.
inline bool WriteDamaged(const RecordingScript& script, const damaged::Damage& damage,
                         const std::string& path) {
    // Every variant is written with companions so that PatchPacket finds the packets;
    // the scanned ones lose them again.
    const Indexing written =
        damage.indexing == Indexing::kScanned ? Indexing::kRevision2 : damage.indexing;
    if (!script.Write(path, written, damage.adjust)) {
        return false;
    }
    if (damage.afterWriting) {
        damage.afterWriting(path);
    }
    // Only the ktp is removed here, after the patching; the hdp stays beside the recording.
    if (damage.indexing == Indexing::kScanned) {
        std::filesystem::remove(CompanionPath(path, kKtpExtension));
    }
    return true;
}

}  // namespace qv::test
