/*
 * Prepares a points table for export in two steps: exportedPoints reads the typed cells into
 * numbers and drops incomplete rows, then pointExportLines turns those points into tab separated
 * lines.
 */
#include "shell/files/points_export.h"

#include <algorithm>

#include "common/number_cell.h"
#include "common/numbers.h"

namespace veredan {

QList<ExportedPoint> exportedPoints(const QList<PointRowTexts>& rows) {
    QList<ExportedPoint> points;
    points.reserve(rows.size());
    for (const PointRowTexts& row : rows) {
        // A row without two numbers is no point, as the drawing has it.
        const CoordinateCell x = ReadCoordinateCell(row.x), y = ReadCoordinateCell(row.y);
        // Both cells must read as numbers: a row with X "12,5" and a blank Y is skipped, and the
        // rows after it move up in the result.
        if (!x.isNumber() || !y.isNumber())
            continue;
        points.append({row.designation.trimmed(), x.value, y.value});
    }
    return points;
}

QStringList pointExportLines(const QList<ExportedPoint>& points) {
    QStringList lines;
    lines.reserve(points.size());
    for (const ExportedPoint& point : points) {
        // A copy, so the replacing below leaves the caller's point as it was.
        QString designation = point.designation;
        const auto breaksLine = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
        // Each character is replaced by itself, so a designation "A\r\n1" keeps its length and
        // gets two blanks.
        std::replace_if(designation.begin(), designation.end(), breaksLine, QLatin1Char(' '));
        lines.append(designation + QLatin1Char('\t') + NumberToText(point.x) + QLatin1Char('\t') +
                     NumberToText(point.y));
    }
    return lines;
}

}  // namespace veredan
