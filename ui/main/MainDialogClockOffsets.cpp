// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's clock against references: entries typed on the picture shown, kept in
// the recording's sidecar beside its marks; the readout then gives both times. The
// recording and its capture fields stay as they are.
#include <QString>

#include "engine/Player.h"
#include "jobs/CaseLog.h"
#include "review/ClockOffsets.h"
#include "ui/main/ClockOffsetDialog.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {

void MainDialog::CorrectClock() {
    PictureFacts facts;
    uint32_t recordedMs = 0;
    if (!player || !EntryLoaded() || !player->IsVideo() ||
        !Picture()->ShownPicture(facts, recordedMs)) {
        ShowNotice(tr("補正するコマが表示されていません").toStdString());
        return;
    }
    if (marksKey.empty()) {
        ShowNotice(tr("この録画には補正を保存できません").toStdString());
        return;
    }
    auto* dialog = new ClockOffsetDialog(this, facts.capture, recordedMs);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const std::string key = marksKey;
    connect(dialog, &QDialog::accepted, this, [this, dialog, key, recordedMs] {
        // Another recording opened meanwhile: the entry belongs to the one it was typed on.
        if (key != marksKey) {
            return;
        }
        AddClockOffset({recordedMs, dialog->OffsetMs(), dialog->Reference().toStdString(),
                        CaseUserName(), CaseTimeNow()});
    });
    dialog->open();
}

void MainDialog::LoadClockOffsets() {
    clockOffsets.clear();
    if (marksKey.empty()) {
        return;
    }
    nlohmann::json section;
    std::string reason;
    if (!sidecar.ReadSection(marksKey, kClockOffsetsSection, section, reason) ||
        !LoadClockOffsetsSection(section, clockOffsets, reason)) {
        // The marks' own reading says when the whole file is damaged; this one is left out.
        ShowNotice(
            tr("時計の補正を読めません: %1").arg(QString::fromStdString(reason)).toStdString());
    }
}

void MainDialog::AddClockOffset(const ClockOffsetEntry& entry) {
    std::vector<ClockOffsetEntry> written;
    std::string reason, setAsideAs;
    const bool saved = sidecar.UpdateSection(
        marksKey, kClockOffsetsSection,
        [&](const nlohmann::json& current) {
            // With the entries another window may have added; a list that cannot be read is
            // kept under its ".bad" name, not lost.
            std::string unread;
            const bool read = LoadClockOffsetsSection(current, written, unread);
            if (!read) {
                written = clockOffsets;
            }
            written.push_back(entry);
            return SidecarStore::SectionChange{ClockOffsetsSection(written), !read};
        },
        reason, SidecarStore::OnDamage::kSetAside, &setAsideAs);
    SaySidecarSetAside(setAsideAs, tr("記録機の時計を補正"));
    if (!saved) {
        prompt->ShowMessage({tr("時計の補正を保存できません:\n%1")
                                 .arg(QString::fromStdString(reason))
                                 .toStdString(),
                             tr("記録機の時計を補正").toStdString(), Prompt::Buttons::Ok,
                             Prompt::Icon::Error});
        return;
    }
    clockOffsets = std::move(written);
    ShowNotice(tr("時計の補正を保存しました: %1")
                   .arg(QString::fromStdString(OffsetText(entry.offsetMs)))
                   .toStdString());
}

}  // namespace qv
