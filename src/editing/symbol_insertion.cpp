/*
 * Puts the tag of a chosen symbol into the control the user was working in. run() notes a combo's
 * caret, turns away controls that cannot be edited, asks the chooser and hands the tag to
 * insert(). That picks a target by object name or widget type: insertAtCaret() for a text field,
 * or insertIntoGrid(), which fills a selected block after a question and otherwise falls back to
 * insertAtCaret(). The combo caret and the last chosen index are kept in members between these
 * steps.
 */
#include "editing/symbol_insertion.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <optional>

#include "document/document_pages.h"
#include "document/document_state.h"
#include "editing/symbol_dialog.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/grid_view.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan {
namespace {

const QString kInserted = QStringLiteral("Вставка успешно выполнена.");
const QString kNotInserted = QStringLiteral("Вставка не выполнена.");

bool isPlainCombo(const QWidget* widget) {
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

// The locked (read-only) state; nothing for a control that has none.
std::optional<bool> lockedState(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return text->isReadOnly();
    // A combo without a line edit counts as unlocked.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->lineEdit() ? combo->lineEdit()->isReadOnly() : false;
    return std::nullopt;
}

// Caret and selection length of a line edit.
std::pair<int, int> caretOf(const QLineEdit* edit) {
    if (!edit) return {0, 0};
    // With a selection the cursor may stand at either end, so the start is taken from the
    // selection itself.
    if (edit->hasSelectedText()) return {edit->selectionStart(), int(edit->selectedText().size())};
    return {edit->cursorPosition(), 0};
}

QString withTag(const QString& text, int start, int length, const QString& tag) {
    // Both values are clamped because the text may be shorter than when the caret was noted. With
    // text "ab12", start 2, length 5 and tag "<2>", the length becomes 2 and the result is
    // "ab<2>".
    start = std::clamp(start, 0, int(text.size()));
    length = std::clamp(length, 0, int(text.size()) - start);
    return text.left(start) + tag + text.mid(start + length);
}

}  // namespace

QWidget* activeFieldControl(QWidget* focusWidget) {
    if (!focusWidget) return nullptr;
    QWidget* parent = focusWidget->parentWidget();
    // The inner line edit of a combo or spin box is replaced by its owner, because the object
    // names and the combo branch of insertion apply to the outer control. A missing parent simply
    // fails the casts.
    if (qobject_cast<QLineEdit*>(focusWidget) &&
        (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent;
    // A grid's cells are drawn in its viewport.
    if (qobject_cast<GridView*>(parent)) return parent;
    return focusWidget;
}

SymbolInsertion::SymbolInsertion(DocumentPages& pages, Prompts& prompts, StatusSink& status, SymbolChooser& chooser)
    : m_pages(pages), m_prompts(prompts), m_status(status), m_chooser(chooser) {}

void SymbolInsertion::run(QWidget* active) {
    if (!active) return;
    if (isPlainCombo(active)) {
        // insertAtCaret() reads these members for a combo, not the live caret, so they must be set
        // before the chooser takes the focus.
        const auto [start, length] = caretOf(static_cast<QComboBox*>(active)->lineEdit());
        m_comboSelStart = start;
        m_comboSelLength = length;
    }
    const std::optional<bool> locked = lockedState(active);
    if (!active->isEnabled() || !locked || *locked) return;
    const std::optional<int> chosen = m_chooser.chooseSymbol(m_lastIndex);
    const auto& symbols = specialSymbols();
    // The index is checked before it is stored, so a cancelled dialog leaves the last choice as it
    // was.
    if (!chosen || *chosen < 0 || *chosen >= int(symbols.size())) return;
    m_lastIndex = *chosen;
    insert(active, symbols[size_t(*chosen)].tag);
}

void SymbolInsertion::insert(QWidget* active, const QString& tag) {
    if (!active) return;
    const QString name = active->objectName();
    GridModel* editedGrid = m_pages.grid(m_pages.FGIndex());
    // The order of the branches matters: names are tested before the grid type, so a control with
    // one of these names never reaches the GridView branch.
    if (name == QLatin1String("Text") || name == QLatin1String("TextM") || name == QLatin1String("Cm")) {
        // A page's own field: the grid entered last, maybe on another tab, is not touched.
        insertAtCaret(active, tag);
    } else if (name == QLatin1String("txtEdit") || name == QLatin1String("CmT") || name == QLatin1String("CmU2")) {
        // With one cell selected, or no grid, the in-cell editor is treated as a plain field: no
        // question is asked and the selection and editors are left alone.
        if (!editedGrid || editedGrid->isSingleCellSelected()) insertAtCaret(active, tag);
        else insertIntoGrid(*editedGrid, active, tag);
    } else if (name == QLatin1String("ICm1")) {
        if (editedGrid) insertIntoGrid(*editedGrid, active, tag);
    } else if (auto* view = qobject_cast<GridView*>(active); view && view->gridModel()) {
        insertIntoGrid(*view->gridModel(), active, tag);
    } else if (name == QLatin1String("DT")) {
        // A date field takes no tag.
        m_status.showStatus(kNotInserted);
    }
}

void SymbolInsertion::insertIntoGrid(GridModel& grid, QWidget* active, const QString& tag) {
    // The bounds are copied first because the selection is set again from them twice: before the
    // question, and after the loop has moved the current cell.
    const int top = grid.selectionTop();
    const int bottom = grid.selectionBottom();
    const int left = grid.selectionLeft();
    const int right = grid.selectionRight();
    // The block keeps its cells and gets the current cell at its top left.
    // Hiding the cell editors resets a line edit's caret: it is kept.
    auto* edit = qobject_cast<QLineEdit*>(active);
    const auto [caret, selected] = caretOf(edit);
    SetGridSelection(grid, top, left, bottom, right);
    m_pages.УбратьКомбо();
    if (edit && selected > 0) edit->setSelection(caret, selected);
    else if (edit) edit->setCursorPosition(caret);
    const bool block = top != bottom || left != right;
    // Only a block leads to the question. Any answer but Yes does not cancel the command: the tag
    // then goes to the caret of the active control, or before the text of the top left cell when
    // the control is the grid itself.
    if (!block || m_prompts.message({QStringLiteral("Вставить символ в выделенные ячейки?"), MessageButtons::YesNo,
                                     MessageIcon::Question, 1}) != Answer::Yes) {
        insertAtCaret(active, tag);
        return;
    }
    {
        // The guard covers only the cell writes; its scope ends before the selection is restored.
        GridUpdateGuard updating(m_pages.state().bGridUpdating);
        for (int row = top; row <= bottom; ++row) {
            for (int col = left; col <= right; ++col) {
                grid.setCurrentCell(row, col);
                // The tag replaces the whole text of the cell, unlike the caret path, and the
                // cell's picture is emptied with it.
                grid.setTextMatrix(row, col, tag);
                grid.setCellPicture(row, col, QPixmap());
            }
        }
    }
    SetGridSelection(grid, top, left, bottom, right);
    m_status.showStatus(kInserted);
}

void SymbolInsertion::insertAtCaret(QWidget* active, const QString& tag) {
    if (auto* combo = qobject_cast<QComboBox*>(active); combo && combo->isEditable()) {
        const int start = std::clamp(m_comboSelStart, 0, int(combo->currentText().size()));
        combo->setEditText(withTag(combo->currentText(), start, m_comboSelLength, tag));
        // Setting the text moves the caret to the end, so it is placed afterwards, just behind the
        // tag: start 3 with "<2>" gives 6.
        combo->lineEdit()->setCursorPosition(start + int(tag.size()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(active)) {
        const auto [start, length] = caretOf(edit);
        edit->setText(withTag(edit->text(), start, length, tag));
        edit->setCursorPosition(start + int(tag.size()));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(active)) {
        // textCursor() returns a copy. Inserting through it replaces any selected text, and the
        // copy must be set back to move the visible caret.
        QTextCursor cursor = text->textCursor();
        cursor.insertText(tag);
        text->setTextCursor(cursor);
    } else if (auto* view = qobject_cast<GridView*>(active); view && view->gridModel()) {
        // A grid has no caret: the tag goes before the current cell's text.
        GridModel& grid = *view->gridModel();
        grid.setTextMatrix(grid.row(), grid.col(), tag + grid.textMatrix(grid.row(), grid.col()));
    } else {
        // Any other control is left unchanged, without focus or a success message.
        return;
    }
    active->setFocus();
    m_status.showStatus(kInserted);
}

}  // namespace veredan
