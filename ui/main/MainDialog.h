// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QIcon>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "container/PictureTimeline.h"
#include "engine/Activity.h"
#include "engine/ClockOffset.h"
#include "engine/PlayerHost.h"
#include "platform/Event.h"
#include "platform/Lock.h"
#include "presentation/FrameRing.h"
#include "presentation/RendererHost.h"
#include "review/ActivityWork.h"
#include "review/KeyMap.h"
#include "review/Marks.h"
#include "review/PaceMeter.h"
#include "review/Prompt.h"
#include "review/Sidecar.h"
#include "review/Transport.h"
#include "ui/desktop/CommandLine.h"
#include "ui/main/DialogControls.h"
#include "ui/main/DialogLayout.h"
#include "ui/main/History.h"
#include "ui/main/SecurityCodeEntry.h"
#include "ui/widgets/SliderMarks.h"
#include "ui/widgets/TimeDisplay.h"

class QAction;
class QMenu;

namespace qv {

class ActivitySettingsBox;
class CompareWindow;
class BookmarkPanel;
class DialogMenus;
class ExportDialog;
class FrameRenderer;
class HoverPreview;
class PictureWidget;
class Player;
class StillExport;
class VerifyDialog;
struct RangeJob;

// The main window: owns the Player, the FrameRenderer and the frame ring, and handles its
// buttons, its menus and the engine's events on the UI thread. The
// transport keeps the run bookkeeping, the layout the geometry of the size modes.
class MainDialog : public QDialog,
                   public PlayerHost,
                   public RendererHost,
                   public HistoryHost,
                   public TransportView {
    Q_OBJECT

  public:
    // The prompt shows the message boxes and dialogs; null means the Qt prompt.
    MainDialog(StartupRequest request, std::string programPath,
               std::unique_ptr<Prompt> prompt = nullptr);
    ~MainDialog() override;

    // PlayerHost and RendererHost.
    FrameRing& Ring() override { return ring; }
    platform::Event& AudioReadyEvent() override { return audioReadyEvent; }
    void SetRewindPending() override;
    void SetTotalTime(uint32_t ms) override { timeDisplay->SetTotalTime(ms); }
    // From any thread: handled on the UI thread, in order.
    void Notify(EngineEvent event, uint32_t timeMs) override;
    int32_t SizeMode() const override { return layout->SizeMode(); }
    int32_t ScreenWidth() const override { return layout->ScreenWidth(); }
    int32_t ScreenHeight() const override { return layout->ScreenHeight(); }
    PictureSurface* PictureControl() override;

    // HistoryHost.
    bool IsPlaying() const override { return transport && transport->IsPlaying(); }
    bool HasPlayer() const override { return player != nullptr; }
    void OpenRecording(const std::string& path) override;
    void ShowFirstFrame() override;
    void StopPlayer() override;
    void SetReopenSelected() override;
    void ClearPicture() override;
    void RecordingDeleted(const std::string& path) override;
    void RecordingMissing(const std::string& path) override;

    // TransportView.
    bool EntryLoaded() const override { return history->CurrentEntry() != -1; }
    bool RecordingPresent() override;
    uint32_t SliderPositionMs() const override { return timeDisplay->SliderPositionMs(); }
    void AcceptDrops(bool accept) override;
    void LeaveFullScreenAfterRun() override;
    bool ReopenCurrentEntry() override;

    // Redraws the picture once the events queued now are handled, as the window's own
    // repaint does.
    void PostRefresh();
    // Shows the picture at that slider position, as letting the handle go there does.
    void ShowSliderPosition(int position);
    // The handle is being dragged there: the picture follows, a run goes on unchanged.
    void SliderDraggedTo(int position);

    // Returns 1, or 0 when the screen size cannot be measured for full screen.
    int ApplyLayout(int mode);
    void UpdateSizeMenuChecks(int mode);
    void SetCurrentTime(uint32_t ms);

    QMenu* WindowMenu() const;
    QMenu* FullScreenMenu() const;
    PictureWidget* Picture() const { return controls->Picture(); }
    Player* PlayerObject() const { return player.get(); }
    History& HistoryList() { return *history; }

    // A run the dialog started has not had its end message handled yet.
    bool RunEndPending() const { return transport && transport->RunEndPending(); }
    int32_t StopPressed() const { return transport ? transport->StopPressed() : 0; }
    bool RefreshTimerActive() const { return refreshTimer.isActive(); }
    int32_t PreviousSizeMode() const { return layout->PreviousSizeMode(); }
    int32_t LeaveFullScreenAtEnd() const { return layout->LeaveFullScreenAtEnd(); }
    uint32_t SliderScale() const { return timeDisplay->SliderScale(); }
    int32_t AssociationRegistered() const { return associationRegistered; }
    bool ReadoutsShown() const { return readoutsShown; }
    bool QuitKeys() const { return quitKeys; }
    // The code the pictures are decoded under.
    const SecurityCode& AppliedCode() const;
    // The notice of the last command or failed open, until it times out.
    const std::string& Notice() const { return notice; }
    // Why the last open failed; empty after a good one.
    const std::string& OpenFailureShown() const { return openFailure; }
    const PictureTimeline& Timeline() const { return timeline; }
    // The slider's tooltip for a point of the slider.
    QString SliderToolTip(int x) const;
    // The previews of the moment under the pointer over the slider and the strip.
    HoverPreview* Previews() const { return hoverPreview.get(); }
    // The In and Out marks and bookmarks of the open recording: Range() is what an export
    // of the marked part covers.
    const RecordingMarks& Marks() const { return marks; }
    bool Looping() const { return looping; }
    // The bookmark list, once it has been shown.
    BookmarkPanel* Bookmarks() const { return bookmarkPanel.get(); }
    // The export and verify dialogs last opened, while they are open (else null).
    ExportDialog* OpenExportDialog() const;
    VerifyDialog* OpenVerifyDialog() const;
    // The stretches of activity above the threshold, as far as the activity is known.
    const std::vector<ActivityStretch>& Stretches() const { return stretches; }
    const KnownActivity& Activity() const { return activity; }
    double ActivityThreshold() const { return activityThreshold; }
    // The box of the activity threshold, while it is open (else null).
    ActivitySettingsBox* OpenActivitySettings() const;

  Q_SIGNALS:
    // After the picture and both times were cleared; the path as the history holds it.
    void RecordingOpenFailed(const std::string& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void setVisible(bool visible) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void accept() override;
    void reject() override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // One notch of a mouse wheel, in the wheel event's units.
    static constexpr int kWheelNotch = 120;

    void ConnectSlider();
    void ConnectButtons();
    // The menus' items, once the menus are made.
    void ConnectMenus();
    void SaveStill();
    void InitDialog();
    int FinishInit();
    void StartCommandLineRecordings();
    // On the UI thread, in the order the engine sent them.
    void HandleEngineEvent(EngineEvent event, uint32_t timeMs);
    void Teardown();

    bool InsidePicture(const QPoint& globalPosition) const;
    void ShowContextMenu(const QPoint& globalPosition);
    void Refresh(bool noPicture);
    void RefreshTimerStep();
    void NoPicture();
    void ApplySecurityCode();
    void SelectFirstRow();
    void RegisterAssociation();

    // Keys, wheel, readouts and go to (MainDialogKeys.cpp).
    void SetUpKeys();
    bool HandleKey(QKeyEvent* event);
    KeyFocus FocusContext() const;
    void RunKeyCommand(KeyCommand command, bool repeat);
    void KeyStep(int count, bool repeat);
    void TakeWaitingStep();
    bool WheelSteps(QWheelEvent* event);
    void MoveBy(int64_t deltaMs);
    void MoveToTime(uint32_t ms, const std::string& noticeText);
    void ChangeSpeed(double rate);
    void ToggleFullScreen();
    void ToggleReadouts();
    // Enter and Escape, Quit and the close box (MainDialogEnding.cpp).
    void SetUpEnding();
    void ToggleQuitKeys();
    // Ends the window with that result, once the user agreed where an export or a verify
    // is still running.
    void Quit(int result);
    bool MayClose();
    void GoTo();
    std::string TryGoTo(const std::string& text);
    // The capture time asked last and where it went, to offer its next place (UI thread).
    struct CaptureGoTo {
        std::string text;
        std::vector<size_t> candidates;
        size_t chosen = 0;
    };
    CaptureGoTo lastCaptureGoTo;
    void ShowKeyPanel();
    void ShowNotice(const std::string& text);
    void UpdateReadouts();
    void RecordingOpened(const std::string& path, bool opened);
    void DescribeSliderValue();
    // The time under x of the slider, and the slider's x under x of the strip.
    uint32_t SliderTimeAt(int x) const;
    int SliderXOfStrip(int x) const;
    void BuildTimeline(const std::string& path);
    void TimelineBuilt(uint64_t generation);

    // The compare window over recordings the user picks (MainDialogCompare.cpp).
    void OpenCompare();

    // The activity strip, its stretches and the jumps between them (MainDialogActivity.cpp).
    void SetUpActivity();
    void StartActivity(const std::string& path);
    // A new code measures the recording again: what its pictures show depends on it.
    void RestartActivity();
    void ShowActivityOf(uint64_t generation);
    void ActivityReady(uint64_t generation);
    void UpdateStretches();
    void JumpToStretch(bool forward);
    void StepThreshold(int steps);
    void SetThreshold(double threshold);
    void ShowActivitySettings();
    // The previews follow the recording open and the code applied.
    void OpenPreviews();
    void AddStretchMenu();
    void FillStretchMenu();
    QString StretchText(const ActivityStretch& stretch) const;

    // Zoom, pan and the display adjustments (MainDialogZoom.cpp).
    void RunDisplayCommand(KeyCommand command);
    void WheelZoom(QWheelEvent* event);
    bool StartPan(QMouseEvent* event);
    void ToggleSmoothZoom();

    // Marks, the A–B loop and bookmarks (MainDialogMarks.cpp).
    void RunMarkCommand(KeyCommand command);
    std::optional<MarkPoint> ShownPoint() const;
    void AddBookmark(const MarkPoint& at);
    void ToggleLoop();
    void FollowLoop(uint32_t ms);
    // A looping run that reached the end before its restart took effect starts again.
    void LoopAfterTheEnd(bool wasPlaying);
    void JumpToBookmark(size_t index);
    void ShowBookmarks();
    void ExportBookmarks();
    void ImportBookmarks();
    void LoadMarks(const std::string& path, bool opened);
    // Redraws them and saves the section that changed.
    void MarksChanged(const char* section);
    // Says where a damaged sidecar was moved to by a write (nothing when it was not).
    void SaySidecarSetAside(const std::string& setAsideAs, const QString& title);
    void LoadMarkSections(const nlohmann::json& marksSection,
                          const nlohmann::json& bookmarksSection);
    void ShowMarksOnSlider();
    SliderMarks SliderMarksNow() const;
    // The recorder's clock against references, beside the marks (MainDialogClockOffsets.cpp).
    void CorrectClock();
    void LoadClockOffsets();
    void AddClockOffset(const ClockOffsetEntry& entry);
    // Export and verify of the recording shown (MainDialogJobs.cpp).
    void StartExport();
    void StartVerify();
    // What an export covers: the recording shown under the applied code, between the In
    // and Out marks (both included), or all of it without both marks.
    RangeJob ExportRangeJob() const;

    // Shared with the Player and the FrameRenderer; created before and destroyed after both.
    platform::Event audioReadyEvent{platform::Event::Mode::Manual, false};
    FrameRing ring;

    const std::string programPath;
    std::unique_ptr<Prompt> prompt;

    const int32_t hasFileArgument;
    const int32_t requestedSizeMode;
    const std::vector<std::string> startupPaths;
    int32_t associationRegistered = 0;

    QTimer refreshTimer;
    QIcon icon;
    bool initialised = false;
    bool tornDown = false;

    // Made once the dialog has its font.
    std::unique_ptr<DialogControls> controls;
    std::unique_ptr<DialogLayout> layout;
    std::unique_ptr<TimeDisplay> timeDisplay;
    // From the first stage of initialisation to teardown.
    std::unique_ptr<DialogMenus> menus;

    std::unique_ptr<SecurityCodeEntry> codeEntry;
    std::unique_ptr<History> history;
    std::unique_ptr<StillExport> stillExport;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<Player> player;
    // Made with the Player, over it.
    std::unique_ptr<Transport> transport;

    // The pictures of the recording opened last, for go to and the slider's tooltip.
    PictureTimeline timeline;
    bool timelineReady = false;
    // Builds the timeline of the recording opened last away from the UI thread; an older
    // build's result is dropped. The builder leaves its result in builtTimeline and posts
    // kTimelineBuiltMessage; the UI thread takes it from there.
    std::thread timelineBuilder;
    uint64_t timelineGeneration = 0;  // UI thread only
    std::mutex builtTimelineLock;     // guards builtTimeline and builtGeneration
    std::unique_ptr<PictureTimeline> builtTimeline;
    uint64_t builtGeneration = 0;
    // Works out the activity of the recording opened last; what it left is taken on the
    // UI thread from the posted kActivityReadyMessage.
    std::unique_ptr<ActivityWork> activityWork;
    uint64_t activityGeneration = 0;  // UI thread only, as the fields below
    bool activityDamageSaid = false;  // pictures at impossible times were said once
    KnownActivity activity;
    std::vector<ActivityStretch> stretches;
    double activityThreshold = kDefaultActivityThreshold;
    QMenu* stretchMenu = nullptr;
    std::unique_ptr<HoverPreview> hoverPreview;
    std::unique_ptr<ActivitySettingsBox> activitySettings;
    HeldStep heldStep;
    // The pace the run under way reaches, from the times of the pictures shown.
    PaceMeter paceMeter;
    bool readoutsShown = true;
    // Enter and Escape end the program where nothing else takes them (a setting).
    bool quitKeys = true;
    std::string notice;
    // Why the last open failed, said until the next open (UI thread).
    std::string openFailure;
    std::string OpenFailureText(const std::string& path) const;
    void ForgetRecording();
    QTimer noticeTimer;
    // The time of the picture (or sound) on screen, from the renderer's messages.
    uint32_t shownTimeMs = 0;
    // Open non-modal, so that the window goes on while they work; gone once closed.
    std::unique_ptr<ExportDialog> exportDialog;
    std::unique_ptr<VerifyDialog> verifyDialog;
    // A drag over the zoomed picture, and where the pointer was last.
    bool panning = false;
    QPoint panFrom;
    std::unique_ptr<CompareWindow> compareWindow;
    // The marks of the open recording, kept under its content key (empty: not kept).
    // UI thread only.
    RecordingMarks marks;
    // The bookmarks section as this window last read or wrote it: what it changed since
    // is merged into what another window may have written meanwhile.
    nlohmann::json bookmarksBase;
    // A failed save is said in a box once for each recording opened, then in the readout.
    bool marksSaveFailureSaid = false;
    std::string marksKey;
    std::string marksPath;
    // The clock offsets of the open recording, as last read or written. UI thread only.
    std::vector<ClockOffsetEntry> clockOffsets;
    SidecarStore sidecar{SidecarStore::DefaultFolder()};
    bool looping = false;
    // The run was asked to start again at In and has not yet shown a picture before Out.
    bool loopRestartAsked = false;
    std::unique_ptr<BookmarkPanel> bookmarkPanel;
};

}  // namespace qv
