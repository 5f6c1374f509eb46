#pragma once

#include <QString>

#include <cstdint>

namespace veredan {

// One point of a drawing or of an import point list, contour after contour.
// X is the north coordinate and Y the east coordinate, in metres. A new record
// is zeroed: every number 0, every flag false, every text empty; whoever fills
// it sets the fields it knows.
struct PointRecord {
    // The fields a repaint reads of every point come first and together, so
    // a record's first three cache lines hold all of them.
    double x = 0.0;
    double y = 0.0;
    // Index into the drawing's point list that the drawing window fills and
    // reads while it draws and picks points.
    std::int32_t linkIndex = 0;
    bool underline = false;
    bool italic = false;
    // The drawing window changed this point's styles; only such points are
    // written back into the tables.
    bool changed = false;
    // Cleared by the collector and read by nothing.
    bool spareFlag = false;
    // The land plot or contour the point belongs to. Several designations of
    // one contour are joined by "&&"; the contour sorting marks further
    // contours of one designation with "|||" and a sequence number.
    QString parcelName;
    // Point-symbol text: empty, a symbol name, a name followed by a radius, or
    // a radius alone (see ParsePointSymbol); "нет" for none.
    QString symbol;
    QString pointColor;
    // Style of the line to the next point of the list; "нет" means no line.
    QString lineStyle;
    QString lineColor;
    QString pointName;
    // Field key of the grid the point was read from ("ЧТочки" for the drawing's
    // points) and its row there (row 0 is the caption row).
    QString tableKey;
    std::int32_t row = 0;
    // Ring of the contour (0 the outer ring), number of the point within its
    // ring and the spatial element it was read from (cadastral files).
    std::int32_t ringIndex = 0;
    std::int32_t ordinal = 0;
    std::int32_t spatialElement = 0;
    // Positional accuracy read from cadastral files, as a number and as text.
    double accuracyValue = 0.0;
    // Description of the point's monument (cadastral files).
    QString monumentText;
    // On the first point of a contour: the contour keeps its start, direction
    // and open end (no closing row is written for it).
    bool excludeFromNormalizing = false;
    // The contour sorting found an empty separator row before this point.
    bool afterSeparator = false;
    // Identifier of the point in a Ukrainian exchange file.
    std::int32_t ukrPointId = 0;
    QString note;
    // A circle's radius as read by the coordinate imports.
    QString radiusText;
    QString accuracyText;
    // The coordinate texts as they were read, before conversion.
    QString xText;
    QString yText;
};

// One separate line of the drawing (a row of the lines table "ЧЛинии"): from
// the point of the row's first column to the point of its second column.
struct LineRecord {
    // Field key of the grid the line was read from ("ЧЛинии") and its row.
    QString tableKey;
    std::int32_t row = 0;
    // The drawing window changed this line's style, colour or length label;
    // only such lines are written back into the tables.
    bool changed = false;
    // Start (x1, y1) and end (x2, y2), X north and Y east, in metres.
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    // Filled and read by nothing.
    QString spareText;
    QString lineStyle;
    // A colour name or a colour number.
    QString lineColor;
    // The line is labelled with its length.
    bool showLength = false;
    // ComputeLineLength of the record when showLength is set, else 0.
    double length = 0.0;
    // Indexes of the end points in the drawing's point list (Ukrainian
    // polyline reader only).
    std::int32_t startIndex = 0;
    std::int32_t endIndex = 0;
    // Filled and read by nothing.
    std::int32_t spareValue = 0;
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
