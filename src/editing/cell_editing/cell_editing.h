#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QKeyEvent;
class QStringListModel;

namespace veredan {

class DocumentPages;
class GridModel;
class GridView;
class PickerHost;
class Prompts;

// The text box's length limit, given back whenever it is hidden or the caret leaves its text.
inline constexpr int kCellEditorMaxLength = 32767;

// What cell editing asks of the window that shows the pages: the main window
// here, the settings window later.
struct CellEditingHooks {
    // The plan was changed: set the modified mark and show it in the title.
    std::function<void()> markModified;
    // The program is filling the whole document (new or read).
    std::function<bool()> fillingDocument;
    // The whole first data column of a grid was selected when its cell (1, 1)
    // was entered: the drawing's contour sort decides whether to act.
    std::function<void(GridModel& grid, const QString& tableKey)> sortContours;
    // The window as a file picker's host, for value lists that choose files.
    PickerHost* pickerHost = nullptr;
};

// Editing the cells of the pages' table grids. Cells are never typed into:
// entering a cell lays the column's overlay editor over it (the text box
// txtEdit, a style picker ICm1, the point-reference list CmU2 or a value list
// CmT), leaving it commits the editor. The text box and the value lists
// write into the cell as the user types; the pickers and the point-reference
// list when the cell is left. Enter and the arrows walk the table, Enter in
// the last cell adds a row. Moves of the current cell or of the selection
// made by the user, and the user's changes of a cell, mark the plan modified.
// A command that writes under the grid-update flag and moves a current cell
// or a grid's rows (an import, a paste, a sort, a row command), or that takes
// the editors off while one holds the keys, leaves the keys with the grid;
// once it is over, the editor is placed over the grid's current cell when
// the keys would reach that grid. A scroll of the user's takes the editor
// off for good. An editor only ever shows the cell it writes into, and keys
// never reach a cell unseen.
//
// The handlers are public so that tests and other windows drive them as the
// grids' and editors' signals do.
class CellEditing final : public QObject {
    Q_OBJECT
public:
    // lineWidth (sTxtLineW) is the width typed last, offered by the next width question.
    CellEditing(DocumentPages& pages, Prompts& prompts, QString& lineWidth, CellEditingHooks hooks,
                QObject* parent = nullptr);
    ~CellEditing() override;

    // Connects the grids built so far (once each); call again after building pages.
    void watchGrids();

    // --- Grid events ---
    void FG_EnterCell(int element);
    void CommitCellEditor(int element);
    void FG_Click(int element);
    // Answers true when the key was handled (the grid must not move again).
    bool FG_KeyDown(int element, QKeyEvent* event);
    void FG_RowColChange();
    void FG_SelChange();
    void FG_Scroll();

    // --- Editors ---
    void txtEdit_Change();
    bool txtEdit_KeyDown(QKeyEvent* event);
    void CmT_Change(int columnRow);
    void CmT_Click(int columnRow);
    bool CmT_KeyDown(int columnRow, QKeyEvent* event);
    void ICm1_Click(int member);
    bool ICm1_KeyDown(int member, QKeyEvent* event);
    bool CmU2_KeyDown(QKeyEvent* event);
    // Moves on one cell after a choice (Tab or Enter); answers whether it did.
    bool AdvanceAfterCellPick(int key);

    // Writes what the placed editor shows (a picker's or a list's choice,
    // typed or pasted text) into its cell exactly as leaving the cell does,
    // its checks and tidying included, when the cell does not hold it yet.
    // It runs before a save, a question whether to save and any write of the
    // program into the grids (placeAgain: an editor that had the keys is
    // placed over its cell again, showing what the cell holds now, the caret
    // where it was), and as the editors are taken off for a command (they
    // stay off). False, writing nothing, while a question of the editors' own
    // waits for its answer (a line width, a colour, files).
    bool commitPlacedEditor(bool placeAgain);

    // The rows of the grid of this element were numbered again (after a
    // commit, an added row or chosen files): a window that colours cells by
    // column does it here.
    void setGridRowsChanged(std::function<void(GridModel& grid, int element)> hook) {
        m_gridRowsChanged = std::move(hook);
    }
    // A key the text box txtEdit got and did not walk with (the window's own
    // rules for some columns); the key still reaches the text box.
    void setTextEditorKeyHook(std::function<void(QKeyEvent& event)> hook) { m_textEditorKey = std::move(hook); }
    // With keep, a cancelled or blank line-width question leaves the width
    // typed last as it was; without, every answer is kept, an empty one too.
    void setKeepLineWidthOnCancel(bool keep) { m_keepLineWidthOnCancel = keep; }

