/*
 * Runs SortContours on small points tables and compares the rewritten cells, the rebuilt lists,
 * the question asked and the callbacks made. SortRun owns everything the sort works with besides
 * the grid: a test scripts the answers first, calls sort(), then reads the counters and lists from
 * the same object. Refused sorts are tested from the other side, so table, lists and modified
 * marks must come out as they went in. The last test leaves sorting aside and checks how a cell
 * selection is recognised as the whole first column.
 */
#include <gtest/gtest.h>

#include "common/style_pictures.h"
#include "document/table_limits.h"
#include "drawing/contour_sort.h"
#include "drawing/point_table_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "support/scripted_prompts.h"

namespace veredan {
namespace {

using testing::pointTable;
using testing::rowsOf;
using testing::ScriptedPrompts;

const QString kQuestion = QStringLiteral("Сортировать контуры по обозначению?");

// A points table whose data rows hold the given cells ("designation|point|X|Y|...").
std::unique_ptr<GridModel> tableOf(const QStringList& rows) {
    auto grid = pointTable();
    testing::fillRows(*grid, rows);
    return grid;
}

// One sort with its surroundings. The context holds callbacks that count into this object, so a
// fresh SortRun is needed wherever the counters are compared with exact numbers.
struct SortRun {
    ScriptedPrompts prompts;
    StyleImageLists pictures;
    GridUpdateFlag gridUpdating;
    DrawingLists lists;
    int modifiedMarks = 0;
    int editorsHidden = 0;
    // Sampled inside the modified callback, because after the sort the flag is down again and
    // could no longer show that it had been up.
    bool flagRaisedWhileMarking = false;
    int maxDataRows = kMaxTableRows;

