/*
 * Sorts a grid's data rows by which of two column pairs hold text, and counts or finds rows
 * through that one test. Nothing is cached, so each call reads the cells again.
 */
#include "drawing/coordinate_row_scans.h"

#include "common/text_helpers.h"
#include "platform/grid_model.h"

namespace veredan {
namespace {

bool isFilled(const GridModel& grid, int row, int col) {
    const QString text = CleanCellText(grid.textMatrix(row, col), false);
    return !text.isEmpty() && text != QLatin1String("-");
}

bool secondPairFilled(const GridModel& grid, int row) { return isFilled(grid, row, 4) || isFilled(grid, row, 5); }
bool firstPairFilled(const GridModel& grid, int row) { return isFilled(grid, row, 2) || isFilled(grid, row, 3); }

}  // namespace

bool IsFirstPairOnlyRow(const GridModel& grid, int row) {
    if (row < 1 || row >= grid.rows()) return false;
    return !secondPairFilled(grid, row) && firstPairFilled(grid, row);
}

int CountNotFirstPairOnlyRows(const GridModel& grid) {
    int count = grid.rows();
    for (int row = 1; row < grid.rows(); ++row) {
        if (IsFirstPairOnlyRow(grid, row)) --count;
    }
    return count;
}

int FindFirstNotFirstPairOnlyRow(const GridModel& grid) {
    for (int row = 1; row < grid.rows(); ++row) {
        if (!IsFirstPairOnlyRow(grid, row)) return row;
    }
    // Row 1 is also the answer for a grid that has only its caption row, so this result alone does
    // not prove that row 1 exists or matches.
    return 1;
}

}  // namespace veredan
