/*
 * Writes what is typed or chosen in the text box and the value lists into the entered cell, and
 * turns keys into moves between cells and fields. The change handlers write at every change, while
 * CmT_Click first sorts out entries that stand for a search, a file choice or a whole row. The key
 * handlers pass the caret's place to walkByKey, which moves inside the grid and hands Tab to
 * walkByTab; from the grid's first or last cell that one goes on to focusNeighbourField. Each move
 * gives the focus to the grid first, so that the next cell's editor can take it and keep it.
 */
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabBar>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/cell_editing/grid_rows.h"
#include "editing/classifier_lookups.h"
#include "platform/file_choosing.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_view.h"

namespace veredan {

namespace {

const QString kFileChoiceList = QStringLiteral("dVibrat");
const QString kXmlChoiceList = QStringLiteral("dFXMLVibrat");
// The first entry of a list filled from a classifier.
const QString kClassifierSearchEntry = QStringLiteral("Найти...");

// The current cell of a grid as the file picker's target; further files go
// into new rows at the end, in the same column.
class CurrentCellTarget final : public CellTarget {
public:
    // Row and column are fixed here, so the target stays the same cell even if the grid's current
    // cell moves while files are written.
    explicit CurrentCellTarget(GridModel& grid) : m_grid(grid), m_row(grid.row()), m_col(grid.col()) {}
    QString text() const override { return m_grid.textMatrix(m_row, m_col); }
    void setText(const QString& text) override { m_grid.setTextMatrix(m_row, m_col, text); }
    void appendRow(const QString& text) override {
        // The count before growing is the index of the new row: with 5 rows the last is 4 and the
        // new one is 5.
        const int row = m_grid.rows();
        if (m_grid.setRows(row + 1)) m_grid.setTextMatrix(row, m_col, text);
    }

private:
    GridModel& m_grid;
    int m_row;
    int m_col;
};

// With a selection its start counts as the caret, whichever end the cursor is at; a fully selected
// text therefore gives 0.
int caretOf(const QLineEdit& edit) { return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition(); }

}  // namespace

// The cell follows the box at each change, which is why changedEditor compares the box with the
// text at entry and not with the cell. Row 0 and column 0 are never written.
void CellEditing::txtEdit_Change() {
    GridModel* grid = enteredGrid();
    const QLineEdit* text = m_pages.overlayTextEditor();
    if (!grid || text->isHidden() || grid->row() < 1 || grid->col() < 1) return;
    grid->setTextMatrix(grid->row(), grid->col(), text->text());
}

void CellEditing::CmT_Change(int columnRow) {
    GridModel* grid = enteredGrid();
    const QComboBox* list = m_pages.valueListCombo(columnRow);
    if (!grid || !list || list->isHidden() || grid->row() < 1 || grid->col() < 1) return;
    grid->setTextMatrix(grid->row(), grid->col(), list->currentText());
}

void CellEditing::CmT_Click(int columnRow) {
    GridModel* grid = enteredGrid();
    QComboBox* list = m_pages.valueListCombo(columnRow);
    if (!grid || !list || grid->row() < 1 || grid->col() < 1) return;
    const DocumentDefinition& definition = m_pages.definition();
    // CmT_Change may already have put the entry's caption into the cell, so the text held at entry
    // is written back.
    if (list->currentText() == kClassifierSearchEntry && !definition.sColumnDictionaries.value(columnRow).isEmpty()) {
        // The search entry of a classifier list is no value: the cell keeps its text.
        grid->setTextMatrix(grid->row(), grid->col(), m_cellTextAtEntry);
        return;
    }
    // The file dialog opens only in a column whose own dictionary is the file choice list; in
    // another column such an entry ends here with nothing written.
    if (НайтиВКлассификаторе(definition, list->currentText(), kFileChoiceList) == QStringLiteral("1")) {
        if (definition.sColumnDictionaries.value(columnRow) == kFileChoiceList) chooseFilesForCell(*grid, columnRow);
        return;
    }
    if (!НайтиВКлассификаторе(definition, list->currentText(), kXmlChoiceList).isEmpty()) return;
    const std::optional<int> geoFirst =
        m_pages.definition().НомерНачальныйТаблицы(QStringLiteral("ИДГеоОснова"));
    if (geoFirst && *geoFirst == columnRow) {
        // An entry of this list holds the cells of a whole row, separated by "|".
        if (list->currentIndex() < 0) return;
        const QString entry = list->itemText(list->currentIndex()).trimmed();
        if (entry.contains(QLatin1Char('|'))) {
            const QStringList parts = entry.split(QLatin1Char('|'));
            // Part 0 goes to column 1, and the shorter side ends the loop: "a | b | c" in a grid
            // with cols() of 3 fills columns 1 and 2 and drops c. Columns beyond the last part
            // keep their text.
            for (int col = 1; col < grid->cols() && col - 1 < parts.size(); ++col)
                grid->setTextMatrix(grid->row(), col, parts[col - 1].trimmed());
            // A list left in place would still show the joined text of the whole row.
            m_pages.УбратьКомбо();
            return;
        }
        grid->setTextMatrix(grid->row(), grid->col(), list->currentText());
        return;
    }
    const QString text = list->currentText();
    if (list->count() > 0) {
        const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) list->setCurrentIndex(index);
    }
    grid->setTextMatrix(grid->row(), grid->col(), text);
}

