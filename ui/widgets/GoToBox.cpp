// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/GoToBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

// Asks for one line of text and leaves its meaning to the check function. Confirm runs check and
// either closes the dialog as accepted or shows the returned reason and stays open. Cancel closes
// it without calling check, which must hold a function.
GoToBox::GoToBox(QWidget* owner, Check check) : QDialog(owner), check(std::move(check)) {
    setWindowTitle(tr("移動"));
    setFixedSize(340, 160);

    auto* label = new QLabel(tr("移動先を入力してください。"), this);
    label->setGeometry(10, 8, 320, 16);
    // A clock alone is a recorded time; a capture time needs its date or the marker @.
    auto* forms =
        new QLabel(tr("録画時間 1:02:03 / 01:02:03.377 / 62:03 / 30 / 12.5 / 3723377ms　"
                      "コマ #812　撮影時刻 2007-05-01 14:32:05 / @14:32:05 (@ はその日の時計)"),
                   this);
    forms->setGeometry(10, 26, 320, 60);
    forms->setWordWrap(true);
    forms->setStyleSheet(QStringLiteral("color: #555"));

    input = new QLineEdit(this);
    input->setGeometry(10, 90, 320, 22);
    input->setAccessibleName(tr("移動先"));

    reason = new QLabel(this);
    reason->setGeometry(10, 114, 320, 16);
    reason->setStyleSheet(QStringLiteral("color: #b00000"));

    okButton = new QPushButton(tr("移動"), this);
    okButton->setGeometry(170, 132, 75, 24);
    // As the default button it also answers Enter typed in the input line, so that goes through
    // Confirm too.
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(tr("ｷｬﾝｾﾙ"), this);
    cancelButton->setGeometry(255, 132, 75, 24);

    connect(okButton, &QPushButton::clicked, this, &GoToBox::Confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    input->setFocus();
}

void GoToBox::Confirm() {
    const std::string refused = check(input->text().toStdString());
    if (refused.empty()) {
        accept();
        return;
    }
    // The reason stays until the next refusal replaces it or the box closes. The refused text is
    // selected, so typing replaces it while a small correction is still possible.
    reason->setText(QString::fromStdString(refused));
    input->selectAll();
    input->setFocus();
}

}  // namespace qv
