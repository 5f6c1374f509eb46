#include <gtest/gtest.h>

#include "document/document_definition.h"
#include "document/table_numbers.h"
#include "platform/grid_model.h"
#include "support/builtin_numbers.h"

namespace veredan {
namespace {

using testing::kPoints;  // ЧТочки: 11 columns, X and Y with format "-1"

TEST(NormalizeTableNumbers, RewritesNumberColumnsOfTheFieldsOwnTable) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    const int first = definition.lFieldFirstColumns[kPoints];
    // The column after the table (the next table's first) gets a whole-number format.
    definition.sColumnFormats[first + 11] = QStringLiteral("-2");

    GridModel grid;
    grid.setRows(4);
    grid.setCols(13);  // one column more than the table has
    grid.setTextMatrix(1, 3, QStringLiteral("512,5"));   // X
    grid.setTextMatrix(2, 3, QStringLiteral("-"));
    grid.setTextMatrix(3, 4, QStringLiteral("2204000,25"));  // Y
    grid.setTextMatrix(1, 2, QStringLiteral("н1,2"));    // a text column keeps its comma
    grid.setTextMatrix(2, 2, QStringLiteral(" - - "));   // dashes and blanks become one dash
    grid.setTextMatrix(1, 12, QStringLiteral("2,7"));    // beyond the table: left as text

    NormalizeTableNumbers(&grid, definition, kPoints);
    EXPECT_EQ(grid.textMatrix(1, 3), "512.5");
    EXPECT_EQ(grid.textMatrix(2, 3), "-");
    EXPECT_EQ(grid.textMatrix(3, 4), "2204000.25");
    EXPECT_EQ(grid.textMatrix(1, 2), "н1,2");
    EXPECT_EQ(grid.textMatrix(2, 2), "-");
    EXPECT_EQ(grid.textMatrix(1, 12), "2,7");
    EXPECT_TRUE(grid.redraw());

    NormalizeTableNumbers(nullptr, definition, kPoints);
    NormalizeTableNumbers(&grid, definition, -1);
    NormalizeTableNumbers(&grid, definition, 100000);
}

}  // namespace
}  // namespace veredan
