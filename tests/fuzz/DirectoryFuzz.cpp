// SPDX-License-Identifier: GPL-3.0-or-later
// A folder as a user hands it to the player: a fuzzed recording with a fuzzed hdp and ktp
// companion beside it (each of them present or not), opened by a Player that carries out
// fuzzed navigation commands. The recording and its companions disagree in every way a
// mutation finds, which neither the playback nor the companion target reaches alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "PlayerSession.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QUENVISTA_AUDIO", "instant", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputCursor cursor({data, size});
    const DirectoryInput input = ReadDirectoryInput(cursor);
    const ScratchFolder& scratch = ScratchFolder::Instance();
    const std::string path = scratch.Write("folder.msd", input.msd);
    scratch.Place("folder.hdp", (input.present & DirectoryInput::kHdp) != 0, input.hdp);
    scratch.Place("folder.ktp", (input.present & DirectoryInput::kKtp) != 0, input.ktp);

    PlayerSession session;
    if (!session.Open(path)) {
        return 0;
    }
    session.DoAll(input.commands);
    return 0;
}
