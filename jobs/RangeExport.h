// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "jobs/ImageFiles.h"
#include "jobs/JobObserver.h"
#include "jobs/MediaWriter.h"
#include "jobs/RangeJob.h"

namespace qv {

enum class ExportKind { kY4m, kImages, kWav, kMp4, kMkv };

// What to export from a range of a recording, and where to.
struct ExportRequest {
    RangeJob range;
    // OUT.y4m (and OUT.y4m.timestamps), OUT.wav, OUT.mp4, OUT.mkv, or an existing folder
    // for images.
    std::string out;
    ExportKind kind = ExportKind::kY4m;
    ImageFormat format = ImageFormat::kPpm;  // of images
    // The pictures of an MP4 or MKV film; threads are the range's jobs.
    MediaVideoSettings video;
    // A sound recording for the film, placed on the pictures' capture clock, and the
    // code value of its GSM sound.
    std::string sound;
    int32_t soundCode = 0;
    // Each picture's cue drawn into a band below it.
    bool burnIn = false;
    // out is "-": the y4m, MKV or WAV goes to standard output (descriptor 1).
    bool toStandardOutput = false;
    // Also NAME.report.txt and NAME.sha256 beside the output NAME.
    bool evidence = false;
    // Pictures the run presents but cannot show (e.g. without the security code) are
    // exported as the run presents them; otherwise the export fails and writes nothing.
    // Either way the observer hears how many there are and why.
    bool allowMissing = false;
};

// Writes the export, then its evidence when asked; the report names programName (e.g.
// "msdtool") as its maker. Notes and failures are said to the observer; false after a
// failure or a cancel. A sound recording's WAV is cut to the range at its samples.
bool ExportRange(const ExportRequest& request, const std::string& programName,
                 JobObserver& observer);

}  // namespace qv
