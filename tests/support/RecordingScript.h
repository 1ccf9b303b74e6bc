// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "video/VideoDecoder.h"
#include "writer/MsdWriter.h"
#include "writer/VideoEncoder.h"

namespace qv::test {

// The three ways a recording is indexed when the Player opens it.
enum class Indexing { kScanned, kRevision1, kRevision2 };

// Describes a video recording picture by picture, encodes real pictures (moving synthetic
// scenes) as it goes and knows the digest line of every picture a sequential run shows.
class RecordingScript {
  public:
    explicit RecordingScript(int32_t resolutionCode);

    // A picture in the setup area.
    RecordingScript& SetupKey(uint8_t tableMode);
    RecordingScript& Key(uint8_t tableMode, bool halfSize = false);
    RecordingScript& Relative(uint8_t tableMode, bool halfSize = false);
    RecordingScript& Difference(std::optional<std::array<uint8_t, kMaxTiles>> modes = {});
    // A packet of the video recording with only an audio section, or with no section.
    RecordingScript& AudioOnly();
    RecordingScript& Empty();
    // Protects the pictures added from now on with the code's keys.
    RecordingScript& Protect(const SecurityCode& code) {
        encoder.SetSecurityCode(code);
        return *this;
    }
    // The delay of the packets added from now on.
    RecordingScript& Delay(uint32_t ms);

    // Writes the recording, with the companions of the indexing; `adjust` may set the
    // writer's damage hooks first.
    bool Write(const std::string& path, Indexing indexing,
               const std::function<void(MsdWriter&)>& adjust = {}) const;

    // One digest line (FrameDigestLine) per main video packet, in file order.
    const std::vector<std::string>& ExpectedLines() const { return expected; }
    // Main packet index and time of every main packet.
    const std::vector<uint32_t>& PacketTimes() const { return times; }
    const std::vector<bool>& PacketHasVideo() const { return hasVideo; }
    // The main packets, for tests that copy some of them into a recording of their own.
    const std::vector<WriterPacket>& Packets() const { return packets; }

  private:
    RecordingScript& AddPicture(const EncodedVideo& encoded, bool halfSize);
    uint32_t NextIndex() const { return static_cast<uint32_t>(times.size()); }

    int32_t resolutionCode;
    uint32_t width;
    uint32_t height;
    uint32_t delayMs = 40;
    uint32_t frameNumber = 0;
    uint32_t nextTimeMs = 0;
    VideoEncoder encoder;
    std::vector<WriterPacket> setupPackets;
    std::vector<WriterPacket> packets;
    std::vector<std::string> expected;
    std::vector<uint32_t> times;
    std::vector<bool> hasVideo;
};

// The digest line of a picture as the Player would publish it.
std::string ExpectedLine(uint32_t packetIndex, uint32_t timeMs, const YuvPicture& shown,
                         bool halfSize);

// A line without its leading packet index (single-picture commands have none).
std::string WithoutIndex(const std::string& line);

}  // namespace qv::test
