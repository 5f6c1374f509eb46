/*
 * Checks an index that maps an exact pair of coordinates to an integer. Inserting keeps the value
 * already stored for a place while assigning replaces it, and a lookup yields nothing for an
 * absent place. The tests go from this rule to equality of coordinates, then to many places in a
 * table that has to grow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/exact_place_index.h"

namespace veredan {
namespace {

TEST(ExactPlaceIndex, FirstValueStaysUnlessAssigned) {
    ExactPlaceIndex index;
    EXPECT_EQ(index.find(1.0, 2.0), std::nullopt);
    index.insertIfAbsent(1.0, 2.0, 7);
    index.insertIfAbsent(1.0, 2.0, 8);
    EXPECT_EQ(index.find(1.0, 2.0), 7);
    // Replaces the value in place, so the size below is still 1 after three writes.
    index.assign(1.0, 2.0, 9);
    EXPECT_EQ(index.find(1.0, 2.0), 9);
    EXPECT_EQ(index.size(), 1u);
}

TEST(ExactPlaceIndex, PlacesAreToldApartOnlyByExactCoordinates) {
    struct Case {
        double storedX, storedY, soughtX, soughtY;
        bool found;
    };
    const Case cases[] = {
        {0.0, 0.0, -0.0, -0.0, true},  // -0 and 0 are one place
        {-0.0, 5.0, 0.0, 5.0, true},
        {1.0, 2.0, 2.0, 1.0, false},  // x and y swapped
        {1.0, 2.0, 1.0, std::nextafter(2.0, 3.0), false},
        {1e15, -1e-9, 1e15, -1e-9, true},
        {1000.25, 2000.5, 1000.25, 2000.5000000001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedX << ' ' << c.storedY << " / " << c.soughtX << ' ' << c.soughtY);
        ExactPlaceIndex index;
        index.insertIfAbsent(c.storedX, c.storedY, 3);
        EXPECT_EQ(index.find(c.soughtX, c.soughtY), c.found ? std::optional<std::int32_t>(3) : std::nullopt);
    }
}

TEST(ExactPlaceIndex, KeepsEveryPlaceThroughGrowthAndCrowding) {
    // Starting from the smallest table, thousands of places on a grid of close
    // coordinates (many share hash bits) and their neighbours that are absent.
    for (const std::size_t expected : {std::size_t(0), std::size_t(20000)}) {
        ExactPlaceIndex index(expected);
        int value = 0;
        for (int i = 0; i < 100; ++i) {
            for (int j = 0; j < 100; ++j) index.insertIfAbsent(1000.0 + i * 0.01, 2000.0 + j, value++);
        }
        // Touches only existing places, 34 of them, so the size must stay 10000.
        for (int i = 0; i < 100; i += 3) index.assign(1000.0 + i * 0.01, 2000.0, -i);
        EXPECT_EQ(index.size(), 10000u);
        value = 0;
        for (int i = 0; i < 100; ++i) {
            for (int j = 0; j < 100; ++j, ++value) {
                // For i = 3 and j = 0 the value inserted was 300 and the assigned one is -3; for j
                // = 1 the inserted 301 remains.
                const int want = j == 0 && i % 3 == 0 ? -i : value;
                ASSERT_EQ(index.find(1000.0 + i * 0.01, 2000.0 + j), want) << i << ' ' << j;
                // Half a unit away from each stored y, so no stored place may match.
                ASSERT_EQ(index.find(1000.0 + i * 0.01, 2000.5 + j), std::nullopt) << i << ' ' << j;
            }
        }
    }
}

}  // namespace
}  // namespace veredan
