#include "editing/editing_commands.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <optional>

#include "common/dates.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"
#include "document/style_cell_painting.h"
#include "editing/clipboard/clipboard_text.h"
#include "editing/clipboard/coordinate_tables.h"
#include "editing/clipboard/grid_clipboard.h"
#include "editing/editing_host.h"
#include "editing/row_commands/row_commands.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

bool isOverlayEditor(const QWidget* widget) {
    if (!widget) return false;
    const QString name = widget->objectName();
    return name == QLatin1String("txtEdit") || name == QLatin1String("ICm1") || name == QLatin1String("CmU2") ||
           name == QLatin1String("CmT");
}

// The overlay editor a focus widget belongs to (a list's line edit belongs to its list).
bool isInOverlayEditor(const QWidget* focus) {
    return isOverlayEditor(focus) || (focus && isOverlayEditor(focus->parentWidget()));
}

// A style picker (point symbol, line style, colour) over a cell, or its text box.
bool isInStylePicker(const QWidget* focus) {
    const auto isPicker = [](const QWidget* widget) {
        return widget && widget->objectName() == QLatin1String("ICm1");
    };
    return isPicker(focus) || (focus && isPicker(focus->parentWidget()));
}

}  // namespace

QString EditingHost::blockPasteStatus() const { return kPasteDone; }

QWidget* EditingCommands::focusedControl() const { return m_host.pages().window()->focusWidget(); }

int EditingCommands::focusedGridElement() const {
    QWidget* focus = focusedControl();
    if (const auto* view = qobject_cast<GridView*>(focus)) {
        const int element = ЭлементНомер(view);
        return element >= 0 ? element : kNoElement;
    }
    DocumentPages& pages = m_host.pages();
    if (isInOverlayEditor(focus) && pages.FGIndex() >= 0 && pages.grid(pages.FGIndex())) return pages.FGIndex();
    return kNoElement;
}

GridModel* EditingCommands::focusedGrid() const {
    if (const auto* view = qobject_cast<GridView*>(focusedControl())) return view->gridModel();
    const int element = focusedGridElement();
    return element >= 0 ? m_host.pages().grid(element) : nullptr;
}

namespace {

std::function<void(GridModel&, int, int)> styleRepaint(DocumentPages& pages) {
    return [&pages](GridModel& grid, int row, int col) { DecorateStyleCell(&grid, row, col, pages.styleImages()); };
}

}  // namespace

void EditingCommands::insertRows() {
    GridModel* grid = focusedGrid();
    if (!grid) return;
    const int element = focusedGridElement();
    DocumentPages& pages = m_host.pages();
    pages.УбратьКомбо();
    RowCommandContext context{m_host.prompts(), pages.state().bGridUpdating, styleRepaint(pages),
                              [this] { m_host.markModified(); }};
    if (InsertGridRowsOrCells(*grid, context)) m_host.gridRowsChanged(*grid, element);
}

bool EditingCommands::shiftDelete() {
    GridModel* grid = focusedGrid();
    return grid && deleteRowsOf(*grid, !grid->isSingleCellSelected());
}

bool EditingCommands::deleteRows(bool clearFirst) {
    GridModel* grid = focusedGrid();
    if (!grid) return false;
    if (clearFirst && grid->isSingleCellSelected()) return false;
    return deleteRowsOf(*grid, clearFirst);
}

bool EditingCommands::deleteRowsOf(GridModel& grid, bool clearFirst) {
    const int element = focusedGridElement();
    DocumentPages& pages = m_host.pages();
    pages.УбратьКомбо();
    RowCommandContext context{m_host.prompts(), pages.state().bGridUpdating, styleRepaint(pages),
                              [this] { m_host.markModified(); }};
    if (DeleteGridRowsOrCells(grid, context, clearFirst)) m_host.gridRowsChanged(grid, element);
    return true;
}

namespace {

// The field control that owns the focus widget: an editable list's or a
// date's own line edit stands for its list or date.
template <typename Control>
Control* owningControl(QWidget* focus) {
    if (auto* control = qobject_cast<Control*>(focus)) return control;
    return focus ? qobject_cast<Control*>(focus->parentWidget()) : nullptr;
}

// The part of the text box's text the user selected; empty when nothing or
// all of it is selected.
QString partialSelection(const QWidget* focus) {
    const auto* line = qobject_cast<const QLineEdit*>(focus);
    if (!line) {
        const auto* combo = qobject_cast<const QComboBox*>(focus);
        line = combo ? combo->lineEdit() : nullptr;
    }
    if (!line || !line->hasSelectedText() || line->selectedText() == line->text()) return QString();
    return line->selectedText();
}

}  // namespace

