// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/Accessibility.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "ui/main/DialogControls.h"

namespace qv {

namespace {

// Gives the dialog's controls their spoken names, descriptions and tooltips from one table,
// matched by objectName, then sets the Tab order. The table holds untranslated literals;
// AccessibleText looks them up when DescribeForAccessibility runs, so the texts follow the
// translators installed at that moment. An entry that matches no control does nothing, so a
// control and its entry have to be renamed together.
struct Description {
    const char* control;  // its objectName
    const char* name;
    const char* description;
};

// The names are the controls' own texts.
constexpr Description kDescriptions[] = {
    {"stillButton", QT_TRANSLATE_NOOP("Accessibility", "静止"),
     QT_TRANSLATE_NOOP("Accessibility", "表示中のコマを静止画で保存 (s)")},
    {"goToStartButton", QT_TRANSLATE_NOOP("Accessibility", "頭"),
     QT_TRANSLATE_NOOP("Accessibility", "最初のコマへ")},
    {"stepBackButton", QT_TRANSLATE_NOOP("Accessibility", "コマ戻"),
     QT_TRANSLATE_NOOP("Accessibility", "1コマ戻す (,)")},
    {"stopButton", QT_TRANSLATE_NOOP("Accessibility", "停止"),
     QT_TRANSLATE_NOOP("Accessibility", "停止して最初に戻る")},
    {"playButton", QT_TRANSLATE_NOOP("Accessibility", "再生"),
     QT_TRANSLATE_NOOP("Accessibility", "再生 (Space)")},
    {"pauseButton", QT_TRANSLATE_NOOP("Accessibility", "一時停"),
     QT_TRANSLATE_NOOP("Accessibility", "一時停止 (Space)")},
    {"stepForwardButton", QT_TRANSLATE_NOOP("Accessibility", "コマ送"),
     QT_TRANSLATE_NOOP("Accessibility", "1コマ送る (.)")},
    {"fastForwardButton", QT_TRANSLATE_NOOP("Accessibility", "早送"),
     QT_TRANSLATE_NOOP("Accessibility", "早送り")},
    {"applyCodeButton", QT_TRANSLATE_NOOP("Accessibility", "適用"),
     QT_TRANSLATE_NOOP("Accessibility", "セキュリティコードを適用 (Enter)")},
    {"slider", QT_TRANSLATE_NOOP("Accessibility", "再生位置"),
     QT_TRANSLATE_NOOP("Accessibility", "再生時間 00時間00分00.000秒")},
    {"historyList", QT_TRANSLATE_NOOP("Accessibility", "再生履歴"),
     QT_TRANSLATE_NOOP("Accessibility", "再生した録画の一覧")},
    {"codeEdit", QT_TRANSLATE_NOOP("Accessibility", "セキュリティコード"),
     QT_TRANSLATE_NOOP("Accessibility", "8桁までの数字、Enterで適用")},
};

// The context has to be the one given to QT_TRANSLATE_NOOP in the table: under another one the
// lookup finds nothing and the source text comes back.
QString AccessibleText(const char* text) {
    return QCoreApplication::translate("Accessibility", text);
}

}  // namespace

void DescribeForAccessibility(DialogControls& controls) {
    for (const Description& entry : kDescriptions) {
        // The search goes on after a match, so controls that share an objectName would each get
        // the texts.
        for (QWidget* control : controls.All()) {
            if (control->objectName() == QLatin1String(entry.control)) {
                control->setAccessibleName(AccessibleText(entry.name));
                control->setAccessibleDescription(AccessibleText(entry.description));
                control->setToolTip(AccessibleText(entry.description));
            }
        }
    }
    // The slider says its own tooltip (the times under the mouse).
    controls.Slider()->setToolTip(QString());
    // Each call puts its second widget right after its first, so the three make a chain and run
    // from front to back: the second call relies on the list already standing behind the slider.
    QWidget::setTabOrder(controls.Slider(), controls.HistoryList());
    QWidget::setTabOrder(controls.HistoryList(), controls.CodeEdit());
    QWidget::setTabOrder(controls.CodeEdit(), controls.ApplyCodeButton());
}

}  // namespace qv
