// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv::test {

// What Python's wave module (a strict reader that is not ours) reads of a WAV file:
// "CHANNELS RATE SAMPLE_BYTES FRAMES BYTES_READ\n", or its error.
inline ProgramRun PythonReadsWav(const TempDir& dir, const std::string& wavPath) {
    return RunProgram(dir, {"python3", "-c",
                            "import sys, wave\n"
                            "w = wave.open(sys.argv[1])\n"
                            "print(w.getnchannels(), w.getframerate(), w.getsampwidth(), "
                            "w.getnframes(), len(w.readframes(w.getnframes())))",
                            wavPath});
}

}  // namespace qv::test