void CellEditing::chooseFilesForCell(GridModel& grid, int columnRow) {
    if (!m_hooks.pickerHost) return;
    const bool oneCell = m_pages.definition().sColumnFileOptions.value(columnRow).isEmpty();
    CellFileChoice choice;
    {
        // While the dialog is open commitPlacedEditor answers false, so a half-made choice is not
        // saved. The block ends this before the cells are written.
        const QScopedValueRollback<bool> asking(m_editorAsking, true);
        choice = ChooseCellFiles(*m_hooks.pickerHost, m_cellTextAtEntry, oneCell, false);
    }
    CurrentCellTarget target(grid);
    if (choice.taken) {
        writeChosenFiles(target, choice, oneCell);
    } else {
        target.setText(m_cellTextAtEntry);
    }
    RenumberGridRows(grid, 2);
    rowsChanged(grid, m_pages.FGIndex());
    m_pages.УбратьКомбо();
}

bool CellEditing::txtEdit_KeyDown(QKeyEvent* event) {
    QLineEdit* text = m_pages.overlayTextEditor();
    const int caret = caretOf(*text);
    // The text cells share this one box, so its length limit is set before Left or Right can take
    // it to the next cell.
    if ((event->key() == Qt::Key_Right && caret == text->text().size()) ||
        (event->key() == Qt::Key_Left && caret == 0 && !text->hasSelectedText()))
        text->setMaxLength(kCellEditorMaxLength);
    // A key that moves to another cell ends here; only the keys left to the box reach
    // m_textEditorKey.
    if (walkByKey(event, caret, int(text->text().size()), text->hasSelectedText())) return true;
    if (m_textEditorKey) m_textEditorKey(*event);
    return false;
}

bool CellEditing::CmT_KeyDown(int columnRow, QKeyEvent* event) {
    const QComboBox* list = m_pages.valueListCombo(columnRow);
    if (!list) return false;
    const QLineEdit* edit = list->lineEdit();
    // Without a line edit the caret counts as 0: Left then leaves the cell at once, Right only
    // when the text is empty.
    const int caret = edit ? caretOf(*edit) : 0;
    const int length = int(list->currentText().size());
    return walkByKey(event, caret, length, edit && edit->hasSelectedText());
}

