// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/PictureWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cstring>

#include "ui/widgets/ReadoutOverlay.h"
#include "ui/widgets/TimeDisplay.h"
#include "ui/widgets/ZoomOverview.h"

namespace qv {

namespace {

// Turns the renderer's bitmaps into what the UI thread paints. Describe sets the facts aside, and
// the next Draw or Clear stores its picture state and takes those facts in under the mutex, then
// posts a custom event. event() turns that into update(), and paintEvent takes what it needs under
// the lock and draws after releasing it. Zoom, adjustment, readout context and key panel belong to
// the UI thread, and their setters ask for a repaint directly.
static_assert(std::endian::native == std::endian::little, "pixels are packed for little-endian");

// Alpha is the top byte of a word. ORing it in also wipes out a neighbour's byte that was shifted
// there.
constexpr uint32_t kOpaque = 0xff000000u;

// A row of B, G, R bytes as 0xffRRGGBB words (bytes B, G, R, 255), four pixels from three
// words at a time.
void WidenRow(const uint8_t* in, uint32_t* out, int32_t count) {
    // The input's twelve bytes are B0 G0 R0 B1, G1 R1 B2 G2, R2 B3 G3 R3. Pixel 1 thus takes B1
    // from the top of the first word and G1 R1 from the bottom of the second; the B2 that comes
    // along lands in the alpha byte.
    int32_t x = 0;
    for (; x + 4 <= count; x += 4, in += 12) {
        uint32_t words[3];
        // A row may start at an address that is no multiple of four (5 pixels make 15 bytes), so
        // the words are copied out, not read through a cast pointer.
        std::memcpy(words, in, sizeof words);
        out[x] = words[0] | kOpaque;
        out[x + 1] = (words[0] >> 24) | (words[1] << 8) | kOpaque;
        out[x + 2] = (words[1] >> 16) | (words[2] << 16) | kOpaque;
        out[x + 3] = (words[2] >> 8) | kOpaque;
    }
    // The last one to three pixels go byte by byte, so nothing is read past the row: a width of 6
    // leaves two here.
    for (; x < count; ++x, in += 3) {
        out[x] = kOpaque | (uint32_t{in[2]} << 16) | (uint32_t{in[1]} << 8) | in[0];
    }
}

// The words of an RGB32 image read as ARGB32 (every alpha 255), without a copy. Qt scales
// and smooths these on its general path, the one a picture of B, G, R bytes takes, so the
// drawn pixels are those of such a picture; RGB32 has faster paths that round otherwise.
QImage AsArgb(const QImage& image) {
    // The result only points at the pixels of image, which must outlive it and stay unchanged
    // while it is used.
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                  QImage::Format_ARGB32);
}

}  // namespace

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    // Opaque, so that a new picture repaints only this control, never the dialog below;
    // clicks go through to the dialog.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureWidget::Draw(const uint8_t* bits, int32_t width, int32_t height, int32_t destWidth,
                         int32_t destHeight) {
    {
        std::lock_guard guard(mutex);
        if (picture.width() != width || picture.height() != height) {
            // Storage is renewed only when the size changes. Otherwise the rows are overwritten,
            // and scanLine first detaches the image if a paint still holds a copy of it.
            picture = QImage(width, height, QImage::Format_RGB32);
        }
        // As size_t this makes the row offset below a size_t product too, which large bitmaps do
        // not overflow as they might an int32_t.
        const size_t rowBytes = static_cast<size_t>(width) * 3;
        for (int32_t row = 0; row < height; ++row) {
            WidenRow(bits + row * rowBytes,
                     reinterpret_cast<uint32_t*>(picture.scanLine(height - 1 - row)), width);
        }
        showing = true;
        ++pictureSerial;
        destination = QSize(destWidth, destHeight);
        TakeDescription();
    }
    ++drawCount;
    RequestRepaint();
}

// The old pixels stay in picture, and showing alone decides whether they are used. The serial can
// stay as it is, since the pixels have not changed.
void PictureWidget::Clear(int32_t destWidth, int32_t destHeight) {
    {
        std::lock_guard guard(mutex);
        showing = false;
        destination = QSize(destWidth, destHeight);
        TakeDescription();
    }
    RequestRepaint();
}

// Must come before the Draw or Clear it belongs to. A second call before then replaces the first,
// and no repaint is asked for here.
void PictureWidget::Describe(const PictureFacts& facts, int32_t timeMs) {
    std::lock_guard guard(mutex);
    described = true;
    describedFacts = facts;
    describedTimeMs = timeMs;
}

// A description serves one Draw or Clear: without a new Describe the next one ends with hasFacts
// false. shownFacts then still holds old values, so readers must test hasFacts as well.
void PictureWidget::TakeDescription() {
    hasFacts = described;
    shownFacts = describedFacts;
    shownTimeMs = describedTimeMs;
    described = false;
}

