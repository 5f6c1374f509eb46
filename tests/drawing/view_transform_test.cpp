/*
 * Checks how a world extent becomes the window shown in a picture, and the mapping from world to
 * pixels. World points are passed as (Y, X), since Y runs east and X north, while an extent lists
 * X before Y. The extent is first widened to the picture's shape, then enlarged by a tenth for the
 * margin, and zoom and scroll act on that window. DrawingExtent comes before this and joins the
 * points' box with the raster's.
 */
#include <gtest/gtest.h>

#include "drawing/view_transform.h"

namespace veredan {
namespace {

// At 96 dots an inch a pixel is 15 twips, which the symbol size below depends on.
constexpr double kDpi = 96.0;

TEST(ViewWindow, FittedExtentAndMarginFillThePicture) {
    // 100 m east by 50 m north in a 200 x 100 picture: the shapes match.
    const ViewWindow view = ComputeViewWindow({0, 50, 0, 100}, QSizeF(200, 100), kDpi, {});
    EXPECT_NEAR(view.left, 50 - 55, 1e-9);
    EXPECT_NEAR(view.right, 50 + 55, 1e-9);
    EXPECT_NEAR(view.top, 25 + 27.5, 1e-9);
    EXPECT_NEAR(view.bottom, 25 - 27.5, 1e-9);
    // World (Y 50, X 25) is the picture's centre; X grows upward.
    const QPointF centre = view.worldToPixel.map(QPointF(50, 25));
    EXPECT_NEAR(centre.x(), 100, 1e-9);
    EXPECT_NEAR(centre.y(), 50, 1e-9);
    const QPointF north = view.worldToPixel.map(QPointF(50, 52.5));
    EXPECT_NEAR(north.y(), 0, 1e-9);
    // S: 50 twips of a 200-pixel (3000-twip) picture showing 110 m.
    EXPECT_NEAR(view.symbolUnit, 110.0 / 3000.0 * 50.0, 1e-12);
}

// 10 m across 100 pixels needs 30 m for 300 pixels of height, laid evenly about the centre 5: from
// -10 to 20. The extent kept in the view is the one before the margin.
TEST(ViewWindow, TallPictureWidensTheNorthSpan) {
    const ViewWindow view = ComputeViewWindow({0, 10, 0, 10}, QSizeF(100, 300), kDpi, {});
    EXPECT_DOUBLE_EQ(view.extent.maxX - view.extent.minX, 30);
    EXPECT_DOUBLE_EQ(view.extent.minX, -10);
    EXPECT_DOUBLE_EQ(view.extent.maxY - view.extent.minY, 10);
}

// An extent without size would give a scale by zero; it is widened to 1 m about the spot, and the
// margin makes that 1.1 m.
TEST(ViewWindow, OneSpotShowsAboutAMetre) {
    const WorldExtent spot{500, 500, 200, 200};
    const ViewWindow view = ComputeViewWindow(spot, QSizeF(100, 100), kDpi, {});
    EXPECT_NEAR(view.right - view.left, 1.1, 1e-12);
    EXPECT_NEAR((view.right + view.left) / 2, 200, 1e-12);
    EXPECT_NEAR((view.top + view.bottom) / 2, 500, 1e-12);
}

TEST(ViewWindow, ScrollAtMaximumMovesOneSpanEastOrSouth) {
    const WorldExtent extent{0, 100, 0, 100};
    const ViewWindow middle = ComputeViewWindow(extent, QSizeF(100, 100), kDpi, {});
    // The braces hold zoom, horizontal and vertical scroll. The bar's end, 1000 of -1000 to 1000,
    // becomes the fraction 1.0 and shifts the window by its whole width.
    const ViewWindow east = ComputeViewWindow(extent, QSizeF(100, 100), kDpi, {1.0, ScrollFraction(1000, -1000, 1000), 0});
    EXPECT_DOUBLE_EQ(east.left - middle.left, middle.right - middle.left);
    const ViewWindow south = ComputeViewWindow(extent, QSizeF(100, 100), kDpi, {1.0, 0, 1.0});
    EXPECT_DOUBLE_EQ(middle.top - south.top, middle.top - middle.bottom);
    // Zoomed out twice as far, the pan span follows the zoom.
    const ViewWindow far = ComputeViewWindow(extent, QSizeF(100, 100), kDpi, {2.0, 0, 0});
    EXPECT_DOUBLE_EQ(far.panSpanH, 2 * middle.panSpanH);
    EXPECT_DOUBLE_EQ(far.right - far.left, 2 * (middle.right - middle.left));
}

TEST(DrawingExtent, RasterOnlyAndRasterJoinedWithPoints) {
    RasterRecord raster;
    raster.minX = 4900;
    raster.maxX = 5700;
    raster.minY = 1900;
    raster.maxY = 2900;
    // An empty box means no points, so the sides come from the raster alone.
    const WorldExtent only = DrawingExtent(BoundingBox{}, &raster);
    EXPECT_DOUBLE_EQ(only.minX, 4900);
    EXPECT_DOUBLE_EQ(only.maxY, 2900);
    // After the fit and margin the raster fills the picture across.
    const ViewWindow view = ComputeViewWindow(only, QSizeF(1000, 1000), kDpi, {});
    EXPECT_NEAR(view.right - view.left, 1000 * 1.1, 1e-9);
    // The raster's west edge in a window of 1100 m with 50 m of margin: 50 / 1100 of 1000 pixels,
    // about 45.5. X 5300 is the middle of the raster and does not affect this value.
    const QPointF west = view.worldToPixel.map(QPointF(1900, 5300));
    EXPECT_NEAR(west.x(), 1000 * 0.05 / 1.1, 1e-9);

    // Each side is taken from whichever reaches further: the points give the lowest X, the raster
    // the other three.
    const WorldExtent joined = DrawingExtent(BoundingBox{4000, 5000, 2000, 2500}, &raster);
    EXPECT_DOUBLE_EQ(joined.minX, 4000);
    EXPECT_DOUBLE_EQ(joined.maxX, 5700);
    EXPECT_DOUBLE_EQ(joined.minY, 1900);
    EXPECT_DOUBLE_EQ(joined.maxY, 2900);
}

}  // namespace
}  // namespace veredan
