// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "writer/MsdWriter.h"

namespace qv::test {

// Nine pictures a second apart whose clock starts at 2007-10-28 01:59:58 and is set back to
// 01:59:58 at 4000 ms (as at the end of summer time, shortened): 01:59:58 to 02:00:01 are
// each shown twice, 02:00:02 once.
inline bool WriteSetBackRecording(const std::string& path) {
    WriterOptions options = WriterOptions::VideoRecording(3);
    options.start = {2007, 10, 28, 1, 59, 58};
    options.captureJumps = {{4000, {2007, 10, 28, 1, 59, 58}}};
    MsdWriter writer(options);
    for (int i = 0; i < 9; ++i) {
        writer.AddPacket(WriterPacket().Delta(i == 0 ? 0 : 1000).Video(0));
    }
    return writer.Finish(path);
}

}  // namespace qv::test
