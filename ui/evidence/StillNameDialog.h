// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qv {

// Dialog 103: asks for the file name of a still. Starts with "サンプル" selected; OK with
// an empty name keeps the dialog open.
class StillNameDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kNameEditId = 223;
    static constexpr int kMaxNameLength = 259;

    explicit StillNameDialog(QWidget* owner);

    QString Name() const { return name; }
    // "As displayed": the still carries the display adjustments.
    bool AsDisplayed() const;
    QCheckBox* AsDisplayedBox() const { return asDisplayedBox; }
    QLineEdit* NameEdit() const { return nameEdit; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }

  private:
    void ConfirmName();

    QLineEdit* nameEdit;
    QCheckBox* asDisplayedBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QString name;
};

}  // namespace qv
