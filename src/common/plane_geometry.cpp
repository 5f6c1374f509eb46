/*
 * Computes directions, distances, ring areas and point-in-ring answers for points in the plane.
 * The figure area brings the ring functions together: the point list is split into rings where a
 * starting point recurs, each ring is tested for lying inside the others, and its area is added or
 * subtracted accordingly. Index ranges include their last index and are cut to the list before
 * use. Nothing is kept between calls.
 */
#include "common/plane_geometry.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace veredan {
namespace {

// Exact comparison without tolerance: a ring closes only where the very same coordinates come
// back.
template <typename Point>
bool samePlace(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}

// Clamps an index range to the list; answers false when nothing remains.
template <typename Point>
bool clampRange(const std::vector<Point>& points, std::int32_t& first, std::int32_t& last) {
    first = std::max<std::int32_t>(first, 0);
    // The size is made signed before the subtraction, so an empty list gives last = -1 and the
    // range is refused instead of wrapping to a huge index.
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(points.size()) - 1);
    return first <= last;
}

// The bounds may come in either order and both belong to the range; not-a-number is never between.
bool between(double value, double a, double b) {
    return (value >= a && value <= b) || (value >= b && value <= a);
}

}  // namespace

// The angle in radians, counter-clockwise from the positive x axis. r is the acute angle to that
// axis, and the signs of dX and dY then place it in its quadrant: from (0,0) to (-1,1), r is pi/4
// and the result 3/4 pi.
double DirectionAngle(double fromX, double fromY, double toX, double toY) {
    const double dX = toX - fromX;
    const double dY = toY - fromY;
    // Equal x would divide by zero, so a quarter turn is used; two coincident points therefore
    // also give kHalfPi.
    const double r = (toX != fromX) ? std::fabs(std::atan(dY / dX)) : kHalfPi;
    if (dX < 0 && dY >= 0) return kPi - r;
    if (dX <= 0 && dY < 0) return kPi + r;
    if (dX > 0 && dY < 0) return kTwoPi - r;
    return r;
}

double ComputeDirectionAngle(const CoordinateArray& coordinates, std::int64_t fromPoint, std::int64_t toPoint) {
    // An index must exist in both the x and the y list, which may differ in length; the negative
    // test has to precede the unsigned cast.
    const auto has = [&](std::int64_t i) {
        return i >= 0 && static_cast<std::uint64_t>(i) < coordinates[0].size() &&
               static_cast<std::uint64_t>(i) < coordinates[1].size();
    };
    if (!has(fromPoint) || !has(toPoint)) return kHalfPi;
    const auto from = static_cast<std::size_t>(fromPoint);
    const auto to = static_cast<std::size_t>(toPoint);
    return DirectionAngle(coordinates[0][from], coordinates[1][from], coordinates[0][to], coordinates[1][to]);
}

double ComputePointDirectionAngle(const PointRecord& from, const PointRecord& to) {
    return DirectionAngle(from.x, from.y, to.x, to.y);
}

double ComputeDistance(double x1, double y1, double x2, double y2) {
    // Rounded to two places, so points less than 0.005 apart measure 0.
    return RoundHalfEven(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)), 2);
}

double ComputeLineLength(const LineRecord& line) {
    return ComputeDistance(line.x1, line.y1, line.x2, line.y2);
}

// Drops a perpendicular from the point onto the segment's line and measures to its foot,
// unrounded. For (0,0)-(4,4) and the point (0,2), k is 1, kNormal -1 and cNormal 2, so the foot is
// (1,1) and the distance the square root of 2. Vertical and horizontal segments go separately
// because k or kNormal would need a division by zero.
template <typename Point>
double ComputePointToSegmentDistance(double x1, double y1, double x2, double y2, const Point& point) {
    double footX = 0.0;
    double footY = 0.0;
    if (x2 == x1) {
        footX = x1;
        footY = point.y;
    } else if (y2 == y1) {
        footX = point.x;
        footY = y1;
    } else {
        const double k = (y2 - y1) / (x2 - x1);
        const double c = y1 - k * x1;
        const double kNormal = -1.0 / k;
        const double cNormal = point.y - kNormal * point.x;
        footX = (cNormal - c) / (k - kNormal);
        footY = c + k * footX;
    }
    // A foot beyond the ends yields the marker value, not the distance to the nearer end; callers
    // must check for it.
    if (!between(footX, x1, x2) || !between(footY, y1, y2)) return kNoSegmentDistance;
    return std::sqrt((footX - point.x) * (footX - point.x) + (footY - point.y) * (footY - point.y));
}

