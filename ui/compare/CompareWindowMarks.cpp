// SPDX-License-Identifier: GPL-3.0-or-later
// The In and Out marks of a compare, on the shared clock: shown over the slider, and what
// the export covers.
#include "ui/compare/CompareWindow.h"
#include "ui/widgets/MarkedSlider.h"

namespace qv {

namespace {

// A mark set again at the instant it marks is cleared.
void Toggle(std::optional<int64_t>& mark, int64_t now) {
    mark = mark == now ? std::nullopt : std::optional(now);
}

}  // namespace

void CompareWindow::MarkIn() {
    Toggle(inMs, clock.Now());
    if (inMs && outMs && *outMs < *inMs) {
        outMs.reset();
    }
    ShowNotice(inMs ? tr("開始点 %1").arg(QString::fromStdString(InstantText(*inMs)))
                    : tr("開始点を解除しました"));
    UpdateSliderMarks();
}

void CompareWindow::MarkOut() {
    Toggle(outMs, clock.Now());
    if (inMs && outMs && *outMs < *inMs) {
        inMs.reset();
    }
    ShowNotice(outMs ? tr("終了点 %1").arg(QString::fromStdString(InstantText(*outMs)))
                     : tr("終了点を解除しました"));
    UpdateSliderMarks();
}

std::optional<CompareRange> CompareWindow::ExportRange() const {
    if (!inMs || !outMs) {
        return std::nullopt;
    }
    return CompareRange{*inMs, *outMs};
}

void CompareWindow::UpdateSliderMarks() {
    const CompareClock::Span span = clock.Union();
    SliderMarks marks;
    if (!span.empty) {
        const auto along = [&](int64_t ms) {
            return static_cast<uint32_t>(std::clamp<int64_t>(ms, span.firstMs, span.endMs) -
                                         span.firstMs);
        };
        marks.durationMs = along(span.endMs);
        if (inMs) {
            marks.inMs = along(*inMs);
        }
        if (outMs) {
            marks.outMs = along(*outMs);
        }
    }
    slider->SetMarks(std::move(marks));
}

}  // namespace qv
