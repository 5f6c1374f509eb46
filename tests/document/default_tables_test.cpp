#include <gtest/gtest.h>

#include "document/default_tables.h"
#include "platform/grid_model.h"

namespace veredan {
namespace {

TEST(DefaultTables, BlocksRowsAndCells) {
    const QString text = QStringLiteral(
        "ЧЛинии\r\nигнор|ЧТочки\r\n//1//2//3*нет*x//a\r\nлишняя строка|РазмОбКапСтр|ЧЛинии\r\n//b");
    const QList<DefaultTableRows> tables = parseDefaultTables(text);
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables.at(0).fieldKey, "ЧТочки");
    EXPECT_EQ(tables.at(0).rows, (QList<QStringList>{{"1", "2", "3"}, {}, {"a"}}));
    EXPECT_EQ(tables.at(1).fieldKey, "ЧЛинии");
    EXPECT_EQ(tables.at(1).rows, (QList<QStringList>{{"b"}}));
    // No "|" at all, or a lone line break, gives nothing.
    EXPECT_TRUE(parseDefaultTables("ЧТочки\r\n//1").isEmpty());
    EXPECT_TRUE(parseDefaultTables("\r\n").isEmpty());
    EXPECT_TRUE(parseDefaultTables("").isEmpty());
}

// A grid fresh from the page builder: header row, one blank data row, three data columns.
TEST(DefaultTables, FillAFreshGridRowByRow) {
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QList<QStringList> expected;  // columns 0..3 of the data rows
    };
    const QList<Case> cases = {
        {"two rows of two cells", {{"a", "b"}, {"c", "d"}}, {{"1", "a", "b", ""}, {"2", "c", "d", ""}}},
        {"a row without cells still counts", {{}, {"x"}}, {{"1", "", "", ""}, {"2", "x", "", ""}}},
        {"surplus cells are dropped", {{"1", "2", "3", "4", "5"}}, {{"1", "1", "2", "3"}}},
        {"no rows: unchanged", {}, {{"", "", "", ""}}},
    };
    for (const Case& c : cases) {
        GridModel grid;
        grid.setCols(4);
        grid.setRows(2);
        fillDefaultTableGrid(grid, {QStringLiteral("Т"), c.rows});
        ASSERT_EQ(grid.rows(), c.expected.size() + 1) << c.name;
        for (int r = 1; r < grid.rows(); ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(grid.textMatrix(r, col), c.expected[r - 1][col]) << c.name << " " << r << "," << col;
    }
}

// A table written as a block reads back as the same rows, also with empty
// cells and rows; the block is what a default table contents file holds.
TEST(DefaultTables, ABlockReadsBackAsItsRows) {
    GridModel grid;
    grid.setCols(3);
    grid.setRows(4);
    const QList<QStringList> rows = {{"а", ""}, {"", ""}, {"Привет, мир", "12,5"}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c) grid.setTextMatrix(r + 1, c + 1, rows[r][c]);
    grid.setTextMatrix(1, 0, "1");  // the row numbers are not written

    const QString block = defaultTableBlock(grid, QStringLiteral("ЧТочки"));
    EXPECT_EQ(block, "\r\n|ЧТочки\r\n//а//*////*//Привет, мир//12,5");
    const QList<DefaultTableRows> tables = parseDefaultTables(QStringLiteral("ведущий текст") + block + block);
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables.at(0), (DefaultTableRows{QStringLiteral("ЧТочки"), rows}));
    EXPECT_EQ(tables.at(1), tables.at(0));
}

}  // namespace
}  // namespace veredan
