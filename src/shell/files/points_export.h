#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veredan {

// One row of a points table as its cells read: the point's designation and
// its coordinates as typed (a decimal point or comma).
struct PointRowTexts {
    QString designation;
    QString x;
    QString y;
};

// A point of the export file.
struct ExportedPoint {
    QString designation;
    double x = 0;
    double y = 0;
    bool operator==(const ExportedPoint&) const = default;
};

// The points of the rows, in order: a row whose X or Y cell is blank holds no
// point and is left out; a coordinate is the number its cell begins with.
QList<ExportedPoint> exportedPoints(const QList<PointRowTexts>& rows);

// The lines of the export file: one point a line, its designation, X and Y
// separated by tabs, numbers with a decimal comma. Tabs and line breaks inside
// a designation become blanks so that every point stays on its own line. The
// text coordinate import reads these lines back with the tab delimiter and
// the designation, X and Y in columns 1, 2 and 3.
QStringList pointExportLines(const QList<ExportedPoint>& points);

}  // namespace veredan
