// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/DialogMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "ui/main/ControlIds.h"

namespace qv {

DialogMenus::DialogMenus(QWidget& owner, std::function<void(int)> chosen)
    : chosen(std::move(chosen)),
      windowMenu(std::make_unique<QMenu>(QStringLiteral("Top"), &owner)),
      fullScreenMenu(std::make_unique<QMenu>(QStringLiteral("top"), &owner)) {
    QMenu& window = *windowMenu;
    AddItem(window, ids::kAddFile, QT_TRANSLATE_NOOP("DialogMenus", "ファイルを追加(&I)"));
    AddItem(window, ids::kDeleteFile, QT_TRANSLATE_NOOP("DialogMenus", "ファイルを削除(&D)"));
    window.addSeparator();
    AddItem(window, ids::kRemoveEntry, QT_TRANSLATE_NOOP("DialogMenus", "一覧から削除(&C)"));
    AddItem(window, ids::kRemoveAllEntries,
            QT_TRANSLATE_NOOP("DialogMenus", "一覧からすべて削除(&A)"));
    window.addSeparator();
    QMenu* sizeMenu =
        window.addMenu(QCoreApplication::translate("DialogMenus", "表示サイズ変更(&S)"));
    AddItem(*sizeMenu, ids::kSizeL, QT_TRANSLATE_NOOP("DialogMenus", "Lサイズ"))
        ->setCheckable(true);
    AddItem(*sizeMenu, ids::kSizeM, QT_TRANSLATE_NOOP("DialogMenus", "Mサイズ"))
        ->setCheckable(true);
    window.addSeparator();
    AddItem(window, ids::kRegisterAssociation,
            QT_TRANSLATE_NOOP("DialogMenus", "MSDファイルを関連付ける(&R)"))
        ->setCheckable(true);
    window.addSeparator();
    AddItem(window, ids::kFullScreen, QT_TRANSLATE_NOOP("DialogMenus", "フル画面表示(&F)"));
    window.addSeparator();
    QAction* readouts =
        window.addAction(QCoreApplication::translate("DialogMenus", "情報表示(&V)"));
    readouts->setCheckable(true);
    Connect(*readouts, window, ids::kReadouts);
    QAction* goTo = window.addAction(QCoreApplication::translate("DialogMenus", "移動...(&G)") +
                                     QStringLiteral("\tCtrl+G"));
    Connect(*goTo, window, ids::kGoTo);
    QAction* smooth = window.addAction(
        QCoreApplication::translate("DialogMenus", "拡大表示をなめらかにする(&Z)"));
    smooth->setCheckable(true);
    Connect(*smooth, window, ids::kSmoothZoom);
    QAction* compare = window.addAction(QCoreApplication::translate("DialogMenus", "比較...(&O)"));
    Connect(*compare, window, ids::kCompare);
    window.addSeparator();
    QAction* bookmarks =
        window.addAction(QCoreApplication::translate("DialogMenus", "ブックマーク一覧(&B)") +
                         QStringLiteral("\tCtrl+B"));
    Connect(*bookmarks, window, ids::kBookmarkList);
    QAction* exportBookmarks = window.addAction(
        QCoreApplication::translate("DialogMenus", "ブックマークの書き出し...(&K)"));
    Connect(*exportBookmarks, window, ids::kExportBookmarks);
    AddItem(window, ids::kImportBookmarks,
            QT_TRANSLATE_NOOP("DialogMenus", "ブックマークの読み込み...(&P)"));
    AddItem(window, ids::kExportRange,
            QT_TRANSLATE_NOOP("DialogMenus", "書き出し(In → Out)...(&E)"));
    AddItem(window, ids::kVerifyRecording,
            QT_TRANSLATE_NOOP("DialogMenus", "ファイルを検証...(&Y)"));
    window.addSeparator();
    // The list of the stretches comes before it, from the window.
    AddItem(window, ids::kActivitySettings,
            QT_TRANSLATE_NOOP("DialogMenus", "動きのしきい値...(&T)"));
    window.addSeparator();
    AddItem(window, ids::kMenuCancel, QT_TRANSLATE_NOOP("DialogMenus", "キャンセル(&C)"));

    QMenu& fullScreen = *fullScreenMenu;
    AddItem(fullScreen, ids::kMenuPlay, QT_TRANSLATE_NOOP("DialogMenus", "再生(&P)"));
    AddItem(fullScreen, ids::kMenuStop, QT_TRANSLATE_NOOP("DialogMenus", "停止(&S)"));
    AddItem(fullScreen, ids::kMenuPause, QT_TRANSLATE_NOOP("DialogMenus", "一時停止(&O)"));
    AddItem(fullScreen, ids::kMenuFastForward, QT_TRANSLATE_NOOP("DialogMenus", "早送り(&F)"));
    AddItem(fullScreen, ids::kMenuStepBack, QT_TRANSLATE_NOOP("DialogMenus", "コマ戻し(&R)"));
    AddItem(fullScreen, ids::kMenuStepForward, QT_TRANSLATE_NOOP("DialogMenus", "コマ送り(&N)"));
    AddItem(fullScreen, ids::kMenuGoToStart, QT_TRANSLATE_NOOP("DialogMenus", "頭だし(&T)"));
    fullScreen.addSeparator();
    AddItem(fullScreen, ids::kMenuRestoreSize, QT_TRANSLATE_NOOP("DialogMenus", "元のサイズ(&D)"));
    fullScreen.addSeparator();
    // Cancel (32768) only closes the menu.
    fullScreen.addAction(QCoreApplication::translate("DialogMenus", "キャンセル(&C)"));
}

DialogMenus::~DialogMenus() = default;

QAction* DialogMenus::AddItem(QMenu& menu, int id, const char* text) {
    QAction* action = menu.addAction(QCoreApplication::translate("DialogMenus", text));
    Connect(*action, menu, id);
    return action;
}

void DialogMenus::Connect(QAction& action, QMenu& menu, int id) {
    actions[id] = &action;
    QObject::connect(&action, &QAction::triggered, &menu, [this, &action, id] {
        if (action.isCheckable()) {
            action.setChecked(!action.isChecked());
        }
        chosen(id);
    });
}

QAction* DialogMenus::Action(int id) const {
    const auto found = actions.find(id);
    return found == actions.end() ? nullptr : found->second;
}

}  // namespace qv
