// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>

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

// The controls of dialog 101, created once on the dialog and found by id. Their places
// come from the layout.
class DialogControls {
  public:
    // A click on a button calls clicked(id).
    DialogControls(QWidget& dialog, std::function<void(int)> clicked);
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;

    // The bitmaps of the eight transport buttons replace their texts; false when one is
    // missing.
    bool SetButtonBitmaps();
    void ClearButtonBitmaps();

    // The control with that id, or null.
    QWidget* Control(int id) const;
    const std::map<int, QWidget*>& ById() const { return controls; }

    PictureWidget* Picture() const { return picture; }
    QSlider* Slider() const;
    // The same slider, with the marks it draws.
    MarkedSlider* Track() const { return slider; }
    ActivityStrip* Strip() const { return activityStrip; }
    QLabel* CurrentTime() const { return currentTime; }
    QLabel* TotalTime() const { return totalTime; }
    QListWidget* HistoryList() const { return historyList; }
    QLineEdit* CodeEdit() const { return codeEdit; }

  private:
    void AddButton(int id, const char* text);
    QLabel* AddLabel(int id, const QString& text);

    QWidget& dialog;
    std::function<void(int)> clicked;
    std::map<int, QWidget*> controls;
    PictureWidget* picture = nullptr;
    MarkedSlider* slider = nullptr;
    ActivityStrip* activityStrip = nullptr;
    QLabel* currentTime = nullptr;
    QLabel* totalTime = nullptr;
    QListWidget* historyList = nullptr;
    QLineEdit* codeEdit = nullptr;
};

}  // namespace qv
