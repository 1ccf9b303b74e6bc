// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The go-to box: one line for a recorded time, a picture number or a capture time. OK
// hands the text to check, which returns "" when it was taken, else a one-line reason
// that the box shows while it stays open.
class GoToBox : public QDialog {
    Q_OBJECT

  public:
    using Check = std::function<std::string(const std::string&)>;

    GoToBox(QWidget* owner, Check check);

    QLineEdit* Input() const { return input; }
    QLabel* Reason() const { return reason; }
    QPushButton* OkButton() const { return okButton; }

  private:
    void Confirm();

    Check check;
    QLineEdit* input;
    QLabel* reason;
    QPushButton* okButton;
};

}  // namespace qv
