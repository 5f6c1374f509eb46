#include "editing/calculation/plot_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <QStringList>

#include "common/number_cell.h"
#include "common/numbers.h"
#include "common/plane_geometry.h"
#include "platform/grid_model.h"

namespace veredan {

int GridCoordinateCells::rowCount() const { return m_grid.rows(); }
int GridCoordinateCells::columnCount() const { return m_grid.cols(); }
QString GridCoordinateCells::cellText(int row, int column) const { return m_grid.textMatrix(row, column); }

namespace {

// Whether two coordinate cells hold the same coordinate: the same number
// however it is written ("12,5 " and "12.50"); without a number, both no
// value or both the same text that is no number (a start row that made no
// point closes its contour where it is repeated).
bool sameCoordinate(const CoordinateCell& a, const CoordinateCell& b) {
    if (a.isNumber() || b.isNumber()) return a.isNumber() && b.isNumber() && a.value == b.value;
    return a.holds == b.holds && (a.holds == CoordinateCell::Holds::Nothing || a.trimmed == b.trimmed);
}

bool rowEmptyFromColumnTwo(const CoordinateCells& cells, int row) {
    for (int column = 2; column < cells.columnCount(); ++column) {
        if (!HoldsNoValue(cells.cellText(row, column))) return false;
    }
    return true;
}

// Reads the contour that starts at startRow into points (cleared first), in
// one pass over its rows: the coordinates of every row that holds two
// numbers; coordinate cells holding a text that is no number are added to
// skipped, and rows with such a cell or with one coordinate of the two
// missing to incomplete (the contour has no area). Answers its end row: the
// first later row whose coordinates, as read, repeat the start row's, else
// the last row.
int readContour(const CoordinateCells& cells, int xColumn, int yColumn, int startRow,
                std::vector<PlanePoint>& points, std::vector<TableCell>& skipped, std::vector<int>& incomplete) {
    points.clear();
    const QString startXText = cells.cellText(startRow, xColumn);
    const QString startYText = cells.cellText(startRow, yColumn);
    const CoordinateCell startX = ReadCoordinateCell(startXText), startY = ReadCoordinateCell(startYText);
    const int lastRow = cells.rowCount() - 1;
    for (int row = startRow; row <= lastRow; ++row) {
        const QString xText = row == startRow ? startXText : cells.cellText(row, xColumn);
        const QString yText = row == startRow ? startYText : cells.cellText(row, yColumn);
        const CoordinateCell x = ReadCoordinateCell(xText), y = ReadCoordinateCell(yText);
        if (x.isWrong()) skipped.push_back({row, xColumn});
        if (y.isWrong()) skipped.push_back({row, yColumn});
        if (x.isNumber() && y.isNumber()) points.push_back({x.value, y.value});
        else if (x.holds != CoordinateCell::Holds::Nothing || y.holds != CoordinateCell::Holds::Nothing)
            incomplete.push_back(row);
        if (row > startRow && sameCoordinate(x, startX) && sameCoordinate(y, startY)) return row;
    }
    return lastRow;
}

struct Contour {
    std::vector<PlanePoint> ring;  // without a closing repeat of the first point
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    bool counts = false;  // a figure with an area and without "/" in its designation
};

Contour makeContour(const std::vector<PlanePoint>& points, bool counts) {
    Contour contour;
    const bool closedByRepeat =
        points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y;
    contour.ring.assign(points.begin(), closedByRepeat ? points.end() - 1 : points.end());
    contour.counts = counts && contour.ring.size() >= 3;
    if (contour.ring.empty()) return contour;
    contour.minX = contour.maxX = contour.ring.front().x;
    contour.minY = contour.maxY = contour.ring.front().y;
    for (const PlanePoint& p : contour.ring) {
        contour.minX = std::min(contour.minX, p.x);
        contour.maxX = std::max(contour.maxX, p.x);
        contour.minY = std::min(contour.minY, p.y);
        contour.maxY = std::max(contour.maxY, p.y);
    }
    return contour;
}

bool onRingBoundary(const std::vector<PlanePoint>& ring, const PlanePoint& point) {
    constexpr double kTolerance = 1e-9;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint& a = ring[i];
        const PlanePoint& b = ring[(i + 1) % ring.size()];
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
    for (const PlanePoint& p : inner.ring) {
        if (!IsPointInRing(outer.ring, p, 0, last)) return false;
        if (!strictlyInside && !onRingBoundary(outer.ring, p)) strictlyInside = true;
    }
    return strictlyInside;
}

// The counting contours filed by the cells of a uniform grid laid over their
// boxes, about one cell per contour: a contour that holds another has a box
// holding the other's box, so it is filed in the cell of the other's lower
// corner. Each contour is then tested only against the few contours filed
// there instead of against every other.
class ContainerIndex {
public:
    explicit ContainerIndex(const std::vector<Contour>& contours) {
        std::vector<std::size_t> counted;
        for (std::size_t i = 0; i < contours.size(); ++i)
            if (contours[i].counts) counted.push_back(i);
        if (counted.empty()) return;
        double maxX = contours[counted.front()].maxX, maxY = contours[counted.front()].maxY;
        m_minX = contours[counted.front()].minX;
        m_minY = contours[counted.front()].minY;
        for (std::size_t i : counted) {
            m_minX = std::min(m_minX, contours[i].minX);
            m_minY = std::min(m_minY, contours[i].minY);
            maxX = std::max(maxX, contours[i].maxX);
            maxY = std::max(maxY, contours[i].maxY);
        }
        m_side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(counted.size()))));
        m_cellWidth = (maxX - m_minX) / m_side;
        m_cellHeight = (maxY - m_minY) / m_side;

