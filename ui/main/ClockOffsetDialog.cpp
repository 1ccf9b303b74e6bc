// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ClockOffsetDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "review/ClockOffsets.h"
#include "review/Readout.h"

namespace qv {

// Turns a typed time, or a signed number of seconds, into an offset against the recorder's clock.
// The constructor fills the time field with the text of the capture stamp and wires OK to Confirm,
// which passes the field and the same stamp to OffsetOfTypedTime. A result is stored in offsetMs
// and closes the dialog; a failure picks a message for the red label and leaves the dialog open.
ClockOffsetDialog::ClockOffsetDialog(QWidget* owner, const CaptureStamp& capture,
                                     uint32_t recordedMs)
    : QDialog(owner), capture(capture) {
    setWindowTitle(tr("記録機の時計を補正"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const QString recorder = QString::fromStdString(CaptureDisplayText(capture));
    form->addRow(
        tr("記録機の時刻:"),
        new QLabel(
            tr("%1 (録画時間 %2)").arg(recorder, QString::fromStdString(ClockText(recordedMs))),
            this));
    timeEdit = new QLineEdit(recorder, this);
    timeEdit->setToolTip(
        tr("このコマの正しい日時(2007-05-01 14:05:00、14:05:00)か、"
           "符号つきのずれの秒数(+110、-3600.5)"));
    form->addRow(tr("正しい時刻(&T):"), timeEdit);
    referenceEdit = new QLineEdit(this);
    referenceEdit->setPlaceholderText(tr("例: 携帯電話(ネットワーク時刻)"));
    form->addRow(tr("基準(&R):"), referenceEdit);
    layout->addLayout(form);
    errorLabel = new QLabel(this);
    errorLabel->setWordWrap(true);
    errorLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    errorLabel->hide();
    layout->addWidget(errorLabel);
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    okButton->setDefault(true);
    buttons->addButton(tr("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    // Goes to Confirm instead of accept, so that OK cannot close the dialog before the text has
    // given an offset.
    connect(buttons, &QDialogButtonBox::accepted, this, &ClockOffsetDialog::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // With the whole text selected, the first key typed replaces the prefilled time.
    timeEdit->selectAll();
    timeEdit->setFocus();
}

// Reads the field at each call, so the dialog object must still exist. Confirm does not check it:
// a blank reference is accepted and comes back as an empty string.
QString ClockOffsetDialog::Reference() const {
    return referenceEdit->text().trimmed();
}

void ClockOffsetDialog::Confirm() {
    const TypedClockOffset typed = OffsetOfTypedTime(timeEdit->text().toStdString(), capture);
    // Tests that there is an offset, not its value, so an offset of 0 is accepted too.
    if (typed.offsetMs) {
        offsetMs = *typed.offsetMs;
        accept();
        return;
    }
    // On failure offsetMs keeps its earlier value.
    switch (typed.failure) {
        case TypedClockFailure::kUnreadable:
            errorLabel->setText(
                tr("時刻を読めません。「2007-05-01 14:05:00」「14:05:00」か、"
                   "符号つきの秒数「+110」「-3600.5」で入力してください。"));
            break;
        case TypedClockFailure::kNoCaptureTime:
            errorLabel->setText(
                tr("このコマの記録機の時刻が正しくないため、時刻からは補正できません。"
                   "符号つきの秒数で入力してください。"));
            break;
        case TypedClockFailure::kTooFar:
            errorLabel->setText(tr("記録機の時刻と百年以上離れています。"));
            break;
    }
    errorLabel->show();
    timeEdit->setFocus();
    timeEdit->selectAll();
}

}  // namespace qv
