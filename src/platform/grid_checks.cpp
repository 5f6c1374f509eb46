#include "platform/grid_checks.h"

#include "platform/grid_model.h"

#include <algorithm>

namespace veredan {

namespace {

enum class Dash { IsEmpty, IsValue };

bool cellIsEmpty(const GridModel& grid, int row, int col, Dash dash) {
    const std::optional<QString> text = grid.cellText(row, col);
    if (!text) return false;  // a cell that cannot be read counts as filled
    return text->isEmpty() || (dash == Dash::IsEmpty && *text == QLatin1String("-"));
}

// True when every cell of the block is empty by the rule; stops at the first
// filled one. An empty block (first > last in either direction) is empty.
bool blockIsEmpty(const GridModel& grid, int firstRow, int lastRow, int firstCol, int lastCol, Dash dash) {
    // 64-bit counters: a bound of INT_MAX must not overflow the loop.
    for (long long row = firstRow; row <= lastRow; ++row) {
        for (long long col = firstCol; col <= lastCol; ++col) {
            if (!cellIsEmpty(grid, static_cast<int>(row), static_cast<int>(col), dash)) return false;
        }
    }
    return true;
}

int lastRow(const GridModel& grid) { return grid.rows() - 1; }
int lastCol(const GridModel& grid) { return grid.cols() - 1; }

}  // namespace

bool IsGridEmpty(const GridModel* grid, int x) {
    if (grid == nullptr) return true;
    if (x == 0) return blockIsEmpty(*grid, 1, lastRow(*grid), 1, lastCol(*grid), Dash::IsValue);
    if (grid->rows() <= 1) return true;  // no data rows
    // The pair's second column cannot be read: the grid is not empty there.
    if (static_cast<long long>(x) + 1 > lastCol(*grid)) return false;
    return blockIsEmpty(*grid, 1, lastRow(*grid), x, x + 1, Dash::IsEmpty);
}

bool IsGridEmptyUpToColumn(const GridModel* grid, int lastColumn) {
    if (grid == nullptr) return true;
    return blockIsEmpty(*grid, 1, lastRow(*grid), 1, std::min(lastColumn, lastCol(*grid)), Dash::IsEmpty);
}

bool IsGridRowEmpty(const GridModel* grid, int row) {
    if (grid == nullptr) return false;
    return blockIsEmpty(*grid, row, row, 1, lastCol(*grid), Dash::IsEmpty);
}

bool IsGridRowEmptyFromColumnTwo(const GridModel* grid, int row, bool fourColumns) {
    if (grid == nullptr) return true;
    if (row < 0 || row >= grid->rows()) return false;
    return blockIsEmpty(*grid, row, row, 2, fourColumns ? 4 : lastCol(*grid), Dash::IsEmpty);
}

bool IsGridRowEmptyWithin(const GridModel* grid, int row, bool dashIsValue, bool fourColumns, int lastColumn) {
    if (grid == nullptr) return true;
    const int last = fourColumns ? 4 : std::min(lastColumn, lastCol(*grid));
    return blockIsEmpty(*grid, row, row, 1, last, dashIsValue ? Dash::IsValue : Dash::IsEmpty);
}

bool IsGridRowBlank(const GridModel* grid, int row, int mode) {
    if (grid == nullptr) return false;
    return blockIsEmpty(*grid, row, row, 1, mode > 0 ? 4 : lastCol(*grid), Dash::IsValue);
}

bool IsGridColumnBlank(const GridModel* grid, int col) {
    if (grid == nullptr) return false;
    return blockIsEmpty(*grid, 1, lastRow(*grid), col, col, Dash::IsValue);
}

}  // namespace veredan
