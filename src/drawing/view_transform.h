#pragma once

#include <QSizeF>
#include <QTransform>

#include "common/contour_geometry.h"
#include "common/drawing_records.h"

namespace veredan {

// The view's world window over the drawing: the extent of points and raster
// fitted to the picture's shape, a 5 % margin, zoom and scroll, and the
// world-to-pixel transform. Pure: no painting.

struct WorldExtent {
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
};

struct ViewPosition {
    double zoom = 1.0;        // a larger value shows more of the world
    double horizontal = 0.0;  // scroll fractions, -1..1 (east and south at 1)
    double vertical = 0.0;
};

struct ViewWindow {
    WorldExtent extent;        // after the aspect fit
    double panSpanH = 0.0;     // world span a scroll bar moves between middle and end
    double panSpanV = 0.0;
    double left = 0.0;         // world Y at the picture's left and right edges
    double right = 0.0;
    double top = 0.0;          // world X at the picture's top and bottom edges
    double bottom = 0.0;
    double symbolUnit = 0.0;   // S: the world length of 50 twips across the picture
    // Maps a world point given as (Y, X) to device pixels.
    QTransform worldToPixel;
};

// The extent of the points (widened by their radii) joined with a
// registered raster's; the sentinels ±1e15 stay when there is neither.
WorldExtent DrawingExtent(const BoundingBox& points, const RasterRecord* registeredRaster);

// The window of a picture of the given size in pixels at the logical DPI.
ViewWindow ComputeViewWindow(const WorldExtent& extent, QSizeF picturePixels, double logicalDpiX,
                             const ViewPosition& position);

// A scroll bar's value as a fraction of half its range.
inline double ScrollFraction(int value, int minimum, int maximum) {
    const double half = (maximum - minimum) / 2.0;
    return half != 0 ? value / half : 0.0;
}

}  // namespace veredan
