#pragma once

#include <QString>

#include <optional>

#include "common/drawing_records.h"

namespace veredan {

// Tying a raster picture to plan coordinates by two points: the checks of the
// two clicked points and the world extent they give. Pure.

// One registration point: where it was clicked on the picture (pixel column,
// pixel row counted up from the bottom) and the plan coordinates typed for
// it (X north, Y east).
struct RegistrationPoint {
    double pixelX = 0.0;
    double pixelY = 0.0;
    double worldX = 0.0;
    double worldY = 0.0;
};

enum class RegistrationRefusal {
    None,
    OnOneLine,            // same pixel row or column
    TooCloseVertically,   // rows less than 5 % of the height apart
    TooCloseHorizontally, // columns less than 5 % of the width apart
    Disagreeing,          // typed coordinates run against the picture, or repeat
};

// The checks in order: one line, too close by rows, too close by columns (a
// separation of exactly 5 % passes), then the typed coordinates: north must
// grow with the pixel row and east with the pixel column, and neither may
// repeat, or the raster would come out mirrored or of no size.
RegistrationRefusal CheckRegistrationPoints(const RegistrationPoint& first, const RegistrationPoint& second,
                                            double pixelHeight, double pixelWidth);

// The exclamation message of a refusal ("" for None).
QString RegistrationRefusalText(RegistrationRefusal refusal);

// Fills the record's extent from the two points (metres per pixel along each
// axis, from the bottom-left pixel to the picture's size), keeps the points
// and marks it registered. The record's picture size must be set.
void ComputeRasterExtent(RasterRecord& raster, const RegistrationPoint& first, const RegistrationPoint& second);

// A typed coordinate: the trimmed answer with "," read as "."; nullopt when it
// is not a finite number as a whole.
std::optional<double> ReadTypedCoordinate(const QString& answer);

}  // namespace veredan
