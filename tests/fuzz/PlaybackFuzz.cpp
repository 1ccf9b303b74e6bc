// SPDX-License-Identifier: GPL-3.0-or-later
// A whole headless playback of a fuzzed recording (scanned, no companions): open, a run
// at full speed, steps both ways, seeks, and a run that continues after the last picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "PlayerSession.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A virtual device that is done with the sound as soon as it gets it: no hardware, and
    // no waiting for the sound's real duration.
    setenv("QUENVISTA_AUDIO", "instant", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder::Instance().Write("recording.msd", {data, size});
    PlayerSession session;
    if (!session.Open(path)) {
        return 0;
    }
    const struct {
        uint8_t command;
        uint8_t fraction;
    } script[] = {
        {PlayerSession::kRunFrom, 0},     {PlayerSession::kStepBack, 0},
        {PlayerSession::kStepForward, 0}, {PlayerSession::kSeek, 127},
        {PlayerSession::kStepBack, 0},    {PlayerSession::kSeek, 254},
        {PlayerSession::kSeek, 255},      {PlayerSession::kRunFrom, 127},
        {PlayerSession::kSeek, 0},        {PlayerSession::kContinue, 0},
        {PlayerSession::kGoToStart, 0},
    };
    for (const auto& step : script) {
        session.Do(step.command, step.fraction);
    }
    return 0;
}
