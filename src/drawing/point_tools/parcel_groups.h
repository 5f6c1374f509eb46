#pragma once

#include <vector>

#include "editing/calculation/plot_area.h"

namespace veredan {

// Consecutive figures of one base designation (the designation before its
// first "(", trimmed), in table order.
struct ParcelGroup {
    std::vector<PlotFigure> figures;
};

// Drops the figures of area 0, keeping the order of the others.
void CompactParcelArrays(std::vector<PlotFigure>& figures);

// One group per run of consecutive figures sharing a base designation; a base
// designation that comes back after another starts a new group. Without
// figures the answer is one group holding one empty figure.
std::vector<ParcelGroup> GroupParcelsByBaseName(const std::vector<PlotFigure>& figures);

}  // namespace veredan
