#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/drawing_records.h"

namespace veredan {

// Plane surveying geometry: X points north, Y points east, metres. Direction
// angles are radians clockwise from north in [0, 2π).

// The program's π: the literal 3.14159265358979 (not the double nearest to π).
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double kTwoPi = kPi * 2.0;

// The value a point-to-segment distance takes when the foot of the
// perpendicular falls outside the segment: larger than any plan distance.
inline constexpr double kNoSegmentDistance = 1e9;

// Coordinates of several points: element [0][i] is the X and [1][i] the Y of
// point i.
using CoordinateArray = std::array<std::vector<double>, 2>;

// Direction angle from one point to another. Coincident points give π/2.
double DirectionAngle(double fromX, double fromY, double toX, double toY);
// The same with the two points taken from the coordinate array; a point index
// outside the array reads as the other point, so the answer is then π/2.
double ComputeDirectionAngle(const CoordinateArray& coordinates, std::int64_t fromPoint, std::int64_t toPoint);
double ComputePointDirectionAngle(const PointRecord& from, const PointRecord& to);

// Distance rounded to centimetres, a half going to the even neighbour.
double ComputeDistance(double x1, double y1, double x2, double y2);
double ComputeLineLength(const LineRecord& line);

// A point of the plane by its coordinates alone. The templates below are
// built for point records and for these (plane_geometry.cpp), so work that
// needs nothing but coordinates keeps 16 bytes a point, not a whole record.
struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

// Distance from the point to the segment through the foot of the
// perpendicular (not rounded); kNoSegmentDistance when the foot lies outside
// the segment.
template <typename Point = PointRecord>
double ComputePointToSegmentDistance(double x1, double y1, double x2, double y2, const Point& point);
double ComputePointToLineDistance(const LineRecord& line, const PointRecord& point);

// Finds the first index after start, up to last, whose point repeats the start
// point exactly. Answers false and sets closing to last + 1 when there is none.
template <typename Point = PointRecord>
bool FindRingClosure(const std::vector<Point>& points, std::int32_t start, std::int32_t last, std::int32_t& closing);

// Area of the ring first..last, never negative; direction does not matter and
// a repeated closing entry adds nothing.
template <typename Point = PointRecord>
double ComputeRingArea(const std::vector<Point>& points, std::int32_t first, std::int32_t last);

// True when the point lies inside the ring first..last or on its boundary.
template <typename Point = PointRecord>
bool IsPointInRing(const std::vector<Point>& points, const Point& point, std::int32_t first, std::int32_t last);

// Area of the figure of rings in points 0..last, holes (rings inside an odd
// number of other rings) subtracted. 0 when last is below 2. Not rounded.
template <typename Point = PointRecord>
double ComputeFigureArea(const std::vector<Point>& points, std::int32_t last);

}  // namespace veredan
