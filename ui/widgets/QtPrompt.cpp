// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/QtPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "ui/evidence/StillNameDialog.h"
#include "ui/widgets/GoToBox.h"

namespace qv {

// Asks the user through modal Qt dialogs and turns the outcome into plain values. Each call blocks
// in exec() until its dialog closes. Where a method has output parameters, they are written only
// when the dialog was accepted, so a cancelled one leaves the caller's values as they were.
Prompt::Answer QtPrompt::ShowMessage(const Message& message) {
    QMessageBox box(message.ownedByDialog ? owner : nullptr);
    box.setWindowTitle(QString::fromStdString(message.caption));
    box.setText(QString::fromStdString(message.text));
    box.setIcon(message.icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    if (message.buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        if (message.defaultNo) {
            box.setDefaultButton(QMessageBox::No);
            // Escape then answers No, as Enter does through the default button.
            box.setEscapeButton(QMessageBox::No);
        }
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int result = box.exec();
    if (message.buttons == Buttons::Ok) {
        return Answer::Ok;
    }
    // Whatever is not a clear Yes counts as No.
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

bool QtPrompt::ChooseFile(const OpenFileRequest& request, std::string& path) {
    QFileDialog dialog(owner, QString::fromStdString(request.title));
    QStringList filters;
    for (const FileFilter& filter : request.filters) {
        // Only the description reaches Qt, which reads the patterns from the parentheses in it, as
        // in "Text (*.txt)".
        filters << QString::fromStdString(filter.description);
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    // AnyFile also takes a name that does not exist yet, as saving a new file needs.
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(request.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    path = dialog.selectedFiles().first().toStdString();
    return true;
}

bool QtPrompt::AskStillName(std::string& name, bool& asDisplayed) {
    // The active window may be another dialog, and the new one must then stand over that; owner
    // serves when no window of the application is active.
    StillNameDialog dialog(QApplication::activeWindow() ? QApplication::activeWindow() : owner);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    name = dialog.Name().toStdString();
    asDisplayed = dialog.AsDisplayed();
    return true;
}

// The result tells only whether the box was accepted; the typed text reaches the caller through
// check alone.
bool QtPrompt::AskGoTo(const std::function<std::string(const std::string&)>& check) {
    GoToBox box(QApplication::activeWindow() ? QApplication::activeWindow() : owner, check);
    return box.exec() == QDialog::Accepted;
}

bool QtPrompt::AskBookmarkNote(std::string& note) {
    QInputDialog dialog(QApplication::activeWindow() ? QApplication::activeWindow() : owner);
    dialog.setWindowTitle(QObject::tr("ブックマークを追加"));
    dialog.setLabelText(QObject::tr("メモ (なくてもかまいません):"));
    // Wide enough for its title and a sentence of a note.
    dialog.setMinimumWidth(360);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // An accepted empty text is a valid note and still returns true; only cancelling gives false.
    note = dialog.textValue().toStdString();
    return true;
}

}  // namespace qv
