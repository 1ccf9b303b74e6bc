// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/HoverPreview.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "container/CaptureTime.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {

namespace {

// Between the pointer and the popup's nearer edge.
constexpr int kGapToPointer = 16;

}  // namespace

// The decoder's callback only queues PictureReady to this object's thread, so the widgets are
// touched there alone, and not before the constructor has created them. The call goes by name, so
// PictureReady has to remain a slot or otherwise invokable.
HoverPreview::HoverPreview(QWidget* window)
    : decoder([this](uint64_t) {
          // An event without content: the picture is taken under the decoder's lock.
          QMetaObject::invokeMethod(this, "PictureReady", Qt::QueuedConnection);
      }) {
    // The parent window owns the popup, while the tooltip flag makes it a window of its own that
    // can reach beyond the parent's edges.
    popup = new QFrame(window, Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setAccessibleName(tr("プレビュー"));
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    picture = new QLabel(popup);
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    readouts = new QLabel(popup);
    // Keeps text from an ExtraText function from being read as markup.
    readouts->setTextFormat(Qt::PlainText);
    column->addWidget(readouts);
    restTimer.setSingleShot(true);
    restTimer.setInterval(kRestMs);
    connect(&restTimer, &QTimer::timeout, this, &HoverPreview::Rested);
}

HoverPreview::~HoverPreview() = default;

void HoverPreview::Open(const std::string& path, const SecurityCode& code) {
    // Hiding first clears over, so a picture of the previous recording that arrives late is
    // dropped by PictureReady.
    Hide();
    enabled = !path.empty();
    decoder.Open(path, code);
}

void HoverPreview::Watch(QWidget* widget, TimeAt timeAt, ExtraText extra) {
    // Without tracking Qt sends moves only while a button is held, and eventFilter uses just the
    // moves without one.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    // Growing the vector can move its entries and leave over dangling, so widgets are added before
    // the first preview.
    watched.push_back({widget, std::move(timeAt), std::move(extra)});
}

const HoverPreview::Watched* HoverPreview::Find(const QObject* widget) const {
    const auto found = std::find_if(watched.begin(), watched.end(),
                                    [&](const Watched& w) { return w.widget == widget; });
    return found == watched.end() ? nullptr : &*found;
}

bool HoverPreview::Covers(const QObject* widget) const {
    return enabled && Find(widget) != nullptr;
}

void HoverPreview::Hide() {
    restTimer.stop();
    resting = false;
    over = nullptr;
    // Paired with PictureReady, which installs the application's filter only when the popup goes
    // from hidden to shown.
    if (popup->isVisible()) {
        popup->hide();
        qApp->removeEventFilter(this);
    }
}

QString HoverPreview::Readouts() const {
    return readouts->text();
}

// Returns false throughout: the filter only watches, and the events still reach their widgets.
bool HoverPreview::eventFilter(QObject* object, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            if (const Watched* w = Find(object); w != nullptr && enabled) {
                const auto* move = static_cast<QMouseEvent*>(event);
                if (move->buttons() == Qt::NoButton) {
                    Moved(*w, move->position().toPoint(), move->globalPosition().toPoint());
                }
            }
            break;
        case QEvent::Leave:
            // With the application's filter on, Leave events of other widgets pass here too; only
            // a watched one hides the popup.
            if (Find(object) != nullptr) {
                Hide();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // A key anywhere: the application's filter is on while the popup shows.
            if (Find(object) != nullptr || popup->isVisible()) {
                Hide();
            }
            break;
        default:
            break;
    }
    return false;
}

// Every move asks, so that the picture is often ready by the time the pointer rests.
void HoverPreview::Moved(const Watched& where, const QPoint& local, const QPoint& global) {
    over = &where;
    pointer = global;
    askedMs = where.timeAt(local.x());
    // The returned number names this request; PictureReady hands it to Take.
    asked = decoder.Ask(askedMs);
    resting = false;
    // Starting again restarts the wait: with moves at 0, 50 and 90 ms, Rested comes at about 210
    // ms.
    restTimer.start();
    if (popup->isVisible()) {
        Place();
    }
}

void HoverPreview::Rested() {
    resting = over != nullptr;
    // The picture may have come in while the pointer still moved, when PictureReady turned back,
    // so this tries again. If none is ready yet, resting stays true and a later queued call can
    // show it.
    PictureReady();
}

void HoverPreview::PictureReady() {
    if (over == nullptr || !decoder.Take(asked, taken)) {
        return;
    }
    // A first popup waits for the rest; one already visible takes new pictures while the pointer
    // moves.
    if (!resting && !popup->isVisible()) {
        return;
    }
    Fill(taken);
    // Placed before it shows: a popup mapped under the pointer would take it from the
    // widget, whose Leave would hide it again.
    Place();
    if (!popup->isVisible()) {
        popup->show();
        qApp->installEventFilter(this);
    }
}

void HoverPreview::Fill(const PreviewPicture& made) {
    QStringList lines;
    const bool shown = made.shown && !made.facts.needsCode;
    if (shown) {
        // The image only wraps the buffer, and fromImage copies it, so the next Take may reuse
        // taken. The explicit row length matters because QImage otherwise expects rows padded to 4
        // bytes: 5 pixels are 15 bytes here, not 16.
        const QImage image(made.pixels.data(), made.width, made.height, made.width * 3,
                           QImage::Format_BGR888);
        picture->setPixmap(QPixmap::fromImage(image));
        lines
            << tr("録画時間 %1").arg(DisplayedTime(static_cast<uint32_t>(made.timeMs)))
            << tr("撮影時刻 %1").arg(QString::fromStdString(CaptureDisplayText(made.facts.capture)))
            << tr("コマ %1 / %2").arg(made.facts.pictureNumber + 1).arg(made.facts.pictureCount);
    } else {
        picture->clear();
        picture->setText(made.facts.needsCode ? tr("暗証番号が違うため表示できません")
                                              : tr("この位置に映像はありません"));
        lines << tr("録画時間 %1").arg(DisplayedTime(made.askedMs));
    }
    // over is not null here: PictureReady, the caller, has checked it.
    if (over->extra) {
        lines << over->extra();
    }
    readouts->setText(lines.join(QLatin1Char('\n')));
    // The label's text is empty when it holds a pixmap, so only a message is put before the
    // readouts.
    const QString description = picture->text().isEmpty()
                                    ? readouts->text()
                                    : picture->text() + QLatin1Char('\n') + readouts->text();
    // Announced only when it differs, so that a screen reader is not told the same text twice.
    if (popup->accessibleDescription() != description) {
        popup->setAccessibleDescription(description);
        QAccessibleEvent changed(popup, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    popup->adjustSize();
}

// Centred above the pointer (below it where the screen ends above), inside the screen it
// is on, never under the pointer.
void HoverPreview::Place() {
    const QSize size = popup->sizeHint();
    // With the pointer at (500, 300) and a popup of 200 x 150 this gives (400, 134), its lower
    // edge 16 above the pointer. At pointer height 100 it would be -66, above a screen that starts
    // at 0, so it goes to 116 instead.
    QPoint at(pointer.x() - size.width() / 2, pointer.y() - kGapToPointer - size.height());
    if (const QScreen* screen = QGuiApplication::screenAt(pointer)) {
        const QRect area = screen->geometry();
        if (at.y() < area.top()) {
            at.setY(pointer.y() + kGapToPointer);
        }
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the popup is wider than the screen; it then starts at the left edge.
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    popup->move(at);
}

}  // namespace qv
