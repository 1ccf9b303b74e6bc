// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace qv {

// A transport button: its bitmap covers the whole face, so while it is held down the
// bitmap moves one pixel right and down under a sunken edge, as a pushed button looks.
// It never takes the keyboard focus, so that no key presses it by accident.
class BitmapButton : public QPushButton {
    Q_OBJECT

  public:
    BitmapButton(const QString& text, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv
