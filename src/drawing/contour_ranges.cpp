/*
 * Splits a list of points into contiguous contours that cover every point without gaps or
 * overlaps.
 */
#include "drawing/contour_ranges.h"

namespace veredan {

std::vector<ContourRange> ContourRangesOf(std::size_t pointCount, const std::vector<std::int32_t>& starts) {
    std::vector<ContourRange> ranges;
    if (pointCount == 0) return ranges;
    const auto count = static_cast<std::int64_t>(pointCount);
    std::vector<std::int32_t> kept{0};
    // With 10 points, the starts 3, 3, 12, 7 leave 0, 3, 7 and give the ranges 0-2, 3-6 and 7-9.
    for (const std::int32_t start : starts) {
        if (start > kept.back() && start < count) kept.push_back(start);
    }
    ranges.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::int64_t last = i + 1 < kept.size() ? kept[i + 1] - 1 : count - 1;
        ranges.push_back({kept[i], static_cast<std::int32_t>(last)});
    }
    return ranges;
}

}  // namespace veredan