    bool sort(GridModel& grid, const QString& key = QStringLiteral("ЧТочки"), bool selectingCell = false) {
        ContourSortContext context{prompts, pictures, gridUpdating, selectingCell, [this] { ++editorsHidden; },
                                   [this] {
                                       ++modifiedMarks;
                                       flagRaisedWhileMarking = gridUpdating.isRaised();
                                   }};
        // Set after construction so that a test can lower the row limit; otherwise the sort runs
        // with kMaxTableRows.
        context.maxDataRows = maxDataRows;
        return SortContours(grid, key, lists, context);
    }
};

TEST(ContourSort, ContoursComeInDesignationOrderWithOneEmptyRowBetween) {
    struct Case {
        const char* name;
        QStringList rows;
        QStringList sorted;  // columns 1 to 4
    };
    // A row without text in columns 1 to 4 reads back as "|||", so separators are visible in the
    // expected lists. Leading, doubled and trailing empty rows must vanish, since the lists are
    // compared whole.
    const Case cases[] = {
        {"1, 1, 2, 2", {"1|a|1|1", "1|b|2|2", "2|c|3|3", "2|d|4|4"},
         {"1|a|1|1", "1|b|2|2", "|||", "2|c|3|3", "2|d|4|4"}},
        {"2, 2, empty, 1", {"2|a|1|1", "2|b|2|2", "", "1|c|3|3"},
         {"1|c|3|3", "|||", "2|a|1|1", "2|b|2|2"}},
        {"1, empty, 2, 3: below a separator a change of designation starts no contour",
         {"1|a|1|1", "", "2|b|2|2", "3|c|3|3"},
         {"1|a|1|1", "|||", "2|b|2|2", "3|c|3|3"}},
        {"undesignated contours follow 5, the later first; their made-up designations go",
         {"|a|1|1", "|b|2|2", "", "|c|3|3", "", "5|d|4|4"},
         {"5|d|4|4", "|||", "|c|3|3", "|||", "|a|1|1", "|b|2|2"}},
        {"a typed -1 stays", {"2|a|1|1", "", "-1|b|2|2"},
         {"-1|b|2|2", "|||", "2|a|1|1"}},
        {"1(10) before 1(2)", {"1(10)|a|1|1", "1(2)|b|2|2"},
         {"1(2)|b|2|2", "|||", "1(10)|a|1|1"}},
        {"one contour: normalised, not reordered",
         {"", "", "7|a|1|1", "7|b|2,5|2", "7|a|1|1", "", ""},
         {"7|a|1|1", "7|b|2,5|2", "7|a|1|1"}},
        {"empty rows in a row and next to a designation-only row go",
         {"", "1|a|1|1", "1|b|2|2", "", "", "2", "", "2|c|3|3", "", ""},
         {"1|a|1|1", "1|b|2|2", "|||", "2|||", "2|c|3|3"}},
        {"a row holding only a note stays in its contour",
         {"1|a|1|1", "||||||||||примечание", "1|b|2|2"},
         {"1|a|1|1", "|||", "1|b|2|2"}},
        {"dashes only", {"-|-|-|-"}, {"|||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = tableOf(c.rows);
        SortRun run;
        run.prompts.then(Answer::Yes);
        EXPECT_TRUE(run.sort(*grid));
        EXPECT_EQ(rowsOf(*grid, {1, 2, 3, 4}), c.sorted);
        // Exactly one question, even for tables with a single contour where no order changes.
        EXPECT_EQ(run.prompts.asked(), QStringList{kQuestion});
        EXPECT_EQ(run.modifiedMarks, 1);
        EXPECT_TRUE(run.flagRaisedWhileMarking);  // the rewrite runs with grid events silent
        EXPECT_FALSE(run.gridUpdating.isRaised());
        EXPECT_EQ(run.editorsHidden, 1);
        // Column 0 must be numbered anew from 1 without gaps, separators included, whatever order
        // the rows had before.
        for (int r = 1; r < grid->rows(); ++r) EXPECT_EQ(grid->textMatrix(r, 0), QString::number(r));
    }
}

// Cells 9 and 10 are the marks and cell 11 the note. In the first row "-" comes out as "+" and a
// lone blank as empty; in the second "x" becomes "+" and "+" stays.
TEST(ContourSort, TheNoteStaysWithItsRowAndMarksBecomePlus) {
    auto grid = tableOf({"2|a|1|1|крест|красный|сплошная|синий|-| |n1", "1|b|2|2|||||x|+|n2"});
    SortRun run;
    run.prompts.then(Answer::Yes);
    run.sort(*grid);
    EXPECT_EQ(rowsOf(*grid, {1, 2, 5, 6, 7, 8, 9, 10, 11}),
              (QStringList{"1|b|||||+|+|n2", "||||||||", "2|a|крест|красный|сплошная|синий|+||n1"}));
    // Starts are indexes into pointRecords, which has no entry for the separator: the contours
    // begin at table rows 1 and 3 but at records 0 and 1.
    ASSERT_EQ(run.lists.lContourStarts, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(run.lists.pointRecords[1].xText, "1");
}

TEST(ContourSort, NothingHappensWithoutAYes) {
    struct Case {
        const char* name;
        QStringList rows;
        QString key;
        bool selectingCell;
        bool updating;
        bool asks;
    };
    // The first five cases must be turned down before any question is put; in the last one the
    // user is asked and declines.
    const Case cases[] = {
        {"empty table", {"", ""}, "ЧТочки", false, false, false},
        {"no text in column 1", {"|a|1|1", "|b|2|2"}, "ЧТочки", false, false, false},
        {"another table", {"2|a|1|1", "1|b|2|2"}, "ЧЛинии", false, false, false},
        {"the program selects cells", {"2|a|1|1", "1|b|2|2"}, "ЧТочки", true, false, false},
        {"the program writes into grids", {"2|a|1|1", "1|b|2|2"}, "ЧТочки", false, true, false},
        {"the answer No", {"2|a|1|1", "", "1|b|2|2"}, "ЧТочки", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = tableOf(c.rows);
        const QStringList before = rowsOf(*grid, {0, 1, 2, 3, 4});
        SortRun run;
        // A recognisable record goes in beforehand, so that a sort which cleared or rebuilt the
        // lists before giving up would be noticed.
        run.lists.pointRecords.resize(1);
        run.lists.pointRecords[0].pointName = "kept";
        run.lists.lContourStarts = {0};
        // An answer is scripted just for the case that asks; in the others the list of asked
        // questions must stay empty.
        if (c.asks) run.prompts.then(Answer::No);
        run.gridUpdating.set(c.updating);
        EXPECT_FALSE(run.sort(*grid, c.key, c.selectingCell));
        EXPECT_EQ(rowsOf(*grid, {0, 1, 2, 3, 4}), before);
        EXPECT_EQ(run.prompts.asked().size(), c.asks ? 1 : 0);
        ASSERT_EQ(run.lists.pointRecords.size(), 1u);
        EXPECT_EQ(run.lists.pointRecords[0].pointName, "kept");
        EXPECT_EQ(run.modifiedMarks, 0);
    }
}

TEST(ContourSort, ASortThatWouldOutgrowTheTableLeavesItAsItIs) {
    // Designations alternate, so every row is a contour and the separators
    // would take the table past the rows it may hold.
    constexpr int kLimit = 1000;
    QStringList rows;
    // Row r gets designation r % 2 + 1, giving 1, 2, 1, 2 and so on. A thousand contours need 999
    // separators, so 1999 rows would stand against a limit of 1000.
    for (int r = 0; r < kLimit; ++r) rows << QStringLiteral("%1|%2|%2|%2").arg(r % 2 + 1).arg(r);
    auto grid = tableOf(rows);
    SortRun run;
    run.maxDataRows = kLimit;
    // Two answers are needed: Yes to the sorting question, then Ok to the message that the
    // contours were not sorted.
    run.prompts.then(Answer::Yes).then(Answer::Ok);
    EXPECT_FALSE(run.sort(*grid));
    ASSERT_EQ(run.prompts.asked().size(), 2);
    EXPECT_TRUE(run.prompts.asked()[1].startsWith("Контуры не отсортированы"));
    EXPECT_EQ(grid->rows(), kLimit + 1);
    // The second data row still has designation 2. Sorted, it would be a separator or another row
    // of designation 1.
    EXPECT_EQ(grid->textMatrix(2, 1), "2");
    EXPECT_EQ(run.modifiedMarks, 0);
    EXPECT_FALSE(run.gridUpdating.isRaised());
}

// The selection must cover column 1 alone and run from row 1 to the last row. A single cell, a
// second column, or a start at row 2 is each enough to refuse it.
TEST(ContourSort, TheWholeFirstColumnIsSelectedFromRowOneToTheLastRow) {
    auto grid = tableOf({"1|a|1|1", "1|b|2|2", "2|c|3|3"});
    grid->setCurrentCell(1, 1);
    EXPECT_FALSE(IsWholeFirstColumnSelected(*grid));
    grid->setSelectionEnd(3, 1);
    EXPECT_TRUE(IsWholeFirstColumnSelected(*grid));
    grid->setSelectionEnd(3, 2);
    EXPECT_FALSE(IsWholeFirstColumnSelected(*grid));
    grid->setCurrentCell(2, 1);
    grid->setSelectionEnd(3, 1);
    EXPECT_FALSE(IsWholeFirstColumnSelected(*grid));
}

}  // namespace
}  // namespace veredan
