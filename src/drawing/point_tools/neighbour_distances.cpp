/*
 * Fills the distance column with the distance from each point to the next one of its contour, and
 * runs the table tool around it. A row without two numbers ends a contour, and a contour's last
 * point is measured back to its first. The tool may first have the host bring in coordinates, then
 * calculates for the distance table, and finally restores the redraw and reports the change.
 */
#include "drawing/point_tools/neighbour_distances.h"

#include "common/number_cell.h"
#include "common/numbers.h"
#include "common/plane_geometry.h"
#include "common/text_helpers.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"

namespace veredan {
namespace {

const QString kDistanceTableKey = QStringLiteral("АСТочки");

// A row holding two numbers, read as the drawing reads them.
bool isPointRow(const GridModel& grid, int row) {
    return ReadCoordinateCell(grid.cellTextRef(row, kDistanceTableXColumn)).isNumber() &&
           ReadCoordinateCell(grid.cellTextRef(row, kDistanceTableYColumn)).isNumber();
}

double coordinate(const GridModel& grid, int row, int column) {
    return ReadCoordinateCell(grid.cellTextRef(row, column)).value;
}

}  // namespace

bool FillNeighbourDistances(GridModel& grid, Prompts& prompts) {
    const int lastRow = grid.rows() - 1;
    for (int row = 1; row <= lastRow; ++row) {
        // The first value found asks the question once for the whole column; a refusal returns
        // before anything is changed.
        if (HoldsNoValue(grid.cellTextRef(row, kDistanceTableDistanceColumn))) continue;
        const Answer answer = prompts.message({QStringLiteral("Расстояние между соседними точками уже рассчитано. Очистить графу?"),
                                               MessageButtons::YesNo, MessageIcon::Exclamation, 1});
        if (answer != Answer::Yes) return false;
        for (int r = 1; r <= lastRow; ++r) grid.setTextMatrix(r, kDistanceTableDistanceColumn, QString());
        break;
    }
    int contourStart = 1;
    for (int row = 1; row <= lastRow; ++row) {
        if (!isPointRow(grid, row)) {
            contourStart = row + 1;
            continue;
        }
        // With points in rows 1 to 3 and a blank row 4, the pairs are 1-2, 2-3 and 3-1, and the
        // next contour starts at row 5. A lone point is paired with itself.
        const int next = row < lastRow && isPointRow(grid, row + 1) ? row + 1 : contourStart;
        const double distance = ComputeDistance(coordinate(grid, row, kDistanceTableXColumn),
                                                coordinate(grid, row, kDistanceTableYColumn),
                                                coordinate(grid, next, kDistanceTableXColumn),
                                                coordinate(grid, next, kDistanceTableYColumn));
        grid.setTextMatrix(row, kDistanceTableDistanceColumn, FormatTwoDecimalsOrDash(distance));
    }
    return true;
}

void PointTableTool(GridModel& grid, const QString& tableKey, Prompts& prompts, PointTableToolHost& host) {
    const bool distanceTable = tableKey == kDistanceTableKey;
    // Tables other than the distance table skip the question and go straight to the transfer.
    bool transfer = true;
    if (distanceTable) {
        // The "c" of "Расcчитать" is Latin, as the program has always shown it.
        const Answer answer = prompts.message(
            {QStringLiteral("Расcчитать расстояние между соседними точками - нажмите \"Да\", перенести координаты из "
                            "другой таблицы - нажмите \"Нет\"?"),
             MessageButtons::YesNoCancel, MessageIcon::Question, 2});
        if (answer == Answer::Cancel) return;
        transfer = answer != Answer::Yes;
    }
    if (transfer && !host.transferCoordinates(grid, tableKey)) return;
    // After "Нет" the distances are calculated too, from the rows just transferred.
    if (distanceTable && !FillNeighbourDistances(grid, prompts)) {
        // A transfer may have left the redraw off, so a refusal has to turn it on as well.
        grid.setRedraw(true);
        return;
    }
    grid.setRedraw(true);
    host.documentChanged();
}

}  // namespace veredan
