// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzzed compare sidecar: the offsets of a set of recordings and of its sound track read
// through the store as the compare window reads them, and written back. Whatever the file
// holds, an offset used lies within what the offset field takes, and a section written is
// read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzRecordings.h"
#include "FuzzSupport.h"
#include "review/CompareOffsets.h"
#include "review/Sidecar.h"

namespace {

using namespace qv;

std::vector<std::string> paths;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fuzz::ScratchFolder& scratch = fuzz::ScratchFolder::Instance();
    for (uint8_t variant = 0; variant < 2; ++variant) {
        paths.push_back(scratch.PathOf("recording" + std::to_string(variant) + ".msd"));
        fuzz::SampleRecording(variant).Finish(paths.back());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder& scratch = fuzz::ScratchFolder::Instance();
    const std::string folder = scratch.PathOf("sidecars");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    CompareOffsets offsets;
    std::string reason, ignored;
    if (!offsets.Identify(paths, reason)) {
        std::abort();
    }
    scratch.Write("sidecars/" + offsets.SetKey() + ".json", {data, size});
    SidecarStore store(folder);
    std::vector<int64_t> kept;
    int64_t sound = 0;
    if (offsets.Read(store, kept, reason, ignored)) {
        for (const int64_t offset : kept) {
            if (offset < -kLargestOffsetMs || offset > kLargestOffsetMs) {
                std::abort();
            }
        }
        offsets.ReadSound(store, paths[1], sound, reason, ignored);
        if (sound < -kLargestOffsetMs || sound > kLargestOffsetMs) {
            std::abort();
        }
    }
    const std::vector<int64_t> written = {-kLargestOffsetMs, 250};
    if (!offsets.Write(store, written, reason) ||
        !offsets.WriteSound(store, paths[1], kLargestOffsetMs, reason) ||
        !offsets.Read(store, kept, reason, ignored) || kept != written || !ignored.empty() ||
        !offsets.ReadSound(store, paths[1], sound, reason, ignored) || sound != kLargestOffsetMs) {
        std::abort();
    }
    return 0;
}
