// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimer>
#include <string>

#include "jobs/RangeExport.h"
#include "review/WindowJob.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qv {

class Prompt;

// What the window exports: the range (the In and Out marks, or the whole recording)
// under the code it has applied, and how to name it.
struct ExportSource {
    RangeJob range;
    bool sound = false;  // a sound recording: only WAV
    std::string rangeText;
};

// "Export In → Out": the kind (Y4M with its timestamps, PNG, JPEG or PPM pictures, WAV
// for sound) and the place, then the export with its report and hashes on a worker
// thread, with a progress bar and Cancel. The outcome is told in a message box.
class ExportDialog : public QDialog {
    Q_OBJECT

  public:
    ExportDialog(QWidget* owner, Prompt& prompt, ExportSource source);
    ~ExportDialog() override;

    // The items of the kind box, in order.
    enum Kind { kY4m, kPng, kJpeg, kPpm, kWav };

    QComboBox* KindBox() const { return kindBox; }
    QLineEdit* PlaceEdit() const { return placeEdit; }
    QCheckBox* HashesBox() const { return hashesBox; }
    QProgressBar* Progress() const { return progress; }
    QPushButton* StartButton() const { return startButton; }
    QPushButton* CancelButton() const { return cancelButton; }
    bool Running() const { return job.Running(); }
    // The request the dialog would start now.
    ExportRequest Request() const;

  protected:
    void reject() override;

  private:
    void KindChosen();
    void Browse();
    void Start();
    void Poll();
    // A failure for pictures not shown: asks whether to export them as they are, and does
    // so on Yes. False when it was another failure or No.
    bool OfferExportAnyway();
    void Finished();
    void RemoveMadeFolder() const;

    Prompt& prompt;
    const ExportSource source;
    QComboBox* kindBox;
    QLineEdit* placeEdit;
    QPushButton* browseButton;
    QCheckBox* hashesBox;
    QLabel* stateLabel;
    QProgressBar* progress;
    QPushButton* startButton;
    QPushButton* cancelButton;
    QTimer poller;
    WindowJob job;
    // A folder for the pictures that the export made, removed again when it fails.
    std::string madeFolder;
    // The user chose to export pictures that cannot be shown as they are.
    bool allowMissing = false;
};

}  // namespace qv
