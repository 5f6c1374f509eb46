#pragma once

#include <QString>
#include <vector>

#include "editing/calculation/plot_area.h"

namespace veredan {

class GridModel;

// Rewrites a list of a parcel's boundary points written for its adjacent
// plots ("1,3-5") into an explicit list ("1,3*3,4*4,5*5"): every range a-b
// becomes the points from a to b along the parcel's boundary, each as its
// designation, "*" and its table row; single designations stay as they are.
// The designations are read from column 1 of the points table, the figures
// are those of the last plot-area calculation (only those designated `parcel`
// unless it is empty). A range found in no figure is looked up along the
// whole table; one found nowhere stays, less a leading and a trailing "-".
QString ПереписатьСмежные(const QString& list, const GridModel& grid, const std::vector<PlotFigure>& figures,
                          const QString& parcel);

}  // namespace veredan
