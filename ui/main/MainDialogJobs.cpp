// SPDX-License-Identifier: GPL-3.0-or-later
// Export of the marked range and verify of the recording shown: each in a dialog of its
// own that works on a thread of its own, so that the window goes on meanwhile.
#include "engine/Player.h"
#include "jobs/RangeJob.h"
#include "platform/UsableCpus.h"
#include "ui/evidence/ExportDialog.h"
#include "ui/evidence/VerifyDialog.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {
namespace {

int Workers() {
    return platform::UsableCpus();
}

// Shows a dialog just made, non-modal and in front.
void Present(QDialog& dialog) {
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

}  // namespace

ExportDialog* MainDialog::OpenExportDialog() const {
    return exportDialog && exportDialog->isVisible() ? exportDialog.get() : nullptr;
}

VerifyDialog* MainDialog::OpenVerifyDialog() const {
    return verifyDialog && verifyDialog->isVisible() ? verifyDialog.get() : nullptr;
}

RangeJob MainDialog::ExportRangeJob() const {
    RangeJob range;
    range.recording = history->CurrentPath();
    range.code = AppliedCode();
    range.jobs = Workers();
    // A sound recording's WAV is always all of it.
    if (player && player->IsVideo()) {
        const MarkedRange marked = marks.Range();
        range.startMs = marked.startMs;
        range.endMs = marked.endMs;
    }
    return range;
}

void MainDialog::StartExport() {
    if (!player || !EntryLoaded() || OpenExportDialog() != nullptr) {
        return;
    }
    ExportSource source;
    source.range = ExportRangeJob();
    source.sound = !player->IsVideo();
    const uint32_t endMs =
        source.range.endMs == UINT32_MAX ? player->Header().durationMs : source.range.endMs;
    source.rangeText = (source.range.startMs == 0 && source.range.endMs == UINT32_MAX
                            ? tr("録画全体").toStdString() + "  "
                            : std::string()) +
                       DisplayedTime(source.range.startMs).toStdString() + " – " +
                       DisplayedTime(endMs).toStdString();
    exportDialog = std::make_unique<ExportDialog>(this, *prompt, std::move(source));
    Present(*exportDialog);
}

void MainDialog::StartVerify() {
    if (!player || !EntryLoaded() || (verifyDialog && verifyDialog->Running())) {
        return;
    }
    std::vector<uint32_t> packets;
    if (timelineReady) {
        for (const PictureTimeline::Picture& picture : timeline.Pictures()) {
            packets.push_back(picture.packetIndex);
        }
    }
    verifyDialog = std::make_unique<VerifyDialog>(this, *prompt, history->CurrentPath(),
                                                  AppliedCode(), Workers(), std::move(packets));
    connect(verifyDialog.get(), &VerifyDialog::ShowTime, this,
            [this](uint32_t timeMs) { TryGoTo(std::to_string(timeMs) + "ms"); });
    Present(*verifyDialog);
}

}  // namespace qv