double ComputePointToLineDistance(const LineRecord& line, const PointRecord& point) {
    return ComputePointToSegmentDistance(line.x1, line.y1, line.x2, line.y2, point);
}

template <typename Point>
bool FindRingClosure(const std::vector<Point>& points, std::int32_t start, std::int32_t last, std::int32_t& closing) {
    // Stays one past the requested range when no closure is found.
    closing = last + 1;
    if (start < 0 || static_cast<std::size_t>(start) >= points.size()) return false;
    const std::int32_t end = std::min<std::int64_t>(last, static_cast<std::int64_t>(points.size()) - 1);
    const Point& first = points[static_cast<std::size_t>(start)];
    // The nearest repeat wins: in A B C A D A, starting at 0, the closing index is 3.
    for (std::int32_t i = start + 1; i <= end; ++i) {
        if (samePlace(points[static_cast<std::size_t>(i)], first)) {
            closing = i;
            return true;
        }
    }
    return false;
}

template <typename Point>
double ComputeRingArea(const std::vector<Point>& points, std::int32_t first, std::int32_t last) {
    if (!clampRange(points, first, last)) return 0.0;
    double sum = 0.0;
    for (std::int32_t i = first; i <= last; ++i) {
        const Point& p = points[static_cast<std::size_t>(i)];
        // Neighbours wrap round the range, so a ring may end with or without a repeat of its first
        // point; the repeat adds no area.
        const Point& next = points[static_cast<std::size_t>(i == last ? first : i + 1)];
        const Point& prev = points[static_cast<std::size_t>(i == first ? last : i - 1)];
        sum += p.x * (next.y - prev.y) + p.y * (prev.x - next.x);
    }
    // Both products in the sum add up to twice the signed area, hence the 4: a unit square sums to
    // 4 and gives 1. The absolute value makes the ring's direction irrelevant.
    return std::fabs(sum / 4.0);
}

namespace {

// The ring's winding number round the point, counted from the signs of cross
// products (exact for coordinates away from the ring), or nothing when the
// point lies within a micrometre of an edge or a coordinate is no finite
// number: there the sum of angles below decides, as it always has.
template <typename Point>
std::optional<int> windingAwayFromEdges(const std::vector<Point>& points, const Point& point, std::int32_t first,
                                        std::int32_t last) {
    constexpr double kNearEdge = 1e-6;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    int winding = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        const Point& a = points[static_cast<std::size_t>(i)];
        const Point& b = points[static_cast<std::size_t>(i == last ? first : i + 1)];
        // Checking a alone is enough, as each b becomes a in some turn of the loop.
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return std::nullopt;
        const double abX = b.x - a.x, abY = b.y - a.y;
        const double apX = point.x - a.x, apY = point.y - a.y;
        // Near the edge: the point's distance to the segment, looked at only
        // when the point is inside the segment's box widened by the tolerance.
        if (point.x >= std::min(a.x, b.x) - kNearEdge && point.x <= std::max(a.x, b.x) + kNearEdge &&
            point.y >= std::min(a.y, b.y) - kNearEdge && point.y <= std::max(a.y, b.y) + kNearEdge) {
            const double lengthSquared = abX * abX + abY * abY;
            // t is the nearest position along the edge, 0 at a and 1 at b; an edge of zero length
            // is measured from a.
            const double t = lengthSquared > 0.0 ? std::clamp((apX * abX + apY * abY) / lengthSquared, 0.0, 1.0) : 0.0;
            const double dX = apX - t * abX, dY = apY - t * abY;
            if (dX * dX + dY * dY <= kNearEdge * kNearEdge) return std::nullopt;
        }
        const double cross = abX * apY - abY * apX;  // > 0: the point is left of a→b
        // Each edge includes its lower end and excludes its upper one, so a vertex level with the
        // point is not counted twice and horizontal edges count nothing. In the square (0,0),
        // (2,0), (2,2), (0,2), the point (1,1) gets +1 from the right edge only.
        if (a.y <= point.y) {
            if (b.y > point.y && cross > 0.0) ++winding;
        } else if (b.y <= point.y && cross < 0.0) {
            --winding;
        }
    }
    return winding;
}

}  // namespace

