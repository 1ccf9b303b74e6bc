// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace qv {

// The threshold of activity in percent of changed blocks: Alt + wheel over the strip and
// the settings box move it by the same steps within the same range.
inline constexpr double kThresholdStep = 0.25;
inline constexpr double kLeastThreshold = 0;
inline constexpr double kMostThreshold = 99;

// The small non-modal box of the activity threshold. Every change of the value goes to
// apply at once; the window answers with Follow, so the box shows what the strip says of
// the stretches above the threshold. Cancel (or closing the box) applies the threshold it opened
// with.
class ActivitySettingsBox : public QDialog {
    Q_OBJECT

  public:
    using Apply = std::function<void(double)>;

    ActivitySettingsBox(QWidget* owner, double threshold, Apply apply);

    QDoubleSpinBox* ThresholdBox() const { return thresholdBox; }
    QLabel* StretchesLabel() const { return stretchesLabel; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }
    // The window's threshold and its stretches now, also when they changed without the
    // box (Alt + wheel, the measurement came in).
    void Follow(double threshold, const QString& stretches);

  protected:
    void reject() override;

  private:
    const double opened;
    Apply apply;
    QDoubleSpinBox* thresholdBox;
    QLabel* stretchesLabel;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

}  // namespace qv
