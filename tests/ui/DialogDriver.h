// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ScriptedPrompt.h"
#include "engine/Player.h"
#include "support/TempFolder.h"
#include "ui/main/MainDialog.h"

namespace qv::test {

// Pumps events until the condition holds; false after the time-out.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The window's control or menu item of that objectName, or null.
template <class Child = QWidget>
Child* Widget(MainDialog& dialog, const char* name) {
    return dialog.findChild<Child*>(QString::fromLatin1(name));
}

inline QAction* Item(MainDialog& dialog, const char* name) {
    return Widget<QAction>(dialog, name);
}

// Chooses the menu item, as a click on it does.
inline void Trigger(MainDialog& dialog, const char* item) {
    Item(dialog, item)->trigger();
}

inline void Click(MainDialog& dialog, const char* button) {
    Widget<QAbstractButton>(dialog, button)->click();
}

// Shows a MainDialog with a scripted prompt and drives it as a user would: commands,
// clicks, keys, menus; it pumps the event loop so that queued events are handled.
// XDG folders point into a temporary folder.
class DialogDriver {
  public:
    explicit DialogDriver(StartupRequest request = {},
                          std::string programPath = "/usr/bin/quenvista") {
        qputenv("XDG_DATA_HOME", (xdg / "data").string().c_str());
        qputenv("XDG_CONFIG_HOME", (xdg / "config").string().c_str());
        qputenv("XDG_CACHE_HOME", (xdg / "cache").string().c_str());
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        dialog = std::make_unique<MainDialog>(std::move(request), std::move(programPath),
                                              std::move(scripted));
        dialog->installEventFilter(&paints);
        dialog->show();
        WaitUntil([this] { return dialog->PlayerObject() != nullptr || !dialog->isVisible(); });
    }

    // Waits until the dialog's first paint has had its repaint: that redraws the picture
    // under the slider, and left for later it would undo a step or a seek made by then.
    // (In full screen the picture covers the dialog, which then never paints itself.)
    bool WaitForFirstRepaint() {
        if (!WaitUntil([this] { return paints.count > 0; })) {
            return false;
        }
        Settle(0);
        return WaitUntil([this] { return !dialog->RefreshTimerActive(); });
    }

    MainDialog& Dialog() { return *dialog; }
    ScriptedPrompt& Prompt() { return *prompt; }

    bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return PumpUntil(condition, timeoutMs);
    }

    // Handles what is queued now and what it posts in turn for a while; at least one pass,
    // however late this thread gets to run.
    void Settle(int ms = 50) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        } while (std::chrono::steady_clock::now() < end);
    }

    // Waits until the Player's run has ended and the dialog has handled its end message:
    // the Player turns idle before its thread posts that message.
    bool WaitForIdle(int timeoutMs = 20000) {
        const auto idle = [this] {
            return dialog->PlayerObject()->State() == 0 && !dialog->IsPlaying() &&
                   !dialog->RunEndPending();
        };
        if (!WaitUntil(idle, timeoutMs)) {
            return false;
        }
        Settle(100);
        return idle();
    }

    // Adds a recording to the history and opens it as a click on its entry does.
    void Load(const std::string& recording) {
        History& history = dialog->HistoryList();
        history.AddEntry(recording);
        history.SelectEntry(static_cast<int>(history.HistoryPaths().size()) - 1);
        Settle();
    }

    void Click(const char* button) { test::Click(*dialog, button); }

    void DoubleClick(QPoint clientPosition) {
        SendMouse(QEvent::MouseButtonDblClick, Qt::LeftButton, clientPosition);
    }

    // Right-clicks at the position; when a pop-up menu opens, picks the item of that
    // objectName (null closes it) and returns the menu that was shown, else returns null.
    QMenu* RightClickAndPick(QPoint clientPosition, const char* item) {
        QMenu* shown = nullptr;
        QTimer picker;
        picker.setInterval(5);
        QObject::connect(&picker, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            picker.stop();
            shown = menu;
            if (item != nullptr) {
                Item(*dialog, item)->trigger();
            }
            menu->close();
        });
        picker.start();
        SendMouse(QEvent::MouseButtonPress, Qt::RightButton, clientPosition);
        picker.stop();
        return shown;
    }

    void PressKey(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &press);
    }

  private:
    void SendMouse(QEvent::Type type, Qt::MouseButton button, QPoint clientPosition) {
        const QPointF local(clientPosition);
        const QPointF global(dialog->mapToGlobal(clientPosition));
        QMouseEvent event(type, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &event);
    }

    // Counts the paint events of the dialog itself.
    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
        int count = 0;
    };

    TempFolder xdg;
    PaintCounter paints;
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<MainDialog> dialog;
};

}  // namespace qv::test
