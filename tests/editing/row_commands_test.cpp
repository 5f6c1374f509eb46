/*
 * Runs the row and cell commands on a small in-memory grid and checks texts, numbering, colours
 * and side effects. A test fills a Table, chooses a cell or block, scripts the answers the command
 * will ask for, and passes it a context. The answer picks the path: in the insert and delete
 * questions No means cells alone and Ok means whole rows, while Cancel leaves the grid as it was.
 * The context's callbacks write back into the Table, where repaints and marks can be counted. The
 * last tests call the numbering, column and height helpers directly.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "editing/row_commands/row_commands.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {
namespace {

// A table of rows × cols data cells; cell (r, c) holds "r.c", column 0 the row numbers.
struct Table {
    // The grid gets one more row and column than asked for, since row 0 and column 0 are headings.
    // Table(3, 3) therefore has 4 rows, and its data are in rows 1 to 3.
    Table(int dataRows, int dataCols) : grid(dataRows + 1, dataCols + 1) {
        for (int r = 1; r <= dataRows; ++r)
            for (int c = 1; c <= dataCols; ++c) grid.setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        RenumberGridRows(grid, 2);
    }
    // The callbacks capture this, so the Table must outlive the context and must not be moved
    // while the context is in use.
    RowCommandContext context() {
        return {prompts, flag, [this](GridModel&, int r, int c) { repainted.push_back({r, c}); },
                [this] { ++marks; }};
    }
    // Joins the data rows with '|', so an empty cell shows as nothing between two bars.
    // "1.1|2.1|3.1|" is four rows with the last one empty, "||" is three empty rows, and one empty
    // row gives "".
    QString column(int c) const {
        QStringList texts;
        for (int r = 1; r < grid.rows(); ++r) texts << grid.textMatrix(r, c);
        return texts.join(QLatin1Char('|'));
    }
    QString numbers() const { return column(0); }

    GridModel grid;
    ScriptedPrompts prompts;
    GridUpdateFlag flag;
    std::vector<std::pair<int, int>> repainted;
    int marks = 0;
};

TEST(RowCommands, InsertOneCellShiftsItsColumnAndRepaintsTheMovedCells) {
    Table t(3, 3);
    t.grid.setCellBackColor(2, 2, Qt::red);
    t.grid.setCurrentCell(2, 2);
    t.prompts.then(Answer::No);
    auto context = t.context();
    EXPECT_TRUE(InsertGridRowsOrCells(t.grid, context));
    EXPECT_EQ(t.column(2), "1.2||2.2|3.2");
    // Column 1 gained an empty cell at the bottom: the grid grew by a row to hold 3.2, which moved
    // from row 3 to row 4 of column 2.
    EXPECT_EQ(t.column(1), "1.1|2.1|3.1|");
    EXPECT_EQ(t.numbers(), "1|2|3|4");
    EXPECT_FALSE(t.grid.cellBackColor(2, 2).isValid()) << "the emptied cell gets the default colour";
    EXPECT_EQ(t.repainted.size(), 2u) << "rows 3 and 4 of the column are redrawn from their text";
    EXPECT_EQ(t.marks, 1);
    // The flag must be down again once the command returns.
    EXPECT_FALSE(t.flag.isRaised());
    ASSERT_EQ(t.prompts.asked().size(), 1);
    EXPECT_TRUE(t.prompts.asked()[0].contains("вставить одну ячейку"));
}

TEST(RowCommands, InsertWholeRowsAsksForRowsAndSelectsThem) {
    Table t(6, 2);
    // Three selected rows ask for three new ones, placed above the block. The old row 3 moves to
    // row 6, and the selection stays on rows 3 to 5, which are now the empty ones.
    t.grid.setSelectionBlock(3, 1, 5, 2);
    t.prompts.then(Answer::Ok);
    auto context = t.context();
    EXPECT_TRUE(InsertGridRowsOrCells(t.grid, context));
    ASSERT_EQ(t.prompts.asked().size(), 1);
    EXPECT_TRUE(t.prompts.asked()[0].startsWith("Вставить строки - нажмите \"Ok\""));
    EXPECT_EQ(t.column(1), "1.1|2.1||||3.1|4.1|5.1|6.1");
    EXPECT_EQ(t.numbers(), "1|2|3|4|5|6|7|8|9");
    EXPECT_EQ(t.grid.selectionTop(), 3);
    EXPECT_EQ(t.grid.selectionBottom(), 5);
}

TEST(RowCommands, CancelChangesNothing) {
    Table t(2, 2);
    // One answer is scripted, and the insertion uses it. The deletion that follows has a single
    // cell and clear-first set, and must return false by itself.
    t.prompts.then(Answer::Cancel);
    auto context = t.context();
    EXPECT_FALSE(InsertGridRowsOrCells(t.grid, context));
    EXPECT_FALSE(DeleteGridRowsOrCells(t.grid, context, true)) << "one cell with clear-first does nothing";
    EXPECT_EQ(t.column(1), "1.1|2.1");
    EXPECT_EQ(t.marks, 0);
}

TEST(RowCommands, DeletingEveryRowLeavesOneEmptyDefaultRow) {
    Table t(3, 2);
    t.grid.setCellBackColor(1, 1, Qt::blue);
    t.grid.setSelectionBlock(1, 1, 3, 2);
    t.prompts.then(Answer::Yes).then(Answer::Ok);  // clear? -> Yes clears; second run deletes
    auto context = t.context();
    // With clear-first set and text in the block, this run empties the cells and their colours but
    // keeps all three rows. Removing them takes a second call.
    EXPECT_TRUE(DeleteGridRowsOrCells(t.grid, context, true));
    EXPECT_EQ(t.column(1), "||");
    EXPECT_FALSE(t.grid.cellBackColor(1, 1).isValid());
    EXPECT_EQ(t.marks, 1) << "clearing marks the plan";
    t.grid.setSelectionBlock(1, 1, 3, 2);
    EXPECT_TRUE(DeleteGridRowsOrCells(t.grid, context, true)) << "an empty block skips the clear question";
    // Two rows are the heading and one data row: the grid is never left without a data row, even
    // when the block covered them all.
    EXPECT_EQ(t.grid.rows(), 2);
    EXPECT_EQ(t.column(1), "");
    EXPECT_EQ(t.numbers(), "1");
    EXPECT_TRUE(t.prompts.allAnswered());
}

TEST(RowCommands, ClearNoKeepsTheBlock) {
    Table t(2, 2);
    t.grid.setSelectionBlock(1, 1, 2, 2);
    // No to the clear question ends the command; it does not go on to ask about deleting.
    t.prompts.then(Answer::No);
    auto context = t.context();
    EXPECT_FALSE(DeleteGridRowsOrCells(t.grid, context, true));
    EXPECT_EQ(t.column(1), "1.1|2.1");
    EXPECT_EQ(t.marks, 0);
}

// The first question asked is the one about deleting, which shows that "черный" and "Нет", with
// the blanks around it ignored, did not count as content to clear.
TEST(RowCommands, DefaultStyleWordsCountAsEmpty) {
    Table t(3, 3);
    t.grid.setTextMatrix(1, 1, QStringLiteral("черный"));
    t.grid.setTextMatrix(2, 1, QStringLiteral(" Нет "));
    t.grid.setSelectionBlock(1, 1, 2, 1);
    t.prompts.then(Answer::Cancel);
    auto context = t.context();
    EXPECT_FALSE(DeleteGridRowsOrCells(t.grid, context, true));
    ASSERT_EQ(t.prompts.asked().size(), 1);
    EXPECT_TRUE(t.prompts.asked()[0].startsWith("Удалить строки - нажмите \"Да\""));
}

TEST(RowCommands, DeleteTwoRowBlockAsCellsMovesOnlyItsColumn) {
    Table t(5, 4);
    t.grid.setSelectionBlock(2, 4, 3, 4);
    t.prompts.then(Answer::No);
    auto context = t.context();
    EXPECT_TRUE(DeleteGridRowsOrCells(t.grid, context, false));
    // Rows 2 and 3 of column 4 are taken out, 4.4 and 5.4 move up into them, and two empty cells
    // fill the bottom. The row count stays 5, so the other columns keep their places.
    EXPECT_EQ(t.column(4), "1.4|4.4|5.4||");
    EXPECT_EQ(t.column(3), "1.3|2.3|3.3|4.3|5.3");
    EXPECT_EQ(t.marks, 1);
}

// The wrong number is in the middle while the last one is right, so a check of the last row alone
// would miss it.
TEST(RowCommands, RenumbersAGridWithAnyWrongNumber) {
    Table t(3, 1);
    t.grid.setTextMatrix(2, 0, QStringLiteral("7"));
    RenumberGridIfWrong(t.grid);
    EXPECT_EQ(t.numbers(), "1|2|3");
}

TEST(RowCommands, RenumbersEveryTableOfEverySectionWhoseNumbersAreWrong) {
    PagesFixture f;
    std::vector<GridModel*> grids;
    for (int field = 0; field < f.definition.fieldCount(); ++field)
        if (GridModel* grid = f.pages->grid(elementNumber(1, field))) grids.push_back(grid);
    // Three tables are needed so that grids.back() is a different one from the two that are
    // spoiled below.
    ASSERT_GE(grids.size(), 3u);
    // A wrong middle number (last right), a wrong last number, and a table left right.
    GridModel& middle = *grids.front();
    GridModel& last = *grids[1];
    middle.setRows(4);
    RenumberGridRows(middle, 2);
    middle.setTextMatrix(2, 0, QStringLiteral("7"));
    last.setRows(3);
    last.setTextMatrix(2, 0, QStringLiteral("9"));
    RenumberAllGrids(*f.pages);
    for (const GridModel* grid : {&middle, &last, grids.back()})
        for (int r = 1; r < grid->rows(); ++r) EXPECT_EQ(grid->textMatrix(r, 0), QString::number(r));
}

TEST(RowCommands, ColumnHelpers) {
    Table t(3, 2);
    EXPECT_FALSE(FirstRowEqualsLast(t.grid, 2));
    // Column 0 holds 1 and 3 at its ends, yet the answer is true: the numbers column is not judged
    // by its texts.
    EXPECT_TRUE(FirstRowEqualsLast(t.grid, 0));
    t.grid.setTextMatrix(3, 1, QStringLiteral("1.1"));
    EXPECT_TRUE(FirstRowEqualsLast(t.grid, 1));
    EXPECT_EQ(FindInColumn(t.grid, 2, QStringLiteral("3.2"), 1), 3);
    // The search starts at row 4, past the last data row, and 0 means not found. Row 0 is the
    // heading, so 0 can't be mistaken for a data row.
    EXPECT_EQ(FindInColumn(t.grid, 2, QStringLiteral("3.2"), 4), 0);
    InsertIntoColumn(t.grid, 2, 2, 2);
    EXPECT_EQ(t.column(2), "1.2|||2.2|3.2");
}

// The height changes by one step per call, whatever the distance between value and previous: 5
// after 6 gives 9, 7 after 6 gives 11. At 3 and 25 it stays put. A jump from 0 to 100 counts as a
// step down, so 10 becomes 9.
TEST(RowCommands, TableHeightStaysWithinThreeAndTwentyFive) {
    struct Case {
        int height, value, previous, expected;
    } cases[] = {{10, 5, 6, 9}, {10, 7, 6, 11}, {3, 1, 2, 3}, {25, 3, 2, 25}, {10, 100, 0, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(NextTableHeight(c.height, c.value, c.previous), c.expected) << c.height << " " << c.value;
}

}  // namespace
}  // namespace veredan::testing
