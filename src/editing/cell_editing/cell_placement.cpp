/*
 * Lays the fitting editor over a grid's current cell as it is entered and loads it with the cell's
 * text. FG_EnterCell clears the entry state, takes the old editor off, chooses the new one by the
 * column's kind, has placeEditor put it over the cell and sets its entries and text. The two list
 * fillers share one combo and one model, so each overwrites what the other left there. Last, the
 * cell's position and the texts shown are stored as the baseline by which changedEditor tells an
 * edit from an untouched cell.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringListModel>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/cell_editing/picker_choice.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"

namespace veredan {

namespace {

// The lines table takes its point references from the points table of the same section copy.
struct PointTablePair {
    const char* linesTable;
    const char* pointsTable;
};
constexpr PointTablePair kPointTablePairs[] = {{"ЧЛинии", "ЧТочки"}};

// The parts table takes its designations from the parcel number and the
// boundaries table of the same section copy.
const QString kPartsTable = QStringLiteral("ОУСведенияОЧастях");
const QString kParcelNumberField = QStringLiteral("ОУНомерЗемУч");
const QString kBoundariesTable = QStringLiteral("ОУГраницыЗемУч");

// Editors are laid a little inside the cell so that its grid lines stay visible.
constexpr int kEditorInsetTwips = 8;

// True for a selection running from row 1 to the last row of column 1. With a single data row
// (rows() is 2), merely standing on cell 1, 1 meets it too.
bool isWholeFirstColumnSelected(const GridModel& grid) {
    return grid.row() == 1 && grid.col() == 1 && grid.rowSel() == grid.rows() - 1 && grid.colSel() == 1;
}

}  // namespace

// While bGridUpdating is raised only the current element index changes. Past that test the entry
// state is wiped before any other return, so an entry that places no editor leaves no stale
// baseline behind.
void CellEditing::FG_EnterCell(int element) {
    m_pages.setFGIndex(element);
    DocumentState& state = m_pages.state();
    if (state.bGridUpdating.isRaised()) return;
    m_cellTextAtEntry.clear();
    m_editorTextAtEntry.clear();
    m_editorChosen = false;
    m_entered = {};
    GridView* view = m_pages.gridView(element);
    GridModel* grid = view ? view->gridModel() : nullptr;
    if (!grid || grid->row() < grid->fixedRows() || grid->row() == 0) return;
    // A grid of a page not on screen gets no editor: it would show over the page shown.
    if (!view->isVisible()) return;

    // A column of width 0 has no room for an editor, so the current cell steps one column left,
    // from 5 to 4 for instance, but not out of the first data column.
    if (grid->colWidth(grid->col()) == 0 && grid->col() > grid->fixedCols()) grid->setCol(grid->col() - 1);

    // m_selectingCell is raised while the program moves the cell, and keeps such moves from
    // starting the sort.
    if (isWholeFirstColumnSelected(*grid) && !m_selectingCell && m_hooks.sortContours)
        m_hooks.sortContours(*grid, m_pages.definition().sFieldKeys.value(fieldIndexOfElement(element)));

    m_pages.УбратьКомбо();
    const QString cellText = grid->textMatrix(grid->row(), grid->col());
    const int row = columnRow(element, grid->col());
    QComboBox* placedList = nullptr;
    if (row >= 0) {
        const int kind = columnKind(row);
        const DocumentDefinition& definition = m_pages.definition();
        if (kind == 0 || kind == 20) {
            QLineEdit* text = m_pages.overlayTextEditor();
            text->setText(cellText);
            text->setSelection(0, int(cellText.size()));
            text->setPalette(view->palette());
            placeEditor(text, *view, true);
            text->setEnabled(definition.sColumnWidths.value(row) != QStringLiteral("0"));
            text->setReadOnly(kind == 20 && !definition.sColumnDictionaries.value(row).isEmpty());
            text->setFocus(Qt::OtherFocusReason);
        } else {
            QWidget* editor = m_pages.GetOverlayEditor(kind, row);
            placeEditor(editor, *view, false);
            auto* list = qobject_cast<QComboBox*>(editor);
            if (kind == 4) {
                fillPointReferences(element, cellText);
            } else if (kind == 5) {
                fillPartDesignations(element, cellText);
            } else if (kind == 10 && list) {
                list->setEditText(cellText);
                if (!cellText.isEmpty()) {
                    const int index = list->findText(cellText, Qt::MatchExactly | Qt::MatchCaseSensitive);
                    if (index >= 0) list->setCurrentIndex(index);
                }
            } else if (kind >= 1 && kind <= 3 && list) {
                selectPickerEntry(*list, kind, cellText);
            }
            editor->setFocus(Qt::OtherFocusReason);
            placedList = list;
        }
    }
    m_pages.Подсказка(element);
    m_cellTextAtEntry = grid->textMatrix(grid->row(), grid->col());
    // Set after the editor is filled: markEditorChange goes by m_entered, and filling must not
    // pass for the user's typing.
    m_entered = {element, grid->row(), grid->col()};
    // What the list shows can differ from the cell: over an empty cell a picker shows its first
    // entry. Comparing with the shown text keeps that from counting as a change.
    if (placedList) m_editorTextAtEntry = placedList->currentText();
}

void CellEditing::placeEditor(QWidget* editor, GridView& view, bool wholeCell) {
    const GridModel& grid = *view.gridModel();
    const QRect cell = view.cellRect(grid.row(), grid.col());
    const int inset = view.twipsToPixels(kEditorInsetTwips);
    // mapTo needs fieldFrame to be an ancestor of the view, and the result fits move() only if the
    // editor is a child of that frame.
    const QPoint topLeft = view.mapTo(m_pages.fieldFrame(), cell.topLeft());
    editor->move(topLeft);
    editor->resize(std::max(cell.width() - inset, 1), wholeCell ? std::max(cell.height() - inset, 1)
                                                                 : editor->sizeHint().height());
    editor->show();
    editor->raise();
}

void CellEditing::selectPickerEntry(QComboBox& picker, int kind, const QString& cellText) {
    QStringList entries;
    entries.reserve(picker.count());
    for (int i = 0; i < picker.count(); ++i) entries.append(picker.itemText(i));
    const PickerChoice choice = ChoosePickerEntry(kind, entries, cellText);
    // The index goes first because choosing an entry puts that entry's text into the line. For a
    // line width of 0,25 the last entry becomes current, then the line is set back to 0,25.
    picker.setCurrentIndex(choice.index);
    picker.setEditText(choice.text);
    // The value shown is selected, as in the text box: what is typed or
    // pasted replaces it, and leaving the cell checks the new text.
    if (QLineEdit* text = picker.lineEdit()) text->selectAll();
}

void CellEditing::fillPointReferences(int element, const QString& cellText) {
    const DocumentDefinition& definition = m_pages.definition();
    const QString table = definition.sFieldKeys.value(fieldIndexOfElement(element));
    QComboBox* list = m_pages.pointReferenceCombo();
    for (const PointTablePair& pair : kPointTablePairs) {
        if (table != QString::fromUtf8(pair.linesTable)) continue;
        const int pointsField = definition.НомерЗакладки(QString::fromUtf8(pair.pointsTable));
        if (pointsField < 0) break;
        // The division drops the field part, giving the first element of this section copy: with
        // 100 fields per copy, say, element 237 gives 200, to which the field of the points table
        // is added.
        const GridModel* points = m_pages.grid(element / kFieldsPerCopy * kFieldsPerCopy + pointsField);
        if (!points || points->rows() <= 1) break;
        m_pointReferences->setStringList(PointReferenceEntries(*points));
        const int index = FindPointReference(m_pointReferences->stringList(), cellText);
        list->setCurrentIndex(index);
        if (index < 0) list->setEditText(cellText);
        return;
    }
    list->setCurrentIndex(-1);
    list->setEditText(cellText);
}

void CellEditing::fillPartDesignations(int element, const QString& cellText) {
    const DocumentDefinition& definition = m_pages.definition();
    if (definition.sFieldKeys.value(fieldIndexOfElement(element)) != kPartsTable) return;
    const int copyStart = element / kFieldsPerCopy * kFieldsPerCopy;
    const int boundariesField = definition.НомерЗакладки(kBoundariesTable);
    const GridModel* boundaries = boundariesField < 0 ? nullptr : m_pages.grid(copyStart + boundariesField);
    // Without a boundary row the list keeps what it showed last.
    if (!boundaries || boundaries->rows() <= 1) return;
    const int numberField = definition.НомерЗакладки(kParcelNumberField);
    // A missing number field gives an empty parcel, and the entries then begin with the slash:
    // "/чзу1".
    const QString parcel = numberField < 0 ? QString() : m_pages.fieldText(copyStart + numberField).value_or(QString());
    m_pointReferences->setStringList(PartDesignationEntries(parcel, *boundaries));
    QComboBox* list = m_pages.pointReferenceCombo();
    const int index = FindPointReference(m_pointReferences->stringList(), cellText);
    list->setCurrentIndex(index);
    if (index < 0) list->setEditText(cellText);
}

}  // namespace veredan
