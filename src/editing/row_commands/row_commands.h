#pragma once

#include <QString>

#include <functional>

namespace veredan {

class DocumentPages;
class GridModel;
class GridUpdateFlag;
class Prompts;

// What a row command needs besides its grid: the questions, the shared
// grid-update flag, and two callbacks of the window. repaintCell redraws one
// style cell from its text (colour or style columns); markModified marks the
// plan changed. Either may be empty.
struct RowCommandContext {
    Prompts& prompts;
    GridUpdateFlag& gridUpdating;
    std::function<void(GridModel&, int row, int col)> repaintCell;
    std::function<void()> markModified;
};

// Inserts empty rows or cells (shifting the selected columns down) at the
// selection, after asking. Answers true when the grid changed.
bool InsertGridRowsOrCells(GridModel& grid, RowCommandContext& context);

// Deletes the selected rows or cells (shifting the selected columns up), or
// with clearFirst offers to clear a selected block that holds any text other
// than the default style words first. Answers true when cells were cleared or
// rows or cells deleted. A single selected cell with clearFirst does nothing.
bool DeleteGridRowsOrCells(GridModel& grid, RowCommandContext& context, bool clearFirst);

// Numbers the data rows again when any row number is wrong.
void RenumberGridIfWrong(GridModel& grid);

// Numbers again every table grid of the pages (all sections and copies)
// whose row numbers are wrong; the others are left untouched.
void RenumberAllGrids(const DocumentPages& pages);

// True when the first and the last data row hold the same texts in columns
// 1..count (exact). False for a grid without data rows.
bool FirstRowEqualsLast(const GridModel& grid, int count);

// The first row from startRow whose cell in the column equals value exactly; 0 when none.
int FindInColumn(const GridModel& grid, int col, const QString& value, int startRow);

// Moves the texts of a column down by count rows from row on, growing the grid
// only as far as the column's filled cells need, and empties the rows opened.
void InsertIntoColumn(GridModel& grid, int col, int row, int count);

// The table-height bar: one row fewer when the bar's value fell, one more
// otherwise, kept within 3 to 25.
int NextTableHeight(int currentHeight, int barValue, int previousBarValue);

}  // namespace veredan
