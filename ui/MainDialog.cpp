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
#include "engine/Messages.h"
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
    Q_INIT_RESOURCE(quenvista);
}

namespace qv {
namespace {

struct ControlPlace {
    int id;
    QRect large;   // L
    QRect medium;  // M
};

constexpr QSize kWindowSizes[] = {{870, 610}, {550, 370}};

constexpr int kButtonOrder[] = {
    ids::kStillButton, ids::kGoToStartButton, ids::kStepBackButton,    ids::kStopButton,
    ids::kPlayButton,  ids::kPauseButton,     ids::kStepForwardButton, ids::kFastForwardButton};

const std::vector<ControlPlace>& ControlPlaces() {
    static const std::vector<ControlPlace> places = [] {
        std::vector<ControlPlace> list = {
            {ids::kPictureFrame, {5, 5, 650, 490}, {5, 5, 330, 250}},
            {ids::kPicture, {10, 10, 640, 480}, {10, 10, 320, 240}},
            {ids::kTransportBox, {5, 495, 330, 85}, {5, 255, 330, 85}},
            {ids::kSlider, {15, 510, 310, 25}, {15, 270, 310, 25}},
            {ids::kHistoryHeading, {660, 5, 200, 20}, {340, 5, 200, 20}},
            {ids::kHistoryList, {660, 30, 200, 465}, {340, 30, 200, 225}},
            {ids::kTimeBox, {660, 495, 200, 85}, {340, 255, 200, 85}},
            {ids::kCurrentTimeLabel, {665, 510, 50, 15}, {345, 270, 50, 15}},
            {ids::kCurrentTime, {745, 510, 110, 15}, {425, 270, 110, 15}},
            {ids::kTotalTimeLabel, {665, 525, 60, 15}, {345, 285, 60, 15}},
            {ids::kTotalTime, {745, 525, 110, 15}, {425, 285, 110, 15}},
            {ids::kCodeLabel, {665, 540, 100, 15}, {345, 300, 100, 15}},
            {ids::kCodeEdit, {665, 555, 100, 20}, {345, 315, 100, 20}},
            {ids::kApplyCodeButton, {775, 545, 75, 30}, {455, 305, 75, 30}},
        };
        for (size_t i = 0; i < std::size(kButtonOrder); ++i) {
            const int x = 12 + 40 * static_cast<int>(i);
            list.push_back({kButtonOrder[i], {x, 540, 35, 35}, {x, 300, 35, 35}});
        }
        return list;
    }();
    return places;
}

struct ButtonBitmap {
    int button;
    const char* resource;
};

constexpr ButtonBitmap kButtonBitmaps[] = {
    {ids::kPlayButton, ":/bitmap202.xpm"},        {ids::kGoToStartButton, ":/bitmap203.xpm"},
    {ids::kStepBackButton, ":/bitmap204.xpm"},    {ids::kStopButton, ":/bitmap205.xpm"},
    {ids::kPauseButton, ":/bitmap206.xpm"},       {ids::kStillButton, ":/bitmap207.xpm"},
    {ids::kFastForwardButton, ":/bitmap208.xpm"}, {ids::kStepForwardButton, ":/bitmap209.xpm"},
};

constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// The slider steps per total duration: each bound is 32767 times its scale.
uint32_t SliderScaleFor(uint32_t totalMs) {
    uint32_t scale = 1;
    while (scale < 100000 && totalMs >= 32767u * scale) {
        scale *= 10;
    }
    return scale;
}

// Announces one posted message to the UI thread.
QEvent::Type PostedMessageEvent() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QString TimeText(uint32_t ms) {
    return QString::fromStdString(FormatTime(ms));
}

}  // namespace

MainDialog::MainDialog(StartupRequest request, std::string programPath,
                       std::unique_ptr<Prompt> givenPrompt)
    : QDialog(nullptr, kDialogFlags),
      programPath(std::move(programPath)),
      prompt(std::move(givenPrompt)),
      hasFileArgument(request.hasFileArgument),
      requestedSizeMode(request.requestedSizeMode),
      startupPaths(std::move(request.startupPaths)) {
    RegisterResources();
    if (!prompt) {
        prompt = std::make_unique<QtPrompt>(this);
    }
    setWindowTitle(QStringLiteral("QUENvista2"));
    QFont dialogFont;
    dialogFont.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    icon.addFile(QStringLiteral(":/icon210_32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icon210_16.png"), QSize(16, 16));
    CreateControls();
    codeEntry = std::make_unique<SecurityCodeEntry>(*codeEdit);
    history = std::make_unique<History>(*historyList, *prompt, *this);
    ConnectControls();
    refreshTimer.setInterval(10);
    connect(&refreshTimer, &QTimer::timeout, this, &MainDialog::RefreshTimerStep);
}

// The renderer and the Player go first: they use the ring, the events and the locks.
MainDialog::~MainDialog() {
    renderer.reset();
    player.reset();
}

void MainDialog::CreateControls() {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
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
    button->setAutoDefault(false);
    button->setAccessibleName(QString::fromUtf8(text));
    controls[id] = button;
    connect(button, &QPushButton::clicked, this, [this, id] { Command(id, ids::kClicked); });
    return button;
}

void MainDialog::ConnectControls() {
    connect(slider, &QSlider::sliderMoved, this,
            [this](int position) { HorizontalScroll(ids::kThumbTrack, position); });
    connect(slider, &QSlider::sliderReleased, this,
            [this] { HorizontalScroll(ids::kThumbPosition, slider->value()); });
}

QAction* MainDialog::AddMenuItem(QMenu* menu, int id, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    menuActions[id] = action;
    connect(action, &QAction::triggered, this, [this, action, id] {
        // A menu item's check mark is the program's to set, not the click's.
        if (action->isCheckable()) {
            action->setChecked(!action->isChecked());
        }
        Command(id, ids::kClicked);
    });
    return action;
}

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
    Post(ids::kCommandMessage, id, 0);
}

