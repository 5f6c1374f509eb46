#pragma once

namespace veredan {

class GridModel;

// Emptiness tests of table grids. Row 0 holds the captions and column 0 the row
// numbers, so the data cells are rows 1 to the last row and columns 1 to the
// last column. By default a cell is empty when it holds "" or exactly "-" (the
// dash means no value); each test says where "-" counts as a value. Texts are
// compared exactly: a blank is a value. A cell that cannot be read (outside the
// grid) is not empty. A test stops at the first filled cell; a range without
// rows or columns is empty. A null grid answers as each test says.

// Columns x and x + 1 (a coordinate pair), "" and "-" empty; with x = 0 every
// data column, and then only "" is empty. Null grid: true.
bool IsGridEmpty(const GridModel* grid, int x);

// Columns 1 to the smaller of lastColumn and the grid's last column, "" and
// "-" empty. Null grid: true.
bool IsGridEmptyUpToColumn(const GridModel* grid, int lastColumn);

// Row `row`, columns 1 to the last, "" and "-" empty. Null grid: false.
bool IsGridRowEmpty(const GridModel* grid, int row);

// Row `row`, columns 2 to 4 (fourColumns) or 2 to the last, "" and "-" empty;
// false when the row is not a row of the grid. Null grid: true.
bool IsGridRowEmptyFromColumnTwo(const GridModel* grid, int row, bool fourColumns);

// Row `row`, columns 1 to 4 (fourColumns) or 1 to the smaller of lastColumn and
// the last column; "" is empty, and "-" too unless dashIsValue. Null grid: true.
bool IsGridRowEmptyWithin(const GridModel* grid, int row, bool dashIsValue, bool fourColumns, int lastColumn);

// Row `row`, columns 1 to 4 (mode > 0) or 1 to the last; only "" is empty.
// Null grid: false.
bool IsGridRowBlank(const GridModel* grid, int row, int mode);

// Column `col`, rows 1 to the last; only "" is empty. Null grid: false.
bool IsGridColumnBlank(const GridModel* grid, int col);

}  // namespace veredan
