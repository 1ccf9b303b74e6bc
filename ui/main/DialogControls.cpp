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

#include "ui/main/ControlIds.h"
#include "ui/widgets/BitmapButton.h"
#include "ui/widgets/MarkedSlider.h"
#include "ui/widgets/PictureWidget.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {
namespace {

struct ButtonBitmap {
    int button;
    const char* resource;
};

constexpr ButtonBitmap kButtonBitmaps[] = {
    {ids::kPlayButton, ":/bitmap202.xpm"},        {ids::kGoToStartButton, ":/bitmap203.xpm"},
    {ids::kStepBackButton, ":/bitmap204.xpm"},    {ids::kStopButton, ":/bitmap205.xpm"},
    {ids::kPauseButton, ":/bitmap206.xpm"},       {ids::kStillButton, ":/bitmap207.xpm"},
    {ids::kFastForwardButton, ":/bitmap208.xpm"}, {ids::kStepForwardButton, ":/bitmap209.xpm"},
};

QString Translated(const char* text) {
    return QCoreApplication::translate("DialogControls", text);
}

}  // namespace

DialogControls::DialogControls(QWidget& dialog, std::function<void(int)> clicked)
    : dialog(dialog), clicked(std::move(clicked)) {
    auto* frame = new QFrame(&dialog);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    controls[ids::kPictureFrame] = frame;
    picture = new PictureWidget(&dialog);
    controls[ids::kPicture] = picture;
    controls[ids::kTransportBox] = new QGroupBox(&dialog);
    slider = new MarkedSlider(&dialog);
    slider->setTickPosition(QSlider::NoTicks);
    controls[ids::kSlider] = slider;
    activityStrip = new ActivityStrip(&dialog);
    controls[ids::kActivityStrip] = activityStrip;
    AddButton(ids::kStillButton, QT_TRANSLATE_NOOP("DialogControls", "静止"));
    AddButton(ids::kGoToStartButton, QT_TRANSLATE_NOOP("DialogControls", "頭"));
    AddButton(ids::kStepBackButton, QT_TRANSLATE_NOOP("DialogControls", "コマ戻"));
    AddButton(ids::kStopButton, QT_TRANSLATE_NOOP("DialogControls", "停止"));
    AddButton(ids::kPlayButton, QT_TRANSLATE_NOOP("DialogControls", "再生"));
    AddButton(ids::kPauseButton, QT_TRANSLATE_NOOP("DialogControls", "一時停"));
    AddButton(ids::kStepForwardButton, QT_TRANSLATE_NOOP("DialogControls", "コマ送"));
    AddButton(ids::kFastForwardButton, QT_TRANSLATE_NOOP("DialogControls", "早送"));
    QLabel* heading =
        AddLabel(ids::kHistoryHeading, Translated(QT_TRANSLATE_NOOP("DialogControls", "再生履歴")));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    historyList = new QListWidget(&dialog);
    controls[ids::kHistoryList] = historyList;
    controls[ids::kTimeBox] = new QGroupBox(&dialog);
    AddLabel(ids::kCurrentTimeLabel, Translated(QT_TRANSLATE_NOOP("DialogControls", "再生時間")));
    AddLabel(ids::kTotalTimeLabel, Translated(QT_TRANSLATE_NOOP("DialogControls", "総録画時間")));
    currentTime = AddLabel(ids::kCurrentTime, DisplayedTime(0));
    totalTime = AddLabel(ids::kTotalTime, DisplayedTime(0));
    QLabel* codeLabel = AddLabel(
        ids::kCodeLabel, Translated(QT_TRANSLATE_NOOP("DialogControls", "セキュリティコード")));
    // The CJK fallback sets kana at full width, which the proportional family does not:
    // the Japanese label would lose its last character in its 100 pixels. A text that fits
    // keeps the font's own spacing.
    constexpr int kCodeLabelWidth = 100;
    if (QFontMetrics(dialog.font()).horizontalAdvance(codeLabel->text()) > kCodeLabelWidth) {
        QFont tighter = dialog.font();
        tighter.setLetterSpacing(QFont::AbsoluteSpacing, -1);
        codeLabel->setFont(tighter);
    }
    codeEdit = new QLineEdit(&dialog);
    controls[ids::kCodeEdit] = codeEdit;
    AddButton(ids::kApplyCodeButton, QT_TRANSLATE_NOOP("DialogControls", "適用"));
    // The frame lies below the picture and the group boxes below their contents.
    frame->lower();
    controls[ids::kTransportBox]->lower();
    controls[ids::kTimeBox]->lower();
    // Controls paint their own background, so that a control that changes (the time texts
    // and the slider, at every picture) does not repaint the dialog beneath it: the dialog
    // repaints, and posts UM_REFRESH, only when the window itself needs it.
    for (const auto& [id, control] : controls) {
        control->setAutoFillBackground(true);
    }
}

void DialogControls::AddButton(int id, const char* text) {
    const QString face = Translated(text);
    auto* button = id == ids::kApplyCodeButton ? new QPushButton(face, &dialog)
                                               : new BitmapButton(face, &dialog);
    button->setAutoDefault(false);
    button->setAccessibleName(face);
    controls[id] = button;
    QObject::connect(button, &QPushButton::clicked, &dialog, [this, id] { clicked(id); });
}

QLabel* DialogControls::AddLabel(int id, const QString& text) {
    auto* label = new QLabel(text, &dialog);
    controls[id] = label;
    return label;
}

QSlider* DialogControls::Slider() const {
    return slider;
}

QWidget* DialogControls::Control(int id) const {
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

bool DialogControls::SetButtonBitmaps() {
    for (const ButtonBitmap& bitmap : kButtonBitmaps) {
        auto* button = qobject_cast<QPushButton*>(Control(bitmap.button));
        const QPixmap image(QString::fromLatin1(bitmap.resource));
        if (button == nullptr || image.isNull()) {
            return false;
        }
        button->setText(QString());
        button->setIcon(QIcon(image));
        button->setIconSize(image.size());
    }
    return true;
}

void DialogControls::ClearButtonBitmaps() {
    for (const ButtonBitmap& bitmap : kButtonBitmaps) {
        if (auto* button = qobject_cast<QPushButton*>(Control(bitmap.button))) {
            button->setIcon(QIcon());
        }
    }
}

}  // namespace qv
