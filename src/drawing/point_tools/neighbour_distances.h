#pragma once

#include <QString>

namespace veredan {

class GridModel;
class Prompts;

// Columns of the distance table "АСТочки".
inline constexpr int kDistanceTableXColumn = 2;
inline constexpr int kDistanceTableYColumn = 3;
inline constexpr int kDistanceTableDistanceColumn = 4;

// Fills column 4 of the distance table with the distance from each point to
// the next point of its contour (two decimals, "-" for 0); the last point of
// a contour gets the side back to the contour's first point. Rows without
// both coordinates separate the contours and are not written. Earlier
// distances are cleared after a question; false when the user keeps them.
bool FillNeighbourDistances(GridModel& grid, Prompts& prompts);

// What the point-table tool needs of the window that owns the table.
class PointTableToolHost {
public:
    virtual ~PointTableToolHost() = default;
    // Appends coordinates of other tables to the grid (false: stopped early).
    virtual bool transferCoordinates(GridModel& grid, const QString& tableKey) = 0;
    // The document changed: mark it modified and refresh the window title.
    virtual void documentChanged() = 0;
};

// The tool of a point table: on "АСТочки" the user chooses between the
// distances and the coordinate transfer (which is followed by the distances);
// any other table goes straight to the transfer. A run that completes turns
// the grid's redraw back on and marks the document changed.
void PointTableTool(GridModel& grid, const QString& tableKey, Prompts& prompts, PointTableToolHost& host);

}  // namespace veredan
