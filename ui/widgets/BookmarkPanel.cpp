// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/BookmarkPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "container/CaptureTime.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {
namespace {

// Shows bookmarks as table rows and turns clicks, keys and edits into calls of the three actions.
// Row i stands for bookmark i of the last SetBookmarks, and that index is what the actions
// receive. The panel does not add or drop rows on its own: they change when SetBookmarks is called
// again. The filling flag separates its cell writes from the user's edits, as both raise
// cellChanged.
constexpr int kNoteColumn = 3;

// The caller passes the new item to setItem, which gives the table ownership of it.
QTableWidgetItem* ReadOnlyCell(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

std::string PictureText(const MarkPoint& at) {
    return at.picture ? "#" + std::to_string(at.picture->number) : "—";
}

// The dash stands for both cases: no picture at the mark, or a picture without a capture time.
std::string CaptureText(const MarkPoint& at) {
    if (!at.picture || !at.picture->captureSeconds) {
        return "—";
    }
    return CaptureDisplayText(StampOfSeconds(*at.picture->captureSeconds));
}

}  // namespace

BookmarkPanel::BookmarkPanel(QWidget* owner, Actions actions)
    : QDialog(owner, Qt::Tool), actions(std::move(actions)), table(new QTableWidget(this)) {
    setWindowTitle(tr("ブックマーク一覧"));
    table->setColumnCount(4);
    // The labels go to existing columns, so the column count is set first.
    table->setHorizontalHeaderLabels({tr("コマ"), tr("再生時間"), tr("撮影時刻"), tr("メモ")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the triggers because it jumps to the bookmark.
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    connect(table, &QTableWidget::cellDoubleClicked, this, [this] { JumpToCurrent(); });
    connect(table, &QTableWidget::cellChanged, this, &BookmarkPanel::NoteEdited);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& text, void (BookmarkPanel::*chosen)()) {
        auto* button = new QPushButton(text, this);
        // Buttons in a dialog are auto-default and would take Enter while focused; here Enter
        // belongs to keyPressEvent, which jumps.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, chosen);
        buttons->addWidget(button);
    };
    addButton(tr("移動"), &BookmarkPanel::JumpToCurrent);
    addButton(tr("名前の変更"), &BookmarkPanel::RenameCurrent);
    addButton(tr("削除"), &BookmarkPanel::RemoveCurrent);
    buttons->addStretch();
    addButton(tr("閉じる"), &BookmarkPanel::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addLayout(buttons);
    resize(560, 300);
}

void BookmarkPanel::SetBookmarks(const std::vector<Bookmark>& bookmarks) {
    // Selection is kept by row number, not by bookmark. After row 2 of 5 is removed, the bookmark
    // that moved up into row 2 is selected; after row 4, the last, is removed, 4 is no longer
    // below the row count and nothing is selected again.
    const int keep = CurrentRow();
    // Set before the first cell is written: otherwise NoteEdited would report each note written
    // here as a rename.
    filling = true;
    table->setRowCount(static_cast<int>(bookmarks.size()));
    for (size_t i = 0; i < bookmarks.size(); ++i) {
        const int row = static_cast<int>(i);
        const Bookmark& bookmark = bookmarks[i];
        table->setItem(row, 0, ReadOnlyCell(PictureText(bookmark.at)));
        table->setItem(row, 1, ReadOnlyCell(DisplayedTime(bookmark.at.timeMs).toStdString()));
        table->setItem(row, 2, ReadOnlyCell(CaptureText(bookmark.at)));
        table->setItem(row, kNoteColumn,
                       new QTableWidgetItem(QString::fromStdString(bookmark.note)));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    if (keep >= 0 && keep < table->rowCount()) {
        table->selectRow(keep);
    }
    filling = false;
}

// Reads the selection rather than the table's current cell, which can exist with no row selected.
int BookmarkPanel::CurrentRow() const {
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void BookmarkPanel::JumpToCurrent() {
    if (const int row = CurrentRow(); row >= 0) {
        actions.jump(static_cast<size_t>(row));
    }
}

void BookmarkPanel::RenameCurrent() {
    if (const int row = CurrentRow(); row >= 0) {
        // Only opens the editor. The finished text arrives through cellChanged in NoteEdited,
        // which calls rename.
        table->editItem(table->item(row, kNoteColumn));
    }
}

void BookmarkPanel::RemoveCurrent() {
    if (const int row = CurrentRow(); row >= 0) {
        actions.remove(static_cast<size_t>(row));
    }
}

void BookmarkPanel::NoteEdited(int row, int column) {
    if (filling || column != kNoteColumn || row < 0) {
        return;
    }
    // One line: a pasted line break would become a break in the note.
    QString note = table->item(row, column)->text();
    // Each character is replaced on its own, so a pasted "\r\n" becomes two spaces. The text is
    // already a copy, so rename may lead to SetBookmarks replacing the item.
    note.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    actions.rename(static_cast<size_t>(row), note.toStdString());
}

void BookmarkPanel::keyPressEvent(QKeyEvent* event) {
    // An open editor keeps its own keys: these come from the table.
    if (event->key() == Qt::Key_Delete) {
        RemoveCurrent();
        return;
    }
    // Key_Return is the main key, Key_Enter the one on the keypad. Both stop here, before QDialog
    // would look for a default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        JumpToCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qv
