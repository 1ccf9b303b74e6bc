// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/CompareWindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "jobs/CompareSound.h"
#include "review/SpeedLadder.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareSoundBar.h"
#include "ui/compare/CompareStill.h"
#include "ui/main/QtKeyPress.h"
#include "ui/widgets/MarkedSlider.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {

namespace {

// Keeps the panes, the sound row and the transport of a compare on one shared clock. Playing,
// stepping, moving and changing an offset each alter the clock or the playing state and then call
// Present. The playhead is a fractional copy of the clock's time and is set again from it after a
// jump. Offset changes start a delayed write, which the destructor carries out if it is still
// pending. Construction has a fixed order: panes, transport, fitting to the screen, kept offsets,
// and then the starting time.
constexpr int kTickMs = 10;
// At full speed the next instant follows as soon as every pane has drawn.
constexpr int kFullSpeedTickMs = 1;
constexpr int kNoticeMs = 2000;
// Slider steps at most; a longer span takes more milliseconds per step.
constexpr int64_t kSliderSteps = 1000000;

// Both sizes are 4:3, the shape that FittedPictureSize keeps when it makes them smaller.
QSize PictureSizeFor(size_t panes) {
    return panes <= 2 ? QSize(640, 480) : QSize(480, 360);
}

// Room for the window manager's frame, unknown before the window is shown: a title bar and
// borders of the usual sizes.
constexpr QSize kFrameAllowance(16, 48);
constexpr int kSmallestPictureWidth = 160;

// The picture size at which every pane fits the screen's free area, given the size the
// window would take with pictures of `nominal`; a 4:3 size, in steps of 8 pixels.
QSize FittedPictureSize(QSize nominal, QSize windowHint, QSize available, int columns, int rows) {
    // Negative when the window is too wide, by the number of pixels that are lacking.
    const int spareWidth = available.width() - kFrameAllowance.width() - windowHint.width();
    const int spareHeight = available.height() - kFrameAllowance.height() - windowHint.height();
    int width = nominal.width();
    if (spareWidth < 0) {
        // The lack is shared among the columns: 46 pixels over two columns take a 640 picture to
        // 617, which the rounding below makes 616 x 462.
        width = std::min(width, nominal.width() + spareWidth / columns);
    }
    if (spareHeight < 0) {
        // A lack of height is turned into a width: 100 pixels over one row leave 380 of 480, so
        // 506 wide, then 504 x 378.
        width = std::min(width, (nominal.height() + spareHeight / rows) * 4 / 3);
    }
    if (width >= nominal.width()) {
        return nominal;
    }
    // Multiples of 8 make the 4:3 height a whole number. The lower bound wins over the fit, so on
    // a very small screen the window can stay larger than the free area.
    width = std::max(kSmallestPictureWidth, width / 8 * 8);
    return {width, width * 3 / 4};
}

}  // namespace

CompareWindow::CompareWindow(const std::vector<std::string>& paths, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("比較"));
    const ComparedRecordings sorted = SortCompared(paths);
    // Holds the first problem found; later ones do not replace it.
    problem = sorted.problem;
    BuildPanes(sorted.pictures);
    BuildTransport();
    BuildSound();
    // Needs the finished layouts, as it works from the window's size hint.
    FitToScreen();
    // Comes after the transport is built, because applying an offset updates the slider and a
    // failure shows in the notice label.
    ReadOffsets(sorted.pictures);
    std::string reason;
    // The sound is tried even when a picture has a problem; its own reason is kept only if there
    // was none before.
    if (sorted.sound && !SetSound(*sorted.sound, reason) && problem.empty()) {
        problem = *sorted.sound + ": " + reason;
    }
    // Taken after the kept offsets are applied, since they shift the panes and with them the
    // earliest instant.
    const CompareClock::Span span = clock.Union();
    clock.SetTime(span.firstMs);
    UpdateSlider();
    SelectPane(0);
    Present();
    connect(&tick, &QTimer::timeout, this, [this] { Tick(); });
    tick.start(kTickMs);
    noticeTimer.setSingleShot(true);
    connect(&noticeTimer, &QTimer::timeout, this, [this] { noticeLabel->clear(); });
    offsetWrite.setSingleShot(true);
    connect(&offsetWrite, &QTimer::timeout, this, [this] { WriteOffsets(); });
}

