/*
 * Works on runs of one point list to find closed contours, choose their north-west point and bring
 * them to a common start and direction. Coordinates are geodetic: x grows to the north and y to
 * the east. The range operations clamp their indexes through resolveRange before touching a point.
 * NormalizeContours drives the others contour by contour: it finds the start, rotates, then tests
 * the direction and reverses. Rotation and reversal refill the same slots, so the list keeps its
 * length and the other contours' starts stay valid.
 */
#include "common/contour_geometry.h"

#include <algorithm>

#include "common/plane_geometry.h"
#include "common/style_tables.h"

namespace veredan {
namespace {

// The comparison is exact, without tolerance: a last point that differs by a rounding error does
// not close a contour. Symbols and other fields play no part.
bool samePlace(const PointRecord& a, const PointRecord& b) {
    return a.x == b.x && a.y == b.y;
}

// The index is not checked, and a negative one would become a huge unsigned number, so callers
// must bound it first.
const PointRecord& at(const std::vector<PointRecord>& points, std::int32_t i) {
    return points[static_cast<std::size_t>(i)];
}

// Resolves a last index of -1 to the list's upper bound (written back), then
// gives the part of first..last that lies inside the list. Answers false when
// that part is empty.
bool resolveRange(const std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last,
                  std::int32_t& clampedLast) {
    // Only -1 is written back: with 5 points, last = -1 becomes 4, while last = 9 stays 9 and
    // clampedLast is 4. An empty list has upper = -1, so no first index passes.
    const std::int32_t upper = GetPointListUpperBound(points);
    if (last == -1) last = upper;
    clampedLast = std::min(last, upper);
    return first >= 0 && first <= clampedLast;
}

}  // namespace

std::int32_t GetPointListUpperBound(const std::vector<PointRecord>& points) {
    return static_cast<std::int32_t>(points.size()) - 1;
}

std::int32_t GetDrawingPointsUpperBound(const std::vector<PointRecord>& pointRecords) {
    return GetPointListUpperBound(pointRecords);
}

std::int32_t GetDrawingLinesUpperBound(const std::vector<LineRecord>& lineRecords) {
    return static_cast<std::int32_t>(lineRecords.size()) - 1;
}

// Looks for the first repeat of the start point, then goes on behind it: A B C A D E D gives the
// starts 0 and 4. Each point is examined about once, so the time grows with the list's length.
void ListContourStarts(const std::vector<PointRecord>& points, std::vector<std::int32_t>& starts) {
    starts.clear();
    const std::int32_t upper = GetPointListUpperBound(points);
    std::int32_t start = 0;
    while (start <= upper) {
        std::int32_t closing = start + 1;
        while (closing <= upper && !samePlace(at(points, closing), at(points, start))) ++closing;
        // The start point is not repeated up to the end of the list, so the search stops and this
        // start is not recorded.
        if (closing > upper) break;
        starts.push_back(start);
        start = closing + 1;
    }
    if (starts.empty()) starts.push_back(0);
}

BoundingBox ComputeBoundingBox(const std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last) {
    BoundingBox box;
    std::int32_t end = 0;
    if (!resolveRange(points, first, last, end)) return box;
    const auto widen = [&box](double x, double y) {
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
    };
    for (std::int32_t i = first; i <= end; ++i) {
        const PointRecord& p = at(points, i);
        widen(p.x, p.y);
        // Reset for each point so that no radius carries over from the previous symbol. A point at
        // (100, 50) with radius 2 widens the box to x 98..102 and y 48..52.
        double radius = 0.0;
        ParsePointSymbol(p.symbol, radius);
        if (radius > 0) {
            widen(p.x - radius, p.y - radius);
            widen(p.x + radius, p.y + radius);
        }
    }
    return box;
}

std::int32_t FindNorthWestStart(const std::vector<PointRecord>& pointRecords, std::int32_t first, std::int32_t& last) {
    const BoundingBox box = ComputeBoundingBox(pointRecords, first, last);
    std::int32_t end = 0;
    if (!resolveRange(pointRecords, first, last, end)) return 0;

    const double cornerX = box.maxX;
    const double cornerY = box.minY;
    std::vector<double> distance(static_cast<std::size_t>(end - first + 1));
    // If no distance is below this value, chosen stays at first and the candidate list stays
    // empty, so first is returned.
    double best = 1e15;
    std::int32_t chosen = first;
    for (std::int32_t i = first; i <= end; ++i) {
        const double d = ComputeDistance(at(pointRecords, i).x, at(pointRecords, i).y, cornerX, cornerY);
        distance[static_cast<std::size_t>(i - first)] = d;
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    // The chosen point is the earliest at the smallest distance, so every tie
    // follows it in index order.
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = chosen; i <= end; ++i) {
        if (distance[static_cast<std::size_t>(i - first)] == best) candidates.push_back(i);
    }
    if (candidates.size() <= 1) return chosen;

    // The box's diagonal through the corner: from (maxX, minY) to
    // (minX, minY + north-south extent).
    const double extent = ComputeDistance(box.minX, box.minY, box.maxX, box.minY);
    // Example: in a box of x 0..10 and y 0..10 the corner is (10, 0), and the points (10, 3) and
    // (7, 0) both lie 3 from it. If their distances to the diagonal also come out equal, (10, 3)
    // wins below by its larger y.
    std::vector<double> diagonalDistance;
    double nearest = 0.0;
    for (const std::int32_t i : candidates) {
        const double e = ComputePointToSegmentDistance(cornerX, cornerY, box.minX, box.minY + extent, at(pointRecords, i));
        nearest = diagonalDistance.empty() ? e : std::min(nearest, e);
        diagonalDistance.push_back(e);
    }
    std::int32_t pick = -1;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (diagonalDistance[c] != nearest) continue;
        // The candidates are in index order and the comparison is strict, so the earliest wins
        // among equal y.
        if (pick < 0 || at(pointRecords, candidates[c]).y > at(pointRecords, pick).y) pick = candidates[c];
    }
    // Distances that are not numbers (coordinates beyond every plan) tie nowhere.
    return pick < 0 ? chosen : pick;
}

