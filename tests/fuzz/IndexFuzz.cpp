// SPDX-License-Identifier: GPL-3.0-or-later
// The header and the RecordingIndex of a whole fuzzed recording, with the index's lookups
// over what the scan built.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "container/MsdHeader.h"
#include "container/RecordingIndex.h"
#include "util/File.h"

namespace {

using namespace qv;

// The invariants the lookups and the chain preparation rely on.
void CheckIndex(const RecordingIndex& index) {
    auto packets = index.Packets();
    auto videos = index.Videos();
    for (uint32_t k = 0; k < videos.size(); ++k) {
        const VideoEntry& video = videos[k];
        if (video.packetIndex >= packets.size() || packets[video.packetIndex].videoOrdinal != k ||
            video.lastIndependent > static_cast<int64_t>(video.packetIndex) ||
            video.lastTableSource > static_cast<int64_t>(video.packetIndex)) {
            std::abort();
        }
    }
    // The lookup walks forward from its packet; a bounded number keeps large inputs fast.
    uint32_t lookups = std::min<uint32_t>(static_cast<uint32_t>(packets.size()), 256);
    for (uint32_t i = 0; i < lookups; ++i) {
        int32_t ordinal = index.VideoOrdinalToPrepare(i);
        if (ordinal >= static_cast<int64_t>(videos.size())) {
            std::abort();
        }
    }
    if (!packets.empty()) {
        index.FindPacketAtTime(packets.back().timeMs);
        index.FindPacketAtTime(packets.back().timeMs + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::ScratchFolder::Instance().Write("recording.msd", {data, size});
    MsdHeader header;
    {
        File file;
        if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
            return 0;
        }
    }
    RecordingIndex index;
    if (index.Build(path, header)) {
        CheckIndex(index);
    }
    return 0;
}
