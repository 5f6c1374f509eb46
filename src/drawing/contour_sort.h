#pragma once

#include <QString>

#include <functional>

#include "document/table_limits.h"
#include "drawing/drawing_lists.h"

namespace veredan {

class GridModel;
class GridUpdateFlag;
class Prompts;
struct StyleImageLists;

// What the contour sort needs of the main window.
struct ContourSortContext {
    Prompts& prompts;
    // The picture lists the rewritten style cells are decorated from.
    const StyleImageLists& pictures;
    // The window's grid-update flag: raised for the whole rewrite, so the
    // grid events (and with them a second sort) stay silent.
    GridUpdateFlag& gridUpdating;
    // The program is moving a grid's selection itself (bSelectingCell): no sort.
    bool selectingCell = false;
    // Hides the overlay cell editors after the rewrite.
    std::function<void()> hideOverlayEditors;
    // Marks the plan modified and shows the mark in the title.
    std::function<void()> markModified;
    // Data rows the table may hold: a sort that would need more is refused.
    int maxDataRows = kMaxTableRows;
};

// The whole first data column of the grid is selected, as after a click on
// its header: the current cell is row 1, column 1 and the selection reaches
// the last row in column 1.
bool IsWholeFirstColumnSelected(const GridModel& grid);

// Puts the drawing's table of points ("ЧТочки"; any other key does nothing)
// in the order of its contour designations after asking "Сортировать контуры
// по обозначению?". Contours are split by empty rows and by changes of the
// designation in column 1; the table is rewritten with one empty row between
// contours and none elsewhere, the label marks as "+", the row numbers
// renewed; every other cell keeps its text. pointRecords and lContourStarts
// of `lists` then hold the sorted rows (coordinates as texts only). Does
// nothing while the program selects cells or writes into grids, for an empty
// table or one without any text in column 1. Answers whether the table was
// rewritten.
//
// The enter-cell handler of the table grids calls it when the whole first
// column is selected:
//     if (IsWholeFirstColumnSelected(grid)) SortContours(grid, fieldKey, lists, context);
bool SortContours(GridModel& grid, const QString& tableKey, DrawingLists& lists, const ContourSortContext& context);

}  // namespace veredan
