#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "common/drawing_records.h"
#include "document/table_limits.h"

namespace veredan {

class GridModel;
class GridUpdateFlag;
class WorkProgress;
struct StyleImageLists;

// Grid columns of the drawing's points table "ЧТочки"; column 0 holds the row
// numbers and row 0 the captions.
namespace point_table {
inline constexpr int kParcel = 1;      // "Обозначение земельного участка"
inline constexpr int kPointName = 2;   // "Обозначение характерных точек границы"
inline constexpr int kX = 3;           // "X, м"
inline constexpr int kY = 4;           // "Y, м"
inline constexpr int kSymbol = 5;      // "Тип точки"
inline constexpr int kPointColor = 6;  // "Цвет точки"
inline constexpr int kLineStyle = 7;   // "Тип линии"
inline constexpr int kLineColor = 8;   // "Цвет линии"
inline constexpr int kItalic = 9;      // "Курсив"
inline constexpr int kUnderline = 10;  // "Подчеркивание"
inline constexpr int kNote = 11;       // "Примечание"
inline constexpr int kColumnCount = 12;
}  // namespace point_table

// Which grid column receives which field of a point. The point, X and Y
// columns are always written; every other column is written only when it is
// above 0.
struct PointWriterColumns {
    int pointName = point_table::kPointName;
    int x = point_table::kX;
    int y = point_table::kY;
    // Above 0: every row written for a point, closing rows included, gets the
    // point's contour designation here and no designation rows are written.
    // 0 or less: a change of designation writes designation rows into column 1
    // (one per part of a designation joined by "&&"); a designation holding
    // "|||" leaves one empty row instead.
    int parcelName = 0;
    int accuracyValue = 0;
    int monumentText = 0;
    int note = 0;
    int radiusText = 0;
    int accuracyText = 0;
    // When it equals the radius column the symbol goes only into a cell the
    // radius left empty.
    int symbol = 0;
    int lineStyle = 0;
    int pointColor = 0;
    int lineColor = 0;
    // "+" for a set flag, "" otherwise.
    int underline = 0;
    int italic = 0;
};

// How a point list is written.
struct PointWriteSettings {
    PointWriterColumns columns;
    // True: rows are written from the grid's current row down, over what is
    // there, and the grid grows only past its last row. Every row the writer
    // reaches is emptied first, passed-over rows included, so no old cell
    // stays between or beside the new points. False: rows are added at the
    // end (the first point fills the single empty row of a cleared table).
    bool fromCurrentRow = false;
    // Above 0, with fromCurrentRow: the first row written instead of the
    // grid's current row. A caller that writes several lists one after the
    // other passes the row after the last one written, so a list does not
    // start on the closing row of the one before.
    int startRow = 0;
    // One row is left between consecutive contours: an empty appended row, or
    // in from-current-row mode a passed-over (emptied) row. When appending, a
    // contour whose designation differs from the one before takes that row
    // for its first designation row (or, with a designation column, its first
    // point), so contours of different plots follow each other directly.
    bool blankRowBetweenContours = false;
    // True: X and Y cells get the texts as typed (xText, yText); false: the
    // numbers in the form tables keep them in (NumberToDotText).
    bool typedCoordinates = false;
    // The writer never makes the grid's last data row greater than this.
    int maxDataRows = kMaxTableRows;
    // When given, the writing is a stage of long work ("Запись строк в
    // таблицу...", rows written of all) and stops at Cancel; the caller then
    // puts the grid back as it was.
    WorkProgress* progress = nullptr;
};

struct PointWriteResult {
    // Points of the list whose rows were written, counted from the first. All
    // of them unless the table would have grown past its limit or the grid
    // refused to grow; the writer then stops before the first point that does
    // not fit and the caller must report the shortfall.
    std::int32_t pointsWritten = 0;
    std::int32_t pointCount = 0;
    // The last row written (0 when none was).
    int lastRow = 0;
    // Cancel was pressed: the grid holds part of the rows.
    bool cancelled = false;
    bool complete() const { return pointsWritten == pointCount; }
};

// The message a caller shows when a write was not complete.
QString PointShortfallMessage(const PointWriteResult& result);

// Writes a point list, contour after contour, into a coordinate table: one row
// per point, designation rows or a designation column, optional blank rows
// between contours, and a closing row that repeats a contour's first point
// when its last point lies elsewhere (not for a contour whose first point has
// excludeFromNormalizing, nor for a one-point contour). Style cells (symbol,
// line style, colours) are decorated by their column captions.
//
// This is the one path by which imported and sorted points reach a table: the
// coordinate and map imports, the cadastral imports and the contour sorting
// prepare the list (numbering, ordering) and call it. The writer neither
// numbers nor reorders.
//
// The work is bulk: the rows are laid out first, the grid grows once, cells
// are written with redrawing off (restored as the caller had it) and with the
// grid-update flag raised; the current cell moves once, at the end, to the
// last decorated cell when any style column was given. The grid's row count
// only grows.
PointWriteResult WritePointsToGrid(GridModel& grid, const std::vector<PointRecord>& points,
                                   const std::vector<std::int32_t>& contourStarts, const PointWriteSettings& settings,
                                   const StyleImageLists& pictures, GridUpdateFlag& gridUpdating);

}  // namespace veredan
