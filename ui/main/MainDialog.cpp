// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/MainDialog.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>

#include "engine/Player.h"
#include "platform/EngineEvents.h"
#include "presentation/FrameRenderer.h"
#include "review/Readout.h"
#include "ui/compare/CompareWindow.h"
#include "ui/desktop/Association.h"
#include "ui/evidence/ExportDialog.h"
#include "ui/evidence/StillExport.h"
#include "ui/evidence/VerifyDialog.h"
#include "ui/main/DialogMenus.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ActivitySettingsBox.h"
#include "ui/widgets/BookmarkPanel.h"
#include "ui/widgets/HoverPreview.h"
#include "ui/widgets/PictureWidget.h"
#include "ui/widgets/QtPrompt.h"

// The resources live in this static library; the program has to register them.
static void RegisterResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // qv.
    Q_INIT_RESOURCE(quenvista);
}

namespace qv {

// Makes the widgets and their connections only. The menus follow in InitDialog, and the renderer,
// the Player and the transport in FinishInit, so methods that can run earlier test those pointers
// for null.
MainDialog::MainDialog(StartupRequest request, std::string programPath,
                       std::unique_ptr<Prompt> givenPrompt)
    : QDialog(nullptr, DialogLayout::kWindowFlags),
      programPath(std::move(programPath)),
      prompt(std::move(givenPrompt)),
      hasFileArgument(request.hasFileArgument),
      requestedSizeMode(request.requestedSizeMode),
      startupPaths(std::move(request.startupPaths)) {
    RegisterResources();
    // Has to be settled before the History is made, which keeps a reference to the prompt.
    if (!prompt) {
        prompt = std::make_unique<QtPrompt>(this);
    }
    setWindowTitle(QStringLiteral("QUENvista2"));
    QFont dialogFont;
    dialogFont.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    // The sizes of the installed icon theme, so that the window and the menu look alike.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/quenvista-%1.png").arg(size), QSize(size, size));
    }
    // Made before the time display, the code entry and the history, which are handed references to
    // its widgets.
    controls = std::make_unique<DialogControls>(*this);
    layout = std::make_unique<DialogLayout>(*this, ring.ringLock);
    timeDisplay = std::make_unique<TimeDisplay>(*controls->Slider(), *controls->CurrentTime(),
                                                *controls->TotalTime());
    codeEntry = std::make_unique<SecurityCodeEntry>(*controls->CodeEdit());
    history = std::make_unique<History>(*controls->HistoryList(), *prompt, *this);
    ConnectSlider();
    SetUpActivity();
    ConnectButtons();
    SetUpKeys();
    SetUpEnding();
    DescribeForAccessibility(*controls);
    refreshTimer.setInterval(10);
    connect(&refreshTimer, &QTimer::timeout, this, &MainDialog::RefreshTimerStep);
}

// The renderer and the Player go first: they use the ring, the events and the locks.
MainDialog::~MainDialog() {
    // The workers end before anything they may use is destroyed. The join is also needed because
    // destroying a std::thread that is still joinable terminates the program.
    activityWork.reset();
    if (timelineBuilder.joinable()) {
        timelineBuilder.join();
    }
    renderer.reset();
    // Goes before the Player, which it was given by reference.
    transport.reset();
    player.reset();
}

void MainDialog::ConnectSlider() {
    QSlider* slider = controls->Slider();
    // While the handle is dragged only the picture follows; a run is moved once, on release.
    connect(slider, &QSlider::sliderMoved, this,
            [this](int position) { SliderDraggedTo(position); });
    connect(slider, &QSlider::sliderReleased, this,
            [this, slider] { ShowSliderPosition(slider->value()); });
    // A click in the groove, a page, a key or the wheel: the picture follows the handle
    // (the value is set after this signal; the position already is).
    connect(slider, &QSlider::actionTriggered, this, [this, slider](int action) {
        // Dragging triggers this signal as well. Without the isSliderDown test, a drag during a
        // run would move the run at each step instead of once at the end.
        if (action != QAbstractSlider::SliderNoAction && !slider->isSliderDown()) {
            ShowSliderPosition(slider->sliderPosition());
        }
    });
}

// Null before the window is first shown and again after Teardown.
QMenu* MainDialog::WindowMenu() const {
    return menus ? menus->WindowMenu() : nullptr;
}

QMenu* MainDialog::FullScreenMenu() const {
    return menus ? menus->FullScreenMenu() : nullptr;
}

PictureSurface* MainDialog::PictureControl() {
    return controls->Picture();
}

// --- initialisation and teardown ------------------------------------------------------