    // After a command that takes the editors off for good (the drawing's
    // write-back): the editor it took off is not placed again, and the keys
    // stay with the grid. An editor still placed stays as it is.
    void keepEditorOffAfterCommand();

    // sCellTextAtEntry: the cell's text when its editor was placed.
    const QString& cellTextAtEntry() const { return m_cellTextAtEntry; }
    // bSelectingCell: the program is moving a current cell through Cells.
    bool& selectingCell() { return m_selectingCell; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GridModel* enteredGrid() const;
    GridView* enteredView() const;
    int columnRow(int element, int col) const;
    int columnKind(int row) const;
    void placeEditor(QWidget* editor, GridView& view, bool wholeCell);
    void selectPickerEntry(QComboBox& picker, int kind, const QString& cellText);
    void fillPointReferences(int element, const QString& cellText);
    void fillPartDesignations(int element, const QString& cellText);
    void rowsChanged(GridModel& grid, int element);
    void commitPickers(GridModel& grid);
    void commitPointReference(GridModel& grid);
    // The arrow and Enter walk of the text box and the value lists.
    // The value list "dVibrat" entry that opens the file choice.
    void chooseFilesForCell(GridModel& grid, int columnRow);
    bool walkByKey(QKeyEvent* event, int caret, int textLength, bool textSelected);
    // Tab (forward) or Shift+Tab from the entered cell to the next or previous
    // cell, out of the grid past its last or before its first cell.
    bool walkByTab(bool forward);
    // Gives the focus to the next (or previous) field of the grid's page that
    // takes keys, else to the tab strip; the overlay editor is taken off.
    bool focusNeighbourField(bool next);
    // The program, writing under the grid-update flag, moved a current cell
    // or a grid's rows: the placed editor no longer stands over the cell it
    // writes into, so it is taken off at once.
    void takeEditorOffAfterProgramWrite();
    // An overlay editor is being hidden. When it holds the window's keys (a
    // command takes the editors off), its grid takes them, so that no other
    // control of the window's focus chain (a toolbar button) gets them, and
    // the editor is placed again once the command is over.
    void editorHidden(QWidget* hidden);
    // Once the command is over, the editor is placed over the grid's current
    // cell, where the keys and a paste would otherwise land unseen.
    void placeEditorOnceCommandIsOver();
    void placeEditorAfterCommand();
    // Marks the plan at the editors' changes and has the placed editor's
    // value written before the editors are taken off or the grids written.
    void watchPlacedEditor();
    // The overlay editor shown over the entered cell when it shows what the
    // cell does not hold yet; nullptr when none does.
    QWidget* changedEditor() const;
    // A picker's or the point-reference list's text changed: a change the
    // commit will write marks the plan at once.
    void markEditorChange();
    void moveTo(GridModel& grid, int row, int col);
    void focusGrid();
    void markByUser();
    bool fillingDocument() const;

    DocumentPages& m_pages;
    Prompts& m_prompts;
    QString& m_lineWidth;
    CellEditingHooks m_hooks;
    std::function<void(GridModel&, int)> m_gridRowsChanged;
    bool m_keepLineWidthOnCancel = false;
    std::function<void(QKeyEvent&)> m_textEditorKey;
    QStringListModel* m_pointReferences = nullptr;
    QString m_cellTextAtEntry;
    // The text the placed editor showed on entry (a picker's or list's own
    // rendering of the cell), and the cell it was placed over.
    QString m_editorTextAtEntry;
    // An entry of a style picker was chosen: the commit writes it even when it reads as on entry.
    bool m_editorChosen = false;
    struct EnteredCell {
        int element = -1;
        int row = -1;
        int col = -1;
    } m_entered;
    bool m_selectingCell = false;
    // An editor taken off by a command waits to be placed again.
    bool m_placingAfterCommand = false;
    // The user is scrolling a grid: its editor is taken off and stays off.
    bool m_scrolling = false;
    // The placed editor's value is being written into its cell.
    bool m_committingPlaced = false;
    // A question of the editors' own (a line width, a colour, files) is open.
    bool m_editorAsking = false;
};

}  // namespace veredan
