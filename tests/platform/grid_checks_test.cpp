/*
 * Checks the predicates that decide whether a grid, a row or a column counts as empty, mostly
 * through tables of cases run by one parameterised test body. A case joins a factory for a small
 * grid, a predicate whose other arguments are already bound, and the answer expected. The body
 * builds a fresh grid for the case, so cases share no state and may run in any order. The
 * predicates differ in how they take a lone dash, an unreadable cell and a null grid, and the
 * tables pin those differences down. Column and row numbers at the ends of the int range have a
 * plain test of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

#include "platform/grid_checks.h"
#include "platform/grid_fixture.h"
#include "support/case_names.h"

namespace veredan {
namespace {

using testing::gridOf;

// Captions in row 0 and row numbers in column 0 are filled in every fixture:
// the tests must look at the data cells only.
const QStringList kNamedPointCaptions{"№", "Имя", "X, м", "Y, м", "X2", "Y2"};

// Dashes alternate with empty texts so that both columns of a pair hold one: in columns 2 and 3,
// row 1 reads "-", "" and row 2 reads "", "-". A predicate that takes a dash for a value therefore
// fails on either column.
std::unique_ptr<GridModel> dashesOnly() {
    return gridOf({kNamedPointCaptions, {"1", "", "-", "", "-", ""}, {"2", "-", "", "-", "", "-"}});
}
// Three rows by six columns: row 3 and column 6 are the first numbers outside, which the cases for
// unreadable cells rely on.
std::unique_ptr<GridModel> allEmpty() {
    return gridOf({kNamedPointCaptions, {"1", "", "", "", "", ""}, {"2", "", "", "", "", ""}});
}
std::unique_ptr<GridModel> headerOnly() { return gridOf({kNamedPointCaptions}); }
// The default row is the last one, so a scan that stops after the first data row would miss the
// text. The position must lie inside the 3 by 6 grid, since the result of the write is not looked
// at here.
std::unique_ptr<GridModel> textInColumn(int col, const QString& text = "abc", int row = 2) {
    auto grid = allEmpty();
    grid->setTextMatrix(row, col, text);
    return grid;
}

// Holds a factory instead of a grid because gtest copies its parameters and a unique_ptr cannot be
// copied.
struct Case {
    const char* name;
    std::function<std::unique_ptr<GridModel>()> make;  // null: no grid
    std::function<bool(const GridModel*)> test;
    bool expected;
};

// gtest finds this by argument-dependent lookup and prints the name in its messages; without it
// the parameter would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GridCheck : public ::testing::TestWithParam<Case> {};

TEST_P(GridCheck, AnswersAsItsRuleSays) {
    const Case& c = GetParam();
    // An empty std::function tests as false, so a case written with nullptr as its factory hands
    // the predicate a null grid.
    std::unique_ptr<GridModel> grid = c.make ? c.make() : nullptr;
    EXPECT_EQ(c.test(grid.get()), c.expected) << c.name;
}

// This and the binders below capture by value, because the returned function runs long after the
// binder's parameters are gone.
std::function<bool(const GridModel*)> isGridEmpty(int x) {
    return [x](const GridModel* g) { return IsGridEmpty(g, x); };
}
std::function<bool(const GridModel*)> upToColumn(int last) {
    return [last](const GridModel* g) { return IsGridEmptyUpToColumn(g, last); };
}
std::function<bool(const GridModel*)> rowEmpty(int row) {
    return [row](const GridModel* g) { return IsGridRowEmpty(g, row); };
}
std::function<bool(const GridModel*)> fromColumnTwo(int row, bool four) {
    return [row, four](const GridModel* g) { return IsGridRowEmptyFromColumnTwo(g, row, four); };
}
// The flags are easy to swap as both are bool: dashIsValue comes first, then four, which overrides
// last.
std::function<bool(const GridModel*)> within(int row, bool dashIsValue, bool four, int last) {
    return [=](const GridModel* g) { return IsGridRowEmptyWithin(g, row, dashIsValue, four, last); };
}
std::function<bool(const GridModel*)> rowBlank(int row, int mode) {
    return [row, mode](const GridModel* g) { return IsGridRowBlank(g, row, mode); };
}
std::function<bool(const GridModel*)> columnBlank(int col) {
    return [col](const GridModel* g) { return IsGridColumnBlank(g, col); };
}

// Column 0 asks about the whole grid, where a dash or a blank is a value; another number asks
// about that column and the next, where a dash is empty. Pair 5 needs column 6, so it answers
// false on a grid with data rows, yet true with the header only, as no cell is then read.
INSTANTIATE_TEST_SUITE_P(
    IsGridEmpty, GridCheck,
    ::testing::Values(
        Case{"whole grid of empty texts", allEmpty, isGridEmpty(0), true},
        Case{"whole grid: a lone dash is a value", dashesOnly, isGridEmpty(0), false},
        Case{"whole grid: a blank is a value", [] { return textInColumn(5, " "); }, isGridEmpty(0), false},
        Case{"pair: dashes are empty", dashesOnly, isGridEmpty(2), true},
        Case{"pair 3-4 ignores text in other columns", [] { return textInColumn(1); }, isGridEmpty(3), true},
        Case{"pair 3-4 ignores text in column 5", [] { return textInColumn(5); }, isGridEmpty(3), true},
        Case{"pair 3-4 sees its second column", [] { return textInColumn(4); }, isGridEmpty(3), false},
        Case{"pair 3-4 sees its first column", [] { return textInColumn(3, "0", 1); }, isGridEmpty(3), false},
        Case{"pair past the last column cannot be read", allEmpty, isGridEmpty(5), false},
        Case{"header only, whole grid", headerOnly, isGridEmpty(0), true},
        Case{"header only, a pair", headerOnly, isGridEmpty(5), true},
        Case{"no grid", nullptr, isGridEmpty(0), true}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// A last column past the grid is cut to the grid's own columns: 99 on six columns still finds the
// text in column 5. The scan starts at column 1, so a last column of 0 leaves nothing to examine
// and the answer is true.
INSTANTIATE_TEST_SUITE_P(
    IsGridEmptyUpToColumn, GridCheck,
    ::testing::Values(
        Case{"empty texts and dashes are empty", dashesOnly, upToColumn(5), true},
        Case{"a column beyond the grid examines all columns", [] { return textInColumn(5); }, upToColumn(99),
             false},
        Case{"columns after the last are not examined", [] { return textInColumn(3); }, upToColumn(2), true},
        Case{"the last column is examined", [] { return textInColumn(3); }, upToColumn(3), false},
        Case{"last column 0 examines nothing", [] { return textInColumn(1); }, upToColumn(0), true},
        Case{"header only", headerOnly, upToColumn(5), true},
        Case{"no grid", nullptr, upToColumn(5), true}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// No grid answers false here but true in the two suites above, so a caller cannot treat a null
// grid alike for all predicates.
INSTANTIATE_TEST_SUITE_P(
    IsGridRowEmpty, GridCheck,
    ::testing::Values(
        Case{"a row of dashes and empty texts", dashesOnly, rowEmpty(1), true},
        Case{"text in the last column", [] { return textInColumn(5); }, rowEmpty(2), false},
        Case{"text in another row", [] { return textInColumn(5); }, rowEmpty(1), true},
        Case{"the row number in column 0 is not examined", allEmpty, rowEmpty(2), true},
        Case{"a row beyond the grid cannot be read", allEmpty, rowEmpty(3), false},
        Case{"a grid without data columns has nothing to examine",
             [] { return gridOf({{"№"}, {"1"}}); }, rowEmpty(1), true},
        Case{"no grid", nullptr, rowEmpty(1), false}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// With four set the scan covers columns 2 to 4 whatever the grid's width: on three columns it
// reaches column 3, cannot read it and answers false.
INSTANTIATE_TEST_SUITE_P(
    IsGridRowEmptyFromColumnTwo, GridCheck,
    ::testing::Values(
        Case{"text in column 1 does not fill the row", [] { return textInColumn(1); }, fromColumnTwo(2, false),
             true},
        Case{"dashes are empty", dashesOnly, fromColumnTwo(1, false), true},
        Case{"text in the last column", [] { return textInColumn(5); }, fromColumnTwo(2, false), false},
        Case{"four columns stop at column 4", [] { return textInColumn(5); }, fromColumnTwo(2, true), true},
        Case{"four columns see column 4", [] { return textInColumn(4); }, fromColumnTwo(2, true), false},
        Case{"a row number equal to Rows is not a row", allEmpty, fromColumnTwo(3, false), false},
        Case{"a negative row is not a row", allEmpty, fromColumnTwo(-1, false), false},
        Case{"four columns on a three-column grid cannot read column 3",
             [] { return gridOf({{"№", "a", "b"}, {"1", "", ""}}); }, fromColumnTwo(1, true), false},
        Case{"no grid", nullptr, fromColumnTwo(1, false), true}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// The last column 90 lies far beyond the six columns and the answer is still true, so columns the
// grid lacks do not count as unreadable here. With four set, a last column of 2 is overruled and
// the text in column 4 is found.
INSTANTIATE_TEST_SUITE_P(
    IsGridRowEmptyWithin, GridCheck,
    ::testing::Values(
        Case{"a dash is empty by default", [] { return textInColumn(1, "-"); }, within(2, false, false, 90), true},
        Case{"a dash is a value when asked", [] { return textInColumn(1, "-"); }, within(2, true, false, 90), false},
        Case{"empty texts are empty either way", allEmpty, within(2, true, false, 90), true},
        Case{"columns after the last column are not examined", [] { return textInColumn(3); },
             within(2, false, false, 2), true},
        Case{"four columns ignore the last column given", [] { return textInColumn(4); },
             within(2, false, true, 2), false},
        Case{"four columns stop at column 4", [] { return textInColumn(5); }, within(2, false, true, 90), true},
        Case{"no grid", nullptr, within(1, false, false, 90), true}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// Blank is stricter than empty: a dash fills the row. The row number in column 0 stays outside the
// scan even in mode 0, or the row of empty texts would not pass.
INSTANTIATE_TEST_SUITE_P(
    IsGridRowBlank, GridCheck,
    ::testing::Values(
        Case{"empty texts", allEmpty, rowBlank(1, 0), true},
        Case{"a single dash is not blank", [] { return textInColumn(3, "-"); }, rowBlank(2, 0), false},
        Case{"mode 0 examines every column", [] { return textInColumn(5); }, rowBlank(2, 0), false},
        Case{"mode above 0 stops at column 4", [] { return textInColumn(5); }, rowBlank(2, 1), true},
        Case{"a row beyond the grid cannot be read", allEmpty, rowBlank(7, 0), false},
        Case{"no grid", nullptr, rowBlank(1, 0), false}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// The scan skips row 0, so a filled caption does not matter and a grid with the header only is
// blank.
INSTANTIATE_TEST_SUITE_P(
    IsGridColumnBlank, GridCheck,
    ::testing::Values(
        Case{"empty texts; the caption is not examined", allEmpty, columnBlank(2), true},
        Case{"a single dash is not blank", [] { return textInColumn(2, "-", 1); }, columnBlank(2), false},
        Case{"text in another column", [] { return textInColumn(3); }, columnBlank(2), true},
        Case{"a column beyond the grid cannot be read", allEmpty, columnBlank(6), false},
        Case{"header only", headerOnly, columnBlank(2), true},
        Case{"no grid", nullptr, columnBlank(1), false}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// A pair starting at INT_MAX has no next column an int can hold, and signed overflow is undefined,
// so the answer must come without that sum. INT_MIN as the last column leaves nothing to examine,
// hence true.
TEST(GridChecks, ColumnNumbersAtTheEndOfTheRangeDoNotOverflow) {
    auto grid = allEmpty();
    EXPECT_FALSE(IsGridEmpty(grid.get(), INT_MAX));
    EXPECT_FALSE(IsGridColumnBlank(grid.get(), INT_MAX));
    EXPECT_TRUE(IsGridEmptyUpToColumn(grid.get(), INT_MIN));
    EXPECT_FALSE(IsGridRowEmpty(grid.get(), INT_MAX));
}

}  // namespace
}  // namespace veredan
