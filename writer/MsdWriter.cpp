// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/MsdWriter.h"

#include <cerrno>
#include <cstdio>

#include "container/Resolution.h"
#include "util/AtomicFile.h"
#include "util/PathParts.h"

namespace qv {

namespace {

// Collects a recording in memory and writes it with the companion files asked for. Each packet is
// encoded at once into the setup or main area, and a WrittenPacket keeps its offset, time and tile
// mask, from which the header and the index records are derived later. The setup area precedes the
// main area in the file, so main offsets stay relative until MainPackets adds the start. A packet
// that does not fit ends the recording: later ones are dropped and Finish fails.
CaptureTime AdvanceCapture(const CaptureTime& start, uint32_t elapsedMs) {
    const std::optional<int64_t> seconds = CaptureSeconds(start);
    // Whole seconds only: 1999 ms advance the clock by 1 second. A start that has no value in
    // seconds is returned unchanged.
    return seconds ? StampOfSeconds(*seconds + elapsedMs / 1000) : start;
}

// The capture time of a packet at timeMs: the start or the last jump at or before it,
// advanced by the time since.
CaptureTime CaptureAt(const WriterOptions& options, uint32_t timeMs) {
    CaptureTime clock = options.start;
    uint32_t since = 0;
    // The last match in list order wins, so the jumps must be sorted by atMs. With jumps at 1000
    // and 5000, a packet at 6500 takes the second clock and advances it by 1500 ms.
    for (const CaptureJump& jump : options.captureJumps) {
        if (jump.atMs <= timeMs) {
            clock = jump.clock;
            since = jump.atMs;
        }
    }
    return AdvanceCapture(clock, timeMs - since);
}

void AppendSection(std::vector<uint8_t>& area, const std::vector<uint8_t>& payload) {
    // Zero bytes fill the section prefix; SectionLength counts the same prefix, and the two must
    // agree.
    area.insert(area.end(), PacketHeader::kSectionPrefix, 0);
    area.insert(area.end(), payload.begin(), payload.end());
}

// An absent section has length 0, but a present one with an empty payload still counts its prefix.
uint32_t SectionLength(const std::optional<std::vector<uint8_t>>& payload) {
    return payload ? static_cast<uint32_t>(payload->size() + PacketHeader::kSectionPrefix) : 0;
}

// Writes the parts under the output's temporary name; its Reason() says why it failed.
bool WriteFile(AtomicOutput& output, const std::string& path, std::span<const uint8_t> first,
               std::span<const uint8_t> second = {}, std::span<const uint8_t> third = {}) {
    if (!output.Create(path)) {
        return false;
    }
    std::FILE* out = std::fopen(output.TemporaryPath().c_str(), "wb");
    // Once this is false no further fwrite runs, which also keeps a null file out of the loop.
    bool written = out != nullptr;
    for (std::span<const uint8_t> part : {first, second, third}) {
        // An empty part may have no buffer at all, which fwrite must not be given.
        written = written &&
                  (part.empty() || std::fwrite(part.data(), 1, part.size(), out) == part.size());
    }
    if (out != nullptr) {
        // fclose stands first so that the file is closed even after a failed write. Its result
        // counts because buffered bytes may reach the disk only here.
        written = std::fclose(out) == 0 && written;
    }
    if (!written) {
        output.Failed(errno);
    }
    return written;
}

// The default revision "2" mask: a plain key frame renews every tile, a relative key
// frame none, and a difference frame says itself which tiles it renews.
uint64_t DefaultTileMask(uint8_t videoAttributes, int32_t resolutionCode) {
    const bool independent = (videoAttributes & (kVideoRelative | kVideoInter)) == 0;
    return independent ? FullTileMask(resolutionCode) : 0;
}

}  // namespace

// This and the setters below return the packet itself, so calls chain as in AddVideoPacket.
// Payloads are taken by value and moved in.
WriterPacket& WriterPacket::Delta(uint32_t ms) {
    deltaMs = ms;
    return *this;
}

WriterPacket& WriterPacket::Aux(std::vector<uint8_t> payload) {
    aux = std::move(payload);
    return *this;
}

WriterPacket& WriterPacket::Audio(uint8_t attributes, std::vector<uint8_t> payload) {
    audioAttributes = attributes;
    audio = std::move(payload);
    return *this;
}

WriterPacket& WriterPacket::Video(uint8_t attributes, std::vector<uint8_t> payload) {
    videoAttributes = attributes;
    video = std::move(payload);
    return *this;
}

WriterPacket& WriterPacket::Tiles(uint64_t mask) {
    tileMask = mask;
    return *this;
}

WriterPacket& WriterPacket::Damage(std::function<void(PacketHeader&)> damage) {
    damageHeader = std::move(damage);
    return *this;
}

WriterOptions WriterOptions::VideoRecording(int32_t resolutionCode, char revision) {
    WriterOptions options;
    options.revision = revision;
    options.contentFlags = kContentVideo;
    options.resolutionCode = resolutionCode;
    return options;
}

WriterOptions WriterOptions::AudioRecording(char revision) {
    WriterOptions options;
    options.revision = revision;
    options.contentFlags = kContentAudio;
    // This value also goes into the header of each packet that sets no frameResolution of its own.
    options.resolutionCode = -1;
    return options;
}

MsdWriter::MsdWriter(const WriterOptions& options) : options(options) {}

// Encodes one packet at the end of area and returns its record. The record's offset counts from
// the start of area; the caller or MainPackets turns it into a file offset.
WrittenPacket MsdWriter::AppendPacket(const WriterPacket& packet, uint32_t timeMs,
                                      std::vector<uint8_t>& area) {
    PacketHeader header;
    header.deltaMs = packet.deltaMs;
    const CaptureTime capture = packet.capture.value_or(CaptureAt(options, timeMs));
    header.captureYear = capture.year;
    header.captureMonth = capture.month;
    header.captureDay = capture.day;
    header.captureHour = capture.hour;
    header.captureMinute = capture.minute;
    header.captureSecond = capture.second;
    // The bits follow the presence of a section, not its size, so an empty payload still sets its
    // bit.
    header.sections = (packet.aux ? kSectionAux : 0) | (packet.audio ? kSectionAudio : 0) |
                      (packet.video ? kSectionVideo : 0);
    header.auxLength = SectionLength(packet.aux);
    header.audioLength = SectionLength(packet.audio);
    header.audioAttributes = packet.audioAttributes;
    header.videoLength = SectionLength(packet.video);
    header.videoExtra = packet.videoExtra;
    header.videoAttributes = packet.videoAttributes;
    header.frameResolution = packet.frameResolution.value_or(options.resolutionCode);
    header.packetSize = static_cast<uint32_t>(PacketHeader::kSize) + header.auxLength +
                        header.audioLength + header.videoLength;
    // Runs after every field is set, so its changes reach the encoded bytes. The sections and the
    // WrittenPacket are still taken from the packet, so the index records do not follow the
    // change.
    if (packet.damageHeader) {
        packet.damageHeader(header);
    }

    WrittenPacket written;
    // Taken before the bytes are added, so it points at the packet's header.
    written.fileOffset = static_cast<uint32_t>(area.size());
    written.timeMs = timeMs;
    written.hasVideo = packet.video.has_value();
    written.videoAttributes = packet.videoAttributes;
    written.tileMask =
        packet.tileMask.value_or(DefaultTileMask(packet.videoAttributes, options.resolutionCode));

    uint8_t bytes[PacketHeader::kSize];
    EncodePacketHeader(header, bytes);
    area.insert(area.end(), bytes, bytes + sizeof bytes);
    // Sections follow the header in this order; an absent one takes no bytes.
    for (const auto* section : {&packet.aux, &packet.audio, &packet.video}) {
        if (*section) {
            AppendSection(area, **section);
        }
    }
    return written;
}

// Tells whether the packet may be added, and remembers the first refusal. That refusal stores the
// number of packets accepted so far, setup and main together, and from then on every packet is
// refused, even a smaller one that would still fit.
bool MsdWriter::Fits(const WriterPacket& packet) {
    if (!passedPlayerLimitAfter) {
        const uint64_t end = MsdHeader::kSize + setupArea.size() + mainArea.size() +
                             PacketHeader::kSize + SectionLength(packet.aux) +
                             SectionLength(packet.audio) + SectionLength(packet.video);
        // A packet that ends exactly at the limit still fits.
        if (end > options.lastPacketEnd) {
            passedPlayerLimitAfter =
                static_cast<uint32_t>(setupPackets.size() + mainPackets.size());
        }
    }
    return !passedPlayerLimitAfter;
}

void MsdWriter::AddSetupPacket(const WriterPacket& packet) {
    if (!Fits(packet)) {
        return;
    }
    WrittenPacket written = AppendPacket(packet, 0, setupArea);
    // The setup area starts right behind the file header, so its offsets are final here. Main
    // offsets have to wait, as later setup packets would move them.
    written.fileOffset += static_cast<uint32_t>(MsdHeader::kSize);
    setupPackets.push_back(written);
}

void MsdWriter::AddPacket(const WriterPacket& packet) {
    if (!Fits(packet)) {
        return;
    }
    // The first main packet is at time 0 whatever its delta, though the delta still goes into its
    // header: deltas of 40, 500 and 500 give times 0, 500 and 1000.
    const uint32_t timeMs = mainPackets.empty() ? 0 : nextTimeMs + packet.deltaMs;
    mainPackets.push_back(AppendPacket(packet, timeMs, mainArea));
    // Holds the time of the packet just added, the base for the next delta.
    nextTimeMs = timeMs;
}

void MsdWriter::AddVideoPacket(uint32_t deltaMs, uint8_t videoAttributes,
                               std::span<const uint8_t> payload) {
    AddPacket(WriterPacket().Delta(deltaMs).Video(
        videoAttributes, std::vector<uint8_t>(payload.begin(), payload.end())));
}

void MsdWriter::AddAudioPacket(uint32_t deltaMs, uint8_t audioAttributes,
                               std::span<const uint8_t> payload) {
    AddPacket(WriterPacket().Delta(deltaMs).Audio(
        audioAttributes, std::vector<uint8_t>(payload.begin(), payload.end())));
}

MsdHeader MsdWriter::Header() const {
    MsdHeader header;
    header.revision = options.revision;
    header.setupOffset = static_cast<uint32_t>(MsdHeader::kSize);
    header.packetCount = static_cast<uint32_t>(mainPackets.size());
    // The duration is the start time of the last main packet, so how long that packet itself plays
    // is not included.
    header.durationMs = mainPackets.empty() ? 0 : mainPackets.back().timeMs;
    header.contentFlags = options.contentFlags;
    header.setupCount = static_cast<uint32_t>(setupPackets.size());
    header.setupBytes = static_cast<uint32_t>(setupArea.size());
    header.resolutionCode = options.resolutionCode;
    for (const WrittenPacket& packet : mainPackets) {
        header.videoPacketCount += packet.hasVideo ? 1 : 0;
    }
    return header;
}

std::vector<WrittenPacket> MsdWriter::MainPackets() const {
    // Works on a copy. Shifting the kept records would add the start again on each call.
    std::vector<WrittenPacket> packets = mainPackets;
    const uint32_t start = static_cast<uint32_t>(MsdHeader::kSize + setupArea.size());
    for (WrittenPacket& packet : packets) {
        packet.fileOffset += start;
    }
    return packets;
}

// One record per packet with or without video, setup packets first and at time 0, then the main
// packets in file order.
std::vector<HdpRecord> MsdWriter::HdpRecords() const {
    std::vector<HdpRecord> records;
    for (const WrittenPacket& packet : setupPackets) {
        records.push_back({packet.fileOffset, 0});
    }
    for (const WrittenPacket& packet : MainPackets()) {
        records.push_back({packet.fileOffset, packet.timeMs});
    }
    return records;
}

KtpRecord MsdWriter::KtpRecordOf(const WrittenPacket& packet) const {
    KtpRecord record;
    record.packetOffset = packet.fileOffset;
    record.attributes = packet.videoAttributes;
    if (options.revision == '2') {
        // The resolution code goes into bits 8 to 11, above the attributes byte: code 3 with
        // attributes 0x80 gives 0x380. The mask confines a code of -1 to these four bits, as 0xF.
        record.attributes |= static_cast<uint32_t>(options.resolutionCode & 0xF) << 8;
        StoreTileMask(record, options.resolutionCode, packet.tileMask);
    }
    return record;
}

std::vector<KtpRecord> MsdWriter::KtpRecords() const {
    // The first setupCount slots describe the setup packets, all of them.
    std::vector<KtpRecord> records;
    for (const WrittenPacket& packet : setupPackets) {
        records.push_back(KtpRecordOf(packet));
    }
    for (const WrittenPacket& packet : MainPackets()) {
        // Main packets without video get no record, so a record's position here differs from the
        // packet's position in the file.
        if (packet.hasVideo) {
            records.push_back(KtpRecordOf(packet));
        }
    }
    return records;
}

// Writes the recording and, by the bits of companions, its index files. When the size limit was
// passed it returns false and leaves reason untouched; for a file that fails, reason receives that
// output's text if the pointer is not null.
bool MsdWriter::Finish(const std::string& path, uint32_t companions, std::string* reason) const {
    if (passedPlayerLimitAfter) {
        return false;
    }
    AtomicOutput outputs[3];
    const auto failed = [&](const AtomicOutput& output) {
        if (reason != nullptr) {
            *reason = output.Reason();
        }
        return false;
    };
    MsdHeader header = Header();
    if (damageHeader) {
        // Changes a local copy after the real values are in, so the writer's own state stays as it
        // was. The hooks for the index records below work the same way.
        damageHeader(header);
    }
    uint8_t headerBytes[MsdHeader::kSize];
    EncodeMsdHeader(header, headerBytes);
    // All files are whole before any of them replaces what was there.
    if (!WriteFile(outputs[0], path, headerBytes, setupArea, mainArea)) {
        return failed(outputs[0]);
    }
    if ((companions & kWriteHdp) != 0) {
        std::vector<HdpRecord> records = HdpRecords();
        if (damageHdp) {
            damageHdp(records);
        }
        // Sized after the hook has run, since it may add or remove records.
        std::vector<uint8_t> bytes(records.size() * HdpRecord::kSize);
        for (size_t i = 0; i < records.size(); ++i) {
            EncodeHdpRecord(records[i], std::span(bytes).subspan(i * HdpRecord::kSize));
        }
        if (!WriteFile(outputs[1], CompanionPath(path, kHdpExtension), bytes)) {
            return failed(outputs[1]);
        }
    }
    if ((companions & kWriteKtp) != 0) {
        std::vector<KtpRecord> records = KtpRecords();
        if (damageKtp) {
            damageKtp(records);
        }
        // Unlike the HDP record, this one has a size that depends on revision and resolution, so
        // it is computed once and used for both the buffer and each slot.
        const uint32_t size = KtpRecordSize(options.revision, options.resolutionCode);
        std::vector<uint8_t> bytes(records.size() * size);
        for (size_t i = 0; i < records.size(); ++i) {
            EncodeKtpRecord(records[i], size, std::span(bytes).subspan(i * size));
        }
        if (!WriteFile(outputs[2], CompanionPath(path, kKtpExtension), bytes)) {
            return failed(outputs[2]);
        }
    }
    for (AtomicOutput& output : outputs) {
        // A companion that was not asked for has no temporary path and is skipped. The recording
        // itself is committed first.
        if (!output.TemporaryPath().empty() && !output.Commit()) {
            return failed(output);
        }
    }
    return true;
}

}  // namespace qv
