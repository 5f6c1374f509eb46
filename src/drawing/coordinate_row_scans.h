#pragma once

namespace veredan {

class GridModel;

// Scans of coordinate tables that hold two coordinate pairs per point: a
// first pair in columns 2 and 3 and a second pair in columns 4 and 5. A cell
// is filled when its cleaned text is neither empty nor "-". A row is
// first-pair-only when columns 4 and 5 are not filled and column 2 or 3 is.
// (The tables of this program have no such layout; the boundary tables of
// other document kinds do.)

// Whether a row is first-pair-only; false for a row outside the grid.
bool IsFirstPairOnlyRow(const GridModel& grid, int row);

// The grid's row count, caption row included, less its first-pair-only data rows.
int CountNotFirstPairOnlyRows(const GridModel& grid);

// The first data row that has column 4 or 5 filled or none of columns 2 to 5;
// 1 when every data row is first-pair-only.
int FindFirstNotFirstPairOnlyRow(const GridModel& grid);

}  // namespace veredan
