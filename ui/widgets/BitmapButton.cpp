// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/BitmapButton.h"

#include <qdrawutil.h>
#include <QPainter>

namespace qv {

// Paints a held-down icon button by itself and leaves the other states, and a button without an
// icon, to QPushButton.
BitmapButton::BitmapButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFocusPolicy(Qt::NoFocus);
}

void BitmapButton::paintEvent(QPaintEvent* event) {
    if (!isDown() || icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    const QPixmap face = icon().pixmap(iconSize());
    const QPoint centred((width() - face.width()) / 2, (height() - face.height()) / 2);
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.drawPixmap(centred + QPoint(1, 1), face);
    // Drawn last, so that the edge lies over the shifted bitmap, which may reach the border.
    qDrawWinPanel(&painter, rect(), palette(), /*sunken=*/true);
}

}  // namespace qv
