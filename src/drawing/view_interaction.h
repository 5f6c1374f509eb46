#pragma once

#include <QString>

#include <span>
#include <vector>

#include "common/drawing_records.h"
#include "drawing/drawing_renderer.h"

namespace veredan {

// What a click in the drawing view selects and how the view follows the
// mouse. Pure: positions are picture coordinates (x = world Y, east; y =
// world X, north), no widgets.

// The selection of the view: a point, or a segment. A segment below the
// number of points is the contour segment from that point to its partner;
// points + j is the separate line j. -1 for none.
struct ViewSelection {
    int point = -1;
    int segment = -1;
    friend bool operator==(const ViewSelection&, const ViewSelection&) = default;
};

// The picture length of 1/280 of the screen's width: how near a click must
// come to a point or a line to pick it.
double HitTolerance(double pictureWorldWidth, double picturePixelWidth, double screenPixelWidth);

// A point as the hit test reads it: its place and its partner as the last
// drawing left it. Kept apart from the records so a click walks a small
// array rather than every record's texts.
struct HitPoint {
    double x = 0.0;  // north
    double y = 0.0;  // east
    int partner = -1;
};
std::vector<HitPoint> HitPointsOf(const std::vector<PointRecord>& points);

// The point, separate line or contour segment under a click at (x, y), closer
// than t (strictly). Points come before separate lines, separate lines before
// contour segments, lower indexes before higher ones. Segments are taken from
// each point to its partner (linkIndex) as the last drawing left it; a point
// without a partner (-1) has no segment, so nothing undrawn is picked. A line
// counts only where the foot of the perpendicular lies on it.
ViewSelection HitTestDrawing(std::span<const HitPoint> points, std::span<const StyledLine> lines, double x, double y,
                             double t);

// The scroll-bar value after a drag from `from` to `to` along one axis: the
// picture follows the pointer, so the world place grabbed at the press stays
// under it. Horizontal bars move against the pointer, vertical ones with it
// (the picture's y grows upward, the bar's value downward). Rounded half to
// even, clamped to the bar's range; unchanged when span is not above 0.
int PanBarValue(int value, int minimum, int maximum, double from, double to, double span, bool horizontal);

// The selection after a click on the third status panel: from a point to the
// next point (after the last back to the first); from nothing to the first
// point; from a separate line to the next separate line; from a contour
// segment to the next point that starts a drawn line. With no points, nothing
// selected steps to the first separate line. Unchanged when there is nothing.
ViewSelection NextPanelSelection(ViewSelection current, const std::vector<PointRecord>& points,
                                 std::size_t lineCount);

// The text of the first or second status panel for the pointer: "X = " with
// the north coordinate (or pixel row) rounded to 2 decimals, " м" or
// " пиксел" in registration mode.
QString PointerPanelText(const QString& axis, double value, bool rasterMode);

}  // namespace veredan
