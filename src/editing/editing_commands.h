#pragma once

#include <QString>

class QScrollBar;
class QWidget;

namespace veredan {

class EditingHost;
class GridModel;

// The row, clipboard and undo commands of a window's pages, acting on the
// control that has the focus: a table grid, the grid under the overlay editor
// that has the focus, or a field. The main window and the settings window
// run the same commands over their own EditingHost.
class EditingCommands {
public:
    explicit EditingCommands(EditingHost& host) : m_host(host) {}

    // The grid the focus is on: a grid itself, or the grid under the overlay
    // editor that has the focus (FGIndex); nullptr otherwise.
    GridModel* focusedGrid() const;

    // Insert, "RowAdd": rows or cells at the selection, after asking.
    void insertRows();
    // Delete (clearFirst), "RowDel": answers whether the key was used; plain
    // Delete over one cell stays with the editor that has the focus.
    bool deleteRows(bool clearFirst);
    // Shift+Delete on a grid: one selected cell offers to delete its row or
    // the cell itself; a block offers to clear its cells first, as Delete does.
    bool shiftDelete();
    // Copy keys and buttons: the grid's block or cell, else the selected text
    // of a field. A password field gives nothing to the clipboard.
    void copy();
    // Paste keys and buttons: a block or text into the grid's selection, else
    // the text at the caret of the field. The status tells whether anything
    // was inserted.
    void paste();
    // "Undo": the last edit of the focused text box or of a combo's text.
    void undo();
    // The table-height bar stands at 0 between moves: below 0 shows one row
    // fewer in the table whose cell was entered last, above 0 one more.
    void changeTableHeight(QScrollBar* bar, int value);

    // The last text copied by these commands (a paste recognises it).
    const QString& ownCopy() const { return m_ownCopy; }

private:
    // The control of the pages' window that has the focus, the one its keys
    // go to. The window keeps it also while it is not the active window, as
    // when a question's message box has just closed and the window system
    // has not yet given the activation back: the application then names no
    // focus widget at all, yet the window's keys and commands act on it.
    QWidget* focusedControl() const;
    int focusedGridElement() const;
    bool deleteRowsOf(GridModel& grid, bool clearFirst);

    EditingHost& m_host;
    QString m_ownCopy;
};

}  // namespace veredan
