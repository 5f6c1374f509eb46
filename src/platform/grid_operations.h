#pragma once

namespace veredan {

class GridModel;

// How FindContourEndRow walks a coordinate table.
struct ContourEndOptions {
    // Compare the second coordinate pair too: two columns right of X and Y, or
    // two columns left when the X column's caption is "X уточ, м".
    bool bothPairs = false;
    // End at a row that is followed by a row empty from column 2 on.
    bool stopAtEmpty = false;
    // Stay within the start row's group (same column-1 text, row not empty);
    // the answer is then the last row of the group reached.
    bool sameGroup = false;
    // As sameGroup, but a row outside the group answers the last group row seen
    // (and the walk otherwise ends at the grid's last row).
    bool sameGroupKeepLast = false;
};

// The row at which the contour that begins at startRow closes in a coordinate
// table: the first later row whose X and Y texts repeat the start row's exactly
// (12.5 and 12.50 differ), or the last row when none does. A cell outside the
// grid matches nothing. A negative start row is answered at once: the last
// row, or the start row itself under sameGroup.
int FindContourEndRow(const GridModel& grid, int xCol, int yCol, int startRow, const ContourEndOptions& options = {});

// Writes the row index k - 1 into column 0 of rows first - 1 to the last row.
// first = 2 numbers the data rows 1, 2, ... and keeps the caption of row 0;
// first = rows() numbers only the last row. Rows outside the grid are skipped.
void RenumberGridRows(GridModel& grid, int first);

// Sets the current row, the current column, the selection row and the
// selection column, in that order; a value the grid refuses is skipped and the
// following ones are still set.
void SetGridSelection(GridModel& grid, int row, int col, int rowSel, int colSel);

}  // namespace veredan
