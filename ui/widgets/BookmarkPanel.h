// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "review/Marks.h"

class QPushButton;
class QTableWidget;

namespace qv {

// The list of a recording's bookmarks beside the window: picture, recorded time, capture
// time and note. A double click (or Enter, or 移動) shows the bookmark's picture; the note
// is edited in place (F2 or 名前の変更); Delete (or 削除) removes the bookmark. The panel
// only asks: the window changes the bookmarks and hands the new list back.
class BookmarkPanel : public QDialog {
    Q_OBJECT

  public:
    struct Actions {
        std::function<void(size_t)> jump;
        std::function<void(size_t, std::string)> rename;
        std::function<void(size_t)> remove;
    };

    BookmarkPanel(QWidget* owner, Actions actions);

    void SetBookmarks(const std::vector<Bookmark>& bookmarks);
    QTableWidget* Table() const { return table; }
    // The row chosen, or -1.
    int CurrentRow() const;
    void JumpToCurrent();
    void RenameCurrent();
    void RemoveCurrent();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void NoteEdited(int row, int column);

    Actions actions;
    QTableWidget* table;
    bool filling = false;  // SetBookmarks is writing the cells, not the user
};

}  // namespace qv
