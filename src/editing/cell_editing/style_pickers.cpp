#include <QComboBox>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <optional>

#include "document/document_pages.h"
#include "editing/cell_editing/cell_editing.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

bool isTabOrEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Tab (true) or Shift+Tab (false) without Ctrl or Alt; nothing for other keys.
std::optional<bool> tabDirection(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return std::nullopt;
    if (event->key() == Qt::Key_Backtab) return false;
    if (event->key() == Qt::Key_Tab) return !event->modifiers().testFlag(Qt::ShiftModifier);
    return std::nullopt;
}

}  // namespace

void CellEditing::ICm1_Click(int member) {
    QComboBox* picker = m_pages.overlayImageCombo(member);
    if (!picker) return;
    m_editorChosen = true;
    if (picker->currentIndex() != picker->count() - 1) return;
    std::optional<QString> value;
    {
        // While the question is open what the picker will show is not known: nothing is saved meanwhile.
        const QScopedValueRollback<bool> asking(m_editorAsking, true);
        if (member == 3) {
            if (const std::optional<int> colour = m_prompts.chooseColor(0)) value = QString::number(*colour);
        } else if (member == 2) {
            const std::optional<QString> answer =
                m_prompts.inputText(QStringLiteral("Введите толщину линии в миллиметрах:"), m_lineWidth);
            const bool blank = !answer || answer->trimmed().isEmpty();
            if (!blank || !m_keepLineWidthOnCancel) m_lineWidth = answer.value_or(QString());
            if (!blank) value = answer;
        } else {
            const std::optional<QString> answer =
                m_prompts.inputText(QStringLiteral("Введите радиус окружности в метрах:"), QString());
            if (answer && !answer->trimmed().isEmpty()) value = answer;
        }
    }
    if (!value) {
        // Cancelled: the picker shows the cell's own value again.
        FG_EnterCell(m_pages.FGIndex());
        return;
    }
    picker->setEditText(*value);
    AdvanceAfterCellPick(Qt::Key_Tab);
}

bool CellEditing::ICm1_KeyDown(int /*member*/, QKeyEvent* event) {
    if (const std::optional<bool> forward = tabDirection(event)) return walkByTab(*forward);
    if (!isTabOrEnter(event)) return false;
    return AdvanceAfterCellPick(Qt::Key_Tab);
}

bool CellEditing::CmU2_KeyDown(QKeyEvent* event) {
    if (const std::optional<bool> forward = tabDirection(event)) return walkByTab(*forward);
    if (!isTabOrEnter(event)) return false;
    return AdvanceAfterCellPick(event->key());
}

bool CellEditing::AdvanceAfterCellPick(int key) {
    GridModel* grid = enteredGrid();
    if (!grid || (key != Qt::Key_Tab && key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
    // The grid takes the focus before the move, so the next cell's editor keeps it.
    focusGrid();
    if (grid->col() < grid->cols() - 1) {
        moveTo(*grid, grid->row(), grid->col() + 1);
    } else {
        // From the last row's last column the move down fails: column 1 of that row.
        moveTo(*grid, grid->row() + 1, 1);
    }
    return true;
}

}  // namespace veredan
