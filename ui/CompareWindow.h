#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ui/CompareClock.h"
#include "ui/CompareOffsets.h"
#include "ui/KeyMap.h"
#include "ui/Sidecar.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace qv {

class ComparePane;

// Two to four recordings side by side (a 2 x 2 grid from three on) on one clock: every
// pane shows its last picture captured at or before the shared instant, under one
// transport. Steps go to the pane under the mouse (else the selected one); with Shift all
// panes step to the next instant at which any of them changes.
class CompareWindow : public QDialog {
    Q_OBJECT

  public:
    // The offsets are kept in the sidecar store of the user's data.
    explicit CompareWindow(const std::vector<std::string>& paths, QWidget* parent = nullptr);
    ~CompareWindow() override;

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
    void SelectPane(size_t pane);
    // A PNG of every pane as shown; false with the reason.
    bool SaveStill(const std::string& path, std::string& reason);
    // The aligned span as one y4m per pane with the shared times, the table of what each
    // pane showed, the report and the hashes, beside NAME.
    bool Export(const std::string& name, std::string& reason);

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
    void done(int result) override;

  private:
    void BuildPanes(const std::vector<std::string>& paths);
    void BuildTransport();
    void Tick();
    // Hands each pane the picture of the instant and refreshes readouts and slider.
    void Present();
    void UpdateReadouts();
    void UpdateSlider();
    void SliderMoved(int value);
    void RunKey(KeyCommand command);
    size_t PaneForStep() const;
    void ShowNotice(const QString& text);
    void AskStill();
    void AskExport();
    void ReadOffsets(const std::vector<std::string>& paths);
    void WriteOffsets();

    std::vector<ComparePane*> panes;
    CompareClock clock;
    std::string problem;
    // What each pane was last asked to show.
    std::vector<std::optional<size_t>> requested;
    size_t selected = 0;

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

    QWidget* paneArea = nullptr;
    QSlider* slider = nullptr;
    // Milliseconds of the shared clock per slider step.
    int64_t sliderUnitMs = 1;
    QLabel* timeLabel = nullptr;
    QLabel* speedLabel = nullptr;
    QLabel* noticeLabel = nullptr;
    QPushButton* playButton = nullptr;
    QLineEdit* goToBox = nullptr;
};

}  // namespace qv
