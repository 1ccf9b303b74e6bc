// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/ComparePane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

#include "presentation/FrameRenderer.h"
#include "review/CompareOffsets.h"
#include "ui/main/SecurityCodeEntry.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {

namespace {

// Builds one recording's column of a compare and links its fields to a renderer and a decoder. The
// widgets come first, then the renderer, then the decoder, whose callback reaches into the
// renderer; teardown runs the other way. Opening and code changes go on to the decoder, edits of
// the offset leave as a signal, and readout lines reach the picture widget.
constexpr int kOffsetWheelStepMs = 10;
// Qt gives wheel turns in eighths of a degree, and the usual notch is 15 degrees, so 15 * 8.
constexpr int kWheelNotch = 120;

}  // namespace

QSpinBox* NewOffsetField(QWidget* parent) {
    auto* field = new QSpinBox(parent);
    // The range is the same on both sides of zero, and setValue clamps to it without a word.
    field->setRange(-kLargestOffsetMs, kLargestOffsetMs);
    field->setSingleStep(kOffsetWheelStepMs);
    field->setSuffix(QStringLiteral(" ms"));
    field->setAccessibleName(ComparePane::tr("オフセット"));
    // The window keeps the keys of the transport until a field is clicked.
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

ComparePane::ComparePane(const std::string& path, QSize pictureSize, QWidget* parent)
    : QWidget(parent),
      path(path),
      pictureWidth(pictureSize.width()),
      pictureHeight(pictureSize.height()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    nameLabel =
        new QLabel(QString::fromStdString(std::filesystem::path(path).filename().string()), this);
    column->addWidget(nameLabel);
    picture = new PictureWidget(this);
    picture->setFixedSize(pictureSize);
    SetReadout({}, false);
    column->addWidget(picture);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("オフセット"), this));
    offsetField = NewOffsetField(this);
    row->addWidget(offsetField);
    row->addStretch();
    row->addWidget(new QLabel(tr("暗証番号"), this));
    codeBox = new QLineEdit(this);
    codeBox->setAccessibleName(tr("暗証番号"));
    codeBox->setFixedWidth(90);
    codeBox->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(codeBox);
    auto* apply = new QPushButton(tr("設定"), this);
    apply->setFocusPolicy(Qt::NoFocus);
    // In a QDialog a push button is auto-default, so Enter in a field would also press it; with
    // this off, Enter reaches returnPressed alone.
    apply->setAutoDefault(false);
    row->addWidget(apply);
    column->addLayout(row);

    codeEntry = std::make_unique<SecurityCodeEntry>(*codeBox);
    connect(apply, &QPushButton::clicked, this, [this] { ApplyCode(); });
    connect(codeBox, &QLineEdit::returnPressed, this, [this] { ApplyCode(); });
    // valueChanged fires for setValue in code too, so a caller that sets the field itself has to
    // block its signals.
    connect(offsetField, &QSpinBox::valueChanged, this, &ComparePane::OffsetChanged);

    renderer = std::make_unique<FrameRenderer>(this);
    renderer->Init();
    decoder =
        std::make_unique<ComparePaneDecoder>(*this, [this] { renderer->InvalidatePicture(); });
}

ComparePane::~ComparePane() {
    // The decoder's callback dereferences the renderer, so the decoder goes first. Both go while
    // the ring, the event and the picture widget still exist.
    decoder.reset();
    renderer.reset();
}

bool ComparePane::Open(PictureTimeline& timeline, std::string& reason) {
    return decoder->Open(path, timeline, reason);
}

void ComparePane::SetPictureSize(QSize size) {
    // ScreenWidth and ScreenHeight report these values to the renderer; the widget is fixed to the
    // same size so that the two agree.
    pictureWidth = size.width();
    pictureHeight = size.height();
    picture->setFixedSize(size);
}

const SecurityCode& ComparePane::Code() const {
    return codeEntry->Code();
}

PictureSurface* ComparePane::PictureControl() {
    return picture;
}

// The pane's lines on the picture's readout band, as the main window's; a picture is
// repainted only when they change.
void ComparePane::SetReadout(const QStringList& lines, bool shown) {
    std::vector<std::string> text;
    for (const QString& line : lines) {
        text.push_back(line.toStdString());
    }
    if (readout.shown == shown && readout.lines == text) {
        return;
    }
    readout.shown = shown;
    readout.lines = std::move(text);
    picture->SetReadoutContext(readout);
}

QString ComparePane::ReadoutText() const {
    QStringList lines;
    for (const std::string& line : picture->ReadoutText()) {
        lines << QString::fromStdString(line);
    }
    return lines.join(QLatin1Char('\n'));
}

void ComparePane::SetSelected(bool selected) {
    nameLabel->setStyleSheet(selected ? QStringLiteral("font-weight: bold; color: #0050c0")
                                      : QString());
}

void ComparePane::ApplyCode() {
    if (codeEntry->Apply()) {
        decoder->CodeChanged(codeEntry->Code());
    }
}

void ComparePane::mousePressEvent(QMouseEvent* event) {
    Q_EMIT Clicked();
    // The base class ignores the press, so it travels on to the parent after the signal.
    QWidget::mousePressEvent(event);
}

// The wheel over the picture zooms it about the pointer; over the offset field the field
// takes it (a step of 10 ms).
void ComparePane::wheelEvent(QWheelEvent* event) {
    // The division drops part of a notch: 240 gives 2, -120 gives -1, and 60 gives 0, which goes
    // to the base class.
    const int notches = event->angleDelta().y() / kWheelNotch;
    // The event's position is relative to the pane, while the hit test and the zoom need it
    // relative to the picture.
    const QPoint at = picture->mapFrom(this, event->position().toPoint());
    if (notches != 0 && picture->rect().contains(at)) {
        picture->ZoomAt(notches, at);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

}  // namespace qv
