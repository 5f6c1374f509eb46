#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "platform/grid_fixture.h"
#include "support/case_names.h"
#include "platform/grid_operations.h"

namespace veredan {
namespace {

using testing::gridOf;

// A coordinate table: column 1 names the contour, columns 2 and 3 hold X and
// Y, columns 4 and 5 the second pair.
const QStringList kContourCaptions{"№", "Контур", "X, м", "Y, м", "X2, м", "Y2, м"};

std::unique_ptr<GridModel> table(const std::vector<QStringList>& dataRows, const QStringList& captions = kContourCaptions) {
    std::vector<QStringList> rows{captions};
    int number = 1;
    for (QStringList row : dataRows) {
        row.prepend(QString::number(number++));
        rows.push_back(row);
    }
    return gridOf(rows);
}

struct ContourCase {
    const char* name;
    std::vector<QStringList> rows;  // data rows without the row number
    int startRow;
    ContourEndOptions options;
    int expected;
    QStringList captions = kContourCaptions;
};

void PrintTo(const ContourCase& c, std::ostream* os) { *os << c.name; }

class FindContourEnd : public ::testing::TestWithParam<ContourCase> {};

TEST_P(FindContourEnd, FindsTheClosingRow) {
    const ContourCase& c = GetParam();
    auto grid = table(c.rows, c.captions);
    EXPECT_EQ(FindContourEndRow(*grid, 2, 3, c.startRow, c.options), c.expected) << c.name;
}

const std::vector<QStringList> kRing{
    {"1", "10.5", "20.5"}, {"1", "11", "20"}, {"1", "12", "21"}, {"1", "11", "22"}, {"1", "10.5", "20.5"}};

const std::vector<QStringList> kTwoRings{
    {"1", "0", "0"}, {"1", "1", "0"}, {"1", "1", "1"}, {"1", "0", "0"},
    {"2", "5", "5"}, {"2", "6", "5"}, {"2", "6", "6"}, {"2", "5", "5"}};

INSTANTIATE_TEST_SUITE_P(
    Rows, FindContourEnd,
    ::testing::Values(
        ContourCase{"a closed ring ends at the row repeating its first", kRing, 1, {}, 5},
        ContourCase{"an open list ends at the last row",
                    {{"1", "0", "0"}, {"1", "1", "0"}, {"1", "1", "1"}}, 1, {}, 3},
        ContourCase{"other decimals do not close the contour",
                    {{"1", "12.5", "3"}, {"1", "13", "3"}, {"1", "12.50", "3"}, {"1", "14", "4"}}, 1, {}, 4},
        ContourCase{"X alone does not close the contour",
                    {{"1", "1", "2"}, {"1", "1", "3"}, {"1", "4", "4"}}, 1, {}, 3},
        ContourCase{"the first of two rings", kTwoRings, 1, {}, 4},
        ContourCase{"the second of two rings", kTwoRings, 5, {}, 8},
        ContourCase{"a start after the last row gives the last row", kTwoRings, 8, {}, 8},
        ContourCase{"both pairs: a differing second pair does not close",
                    {{"1", "0", "0", "7", "7"}, {"1", "0", "0", "8", "8"}, {"1", "0", "0", "7", "7"},
                     {"1", "9", "9", "9", "9"}},
                    1, {.bothPairs = true}, 3},
        ContourCase{"both pairs: under the refined-X caption the second pair is to the left",
                    {{"1", "0", "0", "7", "7"}, {"1", "5", "5", "7", "7"}, {"1", "0", "0", "7", "7"}},
                    1, {.bothPairs = true}, 3,
                    QStringList{"№", "Контур", "X, м", "Y, м", "X уточ, м", "Y уточ, м"}},
        ContourCase{"stop at empty: the row before an empty row ends an open contour",
                    {{"1", "0", "0"}, {"1", "1", "0"}, {"1", "1", "1"}, {"1", "-", ""}, {"2", "5", "5"}},
                    1, {.stopAtEmpty = true}, 3},
        ContourCase{"without stop at empty the empty row is walked over",
                    {{"1", "0", "0"}, {"1", "1", "0"}, {"1", "1", "1"}, {"1", "-", ""}, {"2", "5", "5"}},
                    1, {}, 5},
        ContourCase{"same group: an open contour ends at the group's last row",
                    {{"A", "0", "0"}, {"A", "1", "0"}, {"A", "1", "1"}, {"B", "5", "5"}, {"B", "6", "6"}},
                    1, {.sameGroup = true}, 3},
        ContourCase{"same group: a closing row inside the group is found",
                    {{"A", "0", "0"}, {"A", "1", "0"}, {"A", "0", "0"}, {"B", "5", "5"}},
                    1, {.sameGroup = true}, 3},
        ContourCase{"same group: a lone start row is its own end",
                    {{"A", "0", "0"}, {"B", "1", "0"}, {"B", "1", "1"}}, 1, {.sameGroup = true}, 1},
        ContourCase{"same group: an empty row leaves a group without a name",
                    {{"", "0", "0"}, {"", "1", "0"}, {"", "", "-"}, {"", "9", "9"}},
                    1, {.sameGroup = true}, 2},
        ContourCase{"keep last: the last row of the group before another group",
                    {{"A", "0", "0"}, {"A", "1", "0"}, {"A", "1", "1"}, {"B", "5", "5"}, {"B", "6", "6"}},
                    1, {.sameGroup = true, .sameGroupKeepLast = true}, 3},
        ContourCase{"keep last: a group running to the end gives the last row",
                    {{"A", "0", "0"}, {"A", "1", "0"}, {"A", "1", "1"}}, 1, {.sameGroupKeepLast = true}, 3},
        ContourCase{"keep last: a lone start row gives the grid's last row",
                    {{"A", "0", "0"}, {"B", "1", "0"}, {"B", "1", "1"}}, 1, {.sameGroupKeepLast = true}, 3}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

TEST(FindContourEndRow, SmallGridsAndColumnsOutsideTheGrid) {
    auto headerOnly = gridOf({kContourCaptions});
    EXPECT_EQ(FindContourEndRow(*headerOnly, 2, 3, 1), 0);
    EXPECT_EQ(FindContourEndRow(*headerOnly, 2, 3, 1, {.sameGroup = true}), 1);
    // Columns the grid does not have match nothing, so no row closes the contour.
    auto ring = table(kRing);
    EXPECT_EQ(FindContourEndRow(*ring, 20, 21, 1), 5);
    EXPECT_EQ(FindContourEndRow(*ring, INT_MAX, INT_MAX, 1, {.bothPairs = true}), 5);
    EXPECT_EQ(FindContourEndRow(*ring, 2, 3, INT_MAX), 5);
    EXPECT_EQ(FindContourEndRow(*ring, 2, 3, INT_MIN), 5);
    EXPECT_EQ(FindContourEndRow(*ring, 2, 3, -1, {.sameGroup = true}), -1);
}

TEST(RenumberGridRows, WritesEachRowItsOwnIndexFromTheFirstGiven) {
    auto grid = gridOf({{"№", "a"}, {"x"}, {"x"}, {"x"}, {"x"}, {"x"}});  // 6 rows
    RenumberGridRows(*grid, 2);
    EXPECT_EQ(grid->textMatrix(0, 0), "№");  // the caption stays
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(grid->textMatrix(row, 0), QString::number(row));

    RenumberGridRows(*grid, 1);
    EXPECT_EQ(grid->textMatrix(0, 0), "0");

    auto appended = gridOf({{"№", "a"}, {"1"}, {"2"}, {""}});
    RenumberGridRows(*appended, appended->rows());  // only the new last row
    EXPECT_EQ(appended->textMatrix(3, 0), "3");
    EXPECT_EQ(appended->textMatrix(0, 0), "№");

    auto untouched = gridOf({{"№", "a"}, {"x"}});
    RenumberGridRows(*untouched, 5);  // beyond the grid: nothing to write
    RenumberGridRows(*untouched, INT_MIN);
    EXPECT_EQ(untouched->textMatrix(1, 0), "1");
    EXPECT_EQ(untouched->textMatrix(0, 0), "0");
}

// A long table is numbered with one notice to its views: a notice per row
// made opening a plan of a hundred thousand points crawl.
TEST(RenumberGridRows, TellsTheViewsOnceForTheWholeRun) {
    GridModel grid(1, 3);
    ASSERT_TRUE(grid.setRows(100001));
    struct HeaderNotice {
        Qt::Orientation orientation;
        int first, last;
        bool operator==(const HeaderNotice&) const = default;
    };
    std::vector<HeaderNotice> headers;
    int cellNotices = 0;
    QObject::connect(&grid, &GridModel::headerDataChanged,
                     [&](Qt::Orientation o, int first, int last) { headers.push_back({o, first, last}); });
    QObject::connect(&grid, &GridModel::dataChanged, [&] { ++cellNotices; });
    RenumberGridRows(grid, 2);
    EXPECT_EQ(grid.textMatrix(100000, 0), "100000");
    EXPECT_EQ(headers, (std::vector<HeaderNotice>{{Qt::Vertical, 0, 99999}}));
    EXPECT_EQ(cellNotices, 0);
    RenumberGridRows(grid, 2);  // nothing changes: nothing to tell
    EXPECT_EQ(headers.size(), 1u);
}

TEST(SetGridSelection, SetsRowColumnAndSelectionCornerInThatOrder) {
    GridModel grid(6, 5);
    SetGridSelection(grid, 2, 1, 4, 3);
    // Were the corner set before the current cell, making the cell current
    // would have collapsed the block again.
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(grid.rowSel(), 4);
    EXPECT_EQ(grid.colSel(), 3);
}

TEST(SetGridSelection, SkipsARefusedValueAndSetsTheOthers) {
    GridModel grid(6, 5);
    SetGridSelection(grid, 99, 3, 5, 4);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.rowSel(), 5);
    EXPECT_EQ(grid.colSel(), 4);

    SetGridSelection(grid, 2, -1, 3, 7);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.rowSel(), 3);
    EXPECT_EQ(grid.colSel(), 3);  // collapsed by the new row, then 7 refused
}

}  // namespace
}  // namespace veredan
