#include "document/clear_table.h"

#include <QPixmap>

#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"

namespace veredan {

void ОчиститьТаблицу(GridModel* grid, GridUpdateFlag& updating) {
    if (!grid) return;
    // Raised from the first step: removing the rows moves a current cell
    // below row 1 onto it, and with the whole first column then selected a
    // grid event would offer the contour sort in the middle of this command.
    const GridUpdateGuard guard(updating);
    // All rows past the first data row go in one step: one change notice
    // for the views, not one per row, which froze the window on big tables.
    if (grid->rows() > 2) grid->setRows(2);
    for (int col = 1; col < grid->cols(); ++col) grid->setTextMatrix(1, col, QString());
    grid->setCellPicture(grid->row(), grid->col(), QPixmap());
    RenumberGridRows(*grid, 2);
}

}  // namespace veredan
