// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "review/DisplayAdjustment.h"
#include "review/JpegFile.h"

namespace qv {

class Prompt;
struct FrameRing;

// The still command (the still button): asks for a name, saves the newest picture of the ring as
// a JPEG file in the stills folder and confirms the path written.
class StillExport {
  public:
    static constexpr int32_t kQuality = 100;

    StillExport(FrameRing& ring, Prompt& prompt, std::filesystem::path programFolder);

    // shown: the display adjustments of the picture on screen, for a still "as displayed".
    void ExportStill(const DisplayAdjustment& shown = {});

    // The newest picture at its own size (widened when it is not 4:3, enlarged when it is
    // half size) written to path; the ring stays locked meanwhile. With asDisplayed its
    // pixels go through the adjustment's table and the JPEG comment says so; zoom is
    // never part of a still. 1 when written.
    int SaveStill(const std::string& path, const DisplayAdjustment* asDisplayed = nullptr);

    // The JPEG comment of a still saved as displayed.
    static std::string AsDisplayedComment(const DisplayAdjustment& adjustment);

    // The folder stills go to: the program's folder when it is writable, else the
    // Quenvista folder in the user's pictures folder (created when missing).
    static std::filesystem::path StillFolder(const std::filesystem::path& programFolder);

    // The file of a still named `name` in `folder`: a ".jpg" ending is cut off and ".jpg"
    // added. The name may hold folders below `folder`; false when it would lead out of it.
    static bool StillPath(const std::filesystem::path& folder, std::string name, std::string& path);

  private:
    FrameRing& ring;
    Prompt& prompt;
    JpegFile jpegFile;
    std::filesystem::path programFolder;
};

}  // namespace qv
