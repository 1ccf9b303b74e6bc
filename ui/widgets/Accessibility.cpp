// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/Accessibility.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QWidget>

#include "ui/main/ControlIds.h"
#include "ui/main/DialogControls.h"

namespace qv {

namespace {

struct Description {
    int id;
    const char* name;
    const char* description;
};

// The names are the controls' own texts.
constexpr Description kDescriptions[] = {
    {ids::kStillButton, QT_TRANSLATE_NOOP("Accessibility", "静止"),
     QT_TRANSLATE_NOOP("Accessibility", "表示中のコマを静止画で保存 (s)")},
    {ids::kGoToStartButton, QT_TRANSLATE_NOOP("Accessibility", "頭"),
     QT_TRANSLATE_NOOP("Accessibility", "最初のコマへ")},
    {ids::kStepBackButton, QT_TRANSLATE_NOOP("Accessibility", "コマ戻"),
     QT_TRANSLATE_NOOP("Accessibility", "1コマ戻す (,)")},
    {ids::kStopButton, QT_TRANSLATE_NOOP("Accessibility", "停止"),
     QT_TRANSLATE_NOOP("Accessibility", "停止して最初に戻る")},
    {ids::kPlayButton, QT_TRANSLATE_NOOP("Accessibility", "再生"),
     QT_TRANSLATE_NOOP("Accessibility", "再生 (Space)")},
    {ids::kPauseButton, QT_TRANSLATE_NOOP("Accessibility", "一時停"),
     QT_TRANSLATE_NOOP("Accessibility", "一時停止 (Space)")},
    {ids::kStepForwardButton, QT_TRANSLATE_NOOP("Accessibility", "コマ送"),
     QT_TRANSLATE_NOOP("Accessibility", "1コマ送る (.)")},
    {ids::kFastForwardButton, QT_TRANSLATE_NOOP("Accessibility", "早送"),
     QT_TRANSLATE_NOOP("Accessibility", "早送り")},
    {ids::kApplyCodeButton, QT_TRANSLATE_NOOP("Accessibility", "適用"),
     QT_TRANSLATE_NOOP("Accessibility", "セキュリティコードを適用 (Enter)")},
    {ids::kSlider, QT_TRANSLATE_NOOP("Accessibility", "再生位置"),
     QT_TRANSLATE_NOOP("Accessibility", "再生時間 00時間00分00.000秒")},
    {ids::kHistoryList, QT_TRANSLATE_NOOP("Accessibility", "再生履歴"),
     QT_TRANSLATE_NOOP("Accessibility", "再生した録画の一覧")},
    {ids::kCodeEdit, QT_TRANSLATE_NOOP("Accessibility", "セキュリティコード"),
     QT_TRANSLATE_NOOP("Accessibility", "8桁までの数字、Enterで適用")},
};

QString Translated(const char* text) {
    return QCoreApplication::translate("Accessibility", text);
}

}  // namespace

void DescribeForAccessibility(DialogControls& controls) {
    for (const Description& entry : kDescriptions) {
        if (QWidget* control = controls.Control(entry.id)) {
            control->setAccessibleName(Translated(entry.name));
            control->setAccessibleDescription(Translated(entry.description));
            control->setToolTip(Translated(entry.description));
        }
    }
    // The slider says its own tooltip (the times under the mouse).
    controls.Slider()->setToolTip(QString());
    QWidget::setTabOrder(controls.Slider(), controls.HistoryList());
    QWidget::setTabOrder(controls.HistoryList(), controls.CodeEdit());
    QWidget::setTabOrder(controls.CodeEdit(), controls.Control(ids::kApplyCodeButton));
}

}  // namespace qv
