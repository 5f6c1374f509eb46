#pragma once

#include <QString>

namespace veredan {

// One point of a drawing or import point list. X is the north coordinate and
// Y the east coordinate, in metres.
struct PointRecord {
    double x = 0.0;
    double y = 0.0;
    // Point-symbol text: empty, a symbol name, a name followed by a radius, or
    // a radius alone (see ParsePointSymbol).
    QString symbol;
    // Set on the first point of a contour that must keep its order and start.
    bool excludeFromNormalisation = false;
};

// One separate line of the drawing: from the point of the line table's first
// column to the point of its second column.
struct LineRecord {
    double startX = 0.0;
    double startY = 0.0;
    double endX = 0.0;
    double endY = 0.0;
    // ComputeLineLength of the record, stored when the lines are gathered.
    double length = 0.0;
};

// One end of a raster registration: a plan point and the picture point it
// lies on.
struct RasterRegistrationPoint {
    double planX = 0.0;
    double planY = 0.0;
    double pictureY = 0.0;
    double pictureX = 0.0;
};

// The registered background raster of one section copy, in the order of the
// document file's raster line.
struct RasterRecord {
    double pictureHeight = 0.0;
    double pictureWidth = 0.0;
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
    RasterRegistrationPoint point1;
    RasterRegistrationPoint point2;
    QString filePath;
    bool registered = false;
};

}  // namespace veredan
