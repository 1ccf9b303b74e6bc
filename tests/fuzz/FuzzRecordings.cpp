#include "FuzzRecordings.h"

#include "container/PacketHeader.h"
#include "container/Resolution.h"

namespace qv::fuzz {

namespace {

constexpr uint8_t kKey = kTableModeKeep;
constexpr uint8_t kRelativeKey = kVideoRelative | kTableModeKept;
constexpr uint8_t kDifference = kVideoInter | kVideoRelative | kTableModeKept;

MsdWriter VideoRecording(int32_t resolutionCode, char revision) {
    const uint32_t height = static_cast<uint32_t>(ResolutionOf(resolutionCode).height);
    const uint64_t someTiles = FullTileMask(resolutionCode) & 0x9;
    MsdWriter writer(WriterOptions::VideoRecording(resolutionCode, revision));
    writer.AddSetupPacket(WriterPacket().Video(kKey, OpaqueVideoPayload(height)));
    writer.AddVideoPacket(0, kDifference, OpaqueVideoPayload(height));
    writer.AddVideoPacket(40, kKey, OpaqueVideoPayload(height));
    writer.AddPacket(WriterPacket().Delta(40).Audio(0, {128, 128}));
    writer.AddVideoPacket(40, kRelativeKey, OpaqueVideoPayload(height));
    writer.AddPacket(
        WriterPacket().Delta(40).Video(kDifference, OpaqueVideoPayload(height)).Tiles(someTiles));
    writer.AddPacket(WriterPacket().Delta(40));
    writer.AddVideoPacket(40, kTableModeOwn, OpaqueVideoPayload(height));
    writer.AddPacket(WriterPacket()
                         .Delta(40)
                         .Video(kDifference, OpaqueVideoPayload(height))
                         .Tiles(FullTileMask(resolutionCode) & ~someTiles));
    return writer;
}

MsdWriter AudioRecording() {
    MsdWriter writer(WriterOptions::AudioRecording('2'));
    writer.AddAudioPacket(0, kAudioDelta, std::vector<uint8_t>{0, 128});
    writer.AddAudioPacket(500, kAudioDelta, std::vector<uint8_t>{0, 100});
    writer.AddAudioPacket(500, 0, std::vector<uint8_t>{0x80, 20, 7});
    return writer;
}

}  // namespace

MsdWriter CompanionRecording(uint8_t variant) {
    switch (variant % kCompanionRecordingCount) {
        case 0:
            return VideoRecording(1, '1');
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
    payload[20] = static_cast<uint8_t>(height);
    payload[21] = static_cast<uint8_t>(height >> 8);
    return payload;
}

}  // namespace qv::fuzz
