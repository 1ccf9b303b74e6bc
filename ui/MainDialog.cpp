/*
 * Runs the main window: it turns clicks, menu items, keys, drops and posted messages into calls on
 * the transport, the history and the layout, and shows the times. Buttons and menu items meet in
 * Command, which looks up their id in one table of actions. Post may be called from other threads;
 * it queues a message that customEvent later routes on the UI thread. Start-up has two stages: the
 * window is built and laid out first, then a posted UM_FINISH_INIT creates the renderer, the
 * player and the transport, so many handlers test these pointers. Closing goes through done, which
 * also tears down the menus.
 */
#include "ui/MainDialog.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QWindow>
#include <array>

#include "engine/FramePublishing.h"
#include "platform/Messages.h"
#include "engine/Player.h"
#include "presentation/FrameRenderer.h"
#include "ui/Association.h"
#include "ui/ControlIds.h"
#include "ui/PictureWidget.h"
#include "ui/QtPrompt.h"
#include "ui/StillExport.h"
#include "util/File.h"
#include "util/PathParts.h"
#include "util/TimeText.h"

// The resources live in this static library; the program has to register them.
static void RegisterResources() {
    // Qt requires this macro outside any namespace, hence the function at global scope.
    Q_INIT_RESOURCE(quenvista);
}