        // Two passes: count the contours of each cell, then file them.
        m_start.assign(static_cast<std::size_t>(m_side) * static_cast<std::size_t>(m_side) + 1, 0);
        forCellsOf(contours, counted, [&](std::size_t cell, std::size_t) { ++m_start[cell + 1]; });
        for (std::size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
        m_members.resize(m_start.back());
        std::vector<std::size_t> next(m_start.begin(), m_start.end() - 1);
        forCellsOf(contours, counted, [&](std::size_t cell, std::size_t contour) { m_members[next[cell]++] = contour; });
    }

    // Calls visit with every contour that may hold the inner one.
    template <typename Visit>
    void forCandidates(const Contour& inner, Visit visit) const {
        if (m_start.empty()) return;
        const std::size_t cell = cellOf(column(inner.minX), row(inner.minY));
        for (std::size_t k = m_start[cell]; k < m_start[cell + 1]; ++k) visit(m_members[k]);
    }

private:
    // The cell index of a coordinate, kept within the grid whatever the
    // numbers (an empty extent, a huge or a not-a-number coordinate).
    static int cellIndex(double offset, double cellSize, int side) {
        double index = cellSize > 0.0 ? offset / cellSize : 0.0;
        if (!(index >= 0.0)) index = 0.0;
        if (index > side - 1) index = side - 1;
        return static_cast<int>(index);
    }
    int column(double x) const { return cellIndex(x - m_minX, m_cellWidth, m_side); }
    int row(double y) const { return cellIndex(y - m_minY, m_cellHeight, m_side); }
    std::size_t cellOf(int col, int rowIndex) const {
        return static_cast<std::size_t>(rowIndex) * static_cast<std::size_t>(m_side) + static_cast<std::size_t>(col);
    }

    template <typename File>
    void forCellsOf(const std::vector<Contour>& contours, const std::vector<std::size_t>& counted, File file) const {
        for (std::size_t i : counted) {
            const Contour& contour = contours[i];
            for (int r = row(contour.minY); r <= row(contour.maxY); ++r)
                for (int c = column(contour.minX); c <= column(contour.maxX); ++c) file(cellOf(c, r), i);
        }
    }

    double m_minX = 0.0, m_minY = 0.0, m_cellWidth = 0.0, m_cellHeight = 0.0;
    int m_side = 1;
    std::vector<std::size_t> m_start;    // per cell: where its contours begin in m_members
    std::vector<std::size_t> m_members;  // contour indices, cell after cell
};

}  // namespace

QString IncompleteContoursText(const std::vector<int>& rows) {
    if (rows.empty()) return {};
    constexpr std::size_t kNamedRows = 10;
    QStringList named;
    for (std::size_t i = 0; i < rows.size() && i < kNamedRows; ++i) named.append(QString::number(rows[i]));
    QString text = QStringLiteral("Площадь не рассчитана: координата пуста или не является числом (строк");
    text += rows.size() == 1 ? QStringLiteral("а ") : QStringLiteral("и ");
    text += named.join(QStringLiteral(", "));
    if (rows.size() > kNamedRows) text += QStringLiteral(" и ещё %1").arg(rows.size() - kNamedRows);
    return text + QStringLiteral(").");
}

QString SkippedCoordinatesText(const std::vector<TableCell>& cells, const CoordinateCells& table) {
    if (cells.empty()) return {};
    const TableCell& first = cells.front();
    QString text = QStringLiteral("Координата не является числом, точка пропущена: строка %1, столбец \"%2\"")
                       .arg(first.row)
                       .arg(table.cellText(0, first.column).trimmed());
    if (cells.size() > 1) text += QStringLiteral(" (всего таких ячеек: %1)").arg(cells.size());
    return text + QLatin1Char('.');
}

PlotAreaResult ComputePlotArea(const CoordinateCells& cells, int xColumn, int yColumn) {
    PlotAreaResult result;
    std::vector<Contour> contours;
    std::vector<PlanePoint> points;  // the contour being read, its memory kept for the next one
    const int rowCount = cells.rowCount();
    int row = 1;
    while (row < rowCount) {
        if (rowEmptyFromColumnTwo(cells, row) || (ReadCoordinateCell(cells.cellText(row, xColumn)).trimmed.isEmpty() &&
                                                  ReadCoordinateCell(cells.cellText(row, yColumn)).trimmed.isEmpty())) {
            ++row;
            continue;
        }
        const std::size_t incompleteBefore = result.incompleteRows.size();
        const int endRow = readContour(cells, xColumn, yColumn, row, points, result.skipped, result.incompleteRows);
        PlotFigure figure;
        figure.name = cells.cellText(endRow, 1).trimmed();
        figure.firstRow = row;
        figure.lastRow = endRow;
        figure.complete = result.incompleteRows.size() == incompleteBefore;
        if (endRow > row && !points.empty() && figure.complete)
            figure.area = RoundHalfEven(ComputeFigureArea(points, static_cast<std::int32_t>(points.size()) - 1), 2);
        const bool counts = figure.area != 0.0 && !figure.name.contains(QLatin1Char('/'));
        contours.push_back(makeContour(points, counts));
        result.figures.push_back(std::move(figure));
        row = endRow + 1;
    }

    // Each containing figure flips the sign once, whatever the order of the
    // figures in the table: inside an odd number of others is a hole.
    const ContainerIndex containers(contours);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (!contours[i].counts) continue;
        containers.forCandidates(contours[i], [&](std::size_t j) {
            if (j != i && liesInside(contours[i], contours[j])) result.figures[i].area = -result.figures[i].area;
        });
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
