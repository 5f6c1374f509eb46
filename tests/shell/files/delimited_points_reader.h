#pragma once

#include <QByteArray>
#include <QList>

#include "import/coordinates/delimited_text_reader.h"
#include "shell/files/points_export.h"

namespace veredan::testing {

// The export file read back by the coordinate import's delimited-text reader
// as a user sets it up for such a file: delimiter a tab, the designation, X
// and Y in fields 1, 2 and 3, designations taken from the file ("н" and the
// running number for an empty one).
inline QList<ExportedPoint> readDelimitedPoints(const QByteArray& bytes) {
    TextImportSettings layout;
    layout.delimiter = QLatin1Char('\t');
    layout.nameColumn = 1;
    layout.xColumn = 2;
    layout.yColumn = 3;
    const CoordinateFileContent content = ReadDelimitedTextFile(bytes, layout, {1, 1});
    QList<ExportedPoint> points;
    for (const PointRecord& point : content.points) points.append({point.pointName, point.x, point.y});
    return points;
}

}  // namespace veredan::testing
