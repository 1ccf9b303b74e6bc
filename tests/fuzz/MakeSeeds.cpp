// Writes the seed inputs of every fuzz target with our writer:
//   MakeSeeds DIR    makes DIR/<target>/seed-<name> for each target
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "container/PacketHeader.h"
#include "writer/MsdWriter.h"

namespace {

using namespace qv;

// A video payload the scan never looks into: the tag and the coded height only.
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

class SeedFolder {
  public:
    SeedFolder(const std::string& root, const std::string& target) : folder(root + "/" + target) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    std::string PathOf(const std::string& name) const { return folder + "/seed-" + name; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        if (FILE* file = std::fopen(PathOf(name).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

  private:
    std::string folder;
};

// Recordings for the scan: setup packets, every section kind, both recording kinds.
void WriteIndexSeeds(const std::string& root) {
    SeedFolder seeds(root, "IndexFuzz");

    MsdWriter video(WriterOptions::VideoRecording(3, '2'));
    video.AddSetupPacket(WriterPacket().Video(kTableModeKeep, OpaqueVideoPayload(60)));
    video.AddVideoPacket(0, kTableModeKeep, OpaqueVideoPayload(60));
    video.AddPacket(WriterPacket().Delta(40).Aux({1, 2, 3}).Audio(0, {128, 128}));
    video.AddVideoPacket(40, kVideoRelative | kTableModeKept, OpaqueVideoPayload(60));
    video.AddVideoPacket(40, kVideoInter | kVideoRelative | kTableModeKept, OpaqueVideoPayload(60));
    video.AddPacket(WriterPacket().Delta(40));
    video.AddVideoPacket(40, kTableModeOwn, OpaqueVideoPayload(120));
    video.Finish(seeds.PathOf("video.msd"));

    MsdWriter plain(WriterOptions::VideoRecording(0, '1'));
    plain.AddVideoPacket(0, kVideoRelative | kTableModeKept, OpaqueVideoPayload(480));
    plain.AddVideoPacket(1000, kTableModeOwn, OpaqueVideoPayload(480));
    plain.Finish(seeds.PathOf("first-relative.msd"));

    MsdWriter audio(WriterOptions::AudioRecording('2'));
    audio.AddAudioPacket(0, kAudioGsm, std::vector<uint8_t>(33, 0xD0));
    audio.AddAudioPacket(500, kAudioDelta | kAudioRate22050, std::vector<uint8_t>{0, 128});
    audio.AddAudioPacket(500, kAudioDoubleRate, std::vector<uint8_t>{0x80, 4, 10});
    audio.Finish(seeds.PathOf("audio.msd"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    WriteIndexSeeds(root);
    return 0;
}
