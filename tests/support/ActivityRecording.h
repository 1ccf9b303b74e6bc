// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "writer/MsdWriter.h"
#include "writer/VideoStreamWriter.h"
#include "writer/YuvPicture.h"

namespace qv::test {

// A still scene (a gradient) with one bright square that moves a few samples on every
// picture from moveFrom to moveTo - 1, but in the pauses, and stands still otherwise;
// moveFrom == moveTo makes a recording where nothing changes. Exactly the pictures
// moveFrom to moveTo - 1 outside the pauses differ from the picture before them.
struct ActivityScene {
    uint32_t width = 160;
    uint32_t height = 120;
    uint32_t pictures = 60;
    uint32_t moveFrom = 20;
    uint32_t moveTo = 30;
    // The square's side; 0 is half the height.
    uint32_t side = 0;
    // Pictures [first, end) in which the square does not move.
    std::vector<std::pair<uint32_t, uint32_t>> pauses;

    uint32_t Side() const { return side != 0 ? side : height / 2; }
    uint32_t Step() const { return std::max<uint32_t>(2, width / 80); }
    uint32_t SquareX(uint32_t picture) const {
        uint32_t moves = std::clamp(picture + 1, moveFrom, moveTo) - moveFrom;
        for (const auto& [first, end] : pauses) {
            const uint32_t from = std::max(first, moveFrom);
            const uint32_t to = std::min({end, moveTo, picture + 1});
            moves -= to > from ? to - from : 0;
        }
        return (width / 16 + Step() * moves) % (width - Side());
    }
    YuvPicture Picture(uint32_t picture) const {
        YuvPicture yuv(width, height);
        const uint32_t x0 = SquareX(picture), y0 = height / 4;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const bool square = x >= x0 && x < x0 + Side() && y >= y0 && y < y0 + Side();
                yuv.y[size_t{y} * width + x] =
                    static_cast<uint8_t>(square ? 230 : 30 + (x * 60) / width + (y * 20) / height);
            }
        }
        std::fill(yuv.u.begin(), yuv.u.end(), uint8_t{128});
        std::fill(yuv.v.begin(), yuv.v.end(), uint8_t{128});
        return yuv;
    }
};

inline int32_t ResolutionCodeForWidth(uint32_t width) {
    return width == 640 ? 0 : width == 320 ? 1 : width == 160 ? 2 : 3;
}

// Writes the scene at one picture every 40 ms in groups of keyInterval, protected by code
// when it is not empty; `shown` gets what the player shows for each picture under that
// code. False when the writer fails.
inline bool WriteActivityRecording(const std::string& path, const ActivityScene& scene,
                                   std::vector<YuvPicture>* shown = nullptr,
                                   uint32_t companions = kNoCompanions, uint32_t keyInterval = 25,
                                   const char* code = "") {
    MsdWriter writer(WriterOptions::VideoRecording(ResolutionCodeForWidth(scene.width)));
    VideoStreamOptions options;
    options.keyInterval = keyInterval;
    options.code = DeriveCodeValues(code);
    VideoStreamWriter stream(writer, options);
    for (uint32_t i = 0; i < scene.pictures; ++i) {
        const std::optional<YuvPicture> picture = stream.Add(scene.Picture(i));
        if (!picture) {
            return false;
        }
        if (shown != nullptr) {
            shown->push_back(*picture);
        }
    }
    return writer.Finish(path, companions);
}

}  // namespace qv::test
