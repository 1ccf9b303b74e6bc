// SPDX-License-Identifier: GPL-3.0-or-later
// The activity strip under the slider, the stretches above the threshold, the jumps
// between them, the window menu's list of them and the box of the threshold.
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QStyle>
#include <algorithm>

#include "container/CaptureTime.h"
#include "engine/Player.h"
#include "review/ActivityBins.h"
#include "review/ActivityCacheStore.h"
#include "review/Readout.h"
#include "ui/main/DialogMenus.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/ActivitySettingsBox.h"
#include "ui/widgets/ActivityStrip.h"
#include "ui/widgets/HoverPreview.h"
#include "util/TimeText.h"

namespace qv {

void MainDialog::SetUpActivity() {
    activityWork =
        std::make_unique<ActivityWork>(ActivityCacheStore::DefaultFolder(), [this](uint64_t g) {
            QMetaObject::invokeMethod(
                this, [this, g] { ActivityReady(g); }, Qt::QueuedConnection);
        });
    ActivityStrip* strip = controls->Strip();
    // The strip's time axis lies under the slider's: half a handle in from either end.
    strip->SetInset(controls->Slider()->style()->pixelMetric(QStyle::PM_SliderLength) / 2);
    strip->SetThreshold(activityThreshold);
    connect(strip, &ActivityStrip::ThresholdSteps, this,
            [this](int steps) { StepThreshold(steps); });
    hoverPreview = std::make_unique<HoverPreview>(this);
    hoverPreview->Watch(controls->Slider(), [this](int x) { return SliderTimeAt(x); });
    hoverPreview->Watch(
        strip, [this](int x) { return SliderTimeAt(SliderXOfStrip(x)); },
        [strip] { return strip->toolTip(); });
    UpdateStretches();
}

const SecurityCode& MainDialog::AppliedCode() const {
    return codeEntry->Code();
}

void MainDialog::OpenPreviews() {
    const bool video =
        player && player->IndexModeValue() != Player::kNothingLoaded && player->IsVideo();
    hoverPreview->Open(video ? player->Path() : std::string(), AppliedCode());
}

// Never before the first picture: the work starts once the recording is open, on a
// thread of its own.
void MainDialog::StartActivity(const std::string& path) {
    if (path.empty()) {
        activityWork->Cancel();
        ShowActivityOf(0);
    } else {
        ShowActivityOf(activityWork->Start(path, player->Header(), AppliedCode()));
    }
}

// The work under the old code is cancelled: its figures would go for the new one.
void MainDialog::RestartActivity() {
    if (activityGeneration != 0) {
        ShowActivityOf(activityWork->Restart(AppliedCode()));
    }
}

// Forgets what the work before left: the strip waits for this generation's estimate.
void MainDialog::ShowActivityOf(uint64_t generation) {
    activityGeneration = generation;
    activityDamageSaid = false;
    activity = {};
    controls->Strip()->Clear();
    UpdateStretches();
}

void MainDialog::ActivityReady(uint64_t generation) {
    if (generation != activityGeneration || !activityWork->Take(generation, activity)) {
        return;
    }
    const uint32_t durationMs = player ? player->Header().durationMs : 0;
    const size_t hidden = HideImpossiblePictures(activity.pictures, durationMs);
    if (hidden > 0 && !activityDamageSaid) {
        activityDamageSaid = true;
        ShowNotice(tr("録画の長さの外の時刻を持つ %1 コマは動きの帯に描きません "
                      "(関連ファイルかサイドカーの破損)")
                       .arg(hidden)
                       .toStdString());
    }
    controls->Strip()->SetActivity(activity.pictures, activity.measured, durationMs);
    UpdateStretches();
}

// The stretches at the threshold now, and the strip's description of them.
void MainDialog::UpdateStretches() {
    stretches = FindStretches(activity.pictures, activityThreshold);
    QString text = tr("動き: しきい値を超える区間 %1 か所").arg(stretches.size());
    if (!activity.measured) {
        text += activity.pictures.empty() ? tr(" (計算中)") : tr(" (推定)");
    }
    ActivityStrip* strip = controls->Strip();
    strip->setAccessibleName(tr("動きの帯"));
    if (strip->accessibleDescription() != text) {
        strip->setAccessibleDescription(text);
        QAccessibleEvent changed(strip, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    strip->setToolTip(text + QStringLiteral("\n") +
                      tr("n / Shift+n: 次 / 前の区間、Alt + ホイール: しきい値 %1%")
                          .arg(activityThreshold, 0, 'f', 2));
    if (ActivitySettingsBox* box = OpenActivitySettings()) {
        box->Follow(activityThreshold, text);
    }
}

void MainDialog::JumpToStretch(bool forward) {
    if (stretches.empty()) {
        ShowNotice(tr("動きのある区間はありません").toStdString());
        return;
    }
    const auto startOf = [this](const ActivityStretch& s) {
        return static_cast<uint32_t>(activity.pictures[s.first].timeMs);
    };
    const auto next = std::find_if(stretches.begin(), stretches.end(),
                                   [&](const auto& s) { return startOf(s) > shownTimeMs; });
    const auto previous = std::find_if(stretches.rbegin(), stretches.rend(),
                                       [&](const auto& s) { return startOf(s) < shownTimeMs; });
    const ActivityStretch* target = nullptr;
    if (forward && next != stretches.end()) {
        target = &*next;
    } else if (!forward && previous != stretches.rend()) {
        target = &*previous;
    }
    if (target == nullptr) {
        ShowNotice((forward ? tr("この先に動きのある区間はありません")
                            : tr("この前に動きのある区間はありません"))
                       .toStdString());
        return;
    }
    const size_t number = static_cast<size_t>(target - stretches.data()) + 1;
    MoveToTime(startOf(*target),
               tr("動きのある区間 %1 / %2").arg(number).arg(stretches.size()).toStdString());
}

// Shown while it changes: the threshold and the stretches it leaves.
void MainDialog::StepThreshold(int steps) {
    SetThreshold(activityThreshold + steps * kThresholdStep);
    ShowNotice(tr("しきい値 %1% (区間 %2 か所)")
                   .arg(activityThreshold, 0, 'f', 2)
                   .arg(stretches.size())
                   .toStdString());
}

// The strip, the stretches, n / Shift+n and an open box follow at once.
void MainDialog::SetThreshold(double threshold) {
    activityThreshold = std::clamp(threshold, kLeastThreshold, kMostThreshold);
    controls->Strip()->SetThreshold(activityThreshold);
    UpdateStretches();
}

ActivitySettingsBox* MainDialog::OpenActivitySettings() const {
    return activitySettings && activitySettings->isVisible() ? activitySettings.get() : nullptr;
}

// Non-modal, so that the strip and the picture show each change while the box is open.
void MainDialog::ShowActivitySettings() {
    if (OpenActivitySettings() == nullptr) {
        activitySettings = std::make_unique<ActivitySettingsBox>(
            this, activityThreshold, [this](double threshold) { SetThreshold(threshold); });
        activitySettings->show();
        UpdateStretches();
    }
    activitySettings->raise();
    activitySettings->activateWindow();
}

void MainDialog::AddStretchMenu() {
    QMenu* window = menus->WindowMenu();
    stretchMenu = new QMenu(tr("動きのある区間(&W)"), window);
    window->insertMenu(menus->Window().activitySettings, stretchMenu);
    connect(stretchMenu, &QMenu::aboutToShow, this, [this] { FillStretchMenu(); });
}

// "start – end (capture start – end), peak": each item shows the stretch's first picture.
QString MainDialog::StretchText(const ActivityStretch& stretch) const {
    const PictureActivity& first = activity.pictures[stretch.first];
    const PictureActivity& last = activity.pictures[stretch.last];
    return tr("%1 – %2  (撮影 %3 – %4)  ピーク %5%")
        .arg(QString::fromStdString(FormatTime(static_cast<uint32_t>(first.timeMs))),
             QString::fromStdString(FormatTime(static_cast<uint32_t>(last.timeMs))),
             QString::fromStdString(CaptureDisplayText(first.capture)),
             QString::fromStdString(CaptureDisplayText(last.capture)))
        .arg(activity.pictures[stretch.peak].changedPercent, 0, 'f', 2);
}

void MainDialog::FillStretchMenu() {
    stretchMenu->clear();
    if (stretches.empty()) {
        stretchMenu->addAction(tr("(なし)"))->setEnabled(false);
        return;
    }
    for (const ActivityStretch& stretch : stretches) {
        const uint32_t startMs = static_cast<uint32_t>(activity.pictures[stretch.first].timeMs);
        connect(stretchMenu->addAction(StretchText(stretch)), &QAction::triggered, this,
                [this, startMs] { MoveToTime(startMs, SeekNotice(startMs)); });
    }
    if (!activity.measured) {
        stretchMenu->addSeparator();
        stretchMenu->addAction(tr("(推定: 計算が終わると正確になります)"))->setEnabled(false);
    }
}

}  // namespace qv
