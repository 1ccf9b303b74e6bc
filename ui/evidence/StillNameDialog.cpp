// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/StillNameDialog.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {

// Asks for a still's file name in a small dialog with hand-placed widgets, using the font built
// here, whose second family is the fallback. OK goes through ConfirmName, which stores the name
// and accepts unless it is empty; Cancel rejects and leaves the stored name empty.
QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(9);
    return font;
}

}  // namespace

StillNameDialog::StillNameDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(tr("静止画作成"));
    setFont(DialogFont());
    // No layout manages the widgets, so the size is fixed to fit their coordinates: 10 + 240 + 10
    // makes the width of 260.
    setFixedSize(260, 114);

    auto* label = new QLabel(tr("静止画のファイル名を入力してください。"), this);
    label->setGeometry(10, 8, 240, 16);

    nameEdit = new QLineEdit(tr("サンプル"), this);
    nameEdit->setObjectName(QString::number(kNameEditId));
    nameEdit->setGeometry(10, 28, 240, 22);

    asDisplayedBox = new QCheckBox(tr("表示どおり(&D)"), this);
    asDisplayedBox->setToolTip(
        tr("明るさ・コントラスト・ガンマの調整を静止画に反映します(拡大は含みません)"));
    asDisplayedBox->setGeometry(10, 56, 240, 20);

    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("1"));
    okButton->setGeometry(90, 82, 75, 24);
    okButton->setDefault(true);

    cancelButton = new QPushButton(tr("ｷｬﾝｾﾙ"), this);
    cancelButton->setObjectName(QStringLiteral("2"));
    cancelButton->setGeometry(175, 82, 75, 24);

    connect(okButton, &QPushButton::clicked, this, &StillNameDialog::ConfirmName);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // With the proposed name selected and focused, typing replaces it at once.
    nameEdit->selectAll();
    nameEdit->setFocus();
}

bool StillNameDialog::AsDisplayed() const {
    return asDisplayedBox->isChecked();
}

void StillNameDialog::ConfirmName() {
    // Cuts longer input without a message: of 300 UTF-16 units the first 259 are kept.
    const QString text = nameEdit->text().left(kMaxNameLength);
    if (text.isEmpty()) {
        return;
    }
    name = text;
    accept();
}

}  // namespace qv
