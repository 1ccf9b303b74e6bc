// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzRecordings.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "container/PacketHeader.h"
#include "container/Resolution.h"
#include "video/TileGrid.h"
#include "writer/AudioStreamWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoEncoder.h"
#include "writer/YuvPicture.h"

namespace qv::fuzz {

namespace {

// At 640 x 480 a flat picture with a moving square keeps the payloads small.
YuvPicture Picture(int32_t resolutionCode, uint32_t frame) {
    const Resolution size = ResolutionOf(resolutionCode);
    const auto w = static_cast<uint32_t>(size.width);
    const auto h = static_cast<uint32_t>(size.height);
    // Only code 0 gets the flat picture built below; the other sizes take the synthetic one.
    if (resolutionCode != 0) {
        return SyntheticPicture(w, h, frame);
    }
    YuvPicture picture(w, h);
    std::fill(picture.y.begin(), picture.y.end(), uint8_t{90});
    std::fill(picture.u.begin(), picture.u.end(), uint8_t{128});
    std::fill(picture.v.begin(), picture.v.end(), uint8_t{128});
    // Draws a 32 by 32 bright square that moves 24 columns per frame and wraps at the right edge.
    // At width 640, frame 26 starts at column 624, so 16 columns land at 624 to 639 and 16 at 0 to
    // 15.
    for (uint32_t row = 200; row < 232; ++row) {
        for (uint32_t column = 0; column < 32; ++column) {
            picture.y[row * w + (frame * 24 + column) % w] = 220;
        }
    }
    return picture;
}

// Sample pictures are fixed, so a refusal ends the process instead of leaving a gap in the
// recording. The reference returned points into the caller's optional and is valid only as long as
// that lives.
const EncodedVideo& Checked(const std::optional<EncodedVideo>& picture) {
    if (!picture) {
        std::fprintf(stderr, "fuzz: the encoder refused a sample picture\n");
        std::abort();
    }
    return *picture;
}

WriterPacket VideoPacket(uint32_t deltaMs, const EncodedVideo& picture, int32_t resolutionCode) {
    WriterPacket packet;
    packet.Delta(deltaMs).Video(picture.videoAttributes, picture.payload);
    // Only inter pictures get a tile mask, cut down to the tiles that exist at this resolution.
    if ((picture.videoAttributes & kVideoInter) != 0) {
        packet.Tiles(picture.intraTiles & FullTileMask(resolutionCode));
    }
    return packet;
}

MsdWriter VideoRecording(int32_t resolutionCode, char revision) {
    MsdWriter writer(WriterOptions::VideoRecording(resolutionCode, revision));
    VideoEncoder encoder;
    uint32_t frame = 0;
    // Both lambdas advance the same frame counter and use the same encoder, so the order of calls
    // decides the pictures. Their deduced return type drops the reference from Checked, so the
    // picture is copied out before the temporary optional ends.
    auto key = [&](KeyFrameOptions options) {
        return Checked(encoder.EncodeKeyFrame(Picture(resolutionCode, frame++), options));
    };
    auto difference = [&](DifferenceFrameOptions options) {
        return Checked(encoder.EncodeDifferenceFrame(Picture(resolutionCode, frame++), options));
    };
    auto add = [&](const EncodedVideo& picture) {
        writer.AddPacket(VideoPacket(40, picture, resolutionCode));
    };
    std::array<uint8_t, kMaxTiles> everyMode{};
    // Gives the tiles modes 3, 2, 1, 0, 3 and so on, so all four modes occur in one difference
    // picture.
    for (size_t tile = 0; tile < everyMode.size(); ++tile) {
        everyMode[tile] = static_cast<uint8_t>(3 - tile % 4);
    }

    // The order below matters: relative and difference pictures need an earlier picture to build
    // on, and each kTableModeKept picture follows one encoded with kTableModeKeep.
    writer.AddSetupPacket(VideoPacket(0, key({.tableMode = kTableModeKeep}), resolutionCode));
    add(key({.relative = true, .tableMode = kTableModeKept}));
    add(difference({}));
    writer.AddPacket(WriterPacket().Delta(40).Audio(0, {128, 128}));
    add(difference({.fine = true, .forcedModes = everyMode}));
    // This packet has neither video nor audio and only carries a time step of 40.
    writer.AddPacket(WriterPacket().Delta(40));
    add(key({.tableMode = kTableModeOwn}));
    add(key({.relative = true, .tableMode = kTableModeOwn}));
    add(key({.tableMode = kTableModeKeep}));
    add(difference({}));
    add(difference({.tableMode = kTableModeKept}));
    return writer;
}

MsdWriter AudioRecording() {
    MsdWriter writer(WriterOptions::AudioRecording('2'));
    // The same tone goes into one writer three times, once per coding, so a player of this
    // recording meets changes of coding along the way.
    const std::vector<int16_t> tone = SynthesizeTone(11025, 600, 440.0, 0.4);
    AddAudioStream(writer, tone, {.coding = AudioCoding::kDelta, .packetMs = 200});
    AddAudioStream(writer, tone,
                   {.coding = AudioCoding::kPlain, .halfRate = true, .packetMs = 300});
    AddAudioStream(writer, tone, {.coding = AudioCoding::kGsm, .packetMs = 300});
    return writer;
}

}  // namespace

MsdWriter SampleRecording(uint8_t variant) {
    // The modulo accepts any byte, so 7 gives the audio recording. Another variant needs both its
    // own case and a larger kSampleRecordingCount, since the default takes whatever the cases
    // leave.
    switch (variant % kSampleRecordingCount) {
        case 0:
            return VideoRecording(2, '1');
        case 1:
            return VideoRecording(0, '2');
        case 2:
            return VideoRecording(3, '2');
        default:
            return AudioRecording();
    }
}

std::vector<uint8_t> OpaqueVideoPayload(uint32_t height) {
    std::vector<uint8_t> payload(24, 0);
    payload[0] = 'm';
    payload[1] = 's';
    payload[2] = '0';
    payload[3] = '0';
    // The height is stored low byte first in 16 bits: 480 becomes 0xE0 at index 20 and 0x01 at
    // index 21.
    payload[20] = static_cast<uint8_t>(height);
    payload[21] = static_cast<uint8_t>(height >> 8);
    return payload;
}

}  // namespace qv::fuzz
