// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "jobs/CompareClock.h"
#include "review/CompareExport.h"
#include "review/CompareOffsets.h"
#include "review/KeyMap.h"
#include "review/Sidecar.h"
#include "review/WindowJob.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

namespace qv {

class ComparePane;
class CompareSoundBar;
class MarkedSlider;

// One to four recordings side by side (a 2 x 2 grid from three on) on one clock: every
// pane shows its last picture captured at or before the shared instant, under one
// transport. Steps go to the pane under the mouse (else the selected one); with Shift all
// panes step to the next instant at which any of them changes. A sound recording among
// them, or chosen later, is the sound track: heard at its capture times while the clock
// runs at 1x.
class CompareWindow : public QDialog {
    Q_OBJECT

  public:
    // The offsets are kept in the sidecar store of the user's data. At most one of the
    // recordings may be a sound recording, and at least one must have pictures.
    explicit CompareWindow(const std::vector<std::string>& paths, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // The offsets go to the sidecar this long after the last change (a turned wheel).
    static constexpr int kOffsetWriteDelayMs = 500;

    // Why the compare cannot be shown, or empty when every recording opened.
    const std::string& Problem() const { return problem; }

    // The transport, as the buttons and keys drive it.
    void Play();
    void Pause();
    bool IsPlaying() const { return playing; }
    void SetRate(double rate);
    double Rate() const { return rate; }
    bool Step(int direction, bool allPanes);
    void MoveTo(int64_t clockMs);
    // The go-to box's text; false (with a notice) when it leads nowhere.
    bool GoTo(const std::string& text);
    void SetOffset(size_t pane, int64_t offsetMs);
    // Makes a sound recording the sound track, replacing the one there; false with the
    // reason, the track unchanged.
    bool SetSound(const std::string& path, std::string& reason);
    void SetSoundOffset(int64_t offsetMs);
    CompareSoundBar* SoundBar() const { return soundBar; }
    void SelectPane(size_t pane);
    // A PNG of every pane as shown; false with the reason.
    bool SaveStill(const std::string& path, std::string& reason);
    // The In and Out marks on the shared clock ('a' and 'b'): set at the instant shown, or
    // cleared when pressed again there.
    void MarkIn();
    void MarkOut();
    std::optional<int64_t> InMs() const { return inMs; }
    std::optional<int64_t> OutMs() const { return outMs; }
    // What an export covers: from In to Out when both are set, else the whole span.
    std::optional<CompareRange> ExportRange() const;
    // Starts the export of the aligned span (from In to Out when both are set) beside NAME (one y4m
    // per pane with the shared times, the table of what each pane showed, the report and the
    // hashes) on a thread of its own, from the compare as it stands now; false while one runs. The
    // window goes on meanwhile, shows its progress and tells its outcome as a notice.
    bool StartExport(const std::string& name);
    // Until the window has told the outcome.
    bool ExportRunning() const { return exportPoll.isActive(); }
    // Stops the export; it leaves no file behind.
    void CancelExport();
    QProgressBar* ExportProgress() const { return exportProgress; }
    bool ReadoutsShown() const { return readoutsShown; }

    const CompareClock& Clock() const { return clock; }
    size_t PaneCount() const { return panes.size(); }
    ComparePane* Pane(size_t pane) const { return panes[pane]; }
    size_t SelectedPane() const { return selected; }
    QString Notice() const;
    // Every pane has carried out its newest request.
    bool PanesIdle() const;
    QWidget* PaneArea() const { return paneArea; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    void BuildPanes(const std::vector<std::string>& paths);
    void BuildTransport();
    void FitToScreen();
    void Tick();
    // Hands each pane the picture of the instant and refreshes readouts and slider.
    void Present();
    void UpdateReadouts();
    void UpdateSlider();
    void UpdateSliderMarks();
    void SliderMoved(int value);
    void RunKey(KeyCommand command);
    bool MayClose();
    size_t PaneForStep() const;
    // A notice that goes after a moment, or stays until the next one.
    void ShowNotice(const QString& text, bool stays = false);
    void AskStill();
    void AskExport();
    void BuildExportProgress(QHBoxLayout& row);
    void PollExport();
    void FinishExport();
    void ReadOffsets(const std::vector<std::string>& paths);
    void WriteOffsets();
    // The sound track (CompareWindowSound.cpp).
    void BuildSound();
    void AskSound();
    // Tells the sound track what the clock does, after every change of it.
    void FollowSound();
    void WriteSoundOffset();

    std::vector<ComparePane*> panes;
    CompareClock clock;
    std::string problem;
    // What each pane was last asked to show.
    std::vector<std::optional<size_t>> requested;
    size_t selected = 0;
    bool readoutsShown = true;

    bool playing = false;
    double rate = 1.0;
    // The playing instant with its fraction of a millisecond.
    double playheadMs = 0;
    std::chrono::steady_clock::time_point lastTick;
    QTimer tick;
    QTimer noticeTimer;
    // The offsets go to the sidecar a moment after the last change (a turned wheel).
    SidecarStore sidecar{SidecarStore::DefaultFolder()};
    CompareOffsets keptOffsets;
    bool offsetsKnown = false;
    QTimer offsetWrite;
    // The export's own thread reads copies of the clock and of the panes' sources only;
    // the job is started, polled and cancelled here.
    WindowJob exportJob;
    QTimer exportPoll;
    QString exportName;

    QWidget* paneArea = nullptr;
    CompareSoundBar* soundBar = nullptr;
    MarkedSlider* slider = nullptr;
    // The marks, in ms of the shared clock (UI thread).
    std::optional<int64_t> inMs;
    std::optional<int64_t> outMs;
    // Milliseconds of the shared clock per slider step.
    int64_t sliderUnitMs = 1;
    QLabel* timeLabel = nullptr;
    QLabel* speedLabel = nullptr;
    QLabel* noticeLabel = nullptr;
    QPushButton* playButton = nullptr;
    QLineEdit* goToBox = nullptr;
    QPushButton* exportButton = nullptr;
    QWidget* exportBox = nullptr;
    QLabel* exportState = nullptr;
    QProgressBar* exportProgress = nullptr;
    QPushButton* exportCancel = nullptr;
};

}  // namespace qv
