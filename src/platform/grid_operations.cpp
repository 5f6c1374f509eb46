/*
 * Walks coordinate tables held in a grid and makes small bulk changes to grids. The contour search
 * compares each later row with the start row, not with its neighbour, and leaves at the first row
 * that meets one of the requested endings. Cells outside the grid count as no match, so an odd
 * column number ends in the fallback answer instead of a failed read.
 */
#include "platform/grid_operations.h"

#include <QString>

#include <algorithm>
#include <optional>

#include "platform/grid_checks.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

// Both cells exist and hold the same text.
bool sameText(const GridModel& grid, int rowA, int rowB, long long col) {
    if (col < 0 || col >= grid.cols()) return false;
    const std::optional<QString> a = grid.cellText(rowA, static_cast<int>(col));
    const std::optional<QString> b = grid.cellText(rowB, static_cast<int>(col));
    return a && b && *a == *b;
}

bool inStartGroup(const GridModel& grid, int row, int startRow) {
    constexpr int kGroupLastColumn = 90;
    return sameText(grid, row, startRow, 1) &&
           !IsGridRowEmptyWithin(&grid, row, /*dashIsValue=*/false, /*fourColumns=*/false, kGroupLastColumn);
}

}  // namespace

int FindContourEndRow(const GridModel& grid, int xCol, int yCol, int startRow, const ContourEndOptions& options) {
    const int lastRow = grid.rows() - 1;
    // When both group options are set, sameGroupKeepLast wins and the fallback is the grid's last
    // row, not the start row.
    const bool groupEndsAtResult = options.sameGroup && !options.sameGroupKeepLast;
    int result = groupEndsAtResult ? startRow : lastRow;
    int remembered = result;

    const int pairOffset =
        options.bothPairs && grid.textMatrix(0, xCol) == QStringLiteral("X уточ, м") ? -2 : 2;
    if (grid.rows() < 2) return result;
    // A start above the grid names no contour (and would walk rows that do not exist).
    if (startRow < 0) return result;

    // Counted in long long: for a start row of INT_MAX, adding 1 in int would overflow, while here
    // the loop simply does not run.
    for (long long next = static_cast<long long>(startRow) + 1; next <= lastRow; ++next) {
        const int row = static_cast<int>(next);
        if (groupEndsAtResult) {
            if (!inStartGroup(grid, row, startRow)) return result;
            result = row;
        }
        if (options.sameGroupKeepLast) {
            if (!inStartGroup(grid, row, startRow)) return remembered;
            remembered = row;
        }
        if (sameText(grid, row, startRow, xCol) && sameText(grid, row, startRow, yCol)) {
            if (!options.bothPairs) return row;
            // The offset is added in long long so that an extreme column number cannot overflow.
            // With X in column 4 and Y in 5, an offset of -2 compares columns 2 and 3.
            if (sameText(grid, row, startRow, xCol + 0LL + pairOffset) &&
                sameText(grid, row, startRow, yCol + 0LL + pairOffset)) {
                return row;
            }
        }
        if (options.stopAtEmpty && row != lastRow && IsGridRowEmptyFromColumnTwo(&grid, row + 1, false)) return row;
    }
    return result;
}

void RenumberGridRows(GridModel& grid, int first) {
    // Numbers below 1 would name rows above row 0: start where rows exist.
    grid.setRowNumbers(std::max(first, 1) - 1);
}

void SetGridSelection(GridModel& grid, int row, int col, int rowSel, int colSel) {
    // Row and column come first because each collapses the selection; set last, they would undo
    // the block just made.
    grid.setRow(row);
    grid.setCol(col);
    grid.setRowSel(rowSel);
    grid.setColSel(colSel);
}

}  // namespace veredan
