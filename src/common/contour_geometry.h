#pragma once

#include <cstdint>
#include <vector>

#include "common/drawing_records.h"

namespace veredan {

// Contours are runs of points in a point list that go round a parcel, a part or
// a hole. Operations that take a last index by reference accept -1 for "to the
// end of the list" and write the resolved index back. Every range is clamped
// to the list: nothing is read or written outside it.

// The two point-insertion options that decide the standard form of contours.
struct ContourOptions {
    bool bStartNorthWest = true;  // start every contour at its north-west point
    bool bClockwise = true;       // make every contour run clockwise
};

// Upper bounds of the lists; -1 for an empty list.
std::int32_t GetPointListUpperBound(const std::vector<PointRecord>& points);
std::int32_t GetDrawingPointsUpperBound(const std::vector<PointRecord>& pointRecords);
std::int32_t GetDrawingLinesUpperBound(const std::vector<LineRecord>& lineRecords);

// Replaces starts with the first index of every closed contour of the list
// (a contour closes at the first later point that repeats its first point).
// With no closed contour the starts are the single entry 0.
void ListContourStarts(const std::vector<PointRecord>& points, std::vector<std::int32_t>& starts);

// The bounding box of first..last, widened by the radius of each point's
// symbol. An empty range leaves the sentinels 1e15 (minima) and -1e15 (maxima).
struct BoundingBox {
    double minX = 1e15;
    double maxX = -1e15;
    double minY = 1e15;
    double maxY = -1e15;
};
BoundingBox ComputeBoundingBox(const std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last);

// The index of the contour's north-west point: nearest (in centimetres) to the
// box corner (maxX, minY); ties go to the point nearest the box's diagonal
// through that corner, then to the easternmost, then to the earliest. An empty
// range answers 0.
std::int32_t FindNorthWestStart(const std::vector<PointRecord>& pointRecords, std::int32_t first, std::int32_t& last);

// Turns the contour first..last so that it starts at newStart; a closed
// contour stays closed with the new start repeated at its end. A new start
// outside first..last leaves the contour as it is.
void RotateContourStart(std::vector<PointRecord>& points, std::int32_t newStart, std::int32_t first,
                        std::int32_t& last);

// Reverses the contour first..last, keeping its first point first; a closed
// contour stays closed.
void ReverseContour(std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last);

// True when the contour runs clockwise (north up, east right), judged at its
// westmost point. Contours of at most two distinct points count as clockwise.
bool IsContourClockwise(const std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last);

// Longer side of the bounding box (centimetres) over its shorter side; 0 when
// the shorter side is 0.
double ComputeBoxAspectRatio(const std::vector<PointRecord>& points, std::int32_t first, std::int32_t& last);

// Puts every contour of pointRecords into the form the options ask for, in
// place. contourStarts holds the first index of each contour in increasing
// order. contoursReversed is rebuilt with one entry per contour: true where
// the contour was reversed, false otherwise (also for skipped contours).
void NormalizeContours(std::vector<PointRecord>& pointRecords, const std::vector<std::int32_t>& contourStarts,
                       const ContourOptions& options, std::vector<bool>& contoursReversed);

}  // namespace veredan
