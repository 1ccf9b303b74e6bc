// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "container/MsdHeader.h"
#include "container/PictureTimeline.h"
#include "jobs/ComparePlacement.h"
#include "support/TempDir.h"
#include "util/File.h"
#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoStreamWriter.h"

namespace qv::test {

// A camera's recording of the synthetic scene at 160 x 120: a picture every 100 ms, its
// capture clock starting at 2026-03-01 10:00:SS.
inline std::string WriteCamera(const TempDir& folder, const std::string& name, uint8_t second,
                               int pictures) {
    WriterOptions options = WriterOptions::VideoRecording(2);
    options.start = {2026, 3, 1, 10, 0, second};
    MsdWriter writer(options);
    VideoStreamOptions stream;
    stream.frameIntervalMs = 100;
    stream.keyInterval = 10;
    VideoStreamWriter video(writer, stream);
    for (int i = 0; i < pictures; ++i) {
        EXPECT_TRUE(video.Add(SyntheticPicture(160, 120, static_cast<uint32_t>(i))));
    }
    const std::string path = folder.File(name);
    EXPECT_TRUE(writer.Finish(path, kWriteCompanions));
    return path;
}

// The pictures of a recording placed on the shared clock.
inline ComparePlacement PlacedPictures(const std::string& path) {
    File file;
    MsdHeader header;
    EXPECT_TRUE(file.Open(path) && ReadMsdHeader(file.Get(), header));
    PictureTimeline timeline;
    EXPECT_TRUE(timeline.Build(path, header));
    ComparePlacement placement;
    placement.Place(timeline.Pictures());
    return placement;
}

}  // namespace qv::test
