/*
 * Turns pointer positions in the drawing view into a selection and into scroll-bar values, keeping
 * no state between calls. HitPointsOf reduces the records to a small array, which HitTestDrawing
 * walks before the separate lines; NextPanelSelection steps on from a selection. Both number the
 * separate lines from the point count upward, so a segment number has meaning only with the point
 * count it was made for.
 */
#include "drawing/view_interaction.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/plane_geometry.h"

namespace veredan {

// A 140 m picture across 700 pixels has 0.2 m per pixel; on a 1400-pixel screen the reach is 5
// pixels, so the result is 1.0. The negated tests also catch NaN, and a tolerance of 0 lets the
// strict comparisons in HitTestDrawing pick nothing.
double HitTolerance(double pictureWorldWidth, double picturePixelWidth, double screenPixelWidth) {
    if (!(picturePixelWidth > 0) || !(screenPixelWidth > 0)) return 0.0;
    return std::abs(pictureWorldWidth) * screenPixelWidth / (picturePixelWidth * 280.0);
}

namespace {

// Whether the click lies within t of the box of a-b along both axes: when it
// does not, no point of the segment is nearer than t.
bool nearBox(double ax, double ay, double bx, double by, const PointRecord& click, double t) {
    return click.x > std::min(ax, bx) - t && click.x < std::max(ax, bx) + t && click.y > std::min(ay, by) - t &&
           click.y < std::max(ay, by) + t;
}

}  // namespace

std::vector<HitPoint> HitPointsOf(const std::vector<PointRecord>& points) {
    std::vector<HitPoint> hits;
    hits.reserve(points.size());
    for (const PointRecord& p : points) hits.push_back({p.x, p.y, p.linkIndex});
    return hits;
}

ViewSelection HitTestDrawing(std::span<const HitPoint> points, std::span<const StyledLine> lines, double x, double y,
                             double t) {
    PointRecord click;
    // Picture x is east while the records keep north in x, so the axes are swapped for the
    // distance calls.
    click.x = y;
    click.y = x;
    // One walk over the points: the first point hit wins outright; the first
    // contour segment hit is kept for when neither a point nor a separate
    // line is hit.
    const int count = static_cast<int>(points.size());
    int segment = -1;
    for (int i = 0; i < count; ++i) {
        const HitPoint& a = points[static_cast<std::size_t>(i)];
        if (std::abs(x - a.y) < t && std::abs(y - a.x) < t) return {i, -1};
        // Later points must still be tested, since a point outranks the segment already held; only
        // the segment work is skipped.
        if (segment >= 0) continue;
        const int partner = a.partner;
        if (partner < 0 || partner >= count) continue;
        const HitPoint& b = points[static_cast<std::size_t>(partner)];
        if (nearBox(a.x, a.y, b.x, b.y, click, t) && ComputePointToSegmentDistance(a.x, a.y, b.x, b.y, click) < t) {
            segment = i;
        }
    }
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const WorldSegment& s = lines[j].segment;
        if (nearBox(s.start.x, s.start.y, s.end.x, s.end.y, click, t) &&
            ComputePointToSegmentDistance(s.start.x, s.start.y, s.end.x, s.end.y, click) < t) {
            return {-1, count + static_cast<int>(j)};
        }
    }
    return {-1, segment};
}

int PanBarValue(int value, int minimum, int maximum, double from, double to, double span, bool horizontal) {
    if (!(span > 0)) return value;
    // Half the bar's range stands for one span: on a bar of -100..100 a drag of 50 over a span of
    // 200 is 25 steps, taking a value of 10 to -15 horizontally or 35 vertically.
    const double steps = (to - from) / span * ((maximum - minimum) / 2.0);
    const double wanted = horizontal ? value - steps : value + steps;
    // Settled before std::clamp and the cast to int, because NaN would pass through both; it fails
    // the test here and gives the minimum.
    if (!std::isfinite(wanted)) return wanted > 0 ? maximum : minimum;
    const double clamped = std::clamp(RoundHalfEven(wanted, 0), double(minimum), double(maximum));
    return static_cast<int>(clamped);
}

ViewSelection NextPanelSelection(ViewSelection current, const std::vector<PointRecord>& points,
                                 std::size_t lineCount) {
    const int count = static_cast<int>(points.size());
    const int lines = static_cast<int>(lineCount);
    if (count == 0 && lines == 0) return current;
    if (current.point >= 0 && count > 0) return {(current.point + 1) % count, -1};
    if (current.point < 0 && current.segment < 0) {
        if (count > 0) return {0, -1};
        return {-1, 0};
    }
    // With 5 points and 3 lines, segment 7 is the last line and wraps: (7 - 5 + 1) % 3 = 0 gives
    // segment 5.
    if (current.segment >= count && lines > 0) return {-1, count + (current.segment - count + 1) % lines};
    if (current.segment >= 0 && current.segment < count) {
        // The last step returns to the starting point, so a sole linked segment selects itself
        // again.
        for (int step = 1; step <= count; ++step) {
            const int i = (current.segment + step) % count;
            const int partner = points[static_cast<std::size_t>(i)].linkIndex;
            if (partner >= 0 && partner < count) return {-1, i};
        }
    }
    return current;
}

QString PointerPanelText(const QString& axis, double value, bool rasterMode) {
    return axis + QStringLiteral(" = ") + NumberToText(RoundHalfEven(value, 2)) +
           (rasterMode ? QStringLiteral(" пиксел") : QStringLiteral(" м"));
}

}  // namespace veredan
