// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/DialogControls.h"

#include "ui/widgets/ActivityStrip.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include "ui/widgets/BitmapButton.h"
#include "ui/widgets/MarkedSlider.h"
#include "ui/widgets/PictureWidget.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {
namespace {

// The resources of the buttons' bitmaps, left to right.
constexpr const char* kButtonBitmaps[] = {
    ":/bitmap207.xpm", ":/bitmap203.xpm", ":/bitmap204.xpm", ":/bitmap205.xpm",
    ":/bitmap202.xpm", ":/bitmap206.xpm", ":/bitmap209.xpm", ":/bitmap208.xpm",
};

QString ControlText(const char* text) {
    return QCoreApplication::translate("DialogControls", text);
}

}  // namespace

DialogControls::DialogControls(QWidget& dialog) : dialog(dialog) {
    auto* frame = Add(new QFrame(&dialog), "pictureFrame");
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture = Add(new PictureWidget(&dialog), "picture");
    QWidget* transportBox = Add(new QGroupBox(&dialog), "transportBox");
    slider = Add(new MarkedSlider(&dialog), "slider");
    slider->setTickPosition(QSlider::NoTicks);
    activityStrip = Add(new ActivityStrip(&dialog), "activityStrip");
    buttons.still = AddButton("stillButton", QT_TRANSLATE_NOOP("DialogControls", "静止"));
    buttons.goToStart = AddButton("goToStartButton", QT_TRANSLATE_NOOP("DialogControls", "頭"));
    buttons.stepBack = AddButton("stepBackButton", QT_TRANSLATE_NOOP("DialogControls", "コマ戻"));
    buttons.stop = AddButton("stopButton", QT_TRANSLATE_NOOP("DialogControls", "停止"));
    buttons.play = AddButton("playButton", QT_TRANSLATE_NOOP("DialogControls", "再生"));
    buttons.pause = AddButton("pauseButton", QT_TRANSLATE_NOOP("DialogControls", "一時停"));
    buttons.stepForward =
        AddButton("stepForwardButton", QT_TRANSLATE_NOOP("DialogControls", "コマ送"));
    buttons.fastForward =
        AddButton("fastForwardButton", QT_TRANSLATE_NOOP("DialogControls", "早送"));
    QLabel* heading =
        AddLabel("historyHeading", ControlText(QT_TRANSLATE_NOOP("DialogControls", "再生履歴")));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    historyList = Add(new QListWidget(&dialog), "historyList");
    QWidget* timeBox = Add(new QGroupBox(&dialog), "timeBox");
    AddLabel("currentTimeLabel", ControlText(QT_TRANSLATE_NOOP("DialogControls", "再生時間")));
    AddLabel("totalTimeLabel", ControlText(QT_TRANSLATE_NOOP("DialogControls", "総録画時間")));
    currentTime = AddLabel("currentTime", DisplayedTime(0));
    totalTime = AddLabel("totalTime", DisplayedTime(0));
    QLabel* codeLabel = AddLabel(
        "codeLabel", ControlText(QT_TRANSLATE_NOOP("DialogControls", "セキュリティコード")));
    // The CJK fallback sets kana at full width, which the proportional family does not:
    // the Japanese label would lose its last character in its 100 pixels. A text that fits
    // keeps the font's own spacing.
    constexpr int kCodeLabelWidth = 100;
    if (QFontMetrics(dialog.font()).horizontalAdvance(codeLabel->text()) > kCodeLabelWidth) {
        QFont tighter = dialog.font();
        tighter.setLetterSpacing(QFont::AbsoluteSpacing, -1);
        codeLabel->setFont(tighter);
    }
    codeEdit = Add(new QLineEdit(&dialog), "codeEdit");
    applyCodeButton =
        AddButton("applyCodeButton", QT_TRANSLATE_NOOP("DialogControls", "適用"), false);
    // The frame lies below the picture and the group boxes below their contents.
    frame->lower();
    transportBox->lower();
    timeBox->lower();
    // Controls paint their own background, so that a control that changes (the time texts
    // and the slider, at every picture) does not repaint the dialog beneath it: the dialog
    // repaints, and asks for a refresh, only when the window itself needs it.
    for (QWidget* control : all) {
        control->setAutoFillBackground(true);
    }
}

template <class Control>
Control* DialogControls::Add(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    all.push_back(control);
    return control;
}

QPushButton* DialogControls::AddButton(const char* name, const char* text, bool bitmap) {
    const QString face = ControlText(text);
    QPushButton* button = bitmap ? new BitmapButton(face, &dialog) : new QPushButton(face, &dialog);
    button->setAutoDefault(false);
    button->setAccessibleName(face);
    return Add(button, name);
}

QLabel* DialogControls::AddLabel(const char* name, const QString& text) {
    return Add(new QLabel(text, &dialog), name);
}

QSlider* DialogControls::Slider() const {
    return slider;
}

std::array<QPushButton*, 8> DialogControls::ButtonsInOrder() const {
    return {buttons.still, buttons.goToStart, buttons.stepBack,    buttons.stop,
            buttons.play,  buttons.pause,     buttons.stepForward, buttons.fastForward};
}

bool DialogControls::SetButtonBitmaps() {
    const std::array<QPushButton*, 8> order = ButtonsInOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        const QPixmap image(QString::fromLatin1(kButtonBitmaps[i]));
        if (image.isNull()) {
            return false;
        }
        order[i]->setText(QString());
        order[i]->setIcon(QIcon(image));
        order[i]->setIconSize(image.size());
    }
    return true;
}

void DialogControls::ClearButtonBitmaps() {
    for (QPushButton* button : ButtonsInOrder()) {
        button->setIcon(QIcon());
    }
}

}  // namespace qv
