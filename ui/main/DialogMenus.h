// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace qv {

// The items of the window menu, in its order.
struct WindowMenuItems {
    QAction* addFile = nullptr;
    QAction* deleteFile = nullptr;
    QAction* removeEntry = nullptr;
    QAction* removeAllEntries = nullptr;
    QAction* sizeL = nullptr;
    QAction* sizeM = nullptr;
    QAction* registerAssociation = nullptr;
    QAction* fullScreen = nullptr;
    QAction* readouts = nullptr;
    QAction* goTo = nullptr;
    QAction* smoothZoom = nullptr;
    QAction* quitKeys = nullptr;  // Enter and Escape end the program
    QAction* compare = nullptr;
    QAction* bookmarkList = nullptr;
    QAction* exportBookmarks = nullptr;
    QAction* importBookmarks = nullptr;
    QAction* exportRange = nullptr;
    QAction* verifyRecording = nullptr;
    QAction* correctClock = nullptr;
    QAction* activitySettings = nullptr;
    QAction* cancel = nullptr;  // only closes the menu
};

// The items of the full-screen menu: the transport buttons' own, and leaving full screen.
struct FullScreenMenuItems {
    QAction* play = nullptr;
    QAction* stop = nullptr;
    QAction* pause = nullptr;
    QAction* fastForward = nullptr;
    QAction* stepBack = nullptr;
    QAction* stepForward = nullptr;
    QAction* goToStart = nullptr;
    QAction* restoreSize = nullptr;
    QAction* cancel = nullptr;  // only closes the menu
};

// The two pop-up menus of the window, only ever shown as context menus: the window menu
// in L and M, the full-screen menu in full screen. The window connects to the items'
// triggered signals; a check mark is the program's to set (a checkable item does not
// toggle itself). Every item has an objectName: its member's name, with "menu" before the
// full-screen menu's transport items ("menuPlay").
class DialogMenus {
  public:
    explicit DialogMenus(QWidget& owner);
    ~DialogMenus();
    DialogMenus(const DialogMenus&) = delete;
    DialogMenus& operator=(const DialogMenus&) = delete;

    QMenu* WindowMenu() const { return windowMenu.get(); }
    QMenu* FullScreenMenu() const { return fullScreenMenu.get(); }

    const WindowMenuItems& Window() const { return window; }
    const FullScreenMenuItems& FullScreen() const { return fullScreen; }

  private:
    QAction* AddItem(QMenu& menu, const char* name, const char* text, bool checkable = false);

    std::unique_ptr<QMenu> windowMenu;
    std::unique_ptr<QMenu> fullScreenMenu;
    WindowMenuItems window;
    FullScreenMenuItems fullScreen;
};

}  // namespace qv
