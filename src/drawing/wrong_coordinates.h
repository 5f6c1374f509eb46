#pragma once

#include <QString>

namespace veredan {

class GridModel;

// Shows the coordinate cells of a drawing's points table that hold a text not
// reading as a number in red, so the user sees which rows make no point; the
// other coordinate cells keep (or get back) the grid's own text colour. A
// table that is no drawing points table is left alone. Colours only: no text
// changes and nothing marks the plan.
void ShowWrongCoordinates(GridModel& grid, const QString& tableKey);

}  // namespace veredan