void EditingCommands::copy() {
    QWidget* focus = focusedControl();
    StatusSink& status = m_host.status();
    std::optional<QString> copied;
    if (GridModel* grid = focusedGrid()) {
        // One cell with a part of its editor's text selected: only that part.
        const QString part = grid->isSingleCellSelected() && !qobject_cast<GridView*>(focus)
                                 ? partialSelection(focus)
                                 : QString();
        if (part.isEmpty()) {
            m_ownCopy = CopyGridSelection(*grid, m_host.prompts(), m_host.clipboard());
        } else {
            copied = part;
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(focus)) {
        if (tabs->currentIndex() >= 0) copied = tabs->tabText(tabs->currentIndex());
    } else if (auto* date = owningControl<QDateEdit>(focus)) {
        // A date copies its whole text (its picker always holds one section selected).
        copied = date->text();
    } else if (auto* combo = owningControl<QComboBox>(focus)) {
        // A list copies its selected part, or the whole text it shows.
        const QLineEdit* box = combo->lineEdit();
        copied = box && box->hasSelectedText() ? box->selectedText() : combo->currentText();
    } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        // A password never leaves its box.
        if (line->echoMode() != QLineEdit::Normal || !line->hasSelectedText()) {
            status.showStatus(kCopyFailed);
            return;
        }
        copied = line->selectedText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && plain->textCursor().hasSelection()) {
        copied = plain->textCursor().selectedText().replace(QChar(0x2029), QStringLiteral("\r\n"));
    } else {
        status.showStatus(kCopyFailed);
        return;
    }
    if (copied) m_host.clipboard().setText(*copied);
    status.showStatus(kCopyDone);
}

void EditingCommands::paste() {
    StatusSink& status = m_host.status();
    const QString text = m_host.clipboard().text();
    if (text.isEmpty()) {
        status.showStatus(kPasteEmpty);
        return;
    }
    QWidget* focus = focusedControl();
    DocumentPages& pages = m_host.pages();
    GridModel* grid = focusedGrid();
    const bool isBlock = SplitClipboardText(text, m_ownCopy).size() > 1 || text.contains(QLatin1Char('\t'));
    // A grid, a block from one of its cell editors, or any text over a block
    // of selected cells is pasted into the selected cells; a plain text from
    // the text box or the style picker of one cell goes in at its caret, so
    // that leaving the cell checks it as it checks typed text (a colour cell
    // takes only a colour).
    const bool caretEditor = qobject_cast<QLineEdit*>(focus) || isInStylePicker(focus);
    if (grid && (qobject_cast<GridView*>(focus) || isBlock || !caretEditor || !grid->isSingleCellSelected())) {
        const int element = focusedGridElement();
        pages.УбратьКомбо();
        // The table's key tells a coordinate table, whose spare title rows a
        // paste offers to fill.
        const QString tableKey = element >= 0 ? pages.definition().sFieldKeys.value(element % 1000) : QString();
        GridPasteContext context{m_host.prompts(), pages.state().bGridUpdating, m_ownCopy, styleRepaint(pages),
                                 [this] { m_host.markModified(); }, tableKey, &ProgramCoordinateTables()};
        const QString result = PasteIntoGrid(*grid, text, context);
        if (result != kPasteFailed) m_host.gridRowsChanged(*grid, element);
        status.showStatus(result == kPasteDone ? m_host.blockPasteStatus() : result);
        return;
    }
    QString clean = text;
    clean.remove(QChar(30));
    if (auto* date = owningControl<QDateEdit>(focus)) {
        // A date takes a text that reads as a date, and nothing else.
        const QDate pasted = ReadDate(SingleLinePasteText(clean).trimmed());
        if (!pasted.isValid() || date->isReadOnly() || !date->isEnabled()) {
            status.showStatus(kPasteFailed);
            return;
        }
        date->setDate(pasted);
        status.showStatus(kPasteTextDone);
        return;
    }
    // Text boxes and editable lists get the text at the caret, replacing the
    // selection; the clipboard itself stays as it was. A locked box takes nothing.
    auto* line = qobject_cast<QLineEdit*>(focus);
    if (auto* combo = owningControl<QComboBox>(focus)) line = combo->isEnabled() ? combo->lineEdit() : nullptr;
    auto* plain = qobject_cast<QPlainTextEdit*>(focus);
    auto* rich = qobject_cast<QTextEdit*>(focus);
    if (line && !line->isReadOnly() && line->isEnabled()) {
        line->insert(SingleLinePasteText(clean));
    } else if (plain && !plain->isReadOnly()) {
        plain->insertPlainText(clean);
    } else if (rich && !rich->isReadOnly()) {
        rich->insertPlainText(clean);
    } else {
        status.showStatus(kPasteFailed);
        return;
    }
    status.showStatus(kPasteTextDone);
}

void EditingCommands::undo() {
    QWidget* focus = focusedControl();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        line->undo();
    } else if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit()) {
        combo->lineEdit()->undo();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        plain->undo();
    }
}

void EditingCommands::changeTableHeight(QScrollBar* bar, int value) {
    if (value == 0) return;
    {
        const QSignalBlocker blocker(bar);
        bar->setValue(0);
    }
    DocumentPages& pages = m_host.pages();
    const int element = pages.FGIndex();
    const GridView* view = element >= 0 ? pages.gridView(element) : nullptr;
    if (!view || !view->isVisible()) return;
    QStringList& sizes = pages.definition().sFieldSizes;
    const int field = fieldIndexOfElement(element);
    if (field < 0 || field >= sizes.size()) return;
    sizes[field] = QString::number(NextTableHeight(sizes[field].toInt(), value < 0 ? 0 : 2, 1));
    DocumentState& state = pages.state();
    int copy = state.lCurrentCopy;
    pages.LayoutPage(state.sCurrentSectionKey, copy);
}

}  // namespace veredan
