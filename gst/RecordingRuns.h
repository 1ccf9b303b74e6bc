// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/HdpFile.h"
#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "container/RecordingIndex.h"
#include "util/File.h"

namespace qv::gst {

// One packet of a run as the demuxer hands it on.
struct RunPacket {
    uint64_t offset = 0;  // in the recording
    uint32_t timeMs = 0;  // recorded time
    uint32_t packetIndex = 0;
    // Decoded only, for the pictures after it (a link of the first picture's chain).
    bool link = false;
    PacketHeader header;
};

// The packets of a run from a recorded time, in the order the player reads them: first
// the chain its first picture depends on, then every packet with a picture (with sound,
// in a sound recording) from the first one at or after the time. Indexed by the companions
// (revision 1 or 2) when they are beside the recording, else by a scan, as the picture sources do;
// sound recordings are always scanned.
class RecordingRuns {
  public:
    enum class Mode { kScanned, kKtpRevision1, kKtpRevision2 };
    enum class Step { kPacket, kEnd, kFailed };
    // The largest packet handed on: a size field beyond it is damage, not a picture.
    static constexpr uint32_t kLargestPacket = 64u << 20;

    // Reads the header and the index; false with a reason when either cannot be read.
    bool Open(const std::string& path, std::string& reason);
    const MsdHeader& Header() const { return header; }
    Mode IndexMode() const { return mode; }
    uint64_t FileSize() const { return msdSize; }
    std::FILE* Recording() const { return msd.Get(); }

    // Prepares the run from ms; false when a run would not start there.
    bool Start(uint32_t ms);
    // The recorded time of the earliest picture the run from ms depends on (ms itself when
    // it depends on none): where a key-unit seek starts.
    uint32_t KeyTime(uint32_t ms);
    Step Next(RunPacket& packet);

  private:
    bool OpenCompanions(const std::string& path);
    bool CollectChain(uint32_t firstPacket);
    uint32_t TimeAtOffset(uint64_t offset) const;
    // The section a run hands on: sound of a sound recording, else pictures.
    uint8_t Wanted() const { return header.IsAudio() ? kSectionAudio : kSectionVideo; }
    Step NextScanned(RunPacket& packet);
    Step NextCompanion(RunPacket& packet);

    MsdHeader header;
    Mode mode = Mode::kScanned;
    File msd, hdp, ktp;
    uint64_t msdSize = 0, hdpSize = 0, ktpSize = 0;
    RecordingIndex index;
    // Companions: every record of the hdp file, in file order.
    std::vector<HdpRecord> records;
    // The run: its chain, then its packets.
    std::vector<uint64_t> chain;
    size_t chainNext = 0;
    bool started = false;
    uint32_t next = 0;    // the next packet (scanned) or record (companions)
    uint64_t offset = 0;  // companions: the file offset of that record's packet
    uint32_t firstTime = 0;
    PacketHeader linkHeader;
};

}  // namespace qv::gst
