// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace qv {

// The two pop-up menus of the dialog, only ever shown as context menus: the window menu
// in L and M, the full-screen menu in full screen.
class DialogMenus {
  public:
    // Choosing an item calls chosen(id); a check mark is the program's to set.
    DialogMenus(QWidget& owner, std::function<void(int)> chosen);
    ~DialogMenus();
    DialogMenus(const DialogMenus&) = delete;
    DialogMenus& operator=(const DialogMenus&) = delete;

    QMenu* WindowMenu() const { return windowMenu.get(); }
    QMenu* FullScreenMenu() const { return fullScreenMenu.get(); }
    // The item with that command id, or null.
    QAction* Action(int id) const;

  private:
    QAction* AddItem(QMenu& menu, int id, const char* text);
    // Choosing action calls chosen(id); Action(id) finds it.
    void Connect(QAction& action, QMenu& menu, int id);

    std::function<void(int)> chosen;
    std::unique_ptr<QMenu> windowMenu;
    std::unique_ptr<QMenu> fullScreenMenu;
    std::map<int, QAction*> actions;
};

}  // namespace qv
