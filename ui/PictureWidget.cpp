/*
 * Keeps a copy of the newest bitmap and paints it on the UI thread. Draw and Clear store their
 * state under the mutex and then call RequestRepaint, which posts an event; event() turns that
 * into update(), and paintEvent reads the state under the same mutex. Bitmaps that arrive faster
 * than they can be painted simply replace each other.
 */
#include "ui/PictureWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <cstring>

namespace qv {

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
            picture = QImage(width, height, QImage::Format_BGR888);
        }
        const size_t rowBytes = static_cast<size_t>(width) * 3;
        for (int32_t row = 0; row < height; ++row) {
            std::memcpy(picture.scanLine(height - 1 - row), bits + row * rowBytes, rowBytes);
        }
        showing = true;
        destination = QSize(destWidth, destHeight);
    }
    ++drawCount;
    RequestRepaint();
}

void PictureWidget::Clear(int32_t destWidth, int32_t destHeight) {
    {
        std::lock_guard guard(mutex);
        // The pixels stay allocated, so a later Draw of the same size can reuse them.
        showing = false;
        destination = QSize(destWidth, destHeight);
    }
    RequestRepaint();
}

QImage PictureWidget::Picture() const {
    std::lock_guard guard(mutex);
    return showing ? picture.copy() : QImage();
}

QSize PictureWidget::DestinationSize() const {
    std::lock_guard guard(mutex);
    return destination;
}

// A plain event with nothing in it: the repaint is asked for across threads through Qt's
// event queue alone.
void PictureWidget::RequestRepaint() {
    // Only the caller that turns the flag from false to true posts. The others can rely on the
    // event still pending, since its paint comes later and finds their picture already stored.
    if (!repaintQueued.exchange(true)) {
        QCoreApplication::postEvent(this, new QEvent(RepaintEventType()));
    }
}

QEvent::Type PictureWidget::RepaintEventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PictureWidget::event(QEvent* event) {
    if (event->type() == RepaintEventType()) {
        repaintQueued = false;
        update();
        return true;
    }
    return QWidget::event(event);
}

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Held while drawing, so that Draw cannot overwrite rows that are being read.
    std::lock_guard guard(mutex);
    if (showing) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), destination), picture);
    }
}

}  // namespace qv