void PictureWidget::SetReadoutContext(const ReadoutContext& context) {
    readout = context;
    update();
}

void PictureWidget::SetKeyPanel(std::vector<std::pair<QString, QString>> rows, QString footer) {
    keyRows = std::move(rows);
    keyFooter = std::move(footer);
    update();
}

ReadoutState PictureWidget::CurrentReadout() const {
    ReadoutState state;
    {
        std::lock_guard guard(mutex);
        // Facts with a negative packetIndex count as no picture.
        state.hasPicture = hasFacts && shownFacts.packetIndex >= 0;
        state.facts = shownFacts;
        state.hasTime = state.hasPicture;
        state.timeMs = static_cast<uint32_t>(shownTimeMs);
    }
    if (readout.soundTime) {
        state.hasTime = true;
        state.timeMs = readout.soundTimeMs;
    }
    state.running = readout.running;
    state.rate = readout.rate;
    state.reachedRate = readout.reachedRate;
    state.notice = readout.notice;
    state.adjusted = !adjustment.Neutral();
    // Comes after the sound time has replaced the picture's, so that the offset is looked up at
    // the time the readout gives.
    if (state.hasPicture) {
        state.clockOffsetMs = ClockOffsetAt(readout.clockOffsets, state.timeMs);
    }
    return state;
}

// On false, facts and timeMs are left untouched.
bool PictureWidget::ShownPicture(PictureFacts& facts, uint32_t& timeMs) const {
    std::lock_guard guard(mutex);
    if (!hasFacts || shownFacts.packetIndex < 0) {
        return false;
    }
    facts = shownFacts;
    timeMs = static_cast<uint32_t>(shownTimeMs);
    return true;
}

int32_t PictureWidget::DescribedTimeMs() const {
    std::lock_guard guard(mutex);
    return hasFacts && shownFacts.packetIndex >= 0 ? shownTimeMs : -1;
}

std::vector<std::string> PictureWidget::ReadoutText() const {
    if (!readout.shown) {
        return {};
    }
    // A list that is set but empty also replaces the picture's own lines, and then no band is
    // drawn.
    if (readout.lines) {
        return *readout.lines;
    }
    const ReadoutWords words{tr("コマ").toStdString(),
                             tr("パケット").toStdString(),
                             TimePattern(),
                             tr("暗証番号が違います").toStdString(),
                             tr("元になるキーコマを表示できません").toStdString(),
                             tr("データが壊れています").toStdString(),
                             tr("記録機").toStdString(),
                             tr("補正").toStdString()};
    return ReadoutLines(CurrentReadout(), words);
}

// Takes the mutex itself, so it must not be called with the mutex held. Without a usable
// destination the whole widget counts as the area.
QRect PictureWidget::PictureArea() const {
    std::lock_guard guard(mutex);
    return destination.isValid() && !destination.isEmpty() ? QRect(QPoint(0, 0), destination)
                                                           : rect();
}

bool PictureWidget::ZoomAt(int steps, const QPoint& at) {
    const QRect area = PictureArea();
    // The half pixel aims at the middle of the pixel: in an area 200 wide, x 0 gives 0.0025 and x
    // 199 gives 0.9975. The max keeps an empty area from dividing by zero.
    const bool changed =
        zoom.ZoomAt(steps, (at.x() - area.left() + 0.5) / std::max(area.width(), 1),
                    (at.y() - area.top() + 0.5) / std::max(area.height(), 1));
    update();
    return changed;
}

bool PictureWidget::ZoomAtCentre(int steps) {
    const bool changed = zoom.ZoomAtCentre(steps);
    update();
    return changed;
}

void PictureWidget::ResetZoom() {
    zoom.Reset();
    update();
}

void PictureWidget::PanBy(const QPoint& delta) {
    const QRect area = PictureArea();
    // The zoom works in fractions of the area: a drag of 50 pixels in an area 200 wide is 0.25.
    zoom.PanBy(static_cast<double>(delta.x()) / std::max(area.width(), 1),
               static_cast<double>(delta.y()) / std::max(area.height(), 1));
    update();
}

void PictureWidget::SetSmoothZoom(bool smooth) {
    smoothZoom = smooth;
    update();
}

void PictureWidget::SetAdjustment(const DisplayAdjustment& next) {
    if (next == adjustment) {
        return;
    }
    adjustment = next;
    adjustmentTable = MakeAdjustmentTable(adjustment);
    // Neither the serial nor the bounds show that the table has changed, so the kept part is
    // dropped here.
    adjustedValid = false;
    update();
}

