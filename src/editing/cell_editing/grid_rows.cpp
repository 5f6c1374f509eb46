/*
 * Grows a grid by a row and moves its current cell on the program's behalf.
 */
#include "editing/cell_editing/grid_rows.h"

#include <algorithm>

#include "platform/grid_model.h"
#include "platform/grid_operations.h"

namespace veredan {

void AppendGridRow(GridModel& grid) {
    const int row = grid.rows();
    if (!grid.setRows(row + 1)) return;
    for (int col = 1; col < grid.cols(); ++col) {
        if (!grid.cellPicture(row, col).isNull()) grid.setCellPicture(row, col, {});
    }
    RenumberGridRows(grid, grid.rows());
    SetGridSelection(grid, row, 1, row, 1);
}

void Cells(GridModel& grid, int row, int col, bool& selectingCell) {
    const bool previous = selectingCell;
    selectingCell = true;
    // With only the header row left, rows() is 1; the inner max keeps the upper bound at 1, as
    // clamp needs a low bound not above the high one.
    grid.setCurrentCell(std::clamp(row, 1, std::max(grid.rows() - 1, 1)),
                        std::clamp(col, 1, std::max(grid.cols() - 1, 1)));
    selectingCell = previous;
}

}  // namespace veredan
