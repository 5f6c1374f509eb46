#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>

#include <utility>

#include "document/document_pages.h"
#include "document/document_state.h"
#include "editing/cell_editing/cell_editing.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"

namespace veredan {

namespace {

// The line a placed editor is typed into.
QLineEdit* typedLineOf(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo ? combo->lineEdit() : nullptr;
}

// Where the caret and the selection of a typed line stood.
struct TypedLine {
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

TypedLine typedLineState(const QLineEdit& line) {
    return {line.text(), line.cursorPosition(), line.selectionStart(), int(line.selectedText().size())};
}

// The caret and selection as they were where the line shows the same text;
// else the caret at its end, nothing selected, so that what is typed next
// goes on from what the line shows.
void restoreTypedLine(QLineEdit& line, const TypedLine& before) {
    if (line.text() != before.text) {
        line.setCursorPosition(int(line.text().size()));
    } else if (before.selectionStart >= 0 && before.selectionLength > 0) {
        line.setSelection(before.selectionStart, before.selectionLength);
    } else {
        line.setCursorPosition(before.cursor);
    }
}

}  // namespace

void CellEditing::watchPlacedEditor() {
    // A choice or typing in a picker or in the point-reference list marks the
    // plan at once, though the cell takes the value only when it is left.
    for (int member = 1; member <= 3; ++member)
        connect(m_pages.overlayImageCombo(member), &QComboBox::editTextChanged, this, [this] { markEditorChange(); });
    connect(m_pages.pointReferenceCombo(), &QComboBox::editTextChanged, this, [this] { markEditorChange(); });

    // Taking the editors off for a command, and any write of the program into
    // the grids, come after what the placed editor shows is in its cell.
    const QPointer<CellEditing> self(this);
    m_pages.setPlacedEditorCommit([self](bool placeAgain) { return !self || self->commitPlacedEditor(placeAgain); });
    m_pages.state().bGridUpdating.setBeforeRaised([self] {
        if (self) self->commitPlacedEditor(true);
    });
}

QWidget* CellEditing::changedEditor() const {
    if (m_entered.element < 0 || m_entered.element != m_pages.FGIndex() ||
        m_pages.state().bGridUpdating.isRaised())
        return nullptr;
    const GridModel* grid = enteredGrid();
    if (!grid || grid->row() != m_entered.row || grid->col() != m_entered.col) return nullptr;
    // The text box and the value lists have written their text into the cell
    // as it was typed: what is left is the tidying of a changed cell.
    QLineEdit* text = m_pages.overlayTextEditor();
    if (!text->isHidden()) return text->text() != m_cellTextAtEntry ? text : nullptr;
    if (QComboBox* list = m_pages.valueListCombo(columnRow(m_entered.element, m_entered.col)); list && !list->isHidden())
        return list->currentText() != m_cellTextAtEntry ? list : nullptr;
    for (int member = 1; member <= 3; ++member) {
        QComboBox* picker = m_pages.overlayImageCombo(member);
        if (!picker->isHidden())
            return m_editorChosen || picker->currentText() != m_editorTextAtEntry ? picker : nullptr;
    }
    QComboBox* references = m_pages.pointReferenceCombo();
    if (!references->isHidden()) return references->currentText() != m_editorTextAtEntry ? references : nullptr;
    return nullptr;
}

void CellEditing::markEditorChange() {
    auto* combo = qobject_cast<QComboBox*>(changedEditor());
    if (!combo) return;
    const QString text = combo->currentText();
    // The free-value entry of a picker asks for its value first: the answer is the change.
    if (combo != m_pages.pointReferenceCombo() && combo->count() > 0 && text == combo->itemText(combo->count() - 1))
        return;
    if (text != enteredGrid()->textMatrix(m_entered.row, m_entered.col)) markByUser();
}

bool CellEditing::commitPlacedEditor(bool placeAgain) {
    if (m_committingPlaced) return true;
    if (m_editorAsking) return false;
    QWidget* editor = changedEditor();
    if (!editor) return true;
    const QScopedValueRollback<bool> committing(m_committingPlaced, true);
    const QWidget* focus = m_pages.window()->focusWidget();
    const bool hadKeys = focus && (focus == editor || editor->isAncestorOf(focus));
    const QLineEdit* line = typedLineOf(editor);
    const TypedLine typed = line ? typedLineState(*line) : TypedLine{};

    const EnteredCell entered = m_entered;
    CommitCellEditor(entered.element);
    // The editor stood over this cell: a command that moves the grid's rows
    // or current cell places it again as after any program write.
    m_entered = entered;
    if (!placeAgain || !hadKeys) return true;

    const bool selecting = std::exchange(m_selectingCell, true);
    FG_EnterCell(entered.element);
    m_selectingCell = selecting;
    // The cell's column is laid over by the same editor again.
    if (QLineEdit* again = typedLineOf(editor); again && !editor->isHidden()) restoreTypedLine(*again, typed);
    return true;
}

}  // namespace veredan
