// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a 640 x 480 picture through the picture widget's paint path (offscreen, into an
// image the size of the picture area), plain and zoomed with the display adjusted, in L and
// in full screen. Each iteration hands over a new picture, as the renderer does, so the
// adjustment table is applied once per picture as in a run.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "ui/widgets/PictureWidget.h"

namespace qv::bench {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::vector<uint8_t> Picture(uint32_t seed) {
    std::vector<uint8_t> bits(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < bits.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        bits[i] = static_cast<uint8_t>((i % (kWidth * 3)) / 8 + (seed >> 29));
    }
    return bits;
}

// Arguments: area width, area height, zoomed and adjusted (0 or 1).
void DrawPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool zoomed = state.range(2) != 0;
    PictureWidget widget(nullptr);
    widget.resize(width, height);
    PictureWidget::ReadoutContext context;
    context.shown = false;
    widget.SetReadoutContext(context);
    if (zoomed) {
        widget.ZoomAt(4, QPoint(width / 3, height / 3));  // 4x: pixels as blocks
        widget.SetAdjustment({20, 10, 30});
    }
    const std::vector<uint8_t> pictures[2] = {Picture(1), Picture(2)};
    QImage target(width, height, QImage::Format_RGB32);
    int64_t drawn = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& bits = pictures[drawn % 2];
        widget.Draw(bits.data(), kWidth, kHeight, width, height);
        widget.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        ++drawn;
    }
    state.counters["pictures_per_s"] =
        benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
}
BENCHMARK(DrawPicture)
    ->ArgNames({"w", "h", "zoomed"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1600, 1200, 0})
    ->Args({1600, 1200, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::bench
