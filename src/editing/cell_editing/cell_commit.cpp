#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <optional>

#include "common/number_cell.h"
#include "common/style_combos.h"
#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/cell_editing/picker_choice.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

// Columns holding paths keep their blanks and line breaks as chosen.
bool isPathColumn(const QString& caption) {
    const QString lower = caption.toLower();
    return lower.contains(QStringLiteral("имя файла")) || lower.contains(QStringLiteral("путь к файлу"));
}

// Gives the current cell the picture (symbol, line style) or colours that its picked text names.
void decoratePickedCell(GridModel& grid, QComboBox* picker, int member, const QString& text,
                        const StyleImageList& pictures) {
    const int row = grid.row();
    const int col = grid.col();
    grid.setCellPicture(row, col, QPixmap());
    if (member < 3) {
        const QPixmap picture = GetComboItemPicture(pictures, picker, text);
        if (!picture.isNull()) {
            grid.setCellPicture(row, col, picture);
            grid.setCellPictureAlignment(row, col, Qt::AlignRight | Qt::AlignVCenter);
        }
    } else {
        QString name = text;  // the colour reader tidies its argument
        ColorValue back = ColorFromName(name);
        if (back == kBlack) back = 1;  // 0 would read as "no colour"
        grid.setCellBackColor(row, col, toQColor(back));
        grid.setCellForeColor(row, col, toQColor(ContrastTextColor(back)));
    }
}

// The status of a picker's text that is no style of its kind.
QString refusedStyleText(int member, const QString& text) {
    const char* const kinds[] = {"Тип точки", "Тип линии", "Цвет"};
    const char* const takes[] = {"радиус в метрах", "толщина линии в миллиметрах", "номер цвета"};
    const int kind = std::clamp(member, 1, 3) - 1;
    return QStringLiteral("%1 \"%2\" не из списка и не %3: ячейка не изменена.")
        .arg(QString::fromUtf8(kinds[kind]), text, QString::fromUtf8(takes[kind]));
}

}  // namespace

void CellEditing::CommitCellEditor(int /*element*/) {
    if (m_pages.state().bGridUpdating.isRaised()) return;
    // The cell committed is the one whose editor was placed last: the grid
    // that raised the leave may be another table the user is clicking into.
    const int entered = m_pages.FGIndex();
    const DocumentDefinition& definition = m_pages.definition();
    const int field = fieldIndexOfElement(entered);
    if (definition.sFieldControlKinds.value(field).toUpper() != QStringLiteral("ТАБЛИЦА")) return;
    GridModel* grid = enteredGrid();
    if (!grid || grid->row() < 1 || grid->col() < 1) return;
    const int row = grid->row();
    const int col = grid->col();
    const bool editedCell = m_entered.element == entered && m_entered.row == row && m_entered.col == col;

    if (editedCell) {
        commitPickers(*grid);
        commitPointReference(*grid);
    } else {
        m_pages.УбратьКомбо();
    }

    const QString table = definition.sFieldKeys.value(field);
    const int first = definition.lFieldFirstColumns.value(field, -1);
    for (int j = std::max(first, 0); first >= 0 && j < definition.sColumnKinds.size(); ++j) {
        QComboBox* list = m_pages.valueListCombo(j);
        if (columnKind(j) == 10 && list && !list->isHidden()) {
            focusGrid();
            list->hide();
        }
        if (definition.sColumnTables.value(j) != table) break;
    }

    QLineEdit* text = m_pages.overlayTextEditor();
    if (!text->isHidden()) {
        focusGrid();
        text->hide();
        text->setMaxLength(kCellEditorMaxLength);
    }
    m_entered = {};

    // A cell the user changed is tidied by its own column: blanks and line
    // breaks trimmed (not in path columns), a number column's value by its
    // format. Text columns keep their commas and points; a cell left as it
    // was is written back unchanged.
    const QString cell = grid->textMatrix(row, col);
    if (editedCell && cell != m_cellTextAtEntry) {
        QString committed = cell;
        if (!isPathColumn(grid->textMatrix(0, col)) && grid->colWidth(col) != 0) committed = CleanCellText(cell, false);
        const int columnRow = this->columnRow(entered, col);
        if (columnRow >= 0 && definition.sColumnTables.value(columnRow) == table)
            committed = NormalizeNumberCell(committed, definition.sColumnFormats.value(columnRow));
        if (committed != cell) {
            const GridUpdateGuard guard(m_pages.state().bGridUpdating);
            grid->setTextMatrix(row, col, committed);
        }
    }
    if (grid->textMatrix(row, col).trimmed().isEmpty() && !grid->cellPicture(row, col).isNull())
        grid->setCellPicture(row, col, QPixmap());

    const GridUpdateGuard guard(m_pages.state().bGridUpdating);
    rowsChanged(*grid, entered);
}

void CellEditing::commitPickers(GridModel& grid) {
    const int row = grid.row();
    const int col = grid.col();
    const StyleImageList* pictures[] = {&m_pages.styleImages().pointSymbols, &m_pages.styleImages().lineStyles};
    for (int member = 1; member <= 3; ++member) {
        QComboBox* picker = m_pages.overlayImageCombo(member);
        if (!picker->isHidden()) {
            // A picker whose text is still its own rendering of the cell on
            // entry leaves the cell's text as it was; the cell is only shown
            // by that text (its picture or colours), which marks nothing.
            bool changed = m_editorChosen || picker->currentText() != m_editorTextAtEntry;
            if (changed && !IsStyleText(StyleKind(member), picker->currentText())) {
                // A text the drawing reads as no style leaves the cell as it was, and the user is told.
                changed = false;
                m_pages.status().showStatus(refusedStyleText(member, picker->currentText().trimmed()));
            }
            const QString text = changed ? picker->currentText() : grid.textMatrix(row, col);
            std::optional<GridUpdateGuard> quiet;
            if (!changed) quiet.emplace(m_pages.state().bGridUpdating);
            if (changed) grid.setTextMatrix(row, col, text);
            if (changed || !text.trimmed().isEmpty()) decoratePickedCell(grid, picker, member, text, *pictures[std::min(member, 2) - 1]);
        }
        picker->hide();
    }
}

void CellEditing::commitPointReference(GridModel& grid) {
    QComboBox* list = m_pages.pointReferenceCombo();
    if (list->isHidden()) return;
    const QString typed = list->currentText();
    if (typed == m_editorTextAtEntry) {
        list->hide();
        return;
    }
    if (typed.isEmpty()) {
        grid.setTextMatrix(grid.row(), grid.col(), QString());
    } else if (const int index = list->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive); index >= 0) {
        grid.setTextMatrix(grid.row(), grid.col(), list->itemText(index));
    }
    // A text that names no entry leaves the cell as it was.
    list->hide();
}

}  // namespace veredan
