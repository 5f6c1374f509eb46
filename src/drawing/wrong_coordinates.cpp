/*
 * Marks unreadable coordinates in red by checking the two coordinate columns of every drawing
 * configuration that uses the given points table.
 */
#include "drawing/wrong_coordinates.h"

#include <QColor>

#include "common/number_cell.h"
#include "drawing/drawing_collector.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

const QColor kWrongCoordinateColour(Qt::red);

void showColumn(GridModel& grid, int column) {
    if (column < 1 || column >= grid.cols()) return;
    for (int row = 1; row < grid.rows(); ++row) {
        const bool wrong = ReadCoordinateCell(grid.cellTextRef(row, column)).isWrong();
        const bool shownWrong = grid.cellForeColor(row, column) == kWrongCoordinateColour;
        // The red itself records the earlier result, so only cells whose state changed are
        // written; the invalid QColor() takes the mark off a corrected cell. Row 0 is not checked.
        if (wrong != shownWrong) grid.setCellForeColor(row, column, wrong ? kWrongCoordinateColour : QColor());
    }
}

}  // namespace

void ShowWrongCoordinates(GridModel& grid, const QString& tableKey) {
    for (const DrawingTableConfig& config : BuiltinDrawingTables()) {
        if (config.pointTable != tableKey) continue;
        showColumn(grid, config.xColumn);
        showColumn(grid, config.yColumn);
    }
}

}  // namespace veredan
