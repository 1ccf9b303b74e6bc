// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/CompareSoundBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <filesystem>

#include "review/Readout.h"
#include "ui/compare/ComparePane.h"
#include "ui/main/SecurityCodeEntry.h"

namespace qv {

namespace {

// Runs the sound row of a compare: it opens a recording into a track and a player, keeps the
// offset and tells what the track holds at the shared instant. Take prepares both aside and swaps
// them in together, and Remove drops both, so they exist together or not at all. Follow passes the
// clock's course to the player and then refreshes the readout. Edits of the offset field leave as
// a signal, and the track changes only through SetOffset.
QPushButton* NewButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CompareSoundBar::CompareSoundBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    nameLabel = new QLabel(this);
    // Plain text keeps a file name that looks like markup from being rendered as such.
    nameLabel->setTextFormat(Qt::PlainText);
    row->addWidget(nameLabel);
    readout = new QLabel(this);
    readout->setTextFormat(Qt::PlainText);
    // Room for two lines is held from the start, because the text without a track has one line and
    // the text with a track has two.
    readout->setMinimumHeight(readout->fontMetrics().lineSpacing() * 2);
    row->addWidget(readout, 1);
    // The labels and fields are the panes' own.
    row->addWidget(new QLabel(ComparePane::tr("オフセット"), this));
    offsetField = NewOffsetField(this);
    row->addWidget(offsetField);
    row->addWidget(new QLabel(ComparePane::tr("暗証番号"), this));
    codeBox = new QLineEdit(this);
    codeBox->setAccessibleName(ComparePane::tr("暗証番号"));
    codeBox->setFixedWidth(90);
    codeBox->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(codeBox);
    auto* apply = NewButton(ComparePane::tr("設定"), this);
    row->addWidget(apply);
    auto* choose = NewButton(tr("音声..."), this);
    choose->setToolTip(tr("音声の録画を選ぶ（今の音声と差し替え）"));
    row->addWidget(choose);
    removeButton = NewButton(tr("音声を外す"), this);
    row->addWidget(removeButton);

    codeEntry = std::make_unique<SecurityCodeEntry>(*codeBox);
    connect(apply, &QPushButton::clicked, this, [this] { ApplyCode(); });
    connect(codeBox, &QLineEdit::returnPressed, this, [this] { ApplyCode(); });
    connect(offsetField, &QSpinBox::valueChanged, this, &CompareSoundBar::OffsetChanged);
    connect(choose, &QPushButton::clicked, this, &CompareSoundBar::ChooseAsked);
    // Only the button announces the removal; a caller of Remove gets no signal.
    connect(removeButton, &QPushButton::clicked, this, [this] {
        Remove();
        Q_EMIT Removed();
    });
    // Puts the row into its empty state, which touches the labels, the field and the button, so it
    // follows their creation.
    Remove();
}

CompareSoundBar::~CompareSoundBar() = default;

bool CompareSoundBar::Take(const std::string& path, std::string& reason) {
    CompareSoundTrack opened;
    if (!opened.Open(path, reason)) {
        return false;
    }
    auto next = std::make_unique<CompareSoundPlayer>();
    // A code applied while there was no track, or for the track before, carries over to the new
    // player.
    next->SetCode(codeEntry->Code());
    if (!next->Open(opened, reason)) {
        return false;
    }
    // Nothing of the row has changed up to here, which is why each failure above leaves the old
    // track playing.
    player = std::move(next);
    track = std::move(opened);
    // Runs after the track is in place, so that the new track and the field both start at 0.
    SetOffset(0);
    nameLabel->setText(
        tr("音声 %1").arg(QString::fromStdString(std::filesystem::path(path).filename().string())));
    offsetField->setEnabled(true);
    removeButton->setEnabled(true);
    return true;
}

void CompareSoundBar::Remove() {
    player.reset();
    track.reset();
    running = false;
    nameLabel->setText(tr("音声なし"));
    readout->setText(tr("「音声...」で音声の録画を加えられます"));
    {
        // Setting the field back must not look like an edit by the user.
        const QSignalBlocker blocker(offsetField);
        offsetField->setValue(0);
    }
    offsetField->setEnabled(false);
    removeButton->setEnabled(false);
}

void CompareSoundBar::SetOffset(int64_t offsetMs) {
    if (track) {
        track->SetOffset(offsetMs);
    }
    // The field clamps a value beyond its range, and blocking the signal keeps that clamped value
    // from going out as a new offset.
    const QSignalBlocker blocker(offsetField);
    offsetField->setValue(static_cast<int>(offsetMs));
}

int64_t CompareSoundBar::Offset() const {
    return track ? track->Offset() : 0;
}

void CompareSoundBar::Follow(int64_t nowMs, bool runningAtPace, double playheadMs) {
    if (!track) {
        return;
    }
    running = runningAtPace;
    CompareSoundPlayer::Course course;
    course.running = runningAtPace;
    // While running, the clock time keeps its fraction of a millisecond; otherwise the whole
    // instant on show is used.
    course.clockMs = runningAtPace ? playheadMs : static_cast<double>(nowMs);
    // Belongs to clockMs: the pair says which clock time held at which moment.
    course.at = std::chrono::steady_clock::now();
    course.offsetMs = track->Offset();
    player->Follow(course);
    UpdateReadout(nowMs);
}

void CompareSoundBar::UpdateReadout(int64_t nowMs) {
    // Relies on a track being there; Follow has already returned when there is none.
    const CompareClock::View view = track->At(nowMs);
    QStringList lines;
    if (view.showing == CompareClock::Showing::kPicture) {
        const ComparePlacement::Picture& packet = track->Placement().Pictures()[view.picture];
        const int64_t recordedMs = packet.timeMs + track->IntoPacketMs(view);
        // The offset is taken off again to get the recording's own capture time: at 10000 with an
        // offset of +500 it is 9500.
        lines << tr("撮影時刻 %1   録画時刻 %2")
                     .arg(QString::fromStdString(InstantText(nowMs - track->Offset())))
                     .arg(QString::fromStdString(ClockText(static_cast<uint32_t>(recordedMs))));
    } else {
        lines << tr("この時刻には音声がありません");
    }
    const int64_t offsetMs = track->Offset();
    lines << tr("オフセット %1%2 ms   %3")
                 .arg(offsetMs > 0 ? QStringLiteral("+") : QString())
                 .arg(offsetMs)
                 .arg(running ? tr("等速で再生中") : tr("等速の再生中だけ鳴ります"));
    readout->setText(lines.join(QLatin1Char('\n')));
}

QString CompareSoundBar::ReadoutText() const {
    return readout->text();
}

void CompareSoundBar::ApplyCode() {
    // Apply runs even without a player, so the code is kept for the next Take.
    if (codeEntry->Apply() && player) {
        player->SetCode(codeEntry->Code());
    }
}

}  // namespace qv