// The first stage of initialisation runs as the window is first shown, before it is placed,
// so that it is placed with the size of its first layout.
void MainDialog::setVisible(bool visible) {
    // The flag is set before the call, so that a setVisible arriving from within InitDialog does
    // not start it again. Hiding and showing the window later skips this part.
    if (visible && !initialised) {
        initialised = true;
        InitDialog();
    }
    QDialog::setVisible(visible);
    if (visible) {
        layout->WindowShown();
    }
}

void MainDialog::InitDialog() {
    setWindowIcon(icon);
    // The menus come before ApplyLayout, because UpdateSizeMenuChecks does nothing without them
    // and the size items would start without a check mark.
    menus = std::make_unique<DialogMenus>(*this);
    ConnectMenus();
    AddStretchMenu();
    UpdateReadouts();
    ApplyLayout(DialogLayout::kLarge);
    // The second stage, once the window has been shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!FinishInit()) {
                done(0);
            }
        },
        Qt::QueuedConnection);
}

// Returns 0 when a part the window needs cannot be set up, or when the first recording given at
// the start is not opened; the caller then ends the dialog.
int MainDialog::FinishInit() {
    setAcceptDrops(true);
    if (!controls->SetButtonBitmaps()) {
        return 0;
    }
    renderer = std::make_unique<FrameRenderer>(this);
    if (!renderer->Init()) {
        return 0;
    }
    renderer->InvalidatePicture();
    player = std::make_unique<Player>(this);
    if (!player->Init()) {
        return 0;
    }
    transport = std::make_unique<Transport>(*player, *this);
    stillExport = std::make_unique<StillExport>(ring, *prompt,
                                                std::filesystem::path(programPath).parent_path());
    // Has to follow the making of the Player: without one SelectEntry returns 0 and the dialog
    // would end. AddEntry selects each new row without loading it, so after three paths row 2 is
    // selected although entry 0 is the one to open.
    if (hasFileArgument == 1 && !startupPaths.empty()) {
        for (const std::string& path : startupPaths) {
            history->AddEntry(path);
        }
        SelectFirstRow();
        if (!history->SelectEntry(0)) {
            return 0;
        }
        StartCommandLineRecordings();
    }
    associationRegistered =
        Association(Association::UserFolders(), programPath).IsAssociationRegistered();
    return 1;
}

void MainDialog::StartCommandLineRecordings() {
    const int32_t sizeMode = layout->SizeMode();
    if (requestedSizeMode == DialogLayout::kFullScreen) {
        if (sizeMode != DialogLayout::kFullScreen) {
            // Noted before the layout changes and before the run starts, and only when this method
            // is what brings the window into full screen.
            layout->LeaveFullScreenAtEndOfRun();
            ApplyLayout(DialogLayout::kFullScreen);
        }
    } else if (sizeMode != requestedSizeMode) {
        ApplyLayout(requestedSizeMode);
    }
    transport->PlayFromStart();
}

void MainDialog::done(int result) {
    // The base call hides the window first, so the menus and button pictures are not taken from a
    // visible window.
    QDialog::done(result);
    Teardown();
}

void MainDialog::Teardown() {
    // done can be reached more than once, for example when the queued second stage fails after the
    // dialog has already ended.
    if (tornDown) {
        return;
    }
    tornDown = true;
    refreshTimer.stop();
    stretchMenu = nullptr;
    // The Player, the renderer and the transport live on until the destructor; only the menus
    // become null here, which the tests of `menus` elsewhere rely on.
    menus.reset();
    controls->ClearButtonBitmaps();
}

// --- layout and the security code -----------------------------------------------------

int MainDialog::ApplyLayout(int mode) {
    controls->CodeEdit()->setMaxLength(SecurityCodeEntry::kMaxLength);
    codeEntry->ShowCode();
    if (mode == DialogLayout::kLarge || mode == DialogLayout::kMedium) {
        // While the size mode still holds the mode being left.
        UpdateSizeMenuChecks(mode);
    }
    if (layout->Apply(mode) == 0) {
        return 0;
    }
    // The picture covers the dialog in full screen, which then never paints itself: the
    // picture is redrawn at its new size from here (with the marks' strip there).
    UpdateReadouts();
    PostRefresh();
    return 1;
}

void MainDialog::UpdateSizeMenuChecks(int mode) {
    if (layout->SizeMode() == DialogLayout::kFullScreen || !menus) {
        return;
    }
    menus->Window().sizeL->setChecked(mode == DialogLayout::kLarge);
    menus->Window().sizeM->setChecked(mode == DialogLayout::kMedium);
}

// A new code redraws the picture under the slider with it, or restarts a run from there.
void MainDialog::ApplySecurityCode() {
    const bool changed = codeEntry->Apply();
    // The Player gets the code before the transport reacts, since CodeChanged redraws or restarts
    // at once and would otherwise still work under the old code. An unchanged code touches
    // nothing, so a run is not disturbed.
    if (changed && player) {
        player->SetSecurityCode(codeEntry->Code());
    }
    if (changed && transport) {
        transport->CodeChanged();
    }
    if (changed) {
        OpenPreviews();
        RestartActivity();
    }
}

