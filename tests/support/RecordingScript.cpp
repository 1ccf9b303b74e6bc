// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingScript.h"

#include <cstdlib>

#include "container/Resolution.h"
#include "util/Digest.h"
#include "writer/SyntheticSource.h"

namespace qv::test {

namespace {

// Encodes pictures while the script is being built and replays the resulting packets into a writer
// when Write is called. Each main packet extends the packet, time and has-video lists together,
// while only pictures add an expected digest line. The encoder and the frame counter carry over
// from call to call, so the order of the building calls shapes the result. An encoding that fails
// aborts the whole test program, since the building calls return the script and cannot report it.
EncodedVideo Require(std::optional<EncodedVideo> encoded) {
    if (!encoded) {
        std::abort();
    }
    return *std::move(encoded);
}

}  // namespace

// A full-size picture of packet 3 at 120 ms gives "3 120 352x288 0 1", then the digests of the
// three planes and a newline.
std::string ExpectedLine(uint32_t packetIndex, uint32_t timeMs, const YuvPicture& shown,
                         bool halfSize) {
    return std::to_string(packetIndex) + " " + std::to_string(timeMs) + " " +
           std::to_string(shown.width) + "x" + std::to_string(shown.height) + " " +
           (halfSize ? "1" : "0") + " 1 " + Md5Hex(shown.y) + " " + Md5Hex(shown.u) + " " +
           Md5Hex(shown.v) + "\n";
}

// "3 120 352x288" becomes "120 352x288". Without a space, find gives npos, which plus 1 is 0, so
// the line comes back whole.
std::string WithoutIndex(const std::string& line) {
    return line.substr(line.find(' ') + 1);
}

RecordingScript::RecordingScript(int32_t resolutionCode)
    : resolutionCode(resolutionCode),
      width(static_cast<uint32_t>(ResolutionOf(resolutionCode).width)),
      height(static_cast<uint32_t>(ResolutionOf(resolutionCode).height)) {}

RecordingScript& RecordingScript::Delay(uint32_t ms) {
    delayMs = ms;
    return *this;
}

// Uses up a frame number but adds no time or expected line, so main packets still count from 0.
RecordingScript& RecordingScript::SetupKey(uint8_t tableMode) {
    const EncodedVideo encoded = Require(encoder.EncodeKeyFrame(
        SyntheticPicture(width, height, frameNumber++), {.tableMode = tableMode}));
    setupPackets.push_back(WriterPacket().Video(encoded.videoAttributes, encoded.payload));
    return *this;
}

RecordingScript& RecordingScript::AddPicture(const EncodedVideo& encoded, bool halfSize) {
    // The first packet is at 0 whatever its delay; with Delay(100) before the second, that one is
    // at 100.
    const uint32_t timeMs = packets.empty() ? 0 : nextTimeMs + delayMs;
    WriterPacket packet;
    packet.Delta(delayMs).Video(encoded.videoAttributes, encoded.payload).Tiles(encoded.intraTiles);
    if (halfSize) {
        // Coded at half the recording's size, as the packet says the full size.
        packet.Tiles(FullTileMask(resolutionCode));
    }
    packets.push_back(std::move(packet));
    // NextIndex counts the times, so this must come before the time is added, or the line would
    // carry the next packet's index.
    expected.push_back(ExpectedLine(NextIndex(), timeMs, encoded.shown, halfSize));
    times.push_back(timeMs);
    hasVideo.push_back(true);
    nextTimeMs = timeMs;
    return *this;
}

RecordingScript& RecordingScript::Key(uint8_t tableMode, bool halfSize) {
    const uint32_t scale = halfSize ? 2 : 1;
    const EncodedVideo encoded = Require(encoder.EncodeKeyFrame(
        SyntheticPicture(width / scale, height / scale, frameNumber++), {.tableMode = tableMode}));
    return AddPicture(encoded, halfSize);
}

RecordingScript& RecordingScript::Relative(uint8_t tableMode, bool halfSize) {
    const uint32_t scale = halfSize ? 2 : 1;
    const EncodedVideo encoded = Require(
        encoder.EncodeKeyFrame(SyntheticPicture(width / scale, height / scale, frameNumber++),
                               {.relative = true, .tableMode = tableMode}));
    return AddPicture(encoded, halfSize);
}

RecordingScript& RecordingScript::Difference(std::optional<std::array<uint8_t, kMaxTiles>> modes) {
    const EncodedVideo encoded = Require(encoder.EncodeDifferenceFrame(
        SyntheticPicture(width, height, frameNumber++), {.forcedModes = modes}));
    return AddPicture(encoded, false);
}

// Takes an index and a time but adds no expected line: after Key, AudioOnly, Key the second line
// has index 2 and, at the default delay, time 80.
RecordingScript& RecordingScript::AudioOnly() {
    const uint32_t timeMs = packets.empty() ? 0 : nextTimeMs + delayMs;
    packets.push_back(WriterPacket().Delta(delayMs).Audio(0, std::vector<uint8_t>(100, 0x80)));
    times.push_back(timeMs);
    hasVideo.push_back(false);
    nextTimeMs = timeMs;
    return *this;
}

RecordingScript& RecordingScript::Empty() {
    const uint32_t timeMs = packets.empty() ? 0 : nextTimeMs + delayMs;
    packets.push_back(WriterPacket().Delta(delayMs));
    times.push_back(timeMs);
    hasVideo.push_back(false);
    nextTimeMs = timeMs;
    return *this;
}

// The script itself is not changed, so one script can be written repeatedly with different damage.
bool RecordingScript::Write(const std::string& path, Indexing indexing,
                            const std::function<void(MsdWriter&)>& adjust) const {
    const char revision = indexing == Indexing::kRevision1 ? '1' : '2';
    MsdWriter writer(WriterOptions::VideoRecording(resolutionCode, revision));
    // Runs before the packets are added, so the hooks are in place by the time Finish writes.
    if (adjust) {
        adjust(writer);
    }
    for (const WriterPacket& packet : setupPackets) {
        writer.AddSetupPacket(packet);
    }
    for (const WriterPacket& packet : packets) {
        writer.AddPacket(packet);
    }
    return writer.Finish(path, indexing == Indexing::kScanned ? kNoCompanions : kWriteCompanions);
}

}  // namespace qv::test
