// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/DialogMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace qv {

namespace {

// Builds two popup menus, one for the window and one for full screen, and keeps their actions in
// window and fullScreen. Every action goes through AddItem, which translates its text here, names
// it and, if it is checkable, keeps a click from changing its mark. No command is carried out
// here. The context passed to translate must equal the one in the QT_TRANSLATE_NOOP markers, or
// the lookup finds nothing and the source text is shown.
QString MenuText(const char* text) {
    return QCoreApplication::translate("DialogMenus", text);
}

}  // namespace

// Each menu has two owners: its unique_ptr and, as a child widget, owner. This object must
// therefore go before owner deletes its children; a menu deleted first takes itself off owner's
// child list, while the other order would delete it twice.
DialogMenus::DialogMenus(QWidget& owner)
    : windowMenu(std::make_unique<QMenu>(QStringLiteral("Top"), &owner)),
      fullScreenMenu(std::make_unique<QMenu>(QStringLiteral("top"), &owner)) {
    QMenu& menu = *windowMenu;
    window.addFile =
        AddItem(menu, "addFile", QT_TRANSLATE_NOOP("DialogMenus", "ファイルを追加(&I)"));
    window.deleteFile =
        AddItem(menu, "deleteFile", QT_TRANSLATE_NOOP("DialogMenus", "ファイルを削除(&D)"));
    menu.addSeparator();
    window.removeEntry =
        AddItem(menu, "removeEntry", QT_TRANSLATE_NOOP("DialogMenus", "一覧から削除(&C)"));
    window.removeAllEntries = AddItem(menu, "removeAllEntries",
                                      QT_TRANSLATE_NOOP("DialogMenus", "一覧からすべて削除(&A)"));
    menu.addSeparator();
    // The submenu's title does not pass through AddItem, so it is translated here. The menu owns
    // the submenu.
    QMenu* sizeMenu =
        menu.addMenu(MenuText(QT_TRANSLATE_NOOP("DialogMenus", "表示サイズ変更(&S)")));
    // The two sizes are not in an action group, so marking one does not clear the other: whoever
    // sets the marks must set both.
    window.sizeL = AddItem(*sizeMenu, "sizeL", QT_TRANSLATE_NOOP("DialogMenus", "Lサイズ"), true);
    window.sizeM = AddItem(*sizeMenu, "sizeM", QT_TRANSLATE_NOOP("DialogMenus", "Mサイズ"), true);
    menu.addSeparator();
    window.registerAssociation =
        AddItem(menu, "registerAssociation",
                QT_TRANSLATE_NOOP("DialogMenus", "MSDファイルを関連付ける(&R)"), true);
    menu.addSeparator();
    window.fullScreen =
        AddItem(menu, "fullScreen", QT_TRANSLATE_NOOP("DialogMenus", "フル画面表示(&F)"));
    menu.addSeparator();
    window.readouts =
        AddItem(menu, "readouts", QT_TRANSLATE_NOOP("DialogMenus", "情報表示(&V)"), true);
    window.goTo = AddItem(menu, "goTo", QT_TRANSLATE_NOOP("DialogMenus", "移動...(&G)"));
    // QMenu draws what follows the tab in its shortcut column. This is display only and sets no
    // shortcut on the action. Appending it after translation keeps the key name out of the
    // translated strings.
    window.goTo->setText(window.goTo->text() + QStringLiteral("\tCtrl+G"));
    window.smoothZoom = AddItem(
        menu, "smoothZoom", QT_TRANSLATE_NOOP("DialogMenus", "拡大表示をなめらかにする(&Z)"), true);
    window.quitKeys = AddItem(
        menu, "quitKeys", QT_TRANSLATE_NOOP("DialogMenus", "Enter と Esc で終了する(&Q)"), true);
    window.compare = AddItem(menu, "compare", QT_TRANSLATE_NOOP("DialogMenus", "比較...(&O)"));
    menu.addSeparator();
    window.bookmarkList =
        AddItem(menu, "bookmarkList", QT_TRANSLATE_NOOP("DialogMenus", "ブックマーク一覧(&B)"));
    window.bookmarkList->setText(window.bookmarkList->text() + QStringLiteral("\tCtrl+B"));
    window.exportBookmarks = AddItem(
        menu, "exportBookmarks", QT_TRANSLATE_NOOP("DialogMenus", "ブックマークの書き出し...(&K)"));
    window.importBookmarks = AddItem(
        menu, "importBookmarks", QT_TRANSLATE_NOOP("DialogMenus", "ブックマークの読み込み...(&P)"));
    window.exportRange =
        AddItem(menu, "exportRange", QT_TRANSLATE_NOOP("DialogMenus", "書き出し(In → Out)...(&E)"));
    window.verifyRecording =
        AddItem(menu, "verifyRecording", QT_TRANSLATE_NOOP("DialogMenus", "ファイルを検証...(&Y)"));
    window.correctClock = AddItem(menu, "correctClock",
                                  QT_TRANSLATE_NOOP("DialogMenus", "記録機の時計を補正...(&L)"));
    menu.addSeparator();
    // The list of the stretches comes before it, from the window.
    window.activitySettings = AddItem(menu, "activitySettings",
                                      QT_TRANSLATE_NOOP("DialogMenus", "動きのしきい値...(&T)"));
    menu.addSeparator();
    window.cancel = AddItem(menu, "cancel", QT_TRANSLATE_NOOP("DialogMenus", "キャンセル(&C)"));

    // Both menus are children of the same owner, so a recursive search by object name covers both.
    // Names here must differ from those above, hence fullScreenCancel beside cancel.
    QMenu& full = *fullScreenMenu;
    fullScreen.play = AddItem(full, "menuPlay", QT_TRANSLATE_NOOP("DialogMenus", "再生(&P)"));
    fullScreen.stop = AddItem(full, "menuStop", QT_TRANSLATE_NOOP("DialogMenus", "停止(&S)"));
    fullScreen.pause = AddItem(full, "menuPause", QT_TRANSLATE_NOOP("DialogMenus", "一時停止(&O)"));
    fullScreen.fastForward =
        AddItem(full, "menuFastForward", QT_TRANSLATE_NOOP("DialogMenus", "早送り(&F)"));
    fullScreen.stepBack =
        AddItem(full, "menuStepBack", QT_TRANSLATE_NOOP("DialogMenus", "コマ戻し(&R)"));
    fullScreen.stepForward =
        AddItem(full, "menuStepForward", QT_TRANSLATE_NOOP("DialogMenus", "コマ送り(&N)"));
    fullScreen.goToStart =
        AddItem(full, "menuGoToStart", QT_TRANSLATE_NOOP("DialogMenus", "頭だし(&T)"));
    full.addSeparator();
    fullScreen.restoreSize =
        AddItem(full, "restoreSize", QT_TRANSLATE_NOOP("DialogMenus", "元のサイズ(&D)"));
    full.addSeparator();
    fullScreen.cancel =
        AddItem(full, "fullScreenCancel", QT_TRANSLATE_NOOP("DialogMenus", "キャンセル(&C)"));
}

// Deleting through unique_ptr needs the complete QMenu type, which is included here.
DialogMenus::~DialogMenus() = default;

QAction* DialogMenus::AddItem(QMenu& menu, const char* name, const char* text, bool checkable) {
    QAction* action = menu.addAction(MenuText(text));
    action->setObjectName(QString::fromLatin1(name));
    // Qt flips the mark before it emits triggered, and the slot below flips it back: a click on an
    // unmarked item sets it, then clears it again. Slots connected later read the old state from
    // isChecked, though the bool that triggered carries is still the flipped one. The mark changes
    // for good only through setChecked, which emits toggled but not triggered and so does not call
    // the slot again.
    if (checkable) {
        action->setCheckable(true);
        // Connected first, so that the window's own slots see the mark as it was.
        QObject::connect(action, &QAction::triggered, &menu,
                         [action] { action->setChecked(!action->isChecked()); });
    }
    return action;
}

}  // namespace qv
