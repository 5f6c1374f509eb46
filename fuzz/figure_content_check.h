#pragma once

// What every vector-file reader must hand over, whatever its input: at most
// the table's points, a refusal with no points, only finite coordinates, and
// contour starts that ascend inside the list.

#include <cmath>
#include <cstdlib>

#include "import/coordinates/figure_points.h"

namespace veredan::fuzz {

inline void checkFigureContent(const CoordinateFileContent& content, qsizetype maxPoints) {
    if (static_cast<qsizetype>(content.points.size()) > maxPoints) std::abort();
    if (content.refused() && !content.points.empty()) std::abort();
    for (const PointRecord& point : content.points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) std::abort();
    }
    std::int32_t previous = -1;
    for (const std::int32_t start : content.contourStarts) {
        if (start <= previous || start >= static_cast<std::int32_t>(content.points.size())) std::abort();
        previous = start;
    }
}

// Options taken from the input's size: a small point limit so the limit's
// path is reached too, and a table point for the designation lookups.
inline FigurePointSettings figureSettingsFor(size_t size) {
    FigurePointSettings settings;
    settings.maxPoints = 1 + static_cast<qsizetype>(size % 64);
    settings.oneNumberForSamePoints = size & 1;
    settings.tablePoints = {{0.0, 0.0, QStringLiteral("1")}, {1.0, 1.0, QString()}};
    return settings;
}

}  // namespace veredan::fuzz
