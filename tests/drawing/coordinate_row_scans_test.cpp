/*
 * Checks the scans that tell rows holding a value in the first coordinate pair (columns 2 and 3)
 * and none in the second (columns 4 and 5). One test mixes such rows with others, the second uses
 * tables where no data row is different, down to a bare header.
 */
#include <gtest/gtest.h>

#include "drawing/coordinate_row_scans.h"
#include "platform/grid_fixture.h"

namespace veredan {
namespace {

using testing::gridOf;

TEST(CoordinateRowScans, RowsWithTheFirstPairOnly) {
    // Columns 1..5: designation, first pair, second pair.
    const auto grid = gridOf({
        {"", "a", "b", "c", "d", "e"},
        {"1", "ЗУ1", "10", "", "-", "-"},   // dash is no value: first pair only
        {"2", "ЗУ1", "", " 20 ", "", ""},   // blanks are trimmed away
        {"3", "ЗУ1", "10", "20", "30", ""},  // second pair present
        {"4", "ЗУ1", "", "-", "", ""},       // nothing in columns 2 to 5
    });
    EXPECT_TRUE(IsFirstPairOnlyRow(*grid, 1));
    EXPECT_TRUE(IsFirstPairOnlyRow(*grid, 2));
    EXPECT_FALSE(IsFirstPairOnlyRow(*grid, 3));
    EXPECT_FALSE(IsFirstPairOnlyRow(*grid, 4));
    EXPECT_FALSE(IsFirstPairOnlyRow(*grid, 0));
    EXPECT_FALSE(IsFirstPairOnlyRow(*grid, 9));
    // The header row counts too: rows 0, 3 and 4 make three.
    EXPECT_EQ(CountNotFirstPairOnlyRows(*grid), 3);
    EXPECT_EQ(FindFirstNotFirstPairOnlyRow(*grid), 3);
}

TEST(CoordinateRowScans, ATableOfFirstPairsOnly) {
    const auto grid = gridOf({
        {"", "a", "b", "c", "d", "e"},
        {"1", "", "1", "", "", ""},
        {"2", "", "", "2", "", ""},
        {"3", "", "3", "3", "-", ""},
    });
    EXPECT_EQ(CountNotFirstPairOnlyRows(*grid), 1);
    // With no differing data row the search answers 1, although row 1 here is itself a first-pair
    // row.
    EXPECT_EQ(FindFirstNotFirstPairOnlyRow(*grid), 1);

    const auto headerOnly = gridOf({{"", "a", "b", "c", "d", "e"}});
    EXPECT_EQ(CountNotFirstPairOnlyRows(*headerOnly), 1);
    EXPECT_EQ(FindFirstNotFirstPairOnlyRow(*headerOnly), 1);
}

}  // namespace
}  // namespace veredan