template <typename Point>
bool IsPointInRing(const std::vector<Point>& points, const Point& point, std::int32_t first, std::int32_t last) {
    if (!clampRange(points, first, last)) return false;
    // The sum of angles costs two arc tangents an edge; away from the edges
    // it answers what the winding number does.
    if (const std::optional<int> winding = windingAwayFromEdges(points, point, first, last)) return *winding != 0;
    double winding = 0.0;
    for (std::int32_t i = first; i <= last; ++i) {
        const Point& a = points[static_cast<std::size_t>(i)];
        const Point& b = points[static_cast<std::size_t>(i == last ? first : i + 1)];
        const double paX = a.x - point.x, paY = a.y - point.y;
        const double pbX = b.x - point.x, pbY = b.y - point.y;
        const double abX = b.x - a.x, abY = b.y - a.y;
        const double u = pbX * paY - paX * pbY;
        // The point is in line with the edge, or the edge has no length; it adds no angle and
        // would divide by zero.
        if (u == 0.0) continue;
        winding += std::atan((abX * paX + abY * paY) / u) - std::atan((abX * pbX + abY * pbY) / u);
    }
    // The angles add up to a full turn, of either sign, round an inside point and to about 0 for
    // an outside one; the threshold absorbs rounding.
    return std::fabs(winding) > 0.0001;
}

template <typename Point>
double ComputeFigureArea(const std::vector<Point>& points, std::int32_t last) {
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(points.size()) - 1);
    if (last < 2) return 0.0;

    struct Ring {
        std::int32_t first;
        std::int32_t last;
    };
    std::vector<Ring> rings;
    std::int32_t start = 0;
    for (;;) {
        std::int32_t closing = 0;
        if (FindRingClosure(points, start, last, closing)) {
            rings.push_back({start, closing});
            start = closing + 1;
            continue;
        }
        // Leftover points form a ring closed by the wrap-round in ComputeRingArea; a single
        // leftover point is dropped.
        if (start < last) rings.push_back({start, last});
        break;
    }

    double area = 0.0;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const Point& firstPoint = points[static_cast<std::size_t>(rings[r].first)];
        // Only the ring's first point is tested, so the nesting is meaningful for rings that do
        // not cross.
        int containing = 0;
        for (std::size_t other = 0; other < rings.size(); ++other) {
            if (other != r && IsPointInRing(points, firstPoint, rings[other].first, rings[other].last)) ++containing;
        }
        const double ringArea = ComputeRingArea(points, rings[r].first, rings[r].last);
        // An odd depth is a hole, an even one solid: a 10 by 10 square with a 4 by 4 hole holding
        // a 2 by 2 island gives 100 - 16 + 4 = 88.
        area += (containing % 2 == 1) ? -ringArea : ringArea;
    }
    return area;
}

// The template bodies live in this source file, so other sources can link only against the point
// types instantiated here; a new type with x and y needs its own line below.
#define VEREDAN_PLANE_GEOMETRY_TEMPLATES(Point)                                                                \
    template double ComputePointToSegmentDistance<Point>(double, double, double, double, const Point&);        \
    template bool FindRingClosure<Point>(const std::vector<Point>&, std::int32_t, std::int32_t, std::int32_t&); \
    template double ComputeRingArea<Point>(const std::vector<Point>&, std::int32_t, std::int32_t);             \
    template bool IsPointInRing<Point>(const std::vector<Point>&, const Point&, std::int32_t, std::int32_t);   \
    template double ComputeFigureArea<Point>(const std::vector<Point>&, std::int32_t);

VEREDAN_PLANE_GEOMETRY_TEMPLATES(PointRecord)
VEREDAN_PLANE_GEOMETRY_TEMPLATES(PlanePoint)

#undef VEREDAN_PLANE_GEOMETRY_TEMPLATES

}  // namespace veredan