CompareWindow::~CompareWindow() {
    tick.stop();
    // A change made within the write delay would otherwise be lost with the timer.
    if (offsetWrite.isActive()) {
        WriteOffsets();
    }
}

void CompareWindow::BuildPanes(const std::vector<std::string>& paths) {
    paneArea = new QWidget(this);
    auto* grid = new QGridLayout(paneArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    const int columns = 2;
    for (size_t i = 0; i < paths.size(); ++i) {
        auto* pane = new ComparePane(paths[i], PictureSizeFor(paths.size()), paneArea);
        // Fills the grid row by row: pane 1 goes to row 0, column 1, and pane 2 to row 1, column
        // 0.
        grid->addWidget(pane, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        PictureTimeline timeline;
        std::string reason;
        ComparePlacement placement;
        if (pane->Open(timeline, reason)) {
            placement.Place(timeline.Pictures());
        } else if (problem.empty()) {
            problem = paths[i] + ": " + reason;
        }
        if (problem.empty() && placement.Empty()) {
            problem = paths[i] + ": no picture has a capture time";
        }
        // A recording that failed to open is added too, with an empty placement, so that one index
        // means the same pane in the clock and in the list of panes.
        clock.AddPane(std::move(placement));
        panes.push_back(pane);
        connect(pane, &ComparePane::OffsetChanged, this,
                [this, i](int offsetMs) { SetOffset(i, offsetMs); });
        connect(pane, &ComparePane::Clicked, this, [this, i] { SelectPane(i); });
    }
    requested.assign(panes.size(), std::nullopt);
}

// Two 640-pixel panes side by side, or two rows of two, are more than a 1280 x 1024 screen
// holds with the transport below: the pictures become smaller until the window fits.
void CompareWindow::FitToScreen() {
    // The window is not on a screen yet, so the parent's screen stands in for its own.
    const QScreen* screen =
        parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr || panes.empty()) {
        return;
    }
    // Has to agree with the grid in BuildPanes: two panes make one row of two, three or four make
    // two rows.
    const int columns = panes.size() == 1 ? 1 : 2;
    const int rows = panes.size() <= 2 ? 1 : 2;
    const QSize nominal = panes.front()->PictureSize();
    const QSize fitted =
        FittedPictureSize(nominal, sizeHint(), screen->availableGeometry().size(), columns, rows);
    if (fitted == nominal) {
        return;
    }
    for (ComparePane* pane : panes) {
        pane->SetPictureSize(fitted);
    }
    // The layouts take the new sizes at once, not at their next pass after the window shows.
    for (ComparePane* pane : panes) {
        pane->layout()->activate();
    }
    // Goes from the inside out, since each outer layout takes its size from the ones within it.
    paneArea->layout()->activate();
    layout()->activate();
    adjustSize();
}

void CompareWindow::BuildTransport() {
    auto* column = new QVBoxLayout(this);
    column->addWidget(paneArea);
    soundBar = new CompareSoundBar(this);
    column->addWidget(soundBar);
    slider = new MarkedSlider(this);
    slider->setAccessibleName(tr("位置"));
    column->addWidget(slider);
    connect(slider, &QSlider::valueChanged, this, [this](int value) { SliderMoved(value); });

    auto* row = new QHBoxLayout;
    auto* back = new QPushButton(tr("コマ戻し"), this);
    playButton = new QPushButton(tr("再生"), this);
    auto* forward = new QPushButton(tr("コマ送り"), this);
    for (QPushButton* button : {back, playButton, forward}) {
        // The buttons never take the focus, so a click on one leaves the keys with the window.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    const auto stepFor = [this](int direction) {
        // Shift is read at the moment of the click and makes the step one of all panes.
        Step(direction, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    };
    connect(back, &QPushButton::clicked, this, [stepFor] { stepFor(-1); });
    connect(forward, &QPushButton::clicked, this, [stepFor] { stepFor(+1); });
    connect(playButton, &QPushButton::clicked, this, [this] { playing ? Pause() : Play(); });
    speedLabel = new QLabel(this);
    row->addWidget(speedLabel);
    timeLabel = new QLabel(this);
    row->addWidget(timeLabel, 1);
    goToBox = new QLineEdit(this);
    goToBox->setPlaceholderText(tr("移動先（時刻・#番号・撮影時刻）"));
    goToBox->setAccessibleName(tr("移動先"));
    goToBox->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(goToBox);
    auto* goButton = new QPushButton(tr("移動"), this);
    goButton->setFocusPolicy(Qt::NoFocus);
    goButton->setAutoDefault(false);
    row->addWidget(goButton);
    const auto goTo = [this] {
        // A target that is refused stays in the box to be corrected; after a move the focus
        // returns to the window, so that keys no longer go into the box.
        if (GoTo(goToBox->text().toStdString())) {
            goToBox->clear();
            setFocus();
        }
    };
    connect(goButton, &QPushButton::clicked, this, goTo);
    connect(goToBox, &QLineEdit::returnPressed, this, goTo);
    auto* still = new QPushButton(tr("静止画保存"), this);
    still->setFocusPolicy(Qt::NoFocus);
    still->setAutoDefault(false);
    row->addWidget(still);
    connect(still, &QPushButton::clicked, this, [this] { AskStill(); });
    exportButton = new QPushButton(tr("書き出し"), this);
    exportButton->setFocusPolicy(Qt::NoFocus);
    exportButton->setAutoDefault(false);
    row->addWidget(exportButton);
    connect(exportButton, &QPushButton::clicked, this, [this] { AskExport(); });
    column->addLayout(row);
    auto* status = new QHBoxLayout;
    noticeLabel = new QLabel(this);
    status->addWidget(noticeLabel, 1);
    BuildExportProgress(*status);
    column->addLayout(status);
    setFocusPolicy(Qt::StrongFocus);
}

void CompareWindow::Play() {
    const CompareClock::Span span = clock.Union();
    if (span.empty) {
        return;
    }
    // Playing from the end starts over at the first instant.
    if (clock.Now() >= span.endMs) {
        clock.SetTime(span.firstMs);
    }
    // Playback starts from this pair, the clock's time and the present moment, so the time spent
    // paused is left out.
    playheadMs = static_cast<double>(clock.Now());
    lastTick = std::chrono::steady_clock::now();
    playing = true;
    playButton->setText(tr("一時停止"));
    Present();
}

void CompareWindow::Pause() {
    // Also called when nothing plays, as Step and done do.
    playing = false;
    playButton->setText(tr("再生"));
    Present();
}

void CompareWindow::SetRate(double newRate) {
    rate = newRate;
    // A rate of 0 stands for full speed, not for standing still.
    tick.setInterval(rate == 0.0 ? kFullSpeedTickMs : kTickMs);
    playheadMs = static_cast<double>(clock.Now());
    speedLabel->setText(QString::fromStdString(speed::Text(rate)));
}

bool CompareWindow::Step(int direction, bool allPanes) {
    // A step ends playback even when the clock then finds nowhere to go, which the result tells
    // the caller.
    Pause();
    const bool moved =
        allPanes ? clock.StepAll(direction) : clock.StepPane(PaneForStep(), direction);
    Present();
    return moved;
}

void CompareWindow::MoveTo(int64_t clockMs) {
    const CompareClock::Span span = clock.Union();
    // Both ends can be reached: with a span of 1000 to 5000, 7000 becomes 5000. An empty span has
    // no ends, so the time is taken as given.
    clock.SetTime(span.empty ? clockMs : std::clamp(clockMs, span.firstMs, span.endMs));
    // Playback is not stopped by a move; it goes on from the new place.
    playheadMs = static_cast<double>(clock.Now());
    Present();
}

void CompareWindow::SetOffset(size_t pane, int64_t offsetMs) {
    // An unchanged value returns here, so it neither repaints nor starts a write.
    if (clock.Offset(pane) == offsetMs) {
        return;
    }
    clock.SetOffset(pane, offsetMs);
    {
        // Without this, a value the field clamps would come back through OffsetChanged as a
        // second, different offset.
        const QSignalBlocker blocker(panes[pane]->OffsetField());
        panes[pane]->OffsetField()->setValue(static_cast<int>(offsetMs));
    }
    // Shifting one pane can move either end of the union, and the slider's range with it.
    UpdateSlider();
    Present();
    // Each change starts the delay again, so a run of wheel turns ends in one write.
    offsetWrite.start(kOffsetWriteDelayMs);
}

void CompareWindow::SelectPane(size_t pane) {
    selected = pane;
    for (size_t i = 0; i < panes.size(); ++i) {
        panes[i]->SetSelected(i == pane);
    }
}

size_t CompareWindow::PaneForStep() const {
    // The pane under the pointer comes before the selected one. A click on a step button has the
    // pointer off the panes, so there the selected pane steps.
    for (size_t i = 0; i < panes.size(); ++i) {
        if (panes[i]->underMouse()) {
            return i;
        }
    }
    return selected;
}

bool CompareWindow::PanesIdle() const {
    return std::all_of(panes.begin(), panes.end(),
                       [](ComparePane* pane) { return pane->Decoder().Idle(); });
}

QString CompareWindow::Notice() const {
    return noticeLabel->text();
}

void CompareWindow::ShowNotice(const QString& text, bool stays) {
    noticeLabel->setText(text);
    if (stays) {
        // Stops the timer of an earlier notice, which would otherwise clear this one.
        noticeTimer.stop();
    } else {
        noticeTimer.start(kNoticeMs);
    }
}

void CompareWindow::UpdateSlider() {
    const CompareClock::Span span = clock.Union();
    const int64_t length = span.empty ? 0 : span.endMs - span.firstMs;
    // Rounded up so that the steps stay within the limit: a span of 1500000 ms gets 2 ms a step
    // and a range of 750000. The unit is at least 1, so the divisions below hold for an empty
    // span.
    sliderUnitMs = std::max<int64_t>(1, (length + kSliderSteps - 1) / kSliderSteps);
    // A signal from here would move the clock to a whole slider step: with a unit of 2, an instant
    // 3 ms in would become 2.
    const QSignalBlocker blocker(slider);
    slider->setRange(0, static_cast<int>(length / sliderUnitMs));
    slider->setValue(static_cast<int>((clock.Now() - span.firstMs) / sliderUnitMs));
    UpdateSliderMarks();
}

void CompareWindow::SliderMoved(int value) {
    // The reverse of UpdateSlider's division: with a unit of 2, step 750 lies 1500 ms after the
    // start.
    MoveTo(clock.Union().firstMs + value * sliderUnitMs);
}

void CompareWindow::ReadOffsets(const std::vector<std::string>& paths) {
    std::string reason, ignored;
    std::vector<int64_t> offsets;
    // With a problem neither call runs, so the reason stays empty and no notice appears. While
    // this is false WriteOffsets does nothing, so a failed read never leads to a write over the
    // kept offsets.
    offsetsKnown = problem.empty() && keptOffsets.Identify(paths, reason) &&
                   keptOffsets.Read(sidecar, offsets, reason, ignored);
    if (!offsetsKnown) {
        if (!reason.empty()) {
            ShowNotice(tr("オフセットを読めません: %1").arg(QString::fromStdString(reason)));
        }
        return;
    }
    // Damage of this kind still counts as a successful read, so the next change may be written.
    if (!ignored.empty()) {
        ShowNotice(tr("サイドカーの「%1」が壊れているため、保存されたオフセットは使いません"
                      " (次の変更で「%1.bad」として残します)。")
                       .arg(QString::fromStdString(ignored)),
                   true);
    }
    for (size_t i = 0; i < offsets.size() && i < panes.size(); ++i) {
        // Takes the same path as an edit by the user, which also starts the delayed write.
        SetOffset(i, offsets[i]);
    }
    offsetWrite.stop();  // nothing changed yet
}

void CompareWindow::WriteOffsets() {
    offsetWrite.stop();
    if (!offsetsKnown) {
        return;
    }
    std::vector<int64_t> offsets;
    // The offsets are stored in pane order, the order in which ReadOffsets hands them back.
    for (size_t i = 0; i < panes.size(); ++i) {
        offsets.push_back(clock.Offset(i));
    }
    std::string reason;
    if (!keptOffsets.Write(sidecar, offsets, reason)) {
        ShowNotice(tr("オフセットを保存できません: %1").arg(QString::fromStdString(reason)));
    }
    // Tried even when the panes' offsets could not be saved.
    WriteSoundOffset();
}

void CompareWindow::done(int result) {
    // Accepting, rejecting and Escape all end up in this method. Playback and the timer stop
    // before a running export is cancelled and finished, and the dialog closes last; a pending
    // offset write is left to its timer or the destructor.
    Pause();  // the sound stops with the window
    tick.stop();
    if (ExportRunning()) {
        exportJob.Cancel();
        FinishExport();
    }
    QDialog::done(result);
}

}  // namespace qv
