#pragma once

namespace veredan {

class GridModel;

// Adds an empty, numbered row at the end of the grid and makes its first data
// cell current (current cell and selection end), as Enter in a table's last
// cell does.
void AppendGridRow(GridModel& grid);

// Makes a cell current from the program, clamped to the data cells. The flag
// (bSelectingCell) is raised while the cell moves, so the contour sort that
// entering row 1, column 1 may start stays out of it.
void Cells(GridModel& grid, int row, int col, bool& selectingCell);

}  // namespace veredan