// From any thread. The message itself goes through our own queue; Qt's event only wakes
// the UI thread to route the oldest one.
void MainDialog::Post(uint32_t message, int64_t wParam, int64_t lParam) {
    {
        const std::lock_guard guard(postedMutex);
        postedMessages.push_back({message, wParam, lParam});
    }
    QCoreApplication::postEvent(this, new QEvent(PostedMessageEvent()));
}

// The first stage of initialisation runs as the window is first shown, before it is placed,
// so that it is placed with the size of its first layout.
void MainDialog::setVisible(bool visible) {
    if (visible && !initialised) {
        initialised = true;
        InitDialog();
    }
    QDialog::setVisible(visible);
}

void MainDialog::InitDialog() {
    setWindowIcon(icon);
    BuildMenus();
    ApplyLayout(0);
    PostMessage(UM_FINISH_INIT, 0);
}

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
    stillExport = std::make_unique<StillExport>(ring, *prompt,
                                                std::filesystem::path(programPath).parent_path());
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

bool MainDialog::SetButtonBitmaps() {
    for (const ButtonBitmap& bitmap : kButtonBitmaps) {
        auto* button = qobject_cast<QPushButton*>(Control(bitmap.button));
        const QPixmap image(QString::fromLatin1(bitmap.resource));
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

void MainDialog::StartCommandLineRecordings() {
    if (requestedSizeMode == 0 && sizeMode != 0) {
        ApplyLayout(0);
    } else if (requestedSizeMode == 1 && sizeMode != 1) {
        ApplyLayout(1);
    } else if (requestedSizeMode == 2 && sizeMode != 2) {
        leaveFullScreenAtEnd = 1;
        ApplyLayout(2);
    }
    SetPlaying(1);
    player->SetRate(1.0);
    if (StartRun(0) == 0) {
        SetPlaying(0);
    }
}

void MainDialog::customEvent(QEvent* event) {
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
        posted = postedMessages.front();
        postedMessages.pop_front();
    }
    RouteMessage(posted.message, posted.wParam, posted.lParam);
}

void MainDialog::RouteMessage(uint32_t message, int64_t wParam, int64_t lParam) {
    switch (message) {
        case UM_FINISH_INIT:
            if (!FinishInit()) {
                done(0);
            }
            break;
        case UM_RUN_FINISHED:
            RunFinished();
            break;
        case UM_RUN_STOPPED:
            RunStopped();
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
            Command(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
            break;
        default:
            break;
    }
}

void MainDialog::Command(int id, int notification) {
    switch (id) {
        case ids::kOk:
            done(1);
            return;
        case ids::kCancel:
            done(2);
            return;
        default:
            break;
    }
    if (notification != ids::kClicked) {
        return;
    }
    switch (id) {
        case ids::kDeleteFile:
            history->DeleteSelectedFile();
            break;
        case ids::kRemoveEntry:
            history->RemoveSelectedEntry();
            break;
        case ids::kRemoveAllEntries:
            history->RemoveAllEntries();
            break;
        case ids::kSizeL:
            if (sizeMode != 0) {
                ApplyLayout(0);
            }
            break;
        case ids::kSizeM:
            if (sizeMode != 1) {
                ApplyLayout(1);
            }
            break;
        case ids::kAddFile:
            history->AddFileDialog();
            break;
        case ids::kRegisterAssociation:
            RegisterAssociation();
            break;
        case ids::kMenuPlay:
            PostCommand(ids::kPlayButton);
            break;
        case ids::kMenuStop:
            PostCommand(ids::kStopButton);
            break;
        case ids::kMenuPause:
            PostCommand(ids::kPauseButton);
            break;
        case ids::kMenuFastForward:
            PostCommand(ids::kFastForwardButton);
            break;
        case ids::kMenuStepForward:
            PostCommand(ids::kStepForwardButton);
            break;
        case ids::kMenuStepBack:
            PostCommand(ids::kStepBackButton);
            break;
        case ids::kMenuGoToStart:
            PostCommand(ids::kGoToStartButton);
            break;
        case ids::kMenuRestoreSize:
            ApplyLayout(previousSizeMode);
            break;
        case ids::kFullScreen:
            ApplyLayout(2);
            break;
        case ids::kStillButton:
            if (stillExport) {
                stillExport->ExportStill();
            }
            break;
        case ids::kPlayButton:
            Play();
            break;
        case ids::kStopButton:
            StopCommand();
            break;
        case ids::kStepForwardButton:
            StepForward();
            break;
        case ids::kPauseButton:
            Pause();
            break;
        case ids::kFastForwardButton:
            FastForward();
            break;
        case ids::kStepBackButton:
            StepBack();
            break;
        case ids::kGoToStartButton:
            GoToStart();
            break;
        case ids::kApplyCodeButton:
            ApplySecurityCode();
            break;
        default:
            break;
    }
}

void MainDialog::accept() {
    Command(ids::kOk);
}

void MainDialog::reject() {
    Command(ids::kCancel);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command(ids::kOk);
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainDialog::done(int result) {
    QDialog::done(result);
    Teardown();
}

void MainDialog::Teardown() {
    if (tornDown) {
        return;
    }
    tornDown = true;
    refreshTimer.stop();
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

QSize MainDialog::FrameMargins() const {
    if (!isVisible()) {
        return {0, 0};
    }
    return frameGeometry().size() - geometry().size();
}

void MainDialog::SetCaption(bool withCaption) {
    const Qt::WindowFlags flags = withCaption ? kDialogFlags : Qt::Dialog | Qt::FramelessWindowHint;
    // Recreating the native window would hide the dialog and end its modal loop, so the
    // flags of an existing window are changed in place.
    if (QWindow* window = windowHandle()) {
        if (window->flags() != flags) {
            window->setFlags(flags);
        }
    } else {
        setWindowFlags(flags);
    }
}

int MainDialog::ApplyLayout(int mode) {
    codeEdit->setMaxLength(SecurityCodeEntry::kMaxLength);
    codeEntry->ShowCode();

    platform::LockGuard guard(ring.ringLock);
    if (mode == 0 || mode == 1) {
        leaveFullScreenAtEnd = 0;
        const QPoint topLeft = sizeMode == 2 ? QPoint(0, 0) : frameGeometry().topLeft();
        SetCaption(true);
        setFixedSize(kWindowSizes[mode] - FrameMargins());
        move(topLeft);
        for (const ControlPlace& place : ControlPlaces()) {
            QWidget* control = Control(place.id);
            control->setGeometry(mode == 0 ? place.large : place.medium);
            control->show();
        }
        UpdateSizeMenuChecks(mode);
        sizeMode = mode;
        return 1;
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 0;
    }
    screenWidth = screen->geometry().width();
    screenHeight = screen->geometry().height();
    SetCaption(false);
    // Without a caption the window has no frame: its client area is the whole window.
    setFixedSize(screenWidth, screenHeight);
    setGeometry(0, 0, screenWidth, screenHeight);
    for (const ControlPlace& place : ControlPlaces()) {
        QWidget* control = Control(place.id);
        if (place.id == ids::kPictureFrame || place.id == ids::kPicture) {
            control->setGeometry(0, 0, screenWidth, screenHeight);
        } else {
            control->hide();
        }
    }
    previousSizeMode = sizeMode;
    sizeMode = 2;
    return 1;
}

void MainDialog::UpdateSizeMenuChecks(int mode) {
    if (sizeMode == 2 || windowMenu == nullptr) {
        return;
    }
    menuActions[ids::kSizeL]->setChecked(mode == 0);
    menuActions[ids::kSizeM]->setChecked(mode == 1);
}

// A new code redraws the picture under the slider with it, or restarts a run from there.
void MainDialog::ApplySecurityCode() {
    const bool changed = codeEntry->Apply(decodeLock, [this] {
        if (player) {
            player->ApplySecurityCode();
        }
    });
    if (!changed) {
        return;
    }
    if (isPlaying == 0) {
        if (EntryLoaded() && player) {
            player->ShowFrameAt(SliderPositionMs());
        }
        return;
    }
    stopPressed = 0;
    if (player) {
        player->Stop();
        restartAfterCode = 1;
    }
}

// --- mouse, menus, repaint ------------------------------------------------------------

bool MainDialog::InsidePicture(const QPoint& globalPosition) const {
    const QPoint topLeft = picture->mapToGlobal(QPoint(0, 0));
    return globalPosition.x() >= topLeft.x() && globalPosition.y() >= topLeft.y() &&
           globalPosition.x() <= topLeft.x() + picture->width() &&
           globalPosition.y() <= topLeft.y() + picture->height();
}

void MainDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InsidePicture(event->globalPosition().toPoint())) {
        ApplyLayout(sizeMode == 0 ? 1 : 0);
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
    if (sizeMode != 2) {
        menuActions[ids::kRegisterAssociation]->setChecked(associationRegistered == 1);
        for (int id :
             {ids::kDeleteFile, ids::kRemoveEntry, ids::kRemoveAllEntries, ids::kAddFile}) {
            menuActions[id]->setEnabled(isPlaying != 1);
        }
        menu = windowMenu;
    }
    activateWindow();
    raise();
    menu->exec(globalPosition);
}

void MainDialog::paintEvent(QPaintEvent* event) {
    int64_t noPicture = 0;
    {
        platform::LockGuard guard(ring.ringLock);
        noPicture = ring.newestSlot == -1 ? 1 : 0;
    }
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
    refreshTimer.start();
}

void MainDialog::RefreshTimerStep() {
    refreshTimer.stop();
    if (isPlaying == 0 && player) {
        player->ShowFrameAt(SliderPositionMs());
    }
}

void MainDialog::NoPicture() {
    int32_t newest = 0;
    {
        platform::LockGuard guard(ring.ringLock);
        newest = ring.newestSlot;
    }
    if (newest == -1 && renderer) {
        renderer->InvalidatePicture();
        PostMessage(UM_FRAME_TIME, 0);
    }
}

// --- slider and time display ----------------------------------------------------------

void MainDialog::SetTotalTime(uint32_t ms) {
    totalTime->setText(TimeText(ms));
    sliderScale = SliderScaleFor(ms);
    slider->setRange(0, static_cast<uint16_t>(ms / sliderScale));
    slider->setValue(0);
}

void MainDialog::SetCurrentTime(uint32_t ms) {
    currentTime->setText(TimeText(ms));
    // Under a held thumb a new value also moves the thumb, which Qt reports as a drag:
    // the time of a picture would show the picture again, or an older one.
    const QSignalBlocker blocker(slider);
    slider->setValue(static_cast<int>(ms / sliderScale));
}

uint32_t MainDialog::SliderPositionMs() const {
    return static_cast<uint32_t>(slider->value()) * sliderScale;
}

void MainDialog::HorizontalScroll(int scrollCode, int position) {
    if (!EntryLoaded() || !player) {
        return;
    }
    if (scrollCode == ids::kThumbPosition || scrollCode == ids::kThumbTrack) {
        player->ShowFrameAt(static_cast<uint32_t>(position) * sliderScale);
    }
}

// --- transport ------------------------------------------------------------------------

bool MainDialog::RecordingPresent() {
    if (FileExists(history->CurrentPath())) {
        return true;
    }
    history->ShowMissingFilePrompt(history->CurrentEntry());
    return false;
}

void MainDialog::SetPlaying(int32_t playing) {
    isPlaying = playing;
    setAcceptDrops(playing == 0);
}

void MainDialog::Play() {
    if (!EntryLoaded() || !RecordingPresent() || !player) {
        return;
    }
    stopPressed = 0;
    if (isPlaying == 1) {
        player->SetRate(1.0);
        return;
    }
    const uint32_t start = SliderPositionMs();
    SetPlaying(1);
    player->SetRate(1.0);
    if (StartRun(start) == 0) {
        SetPlaying(0);
    }
}

void MainDialog::FastForward() {
    if (!EntryLoaded() || !RecordingPresent() || !player) {
        return;
    }
    stopPressed = 0;
    const uint32_t start = SliderPositionMs();
    const bool startsRun = player->State() == 0;
    SetPlaying(1);
    if (player->FastForward(start, 0.0) == 0) {
        SetPlaying(0);
    } else if (startsRun) {
        ++runEndsOwed;
    }
}

void MainDialog::StopCommand() {
    stopPressed = 1;
    if (!EntryLoaded() || !player) {
        return;
    }
    player->Stop();
    SetPlaying(0);
}

void MainDialog::Pause() {
    stopPressed = 0;
    if (!EntryLoaded() || !player) {
        return;
    }
    player->Stop();
    SetPlaying(0);
}

void MainDialog::StepForward() {
    if (EntryLoaded() && RecordingPresent() && player) {
        player->StepForward(1);
    }
}

void MainDialog::StepBack() {
    if (EntryLoaded() && RecordingPresent() && player) {
        player->StepBack(1);
    }
}

void MainDialog::GoToStart() {
    if (EntryLoaded() && RecordingPresent() && player) {
        player->GoToStart();
    }
}

void MainDialog::LeaveFullScreenAfterRun() {
    if (sizeMode == 2 && leaveFullScreenAtEnd == 1) {
        leaveFullScreenAtEnd = 0;
        ApplyLayout(previousSizeMode);
    }
}

int MainDialog::StartRun(int64_t startMs) {
    const int started = player->Play(startMs);
    if (started != 0) {
        ++runEndsOwed;
    }
    return started;
}

// The playback thread clears the Player's state before it posts a run's end, so a command
// can start the next run before that end is handled. An end that finds a later run still
// owing its own belongs to a run that is over: that later run is left alone.
bool MainDialog::ClaimRunEnd() {
    if (runEndsOwed > 0) {
        --runEndsOwed;
    }
    return runEndsOwed == 0;
}

void MainDialog::RunFinished() {
    if (!ClaimRunEnd()) {
        return;
    }
    if (player) {
        player->EndRun();
        player->GoToStart();
        player->MarkIdle();
    }
    SetPlaying(0);
    LeaveFullScreenAfterRun();
}

// A restart that the Player refuses leaves the window idle, as a refused Play does.
void MainDialog::RunStopped() {
    if (!ClaimRunEnd()) {
        return;
    }
    isPlaying = 0;
    if (player && stopPressed == 1) {
        player->EndRun();
        player->GoToStart();
        player->MarkIdle();
        LeaveFullScreenAfterRun();
    } else if (player) {
        player->EndRun();
        if (restartAfterCode == 1) {
            restartAfterCode = 0;
            isPlaying = StartRun(SliderPositionMs()) != 0 ? 1 : 0;
        } else if (rewindPending == 1) {
            rewindPending = 0;
            isPlaying = StartRun(0) != 0 ? 1 : 0;
        } else if (reopenSelected == 1) {
            reopenSelected = 0;
            if (history->SelectEntry(history->CurrentEntry())) {
                player->ShowFrameAt(0);
            }
        }
    }
    setAcceptDrops(isPlaying == 0);
}

// --- history, drops and the association ---------------------------------------------

void MainDialog::OpenRecording(const std::string& path) {
    player->Open(path);
}

void MainDialog::ShowFirstFrame() {
    player->ShowFrameAt(0);
}

void MainDialog::StopPlayer() {
    player->Stop();
}

void MainDialog::ClearPicture() {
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
    event->acceptProposedAction();
    history->HandleDrop(paths);
}

void MainDialog::RegisterAssociation() {
    associationRegistered =
        Association(Association::UserFolders(), programPath).RegisterAssociation() == 1 ? 1 : 0;
}

}  // namespace qv
