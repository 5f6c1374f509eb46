#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "common/drawing_records.h"
#include "drawing/point_writer.h"
#include "platform/grid_model.h"

// Failed comparisons show texts, not code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace veredan::testing {

// A points table shaped like "ЧТочки": the caption row and, as a cleared
// table has, one empty data row.
inline std::unique_ptr<GridModel> pointTable(int dataRows = 1) {
    auto grid = std::make_unique<GridModel>(dataRows + 1, point_table::kColumnCount);
    const QStringList captions = {"",           "Обозначение земельного участка", "Обозначение характерных точек границы",
                                  "X, м",       "Y, м",                           "Тип точки",
                                  "Цвет точки", "Тип линии",                      "Цвет линии",
                                  "Курсив",     "Подчеркивание",                  "Примечание"};
    for (int c = 0; c < captions.size(); ++c) grid->setTextMatrix(0, c, captions[c]);
    return grid;
}

inline PointRecord point(const QString& name, double x, double y, const QString& parcel = QString()) {
    PointRecord p;
    p.pointName = name;
    p.x = x;
    p.y = y;
    p.parcelName = parcel;
    return p;
}

// A contour list from contours given point by point.
struct PointList {
    std::vector<PointRecord> points;
    std::vector<std::int32_t> starts;

    PointList& contour(std::vector<PointRecord> contourPoints) {
        starts.push_back(static_cast<std::int32_t>(points.size()));
        points.insert(points.end(), contourPoints.begin(), contourPoints.end());
        return *this;
    }
};

// Gives the grid one data row per text, its cells from column 1 on split at
// the separator.
inline void fillRows(GridModel& grid, const QStringList& rows, QChar separator = QLatin1Char('|')) {
    grid.setRows(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(separator);
        for (int c = 0; c < cells.size(); ++c) grid.setTextMatrix(r + 1, c + 1, cells[c]);
    }
}

// The texts of the data rows in the given columns, cells joined by "|".
inline QStringList rowsOf(const GridModel& grid, const std::vector<int>& columns) {
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (const int c : columns) cells << grid.textMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace veredan::testing
