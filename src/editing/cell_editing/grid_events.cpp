#include <QKeyEvent>

#include <utility>

#include "document/document_pages.h"
#include "document/document_state.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/cell_editing/grid_rows.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"

namespace veredan {

void CellEditing::FG_Click(int element) {
    FG_EnterCell(element);
    if (GridView* view = m_pages.gridView(element)) view->viewport()->update();
}

bool CellEditing::FG_KeyDown(int element, QKeyEvent* event) {
    GridModel* grid = m_pages.grid(element);
    if (!grid) return false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    const int lastCol = grid->cols() - 1;
    if (grid->col() == lastCol && grid->row() == grid->rows() - 1) {
        AppendGridRow(*grid);
        rowsChanged(*grid, element);
        markByUser();  // a new row is a change of the plan
    } else if (grid->col() == lastCol) {
        moveTo(*grid, grid->row() + 1, 1);
    } else {
        moveTo(*grid, grid->row(), grid->col() + 1);
    }
    return true;
}

// Moving the current cell or the selection changes nothing the plan holds:
// only a changed value marks it (through the grid's data changes).
void CellEditing::FG_RowColChange() {}

void CellEditing::FG_SelChange() {}

void CellEditing::FG_Scroll() {
    const bool scrolling = std::exchange(m_scrolling, true);
    m_pages.УбратьКомбо();
    m_scrolling = scrolling;
}

}  // namespace veredan