namespace qv {
namespace {

struct ButtonBitmap {
    int button;
    const char* resource;
};

// Every row must name an existing button and a resource that loads, else SetButtonBitmaps fails
// and the dialog closes during start-up.
constexpr ButtonBitmap kButtonBitmaps[] = {
    {ids::kPlayButton, ":/bitmap202.xpm"},        {ids::kGoToStartButton, ":/bitmap203.xpm"},
    {ids::kStepBackButton, ":/bitmap204.xpm"},    {ids::kStopButton, ":/bitmap205.xpm"},
    {ids::kPauseButton, ":/bitmap206.xpm"},       {ids::kStillButton, ":/bitmap207.xpm"},
    {ids::kFastForwardButton, ":/bitmap208.xpm"}, {ids::kStepForwardButton, ":/bitmap209.xpm"},
};

// Each transport item of the full-screen menu posts its button's command, as a click would.
constexpr std::pair<int, int> kMenuButtons[] = {
    {ids::kMenuPlay, ids::kPlayButton},
    {ids::kMenuStop, ids::kStopButton},
    {ids::kMenuPause, ids::kPauseButton},
    {ids::kMenuFastForward, ids::kFastForwardButton},
    {ids::kMenuStepForward, ids::kStepForwardButton},
    {ids::kMenuStepBack, ids::kStepBackButton},
    {ids::kMenuGoToStart, ids::kGoToStartButton},
};

// The transport buttons and what each one does.
constexpr std::pair<int, void (Transport::*)()> kTransportButtons[] = {
    {ids::kPlayButton, &Transport::Play},
    {ids::kStopButton, &Transport::Stop},
    {ids::kPauseButton, &Transport::Pause},
    {ids::kFastForwardButton, &Transport::FastForward},
    {ids::kStepForwardButton, &Transport::StepForward},
    {ids::kStepBackButton, &Transport::StepBack},
    {ids::kGoToStartButton, &Transport::GoToStart},
};

// The slider steps per total duration: each bound is 32767 times its scale.
uint32_t SliderScaleFor(uint32_t totalMs) {
    // Gives the milliseconds per slider step, a power of ten. One hour, 3600000 ms, passes 32767,
    // 327670 and 3276700, so the scale is 1000 and the slider has 3600 steps. The cap of 100000
    // also keeps 32767 * scale within 32 bits.
    uint32_t scale = 1;
    while (scale < 100000 && totalMs >= 32767u * scale) {
        scale *= 10;
    }
    return scale;
}

// Announces one posted message to the UI thread.
QEvent::Type PostedMessageEvent() {
    // Registered once, so that Post and customEvent mean the same type.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QString TimeText(uint32_t ms) {
    return QString::fromStdString(FormatTime(ms));
}

}  // namespace

MainDialog::MainDialog(StartupRequest request, std::string programPath,
                       std::unique_ptr<Prompt> givenPrompt)
    : QDialog(nullptr, DialogLayout::kWindowFlags),
      programPath(std::move(programPath)),
      prompt(std::move(givenPrompt)),
      hasFileArgument(request.hasFileArgument),
      requestedSizeMode(request.requestedSizeMode),
      startupPaths(std::move(request.startupPaths)) {
    // Must run before the first ":/" path is used, here by the icons and later by the button
    // images.
    RegisterResources();
    // A caller can supply its own prompt; otherwise the dialog asks through Qt.
    if (!prompt) {
        prompt = std::make_unique<QtPrompt>(this);
    }
    setWindowTitle(QStringLiteral("QUENvista2"));
    QFont dialogFont;
    dialogFont.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    dialogFont.setPointSize(9);
    // Set before CreateControls, which derives the tighter font of the code label from it.
    setFont(dialogFont);
    icon.addFile(QStringLiteral(":/icon210_32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icon210_16.png"), QSize(16, 16));
    CreateControls();
    // This and the history take widgets that CreateControls has just made, so the order matters.
    codeEntry = std::make_unique<SecurityCodeEntry>(*codeEdit);
    history = std::make_unique<History>(*historyList, *prompt, *this);
    ConnectControls();
    BuildCommandTable();
    refreshTimer.setInterval(10);
    connect(&refreshTimer, &QTimer::timeout, this, &MainDialog::RefreshTimerStep);
}

// The renderer and the Player go first: they use the ring, the events and the locks.
MainDialog::~MainDialog() {
    renderer.reset();
    // The transport was built on *player, so it has to go before it.
    transport.reset();
    player.reset();
}

// Enters each widget in `controls` under its id, where DialogLayout finds it; a control that has a
// place there but is missing here would make the layout throw. No positions are set here.
void MainDialog::CreateControls() {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    // Clicks on the frame's rim pass through to the dialog, which handles the double click and the
    // context menu.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    controls[ids::kPictureFrame] = frame;
    picture = new PictureWidget(this);
    controls[ids::kPicture] = picture;
    controls[ids::kTransportBox] = new QGroupBox(this);
    slider = new QSlider(Qt::Horizontal, this);
    slider->setTickPosition(QSlider::NoTicks);
    controls[ids::kSlider] = slider;
    AddButton(ids::kStillButton, "静止");
    AddButton(ids::kGoToStartButton, "頭");
    AddButton(ids::kStepBackButton, "コマ戻");
    AddButton(ids::kStopButton, "停止");
    AddButton(ids::kPlayButton, "再生");
    AddButton(ids::kPauseButton, "一時停");
    AddButton(ids::kStepForwardButton, "コマ送");
    AddButton(ids::kFastForwardButton, "早送");
    auto* heading = new QLabel(QStringLiteral("再生履歴"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    controls[ids::kHistoryHeading] = heading;
    historyList = new QListWidget(this);
    controls[ids::kHistoryList] = historyList;
    controls[ids::kTimeBox] = new QGroupBox(this);
    controls[ids::kCurrentTimeLabel] = new QLabel(QStringLiteral("再生時間"), this);
    controls[ids::kTotalTimeLabel] = new QLabel(QStringLiteral("総録画時間"), this);
    currentTime = new QLabel(TimeText(0), this);
    controls[ids::kCurrentTime] = currentTime;
    totalTime = new QLabel(TimeText(0), this);
    controls[ids::kTotalTime] = totalTime;
    auto* codeLabel = new QLabel(QStringLiteral("セキュリティコード"), this);
    // The CJK fallback sets kana at full width, which the proportional family does not:
    // the label would lose its last character in its 100 pixels.
    QFont tighter = font();
    tighter.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    codeLabel->setFont(tighter);
    controls[ids::kCodeLabel] = codeLabel;
    codeEdit = new QLineEdit(this);
    controls[ids::kCodeEdit] = codeEdit;
    AddButton(ids::kApplyCodeButton, "適用");
    // The frame lies below the picture and the group boxes below their contents.
    frame->lower();
    controls[ids::kTransportBox]->lower();
    controls[ids::kTimeBox]->lower();
    // Controls paint their own background, so that a control that changes (the time texts
    // and the slider, at every picture) does not repaint the dialog beneath it: the dialog
    // repaints, and posts UM_REFRESH, only when the window itself needs it.
    for (const auto& [id, control] : controls) {
        control->setAutoFillBackground(true);
    }
}

QPushButton* MainDialog::AddButton(int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    // In a QDialog an auto-default button would be pressed by Enter; here Enter belongs to
    // keyPressEvent.
    button->setAutoDefault(false);
    // Stays when SetButtonBitmaps replaces the text with an image, so assistive tools still have a
    // name for the button.
    button->setAccessibleName(QString::fromUtf8(text));
    controls[id] = button;
    connect(button, &QPushButton::clicked, this, [this, id] { Command(id, ids::kClicked); });
    return button;
}

void MainDialog::ConnectControls() {
    // A drag shows pictures as it goes, and the release sends the final position once more. Both
    // end in HorizontalScroll.
    connect(slider, &QSlider::sliderMoved, this,
            [this](int position) { HorizontalScroll(ids::kThumbTrack, position); });
    connect(slider, &QSlider::sliderReleased, this,
            [this] { HorizontalScroll(ids::kThumbPosition, slider->value()); });
}

// Fills the table that Command searches. It runs in the constructor, before the player and the
// transport exist, so the actions look at their pointers when they are called, not when they are
// stored.
void MainDialog::BuildCommandTable() {
    for (const auto& [item, button] : kMenuButtons) {
        commands[item] = [this, button = button] { PostCommand(button); };
    }
    for (const auto& [button, command] : kTransportButtons) {
        commands[button] = [this, command = command] {
            if (transport) {
                (transport.get()->*command)();
            }
        };
    }
    // Makes an action for one size; choosing the size already in use does nothing.
    const auto switchTo = [this](int mode) {
        return [this, mode] {
            if (layout.SizeMode() != mode) {
                ApplyLayout(mode);
            }
        };
    };
    commands[ids::kSizeL] = switchTo(DialogLayout::kLarge);
    commands[ids::kSizeM] = switchTo(DialogLayout::kMedium);
    commands[ids::kFullScreen] = [this] { ApplyLayout(DialogLayout::kFullScreen); };
    // The previous mode is asked for at the click, since it changes with every switch to full
    // screen.
    commands[ids::kMenuRestoreSize] = [this] { ApplyLayout(layout.PreviousSizeMode()); };
    commands[ids::kDeleteFile] = [this] { history->DeleteSelectedFile(); };
    commands[ids::kRemoveEntry] = [this] { history->RemoveSelectedEntry(); };
    commands[ids::kRemoveAllEntries] = [this] { history->RemoveAllEntries(); };
    commands[ids::kAddFile] = [this] { history->AddFileDialog(); };
    commands[ids::kRegisterAssociation] = [this] { RegisterAssociation(); };
    commands[ids::kApplyCodeButton] = [this] { ApplySecurityCode(); };
    commands[ids::kStillButton] = [this] {
        if (stillExport) {
            stillExport->ExportStill();
        }
    };
}

QAction* MainDialog::AddMenuItem(QMenu* menu, int id, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    menuActions[id] = action;
    connect(action, &QAction::triggered, this, [this, action, id] {
        // A menu item's check mark is the program's to set, not the click's.
        if (action->isCheckable()) {
            // Qt has already flipped the mark when triggered arrives, so this flips it back.
            // setChecked does not emit triggered, so the handler does not call itself.
            action->setChecked(!action->isChecked());
        }
        Command(id, ids::kClicked);
    });
    return action;
}

// Has to run before the first ApplyLayout, which sets the check marks of the two sizes in this
// menu.
void MainDialog::BuildMenus() {
    windowMenu = new QMenu(QStringLiteral("Top"), this);
    AddMenuItem(windowMenu, ids::kAddFile, "ファイルを追加(&I)");
    AddMenuItem(windowMenu, ids::kDeleteFile, "ファイルを削除(&D)");
    windowMenu->addSeparator();
    AddMenuItem(windowMenu, ids::kRemoveEntry, "一覧から削除(&C)");
    AddMenuItem(windowMenu, ids::kRemoveAllEntries, "一覧からすべて削除(&A)");
    windowMenu->addSeparator();
    QMenu* sizeMenu = windowMenu->addMenu(QStringLiteral("表示サイズ変更(&S)"));
    AddMenuItem(sizeMenu, ids::kSizeL, "Lサイズ")->setCheckable(true);
    AddMenuItem(sizeMenu, ids::kSizeM, "Mサイズ")->setCheckable(true);
    windowMenu->addSeparator();
    AddMenuItem(windowMenu, ids::kRegisterAssociation, "MSDファイルを関連付ける(&R)")
        ->setCheckable(true);
    windowMenu->addSeparator();
    AddMenuItem(windowMenu, ids::kFullScreen, "フル画面表示(&F)");
    windowMenu->addSeparator();
    AddMenuItem(windowMenu, ids::kMenuCancel, "キャンセル(&C)");

    fullScreenMenu = new QMenu(QStringLiteral("top"), this);
    AddMenuItem(fullScreenMenu, ids::kMenuPlay, "再生(&P)");
    AddMenuItem(fullScreenMenu, ids::kMenuStop, "停止(&S)");
    AddMenuItem(fullScreenMenu, ids::kMenuPause, "一時停止(&O)");
    AddMenuItem(fullScreenMenu, ids::kMenuFastForward, "早送り(&F)");
    AddMenuItem(fullScreenMenu, ids::kMenuStepBack, "コマ戻し(&R)");
    AddMenuItem(fullScreenMenu, ids::kMenuStepForward, "コマ送り(&N)");
    AddMenuItem(fullScreenMenu, ids::kMenuGoToStart, "頭だし(&T)");
    fullScreenMenu->addSeparator();
    AddMenuItem(fullScreenMenu, ids::kMenuRestoreSize, "元のサイズ(&D)");
    fullScreenMenu->addSeparator();
    // Cancel (32768) only closes the menu.
    fullScreenMenu->addAction(QStringLiteral("キャンセル(&C)"));
}

QWidget* MainDialog::Control(int id) const {
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

// Null for an unknown id, and for every id once Teardown has cleared the map.
QAction* MainDialog::MenuAction(int id) const {
    const auto found = menuActions.find(id);
    return found == menuActions.end() ? nullptr : found->second;
}

PictureSurface* MainDialog::PictureControl() {
    return picture;
}

void MainDialog::PostMessage(uint32_t message, int64_t lParam) {
    Post(message, 0, lParam);
}

void MainDialog::PostCommand(int id) {
    // The id fills the low 16 bits of wParam. The high 16 bits, which RouteMessage passes on as
    // the notification, stay 0.
    Post(ids::kCommandMessage, id, 0);
}

// From any thread. The message itself goes through our own queue; Qt's event only wakes
// the UI thread to route the oldest one.
void MainDialog::Post(uint32_t message, int64_t wParam, int64_t lParam) {
    {
        // The lock covers just the queue and is released before Qt is called. One message and one
        // event go out per call, so customEvent can take a single message per event without
        // leaving any behind.
        const std::lock_guard guard(postedMutex);
        postedMessages.push_back({message, wParam, lParam});
    }
    QCoreApplication::postEvent(this, new QEvent(PostedMessageEvent()));
}

// The first stage of initialisation runs as the window is first shown, before it is placed,
// so that it is placed with the size of its first layout.
void MainDialog::setVisible(bool visible) {
    if (visible && !initialised) {
        // Set before the call, so that showing the window again, even from within InitDialog, does
        // not start a second initialisation.
        initialised = true;
        InitDialog();
    }
    QDialog::setVisible(visible);
}

void MainDialog::InitDialog() {
    setWindowIcon(icon);
    BuildMenus();
    ApplyLayout(0);
    // Posted, not called, so that the second stage runs from the event loop after the window has
    // been shown.
    PostMessage(UM_FINISH_INIT, 0);
}

// The second stage of initialisation. It gives 0 at the first step that fails, and RouteMessage
// then closes the dialog with result 0.
int MainDialog::FinishInit() {
    setAcceptDrops(true);
    if (!SetButtonBitmaps()) {
        return 0;
    }
    if (slider == nullptr || currentTime == nullptr || totalTime == nullptr) {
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
    // Created only after the player's Init has succeeded, so a transport that is not null implies
    // an initialised player.
    transport = std::make_unique<Transport>(*player, *this);
    stillExport = std::make_unique<StillExport>(ring, *prompt,
                                                std::filesystem::path(programPath).parent_path());
    // All paths enter the history, but just the first is selected and played.
    if (hasFileArgument == 1 && !startupPaths.empty()) {
        for (const std::string& path : startupPaths) {
            history->AddEntry(path);
        }
        // Moves the highlight without a signal, so the entry is selected once, by the explicit
        // call below.
        SelectFirstRow();
        if (!history->SelectEntry(0)) {
            return 0;
        }
        StartCommandLineRecordings();
    }
    // Read once here and updated by RegisterAssociation; the context menu shows this kept value.
    associationRegistered =
        Association(Association::UserFolders(), programPath).IsAssociationRegistered();
    return 1;
}

bool MainDialog::SetButtonBitmaps() {
    for (const ButtonBitmap& bitmap : kButtonBitmaps) {
        auto* button = qobject_cast<QPushButton*>(Control(bitmap.button));
        const QPixmap image(QString::fromLatin1(bitmap.resource));
        // One missing button or image fails the whole initialisation.
        if (button == nullptr || image.isNull()) {
            return false;
        }
        // The image replaces the text on the button face.
        button->setText(QString());
        button->setIcon(QIcon(image));
        button->setIconSize(image.size());
    }
    return true;
}

// Changes the layout only when another size was asked for; a request other than 0, 1 or 2 keeps
// the current one. The switch comes before the run starts.
void MainDialog::StartCommandLineRecordings() {
    const int32_t sizeMode = layout.SizeMode();
    if (requestedSizeMode == 0 && sizeMode != 0) {
        ApplyLayout(0);
    } else if (requestedSizeMode == 1 && sizeMode != 1) {
        ApplyLayout(1);
    } else if (requestedSizeMode == 2 && sizeMode != 2) {
        // Set before the switch, and only when full screen is really entered from here:
        // LeaveFullScreenAfterRun then goes back to the window at the end of the run.
        layout.LeaveFullScreenAtEndOfRun();
        ApplyLayout(2);
    }
    transport->PlayFromStart();
}

void MainDialog::customEvent(QEvent* event) {
    // Custom events of other types are left to Qt.
    if (event->type() != PostedMessageEvent()) {
        QDialog::customEvent(event);
        return;
    }
    PostedMessage posted{};
    {
        const std::lock_guard guard(postedMutex);
        if (postedMessages.empty()) {
            return;
        }
        // Copied out and removed under the lock but routed after its release, because a handler
        // may post again and would need the same lock.
        posted = postedMessages.front();
        postedMessages.pop_front();
    }
    RouteMessage(posted.message, posted.wParam, posted.lParam);
}

void MainDialog::RouteMessage(uint32_t message, int64_t wParam, int64_t lParam) {
    switch (message) {
        case UM_FINISH_INIT:
            // The dialog is already visible at this point, so a failed start is a normal close
            // with result 0.
            if (!FinishInit()) {
                done(0);
            }
            break;
        case UM_RUN_FINISHED:
            if (transport) {
                transport->RunFinished();
            }
            break;
        case UM_RUN_STOPPED:
            if (transport) {
                transport->RunStopped();
            }
            break;
        case UM_REFRESH:
            Refresh(lParam);
            break;
        case UM_FRAME_TIME:
            SetCurrentTime(static_cast<uint32_t>(lParam));
            break;
        case UM_NO_PICTURE:
            NoPicture();
            break;
        case ids::kCommandMessage:
            // Two 16-bit halves: wParam 0x00010005 means id 5 with notification 1.
            Command(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
            break;
        default:
            break;
    }
}

void MainDialog::Command(int id, int notification) {
    // These two close the dialog whatever the notification, with result 1 for OK and 2 for Cancel;
    // 0 is left for a failed start.
    if (id == ids::kOk || id == ids::kCancel) {
        done(id == ids::kOk ? 1 : 2);
        return;
    }
    if (notification != ids::kClicked) {
        return;
    }
    const auto found = commands.find(id);
    // An id without an action is ignored.
    if (found != commands.end()) {
        found->second();
    }
}

void MainDialog::accept() {
    Command(ids::kOk);
}

void MainDialog::reject() {
    // Escape and the window's close button arrive here through QDialog. Its own reject would end
    // with 0, the result of a failed start.
    Command(ids::kCancel);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    // No button takes Enter, so it means OK and closes the dialog from the keyboard. Other keys,
    // Escape among them, go to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command(ids::kOk);
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainDialog::done(int result) {
    QDialog::done(result);
    // Runs after QDialog::done has hidden the window, so the menus and images do not vanish before
    // the user's eyes.
    Teardown();
}

void MainDialog::Teardown() {
    // done can be called more than once; the work is done the first time.
    if (tornDown) {
        return;
    }
    tornDown = true;
    refreshTimer.stop();
    // The actions belong to the menus and die with them, so the map is emptied first. The menu
    // pointers become null below, which is what ShowContextMenu and UpdateSizeMenuChecks test.
    menuActions.clear();
    delete windowMenu;
    windowMenu = nullptr;
    delete fullScreenMenu;
    fullScreenMenu = nullptr;
    for (const ButtonBitmap& bitmap : kButtonBitmaps) {
        if (auto* button = qobject_cast<QPushButton*>(Control(bitmap.button))) {
            button->setIcon(QIcon());
        }
    }
}

// --- layout -------------------------------------------------------------------------

int MainDialog::ApplyLayout(int mode) {
    codeEdit->setMaxLength(SecurityCodeEntry::kMaxLength);
    codeEntry->ShowCode();
    if (mode == DialogLayout::kLarge || mode == DialogLayout::kMedium) {
        // While the size mode still holds the mode being left.
        UpdateSizeMenuChecks(mode);
    }
    return layout.Apply(mode);
}

void MainDialog::UpdateSizeMenuChecks(int mode) {
    // Without the menu the map holds no actions, and the lookups below would yield null pointers.
    if (layout.SizeMode() == DialogLayout::kFullScreen || windowMenu == nullptr) {
        return;
    }
    menuActions[ids::kSizeL]->setChecked(mode == 0);
    menuActions[ids::kSizeM]->setChecked(mode == 1);
}

// A new code redraws the picture under the slider with it, or restarts a run from there.
void MainDialog::ApplySecurityCode() {
    // The player may not exist yet, so the step that hands it the code tests for it when it runs.
    const bool changed = codeEntry->Apply(decodeLock, [this] {
        if (player) {
            player->ApplySecurityCode();
        }
    });
    if (changed && transport) {
        transport->CodeChanged();
    }
}

// --- mouse, menus, repaint ------------------------------------------------------------

bool MainDialog::InsidePicture(const QPoint& globalPosition) const {
    // Works in screen coordinates, so the result does not depend on which widget the event was
    // relative to.
    const QPoint topLeft = picture->mapToGlobal(QPoint(0, 0));
    return globalPosition.x() >= topLeft.x() && globalPosition.y() >= topLeft.y() &&
           globalPosition.x() <= topLeft.x() + picture->width() &&
           globalPosition.y() <= topLeft.y() + picture->height();
}

void MainDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InsidePicture(event->globalPosition().toPoint())) {
        // From L to M; from M or full screen to L.
        ApplyLayout(layout.SizeMode() == DialogLayout::kLarge ? DialogLayout::kMedium
                                                              : DialogLayout::kLarge);
    }
}

void MainDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        return;
    }
    QDialog::mousePressEvent(event);
}

void MainDialog::ShowContextMenu(const QPoint& globalPosition) {
    if (!InsidePicture(globalPosition) || windowMenu == nullptr) {
        return;
    }
    QMenu* menu = fullScreenMenu;
    if (layout.SizeMode() != DialogLayout::kFullScreen) {
        // Marks and enabled states are brought up to date each time the menu opens, so nothing has
        // to track them in between. While a run plays, the items that change the list or its files
        // are disabled.
        menuActions[ids::kRegisterAssociation]->setChecked(associationRegistered == 1);
        for (int id :
             {ids::kDeleteFile, ids::kRemoveEntry, ids::kRemoveAllEntries, ids::kAddFile}) {
            menuActions[id]->setEnabled(!IsPlaying());
        }
        menu = windowMenu;
    }
    activateWindow();
    raise();
    // Blocks in an event loop of its own until the menu closes; posted messages are still routed
    // meanwhile.
    menu->exec(globalPosition);
}

void MainDialog::paintEvent(QPaintEvent* event) {
    int64_t noPicture = 0;
    {
        platform::LockGuard guard(ring.ringLock);
        // A newest slot of -1 means that the ring holds no picture. The lock is held for this one
        // read and released before posting.
        noPicture = ring.newestSlot == -1 ? 1 : 0;
    }
    // Painting only asks for the refresh; the picture is redrawn later, from the message and the
    // timer.
    PostMessage(UM_REFRESH, noPicture);
    QDialog::paintEvent(event);
}

void MainDialog::Refresh(int64_t noPicture) {
    if (noPicture == 1) {
        if (renderer) {
            renderer->InvalidatePicture();
        }
        return;
    }
    // Starting a running timer begins its 10 ms anew, so a burst of repaints ends in a single
    // redraw.
    refreshTimer.start();
}

void MainDialog::RefreshTimerStep() {
    // Makes the repeating timer fire once per start.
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
    // The message may be old when it arrives: a picture published since then must not be cleared.
    // The posted time of 0 resets the time text and the slider.
    if (newest == -1 && renderer) {
        renderer->InvalidatePicture();
        PostMessage(UM_FRAME_TIME, 0);
    }
}

// --- slider and time display ----------------------------------------------------------

void MainDialog::SetTotalTime(uint32_t ms) {
    totalTime->setText(TimeText(ms));
    // Set before the range, and used by every later conversion between slider steps and
    // milliseconds.
    sliderScale = SliderScaleFor(ms);
    // Fits 16 bits: below the largest scale there are fewer than 32767 steps, and at 100000 even
    // the largest 32-bit duration gives 42949.
    slider->setRange(0, static_cast<uint16_t>(ms / sliderScale));
    slider->setValue(0);
}

void MainDialog::SetCurrentTime(uint32_t ms) {
    currentTime->setText(TimeText(ms));
    // Under a held thumb a new value also moves the thumb, which Qt reports as a drag:
    // the time of a picture would show the picture again, or an older one.
    const QSignalBlocker blocker(slider);
    // Rounds down to a whole step: 12345 ms at scale 10 is step 1234, which SliderPositionMs turns
    // back into 12340.
    slider->setValue(static_cast<int>(ms / sliderScale));
}

uint32_t MainDialog::SliderPositionMs() const {
    return static_cast<uint32_t>(slider->value()) * sliderScale;
}

void MainDialog::HorizontalScroll(int scrollCode, int position) {
    // Scroll codes other than these two are ignored, as is a drag before the transport exists.
    if (transport && (scrollCode == ids::kThumbPosition || scrollCode == ids::kThumbTrack)) {
        transport->ShowAt(static_cast<uint32_t>(position) * sliderScale);
    }
}

// --- transport ------------------------------------------------------------------------

bool MainDialog::RecordingPresent() {
    // Asked anew each time, since the file can disappear while its entry stays in the list. The
    // user is told about a missing one before the caller gets false.
    if (FileExists(history->CurrentPath())) {
        return true;
    }
    history->ShowMissingFilePrompt(history->CurrentEntry());
    return false;
}

void MainDialog::LeaveFullScreenAfterRun() {
    // Full screen chosen by the user stays after a run; this applies when the flag of the layout
    // asks for it. ApplyWindowed clears that flag, so it serves one return.
    if (layout.FullScreenEndsWithRun()) {
        ApplyLayout(layout.PreviousSizeMode());
    }
}

bool MainDialog::ReopenCurrentEntry() {
    // Selects the entry that is already current, which goes through the same steps as a new
    // selection.
    return history->SelectEntry(history->CurrentEntry()) != 0;
}

void MainDialog::SetRewindPending() {
    if (transport) {
        transport->SetRewindPending();
    }
}

void MainDialog::SetReopenSelected() {
    if (transport) {
        transport->SetReopenSelected();
    }
}

// --- history, drops and the association ---------------------------------------------

void MainDialog::OpenRecording(const std::string& path) {
    // Needs the player, as do the two methods below: FinishInit creates it before it selects the
    // first entry.
    player->Open(path);
}

void MainDialog::ShowFirstFrame() {
    player->ShowFrameAt(0);
}

void MainDialog::StopPlayer() {
    player->Stop();
}

void MainDialog::ClearPicture() {
    // The ring is emptied first, so that the redraw asked for below finds no old picture in it.
    ResetRing(*this);
    if (renderer) {
        renderer->InvalidatePicture();
    }
}

// A selection the dialog makes itself is no user selection: the list stays silent.
void MainDialog::SelectFirstRow() {
    const QSignalBlocker blocker(historyList);
    historyList->setCurrentRow(0);
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the drop only if the entering drag was accepted, so anything without URLs is
    // turned away here.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainDialog::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // the path's bytes as the file system holds them, whatever their encoding
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    // Answered before the history takes over; the paths are copies by then, so nothing depends on
    // the event any more.
    event->acceptProposedAction();
    history->HandleDrop(paths);
}

void MainDialog::RegisterAssociation() {
    // Reduced to 1 or 0, because the context menu sets its check mark for exactly 1.
    associationRegistered =
        Association(Association::UserFolders(), programPath).RegisterAssociation() == 1 ? 1 : 0;
}

}  // namespace qv
