/*
 * Works out which part of the world the picture shows and how it maps to pixels. DrawingExtent
 * joins points and raster, and ComputeViewWindow widens that extent to the picture's shape, adds
 * margin, zoom and scroll, and derives the transform from the resulting edges. World X is north
 * and runs up the picture, so X spans go with the height and Y spans with the width.
 */
#include "drawing/view_transform.h"

#include <cmath>

namespace veredan {

namespace {
// Keeps a single point or an unsized picture from causing a division by zero.
double orOne(double value) { return value == 0 ? 1.0 : value; }
}  // namespace

WorldExtent DrawingExtent(const BoundingBox& points, const RasterRecord* registeredRaster) {
    WorldExtent extent{points.minX, points.maxX, points.minY, points.maxY};
    if (registeredRaster) {
        if (!(registeredRaster->minX >= extent.minX)) extent.minX = registeredRaster->minX;
        if (!(registeredRaster->minY >= extent.minY)) extent.minY = registeredRaster->minY;
        if (registeredRaster->maxX > extent.maxX) extent.maxX = registeredRaster->maxX;
        if (registeredRaster->maxY > extent.maxY) extent.maxY = registeredRaster->maxY;
    }
    return extent;
}

ViewWindow ComputeViewWindow(const WorldExtent& extent, QSizeF picturePixels, double logicalDpiX,
                             const ViewPosition& position) {
    ViewWindow view;
    WorldExtent fitted = extent;
    const double dX = orOne(std::abs(fitted.maxX - fitted.minX));
    const double dY = orOne(std::abs(fitted.maxY - fitted.minY));
    const double height = orOne(picturePixels.height());
    const double width = orOne(picturePixels.width());
    // The axis with room to spare is widened equally on both sides, so nothing is cut off. An
    // extent of 10 by 10 in a picture 200 wide and 100 high needs a Y span of 20, so minY and maxY
    // each move out by 5.
    if (height / width > dX / dY) {
        const double spanX = height * dY / width;
        const double m = std::abs((fitted.maxX - fitted.minX - spanX) / 2);
        fitted.maxX += m;
        fitted.minX -= m;
    } else {
        const double spanY = width * dX / height;
        const double m = std::abs((fitted.maxY - fitted.minY - spanY) / 2);
        fitted.maxY += m;
        fitted.minY -= m;
    }
    view.extent = fitted;

    const double spanY = orOne(std::abs(fitted.maxY - fitted.minY) * 1.1);
    const double spanX = orOne(std::abs(fitted.maxX - fitted.minX) * 1.1);
    const double centreX = (fitted.maxX + fitted.minX) / 2;
    const double centreY = (fitted.maxY + fitted.minY) / 2;
    // Must not be 0: the window's width and height are proportional to it and are divided by
    // below.
    const double zoom = position.zoom;
    view.panSpanH = zoom > 1 ? zoom * spanY : spanY;
    view.panSpanV = zoom > 1 ? zoom * spanX : spanX;
    view.left = centreY - zoom * spanY / 2 + position.horizontal * view.panSpanH;
    view.right = centreY + zoom * spanY / 2 + position.horizontal * view.panSpanH;
    // The vertical fraction is subtracted because a bar's value grows downward, which is south.
    view.top = centreX + zoom * spanX / 2 - position.vertical * view.panSpanV;
    view.bottom = centreX - zoom * spanX / 2 - position.vertical * view.panSpanV;

    // There are 1440 twips to the inch: 960 pixels at 96 DPI are 14400 twips, so a window 288 m
    // wide gives a symbolUnit of 1 m.
    const double widthTwips = width * 1440.0 / (logicalDpiX > 0 ? logicalDpiX : 96.0);
    view.symbolUnit = (view.right - view.left) / widthTwips * 50.0;

    // pixel x = (Y - left) * sx, pixel y = (top - X) * sy
    const double sx = width / (view.right - view.left);
    const double sy = height / (view.top - view.bottom);
    view.worldToPixel = QTransform(sx, 0, 0, -sy, -view.left * sx, view.top * sy);
    return view;
}

}  // namespace veredan