bool CellEditing::focusNeighbourField(bool next) {
    const int element = m_pages.FGIndex();
    QWidget* target = nullptr;
    int targetElement = -1;
    const DocumentDefinition& definition = m_pages.definition();
    const int kind = definition.НомерРаздела(definition.sFieldSectionKinds.value(fieldIndexOfElement(element)));
    const QList<int>& firsts = definition.lSectionKindFirstFields;
    // The next kind's first field closes this kind's range, so both must exist. With firsts of 0,
    // 12 and 30, kind 1 covers fields 12 to 29; going on from 29 finds no target, and the focus
    // goes to the tab strip.
    if (kind >= 0 && kind + 1 < firsts.size()) {
        const int copyStart = element - fieldIndexOfElement(element);
        const int step = next ? 1 : -1;
        for (int field = fieldIndexOfElement(element) + step; field >= firsts[kind] && field < firsts[kind + 1];
             field += step) {
            QWidget* control = m_pages.control(copyStart + field, kElementMain);
            if (control && control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
                target = control;
                targetElement = copyStart + field;
                break;
            }
        }
    }
    // The cell is committed and its editor taken off before the focus
    // leaves, so that no key goes to an editor left behind.
    focusGrid();
    CommitCellEditor(element);
    m_pages.УбратьКомбо();
    if (!target) target = m_pages.tabStrip();
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A grid takes no typed text itself: it is entered at its first cell (its
    // last, going back), whose editor then takes the keys that follow.
    if (auto* view = qobject_cast<GridView*>(target); view && view->gridModel()) {
        GridModel& grid = *view->gridModel();
        const int row = next ? grid.fixedRows() : grid.rows() - 1;
        const int col = next ? grid.fixedCols() : grid.cols() - 1;
        // When the wanted cell is already current there is nothing to move, so it is entered
        // directly to get its editor.
        if (grid.row() == row && grid.col() == col) FG_EnterCell(targetElement);
        else moveTo(grid, row, col);
    }
    return true;
}

// Wraps at the row ends: with 4 columns, Tab from row 2, column 3 goes to row 3, column 1, and
// Shift+Tab goes back. Unlike Enter, Tab in the last cell adds no row.
bool CellEditing::walkByTab(bool forward) {
    GridModel* grid = enteredGrid();
    if (!grid) return false;
    const int row = grid->row();
    const int col = grid->col();
    const int lastCol = grid->cols() - 1;
    // Tab walks the cells; past the last (before the first) it leaves the
    // grid for the next (previous) field of the page.
    if (forward) {
        if (row == grid->rows() - 1 && col == lastCol) return focusNeighbourField(true);
        focusGrid();
        moveTo(*grid, col == lastCol ? row + 1 : row, col == lastCol ? 1 : col + 1);
    } else {
        if (row <= 1 && col <= 1) return focusNeighbourField(false);
        focusGrid();
        moveTo(*grid, col == 1 ? row - 1 : row, col == 1 ? lastCol : col - 1);
    }
    return true;
}

// Returns true when the key was used for a move; false leaves it to the editor, as for keys held
// with Ctrl or Alt.
bool CellEditing::walkByKey(QKeyEvent* event, int caret, int textLength, bool textSelected) {
    GridModel* grid = enteredGrid();
    if (!grid || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int row = grid->row();
    const int col = grid->col();
    const int lastCol = grid->cols() - 1;
    const int lastRow = grid->rows() - 1;
    const bool atLastCell = row == lastRow && col == lastCol;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return walkByTab(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusGrid();
        if (atLastCell) {
            // No moveTo follows, as AppendGridRow itself makes the new row's first data cell
            // current.
            AppendGridRow(*grid);
            rowsChanged(*grid, m_pages.FGIndex());
            markByUser();  // a new row is a change of the plan
        } else if (col == lastCol) {
            moveTo(*grid, row + 1, 1);
        } else {
            moveTo(*grid, row, col + 1);
        }
        return true;
    case Qt::Key_Right:
        if (caret != textLength || atLastCell) return false;
        focusGrid();
        if (col == lastCol) {
            moveTo(*grid, row + 1, 1);
        } else {
            moveTo(*grid, row, col + 1);
        }
        return true;
    case Qt::Key_Left:
        // A cell's text is fully selected on entry, which gives caret 0; without the selection
        // test the first Left would leave the cell instead of staying in the text.
        if (caret != 0 || textSelected || (row == 1 && col == 1)) return false;
        focusGrid();
        if (col == 1) {
            moveTo(*grid, row - 1, lastCol);
        } else {
            moveTo(*grid, row, col - 1);
        }
        return true;
    case Qt::Key_Up:
        if (row <= grid->fixedRows()) return false;
        focusGrid();
        moveTo(*grid, row - 1, col);
        return true;
    case Qt::Key_Down:
        if (row >= lastRow) return false;
        focusGrid();
        moveTo(*grid, row + 1, col);
        return true;
    default:
        return false;
    }
}

}  // namespace veredan
