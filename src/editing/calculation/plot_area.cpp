#include "editing/calculation/plot_area.h"

#include <algorithm>
#include <cstdint>

#include "common/numbers.h"
#include "common/plane_geometry.h"
#include "platform/grid_model.h"

namespace veredan {

int GridCoordinateCells::rowCount() const { return m_grid.rows(); }
int GridCoordinateCells::columnCount() const { return m_grid.cols(); }
QString GridCoordinateCells::cellText(int row, int column) const { return m_grid.textMatrix(row, column); }

namespace {

// A coordinate as the user meant it: blanks around it dropped, a decimal
// comma taken as a point, so "12,5 " and "12.5" are the same coordinate.
QString coordinateAsRead(const QString& text) {
    QString read = text.trimmed();
    read.replace(QLatin1Char(','), QLatin1Char('.'));
    return read;
}

bool isNoValue(const QString& trimmed) { return trimmed.isEmpty() || trimmed == QLatin1String("-"); }

bool rowEmptyFromColumnTwo(const CoordinateCells& cells, int row) {
    for (int column = 2; column < cells.columnCount(); ++column) {
        if (!isNoValue(cells.cellText(row, column))) return false;
    }
    return true;
}

int findContourEnd(const CoordinateCells& cells, int xColumn, int yColumn, int startRow) {
    const QString startX = coordinateAsRead(cells.cellText(startRow, xColumn));
    const QString startY = coordinateAsRead(cells.cellText(startRow, yColumn));
    const int lastRow = cells.rowCount() - 1;
    for (int row = startRow + 1; row <= lastRow; ++row) {
        if (coordinateAsRead(cells.cellText(row, xColumn)) == startX &&
            coordinateAsRead(cells.cellText(row, yColumn)) == startY)
            return row;
    }
    return lastRow;
}

std::vector<PointRecord> readPoints(const CoordinateCells& cells, int xColumn, int yColumn, int first, int last) {
    std::vector<PointRecord> points;
    for (int row = first; row <= last; ++row) {
        const QString x = cells.cellText(row, xColumn).trimmed();
        const QString y = cells.cellText(row, yColumn).trimmed();
        if (isNoValue(x) || isNoValue(y)) continue;
        PointRecord point;
        point.x = ReadLeadingNumberAcceptingComma(x);
        point.y = ReadLeadingNumberAcceptingComma(y);
        points.push_back(point);
    }
    return points;
}

struct Contour {
    std::vector<PointRecord> ring;  // without a closing repeat of the first point
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    bool counts = false;  // a figure with an area and without "/" in its designation
};

Contour makeContour(std::vector<PointRecord> points, bool counts) {
    Contour contour;
    if (points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
        points.pop_back();
    contour.ring = std::move(points);
    contour.counts = counts && contour.ring.size() >= 3;
    if (contour.ring.empty()) return contour;
    contour.minX = contour.maxX = contour.ring.front().x;
    contour.minY = contour.maxY = contour.ring.front().y;
    for (const PointRecord& p : contour.ring) {
        contour.minX = std::min(contour.minX, p.x);
        contour.maxX = std::max(contour.maxX, p.x);
        contour.minY = std::min(contour.minY, p.y);
        contour.maxY = std::max(contour.maxY, p.y);
    }
    return contour;
}

bool onRingBoundary(const std::vector<PointRecord>& ring, const PointRecord& point) {
    constexpr double kTolerance = 1e-9;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PointRecord& a = ring[i];
        const PointRecord& b = ring[(i + 1) % ring.size()];
        if (a.x == point.x && a.y == point.y) return true;
        if (ComputePointToSegmentDistance(a.x, a.y, b.x, b.y, point) <= kTolerance) return true;
    }
    return false;
}

// The inner contour lies inside the outer one: every point inside it or on its
// boundary, and at least one strictly inside (a neighbour sharing vertices or
// an edge is not inside).
bool liesInside(const Contour& inner, const Contour& outer) {
    if (inner.minX < outer.minX || inner.maxX > outer.maxX || inner.minY < outer.minY || inner.maxY > outer.maxY)
        return false;
    const auto last = static_cast<std::int32_t>(outer.ring.size()) - 1;
    bool strictlyInside = false;
    for (const PointRecord& p : inner.ring) {
        if (!IsPointInRing(outer.ring, p, 0, last)) return false;
        if (!strictlyInside && !onRingBoundary(outer.ring, p)) strictlyInside = true;
    }
    return strictlyInside;
}

}  // namespace

PlotAreaResult ComputePlotArea(const CoordinateCells& cells, int xColumn, int yColumn) {
    PlotAreaResult result;
    std::vector<Contour> contours;
    const int rowCount = cells.rowCount();
    int row = 1;
    while (row < rowCount) {
        if (rowEmptyFromColumnTwo(cells, row) ||
            (cells.cellText(row, xColumn).trimmed().isEmpty() && cells.cellText(row, yColumn).trimmed().isEmpty())) {
            ++row;
            continue;
        }
        const int endRow = findContourEnd(cells, xColumn, yColumn, row);
        std::vector<PointRecord> points = readPoints(cells, xColumn, yColumn, row, endRow);
        PlotFigure figure;
        figure.name = cells.cellText(endRow, 1).trimmed();
        figure.firstRow = row;
        figure.lastRow = endRow;
        if (endRow > row && !points.empty())
            figure.area = RoundHalfEven(ComputeFigureArea(points, static_cast<std::int32_t>(points.size()) - 1), 2);
        const bool counts = figure.area != 0.0 && !figure.name.contains(QLatin1Char('/'));
        contours.push_back(makeContour(std::move(points), counts));
        result.figures.push_back(std::move(figure));
        row = endRow + 1;
    }

    // Each containing figure flips the sign once, whatever the order of the
    // figures in the table: inside an odd number of others is a hole.
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (!contours[i].counts) continue;
        for (std::size_t j = 0; j < contours.size(); ++j) {
            if (j != i && contours[j].counts && liesInside(contours[i], contours[j]))
                result.figures[i].area = -result.figures[i].area;
        }
    }

    double total = 0.0;
    for (const PlotFigure& figure : result.figures) {
        if (!figure.name.contains(QLatin1Char('/'))) total += figure.area;
    }
    result.totalSquareMetres = RoundHalfEven(total, 2);
    result.hectareText = FormatFixedDecimals(RoundHalfEven(result.totalSquareMetres / 10000.0, 2), 2,
                                             HalfRounding::ToEven, QLatin1Char('.'));
    return result;
}

}  // namespace veredan