// --- mouse, menus, repaint ------------------------------------------------------------

bool MainDialog::InsidePicture(const QPoint& globalPosition) const {
    const PictureWidget* picture = controls->Picture();
    // Compared in global coordinates, so the result does not depend on which widget the position
    // came from.
    const QPoint topLeft = picture->mapToGlobal(QPoint(0, 0));
    return globalPosition.x() >= topLeft.x() && globalPosition.y() >= topLeft.y() &&
           globalPosition.x() <= topLeft.x() + picture->width() &&
           globalPosition.y() <= topLeft.y() + picture->height();
}

void MainDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InsidePicture(event->globalPosition().toPoint())) {
        // L goes to M, and both M and full screen go to L.
        ApplyLayout(layout->SizeMode() == DialogLayout::kLarge ? DialogLayout::kMedium
                                                               : DialogLayout::kLarge);
    }
}

void MainDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        return;
    }
    // A press that begins a pan is used up here and does not reach the base class.
    if (StartPan(event)) {
        return;
    }
    QDialog::mousePressEvent(event);
}

void MainDialog::ShowContextMenu(const QPoint& globalPosition) {
    if (!InsidePicture(globalPosition) || !menus) {
        return;
    }
    QMenu* menu = menus->FullScreenMenu();
    if (layout->SizeMode() != DialogLayout::kFullScreen) {
        // The check mark and the enabled states are brought up to date each time the menu opens.
        // RemoveEntry and RemoveAllEntries refuse during a run in any case; DeleteSelectedFile
        // counts on its item being disabled.
        const WindowMenuItems& items = menus->Window();
        items.registerAssociation->setChecked(associationRegistered == 1);
        for (QAction* item :
             {items.deleteFile, items.removeEntry, items.removeAllEntries, items.addFile}) {
            item->setEnabled(!IsPlaying());
        }
        menu = menus->WindowMenu();
    }
    activateWindow();
    raise();
    // exec runs an event loop of its own until the menu closes, so queued engine events are still
    // handled while it is open.
    menu->exec(globalPosition);
}

void MainDialog::paintEvent(QPaintEvent* event) {
    PostRefresh();
    QDialog::paintEvent(event);
}

void MainDialog::PostRefresh() {
    bool noPicture = false;
    {
        // The ring is shared with the Player and the renderer, so the lock covers just this read.
        // The queued call gets the state as it was when posted, not as it is when handled.
        platform::LockGuard guard(ring.ringLock);
        noPicture = ring.newestSlot == -1;
    }
    QMetaObject::invokeMethod(
        this, [this, noPicture] { Refresh(noPicture); }, Qt::QueuedConnection);
}

void MainDialog::Refresh(bool noPicture) {
    if (noPicture) {
        if (renderer) {
            renderer->InvalidatePicture();
        }
        return;
    }
    // Starting a running timer begins its 10 ms anew, so a burst of repaints gives one redraw:
    // requests at 0, 4 and 8 ms lead to a single one at about 18 ms.
    refreshTimer.start();
}

void MainDialog::RefreshTimerStep() {
    // A QTimer repeats by default; stopping it here makes each start count for one redraw.
    refreshTimer.stop();
    if (transport) {
        transport->RedrawIdle();
    }
}

void MainDialog::NoPicture() {
    int32_t newest = 0;
    {
        platform::LockGuard guard(ring.ringLock);
        newest = ring.newestSlot;
    }
    // The ring is looked at again at this point, and if it holds a picture by now nothing is
    // erased. The time 0 goes through Notify to take its place in order among the engine's events.
    if (newest == -1 && renderer) {
        renderer->InvalidatePicture();
        Notify(EngineEvent::kFrameTime, 0);
    }
}

void MainDialog::SliderDraggedTo(int position) {
    if (transport) {
        // The scale is the number of milliseconds per slider step: at a scale of 4, position 250
        // stands for 1000 ms.
        transport->ShowAt(static_cast<uint32_t>(position) * timeDisplay->SliderScale());
    }
}

void MainDialog::ShowSliderPosition(int position) {
    // The slider can be moved before FinishInit has made the transport; there is nothing to show
    // then.
    if (!transport) {
        return;
    }
    const uint32_t ms = static_cast<uint32_t>(position) * timeDisplay->SliderScale();
    // A run goes on from where the handle was let go.
    if (IsPlaying()) {
        MoveToTime(ms, SeekNotice(ms));
    } else {
        // Without a run, letting go does the same as dragging: the picture at that time is shown
        // and nothing starts.
        transport->ShowAt(ms);
    }
}

}  // namespace qv