void RotateContourStart(std::vector<PointRecord>& points, std::int32_t newStart, std::int32_t first,
                        std::int32_t& last) {
    std::int32_t end = 0;
    if (!resolveRange(points, first, last, end)) return;
    if (newStart <= first || newStart > end) return;

    // A closed contour A B C D A started at index 2 becomes C D A B C; an open A B C D becomes C D
    // A B. In the closed case the old first record is dropped, since its repeat at the end is
    // already copied, and the new start's whole record is duplicated as the closing one.
    const bool closed = samePlace(at(points, first), at(points, end));
    std::vector<PointRecord> buffer;
    buffer.reserve(static_cast<std::size_t>(end - first + 1));
    for (std::int32_t i = newStart; i <= end; ++i) buffer.push_back(at(points, i));
    for (std::int32_t i = closed ? first + 1 : first; i < newStart; ++i) buffer.push_back(at(points, i));
    if (closed) buffer.push_back(at(points, newStart));
    std::copy(buffer.begin(), buffer.end(), points.begin() + first);
}

void ReverseContour(std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last) {
    std::int32_t end = 0;
    if (!resolveRange(points, first, last, end)) return;
    // A single point would count as closed and put two records into the buffer, one more than the
    // range holds.
    if (end == first) return;

    // A closed A B C D A becomes A D C B A, and an open A B C D becomes A D C B. The closing
    // record is replaced by a copy of the first one.
    const bool closed = samePlace(at(points, first), at(points, end));
    std::vector<PointRecord> buffer;
    buffer.reserve(static_cast<std::size_t>(end - first + 1));
    buffer.push_back(at(points, first));
    for (std::int32_t i = closed ? end - 1 : end; i > first; --i) buffer.push_back(at(points, i));
    if (closed) buffer.push_back(at(points, first));
    std::copy(buffer.begin(), buffer.end(), points.begin() + first);
}

bool IsContourClockwise(const std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last) {
    std::int32_t end = 0;
    if (!resolveRange(points, first, last, end)) return true;
    const std::int32_t count = end - first + 1;
    if (count <= 2) return true;
    if (count == 3 && samePlace(at(points, first), at(points, end))) return true;

    // The westmost point of the points themselves: symbol radii play no part
    // in the orientation.
    std::int32_t west = first;
    // West is the smallest y; among equals the earliest point is kept.
    for (std::int32_t i = first + 1; i <= end; ++i) {
        if (at(points, i).y < at(points, west).y) west = i;
    }
    const PointRecord& w = at(points, west);
    const auto after = [&](std::int32_t i) { return i == end ? first : i + 1; };
    const auto before = [&](std::int32_t i) { return i == first ? end : i - 1; };
    std::int32_t next = after(west);
    // In a closed contour the first and last points coincide, so a neighbour across the seam may
    // be the west point itself, which gives no direction; one more step reaches a distinct point.
    if (samePlace(at(points, next), w)) next = after(next);
    std::int32_t prev = before(west);
    if (samePlace(at(points, prev), w)) prev = before(prev);

    const double anglePrev = ComputePointDirectionAngle(w, at(points, prev));
    const double angleNext = ComputePointDirectionAngle(w, at(points, next));
    // With angles growing from north through east, the square (0,0), (10,0), (10,10), (0,10) has
    // its next point at 0 degrees and its previous one at 90, so it runs clockwise.
    return anglePrev > angleNext;
}

double ComputeBoxAspectRatio(const std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last) {
    const BoundingBox box = ComputeBoundingBox(points, first, last);
    const double north = ComputeDistance(box.minX, 0.0, box.maxX, 0.0);
    const double east = ComputeDistance(0.0, box.minY, 0.0, box.maxY);
    // The zero test avoids a division by zero. A box 10 by 40 gives 4 whichever side is longer.
    if (north > east) return east == 0.0 ? 0.0 : north / east;
    return north == 0.0 ? 0.0 : east / north;
}

void NormalizeContours(std::vector<PointRecord>& pointRecords, const std::vector<std::int32_t>& contourStarts,
                       const ContourOptions& options, std::vector<bool>& contoursReversed) {
    if (pointRecords.empty()) return;
    contoursReversed.assign(contourStarts.size(), false);
    for (std::size_t i = 0; i < contourStarts.size(); ++i) {
        const std::int32_t first = contourStarts[i];
        // With starts 0 and 5 in a list of 9 points, the first contour ends at 4; the last one
        // gets -1, which FindNorthWestStart resolves to 8 for the calls after it.
        std::int32_t last = (i + 1 < contourStarts.size()) ? contourStarts[i + 1] - 1 : -1;
        if (first < 0 || static_cast<std::size_t>(first) >= pointRecords.size()) continue;
        // The flag of the contour's first point decides for the whole contour.
        if (at(pointRecords, first).excludeFromNormalizing) continue;

        const std::int32_t northWest = FindNorthWestStart(pointRecords, first, last);
        if (options.bStartNorthWest) RotateContourStart(pointRecords, northWest, first, last);
        // Reversal comes after rotation because it keeps the first point in place, so the
        // north-west start survives it.
        if (options.bClockwise && !IsContourClockwise(pointRecords, first, last)) {
            ReverseContour(pointRecords, first, last);
            contoursReversed[i] = true;
        }
    }
}

}  // namespace veredan
