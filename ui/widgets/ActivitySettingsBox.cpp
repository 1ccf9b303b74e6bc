// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ActivitySettingsBox.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace qv {

// Edits one number live: a change in the spin box goes straight out through apply, and Follow
// brings the caller's value and text back in. OK merely closes, since the value is already
// applied; leaving by reject first applies the value kept in opened. apply is called without a
// check, so it must hold a function.
ActivitySettingsBox::ActivitySettingsBox(QWidget* owner, double threshold, Apply apply)
    : QDialog(owner), opened(threshold), apply(std::move(apply)) {
    setWindowTitle(tr("動きのしきい値"));
    setFixedSize(300, 112);

    auto* label = new QLabel(tr("しきい値(&T):"), this);
    label->setGeometry(10, 12, 110, 22);
    thresholdBox = new QDoubleSpinBox(this);
    thresholdBox->setGeometry(120, 12, 100, 22);
    thresholdBox->setRange(kLeastThreshold, kMostThreshold);
    thresholdBox->setSingleStep(kThresholdStep);
    thresholdBox->setDecimals(2);
    thresholdBox->setSuffix(QStringLiteral("%"));
    // Comes after the range and the decimals, which clamp and round it, and before valueChanged is
    // connected, so building the box does not call apply.
    thresholdBox->setValue(threshold);
    thresholdBox->setAccessibleName(tr("動きのしきい値"));
    label->setBuddy(thresholdBox);

    stretchesLabel = new QLabel(this);
    stretchesLabel->setGeometry(10, 42, 280, 20);

    okButton = new QPushButton(tr("OK"), this);
    okButton->setGeometry(130, 78, 75, 24);
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("ｷｬﾝｾﾙ"), this);
    cancelButton->setGeometry(215, 78, 75, 24);

    // Live: every step of the box, typed or arrowed, moves the window's threshold.
    connect(thresholdBox, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { this->apply(value); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ActivitySettingsBox::reject);
    thresholdBox->setFocus();
}

void ActivitySettingsBox::Follow(double threshold, const QString& stretches) {
    // Set only when it moved elsewhere: a value being typed keeps its text.
    if (thresholdBox->value() != threshold) {
        // Without the blocker valueChanged would send the value back through apply. A threshold
        // moved elsewhere from 1.00 to 1.25 just appears here.
        const QSignalBlocker quiet(thresholdBox);
        thresholdBox->setValue(threshold);
    }
    stretchesLabel->setText(stretches);
}

void ActivitySettingsBox::reject() {
    // Opened at 1.00 and moved to 2.50, the threshold goes back to 1.00 before the dialog closes.
    apply(opened);
    QDialog::reject();
}

}  // namespace qv
