// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/CaptureTime.h"
#include "container/HdpFile.h"
#include "container/KtpFile.h"
#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "container/PacketWalk.h"

namespace qv {

using CaptureTime = CaptureStamp;

// From atMs on, the packets' capture clock starts again at `clock` (earlier or later than
// before): a clock set back or forward during the recording. An impossible clock is
// written unchanged on every packet until the next jump.
struct CaptureJump {
    uint32_t atMs = 0;
    CaptureTime clock;
};

// One packet to write. A section is written when its payload is present (an empty
// payload gives a section of just its 4-byte prefix). Section payloads are opaque here.
struct WriterPacket {
    uint32_t deltaMs = 0;
    std::optional<std::vector<uint8_t>> aux;
    std::optional<std::vector<uint8_t>> audio;
    uint8_t audioAttributes = 0;
    std::optional<std::vector<uint8_t>> video;
    uint8_t videoAttributes = 0;
    uint16_t videoExtra = 0;
    // Default: the recording's resolution code.
    std::optional<int32_t> frameResolution;
    // Tiles the picture codes without reference, for the revision "2" ktp record.
    // Default: every tile for a plain key frame, none for relative and difference frames.
    std::optional<uint64_t> tileMask;
    // Default: the recording's start (or its last capture jump) plus the packet's time.
    std::optional<CaptureTime> capture;
    // Changes the packet header after the writer filled it in: makes broken packets.
    std::function<void(PacketHeader&)> damageHeader;

    // Chained setters, so a test describes a packet in one expression.
    WriterPacket& Delta(uint32_t ms);
    WriterPacket& Aux(std::vector<uint8_t> payload);
    WriterPacket& Audio(uint8_t attributes, std::vector<uint8_t> payload = {});
    WriterPacket& Video(uint8_t attributes, std::vector<uint8_t> payload = {});
    WriterPacket& Tiles(uint64_t mask);
    WriterPacket& Damage(std::function<void(PacketHeader&)> damage);
};

struct WriterOptions {
    char revision = '2';
    uint8_t contentFlags = kContentVideo;
    int32_t resolutionCode = 0;
    CaptureTime start{2026, 1, 1, 0, 0, 0};
    // In ascending atMs order.
    std::vector<CaptureJump> captureJumps;
    // Every packet must end by this file offset: a player's scan stops at the first
    // packet that ends past 2 GiB (it keeps offsets as signed 32-bit numbers). Tests
    // lower it to reach it with small recordings.
    uint64_t lastPacketEnd = kLastPacketOffset;

    static WriterOptions VideoRecording(int32_t resolutionCode = 0, char revision = '2');
    // Audio recordings carry resolution code -1.
    static WriterOptions AudioRecording(char revision = '2');
};

// Which companions Finish writes beside the recording.
enum CompanionFiles : uint32_t {
    kNoCompanions = 0,
    kWriteHdp = 1,
    kWriteKtp = 2,
    kWriteCompanions = kWriteHdp | kWriteKtp,
};

// Where a written packet went.
struct WrittenPacket {
    uint32_t fileOffset = 0;
    uint32_t timeMs = 0;
    bool hasVideo = false;
    uint8_t videoAttributes = 0;
    uint64_t tileMask = 0;
};

// Makes MSD recordings: add setup and main packets in file order, then Finish writes the
// file (header counts, setup area and duration taken from what was added) and, on
// request, its hdp and ktp companions. The damage hooks make deliberately broken
// recordings for tests; without them every file is well formed.
class MsdWriter {
  public:
    explicit MsdWriter(const WriterOptions& options = {});

    void AddSetupPacket(const WriterPacket& packet);
    void AddPacket(const WriterPacket& packet);
    void AddVideoPacket(uint32_t deltaMs, uint8_t videoAttributes,
                        std::span<const uint8_t> payload = {});
    void AddAudioPacket(uint32_t deltaMs, uint8_t audioAttributes,
                        std::span<const uint8_t> payload = {});

    // The header Finish writes (before damageHeader).
    MsdHeader Header() const;
    const std::vector<WrittenPacket>& SetupPackets() const { return setupPackets; }
    // Offsets are final once everything is added.
    std::vector<WrittenPacket> MainPackets() const;

    // A packet that would end past options.lastPacketEnd is not added, nor any after it;
    // Finish then writes nothing. The number of packets added before it, if one came.
    std::optional<uint32_t> PassedPlayerLimitAfter() const { return passedPlayerLimitAfter; }

    // Writes path and the companions named by `companions`, each under a temporary name
    // renamed into place when all are whole; false when a packet passed the player's limit
    // or, with the reason (the file and the system's cause), when a file cannot be written.
    bool Finish(const std::string& path, uint32_t companions = kNoCompanions,
                std::string* reason = nullptr) const;

    std::function<void(MsdHeader&)> damageHeader;
    std::function<void(std::vector<HdpRecord>&)> damageHdp;
    std::function<void(std::vector<KtpRecord>&)> damageKtp;

  private:
    // False, from the first packet that would end past options.lastPacketEnd on.
    bool Fits(const WriterPacket& packet);
    WrittenPacket AppendPacket(const WriterPacket& packet, uint32_t timeMs,
                               std::vector<uint8_t>& area);
    std::vector<HdpRecord> HdpRecords() const;
    std::vector<KtpRecord> KtpRecords() const;
    KtpRecord KtpRecordOf(const WrittenPacket& packet) const;

    WriterOptions options;
    std::vector<uint8_t> setupArea;
    std::vector<uint8_t> mainArea;
    std::vector<WrittenPacket> setupPackets;
    // fileOffset counted from the start of the main area.
    std::vector<WrittenPacket> mainPackets;
    uint32_t nextTimeMs = 0;
    std::optional<uint32_t> passedPlayerLimitAfter;
};

}  // namespace qv
