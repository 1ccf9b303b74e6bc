// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QString;
class QWidget;

namespace qv {

class MarkedSlider;
class ActivityStrip;
class PictureWidget;

// The eight transport buttons, left to right.
struct TransportButtons {
    QPushButton* still = nullptr;
    QPushButton* goToStart = nullptr;
    QPushButton* stepBack = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* play = nullptr;
    QPushButton* pause = nullptr;
    QPushButton* stepForward = nullptr;
    QPushButton* fastForward = nullptr;
};

// The controls of the main window, created once on it; each has an objectName (the
// layout places them by it, tests find them by it). Their places come from the layout.
class DialogControls {
  public:
    explicit DialogControls(QWidget& dialog);
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;

    // The bitmaps of the eight transport buttons replace their texts; false when one is
    // missing.
    bool SetButtonBitmaps();
    void ClearButtonBitmaps();

    // Every control, in the order made.
    const std::vector<QWidget*>& All() const { return all; }

    PictureWidget* Picture() const { return picture; }
    QSlider* Slider() const;
    // The same slider, with the marks it draws.
    MarkedSlider* Track() const { return slider; }
    ActivityStrip* Strip() const { return activityStrip; }
    QLabel* CurrentTime() const { return currentTime; }
    QLabel* TotalTime() const { return totalTime; }
    QListWidget* HistoryList() const { return historyList; }
    QLineEdit* CodeEdit() const { return codeEdit; }
    QPushButton* ApplyCodeButton() const { return applyCodeButton; }
    const TransportButtons& Buttons() const { return buttons; }

  private:
    QPushButton* AddButton(const char* name, const char* text, bool bitmap = true);
    QLabel* AddLabel(const char* name, const QString& text);
    std::array<QPushButton*, 8> ButtonsInOrder() const;
    template <class Control>
    Control* Add(Control* control, const char* name);

    QWidget& dialog;
    std::vector<QWidget*> all;
    PictureWidget* picture = nullptr;
    MarkedSlider* slider = nullptr;
    ActivityStrip* activityStrip = nullptr;
    QLabel* currentTime = nullptr;
    QLabel* totalTime = nullptr;
    QListWidget* historyList = nullptr;
    QLineEdit* codeEdit = nullptr;
    QPushButton* applyCodeButton = nullptr;
    TransportButtons buttons;
};

}  // namespace qv
