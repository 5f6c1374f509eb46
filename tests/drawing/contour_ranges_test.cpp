#include <gtest/gtest.h>

#include <utility>

#include "drawing/contour_ranges.h"

namespace veredan {
namespace {

using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

Ranges rangesOf(std::size_t count, const std::vector<std::int32_t>& starts) {
    Ranges ranges;
    for (const ContourRange& range : ContourRangesOf(count, starts)) ranges.emplace_back(range.first, range.last);
    return ranges;
}

// Start lists come from readers of other programs' files: none of them may
// index past the list or hide points.
TEST(ContourRangesOf, TakesAStartListDefensively) {
    EXPECT_EQ(rangesOf(6, {0, 2, 5}), (Ranges{{0, 1}, {2, 4}, {5, 5}}));
    EXPECT_EQ(rangesOf(6, {}), (Ranges{{0, 5}}));
    EXPECT_EQ(rangesOf(6, {3}), (Ranges{{0, 2}, {3, 5}}));
    EXPECT_EQ(rangesOf(6, {0, 4, 2, 4, 99, -1, 6}), (Ranges{{0, 3}, {4, 5}}));
    EXPECT_EQ(rangesOf(0, {0, 1}), Ranges{});
}

}  // namespace
}  // namespace veredan