// The bounds must lie inside the picture, since rows and columns are addressed without a check.
// Paints that change only the overlays reuse the kept part.
const QImage& PictureWidget::AdjustedPart(const QRect& bounds) {
    if (!adjustedValid || adjustedSerial != pictureSerial || adjustedBounds != bounds) {
        if (adjustedPicture.size() != bounds.size()) {
            adjustedPicture = QImage(bounds.size(), QImage::Format_RGB32);
        }
        for (int row = 0; row < bounds.height(); ++row) {
            ApplyAdjustmentTableToWords(
                adjustmentTable,
                reinterpret_cast<const uint32_t*>(picture.constScanLine(bounds.top() + row)) +
                    bounds.left(),
                reinterpret_cast<uint32_t*>(adjustedPicture.scanLine(row)),
                static_cast<size_t>(bounds.width()));
        }
        adjustedSerial = pictureSerial;
        adjustedBounds = bounds;
        adjustedValid = true;
    }
    return adjustedPicture;
}

QImage PictureWidget::Picture() const {
    std::lock_guard guard(mutex);
    return showing ? picture.convertToFormat(QImage::Format_BGR888) : QImage();
}

QSize PictureWidget::DestinationSize() const {
    std::lock_guard guard(mutex);
    return destination;
}

// A plain event with nothing in it: the repaint is asked for across threads through Qt's
// event queue alone.
void PictureWidget::RequestRepaint() {
    // exchange gives the former value, so only the caller that turns the flag from false to true
    // posts. The event queue owns the event and deletes it.
    if (!repaintQueued.exchange(true)) {
        QCoreApplication::postEvent(this, new QEvent(RepaintEventType()));
    }
}

QEvent::Type PictureWidget::RepaintEventType() {
    // Each registration gives a new number, so it is done once, on first use; a static local is
    // set up once even when two threads arrive together.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PictureWidget::event(QEvent* event) {
    if (event->type() == RepaintEventType()) {
        // A picture drawn after this posts an event of its own; one drawn before it is still found
        // by the coming paint, which reads the newest.
        repaintQueued = false;
        update();
        return true;
    }
    return QWidget::event(event);
}

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget is declared opaque, so Qt clears nothing beneath it and every pixel has to be
    // painted here.
    painter.fillRect(rect(), Qt::black);
    QRect area = rect();
    // The picture is taken under the lock and drawn outside it: scaling it to a large full
    // screen takes long, and the renderer's next picture would wait for it meanwhile. The
    // copy shares the pixels, which the renderer's next picture then no longer writes.
    QImage kept;
    QImage drawn;
    QRectF source;
    QRectF target;
    ViewRect view;
    bool show = false;
    {
        std::lock_guard guard(mutex);
        if (destination.isValid() && !destination.isEmpty()) {
            area = QRect(QPoint(0, 0), destination).intersected(rect());
        }
        if (showing) {
            show = true;
            kept = picture;
            view = zoom.View();
            // The view is in fractions of the picture: x 0.25 and width 0.5 of 640 pixels give a
            // source from 160, 320 wide.
            source = QRectF(view.x * kept.width(), view.y * kept.height(),
                            view.width * kept.width(), view.height * kept.height());
            // The target keeps the full destination even where area was clipped to the widget, so
            // clipping does not change the scale.
            target = QRectF(QPointF(0, 0), QSizeF(destination));
            if (adjustment.Neutral()) {
                // Unscaled, the words are copied as they are: the fast path is safe.
                const bool unscaled = source.size() == target.size();
                drawn = unscaled ? kept : AsArgb(kept);
            } else {
                // Only the part shown goes through the table (a pixel more around it for
                // smooth drawing).
                const QRect bounds =
                    source.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(kept.rect());
                drawn = AsArgb(AdjustedPart(bounds));
                // The source now counts from the corner of the part: with bounds starting at 159,
                // a source at 160 moves to 1.
                source.translate(-QPointF(bounds.topLeft()));
            }
        }
    }
    if (show) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothZoom || !zoom.DrawsBlocks());
        painter.drawImage(target, drawn, source);
        if (zoom.Zoomed()) {
            // The overview gets the whole picture without the adjustment.
            PaintZoomOverview(painter, area, AsArgb(kept), view);
        }
    }
    QStringList lines;
    // ReadoutText may lock the mutex again, so this has to stay outside the locked block above.
    for (const std::string& line : ReadoutText()) {
        lines.push_back(QString::fromStdString(line));
    }
    PaintReadoutBand(painter, area, lines);
    if (readout.shown && readout.markStrip) {
        PaintMarkStrip(painter, area, readout.marks, readout.positionMs);
    }
    // Drawn last, so that the panel lies over the readouts and the mark strip.
    if (!keyRows.empty()) {
        PaintKeyPanel(painter, area, keyRows, keyFooter);
    }
}

}  // namespace qv
