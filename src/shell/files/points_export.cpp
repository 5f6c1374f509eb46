#include "shell/files/points_export.h"

#include "common/numbers.h"

namespace veredan {

QList<ExportedPoint> exportedPoints(const QList<PointRowTexts>& rows) {
    QList<ExportedPoint> points;
    points.reserve(rows.size());
    for (const PointRowTexts& row : rows) {
        if (row.x.trimmed().isEmpty() || row.y.trimmed().isEmpty())
            continue;
        points.append({row.designation.trimmed(), ReadLeadingNumberAcceptingComma(row.x),
                       ReadLeadingNumberAcceptingComma(row.y)});
    }
    return points;
}

QStringList pointExportLines(const QList<ExportedPoint>& points) {
    QStringList lines;
    lines.reserve(points.size());
    for (const ExportedPoint& point : points) {
        QString designation = point.designation;
        for (QChar& c : designation) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        }
        lines.append(designation + QLatin1Char('\t') + NumberToText(point.x) + QLatin1Char('\t') +
                     NumberToText(point.y));
    }
    return lines;
}

}  // namespace veredan
