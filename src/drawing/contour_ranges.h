#pragma once

#include <cstdint>
#include <vector>

namespace veredan {

// One contour of a point list: the indexes of its first and last point.
struct ContourRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The contours of a list of pointCount points by its contour start list (the
// index of each contour's first point, ascending). The start list may come
// from a file, so it is taken defensively: starts outside the list and starts
// not above the previous one are dropped, the points before the first start
// form a contour of their own, and a list without starts is one contour. An
// empty point list has no contour.
std::vector<ContourRange> ContourRangesOf(std::size_t pointCount, const std::vector<std::int32_t>& starts);

}  // namespace veredan
