// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "container/CaptureTime.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// Asks for the true time at the picture on screen (or the offset with its sign) and the
// reference it came from. OK with a time it cannot read keeps the dialog open and says why
// under the field.
class ClockOffsetDialog : public QDialog {
    Q_OBJECT

  public:
    ClockOffsetDialog(QWidget* owner, const CaptureStamp& capture, uint32_t recordedMs);

    // After accept: true time minus the recorder's clock, and the reference as typed.
    int64_t OffsetMs() const { return offsetMs; }
    QString Reference() const;

    QLineEdit* TimeEdit() const { return timeEdit; }
    QLineEdit* ReferenceEdit() const { return referenceEdit; }
    QLabel* ErrorLabel() const { return errorLabel; }
    QPushButton* OkButton() const { return okButton; }

  private:
    void Confirm();

    CaptureStamp capture;
    QLineEdit* timeEdit;
    QLineEdit* referenceEdit;
    QLabel* errorLabel;
    QPushButton* okButton;
    int64_t offsetMs = 0;
};

}  // namespace qv
