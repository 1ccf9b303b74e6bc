// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "jobs/VerifyReport.h"
#include "review/WindowJob.h"
#include "video/SecurityCode.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace qv {

class Prompt;

// "Verify recording": the verify of msdtool on a worker thread with a progress bar and
// Cancel, then a one-line summary, the problems with their picture numbers and times (a
// click on one asks to show that picture) and Save report (the text msdtool verify
// prints).
class VerifyDialog : public QDialog {
    Q_OBJECT

  public:
    // picturePackets: the main packet index of every picture in file order, for the
    // picture numbers (empty when not known).
    VerifyDialog(QWidget* owner, Prompt& prompt, std::string path, const SecurityCode& code,
                 int jobs, std::vector<uint32_t> picturePackets);
    ~VerifyDialog() override;

    QLabel* Summary() const { return summary; }
    QListWidget* Problems() const { return problems; }
    QProgressBar* Progress() const { return progress; }
    QPushButton* SaveButton() const { return saveButton; }
    QPushButton* CancelButton() const { return cancelButton; }
    bool Running() const { return job.Running(); }
    bool Done() const { return finished; }
    // The report as msdtool verify prints it.
    std::string ReportText() const;
    // Writes the report to path (whole or not at all); false with a message box.
    bool SaveReport(const std::string& path);

  Q_SIGNALS:
    // A problem of a picture or sound section was clicked: show what is at timeMs.
    void ShowTime(uint32_t timeMs);

  protected:
    void reject() override;

  private:
    void Poll();
    void Finished();
    void ChooseReportFile();
    void ProblemClicked(int row);
    QString ProblemText(const VerifyProblem& problem) const;

    Prompt& prompt;
    const std::string path;
    const std::vector<uint32_t> picturePackets;
    QLabel* summary;
    QProgressBar* progress;
    QListWidget* problems;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QTimer poller;
    WindowJob job;
    // Filled on the job's thread until it is over, then read on the UI thread.
    std::unique_ptr<VerifyReport> report;
    mutable std::mutex textLock;  // guards text
    std::string text;
    bool finished = false;
};

}  // namespace qv
