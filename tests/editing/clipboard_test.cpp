/*
 * Checks the way from a block of grid cells to clipboard text and back: cells are joined into
 * tabbed lines, split again, and written into a selection after the user's questions are answered.
 * PasteFixture ties a grid to scripted answers and counts the callbacks, so a test must queue its
 * answers before it pastes. CoordinatePaste adds a points table, where a one-line paste can raise
 * an extra question about title rows. Most results are compared as one string holding the grid's
 * data cells.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editing/clipboard/clipboard_text.h"
#include "editing/clipboard/coordinate_tables.h"
#include "editing/clipboard/grid_clipboard.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {
namespace {

std::unique_ptr<GridModel> gridOf(const std::vector<QStringList>& rows, int dataCols) {
    // One extra row and column make room for the headers at index 0. Rows may be shorter than
    // dataCols, which leaves their last cells unset, but must not be longer.
    auto owned = std::make_unique<GridModel>(static_cast<int>(rows.size()) + 1, dataCols + 1);
    GridModel& grid = *owned;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[static_cast<size_t>(r)].size(); ++c)
            grid.setTextMatrix(r + 1, c + 1, rows[static_cast<size_t>(r)][c]);
    RenumberGridRows(grid, 2);
    return owned;
}

// Headers are left out, so two rows of two cells read "a,b/c,d". Test data should avoid commas and
// slashes inside cells, since they would look like separators here.
QString rowsOf(const GridModel& grid) {
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid.cols(); ++c) cells << grid.textMatrix(r, c);
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('/'));
}

TEST(ClipboardText, BlocksBecomeTabSeparatedRows) {
    // Blocks start at cell 1,1 and end at r2, c2. Rows are separated, not terminated, by a break,
    // so two empty cells in one column still give "\r\n". A break or tab inside a cell turns into
    // a blank, because it would otherwise split the cell on the way back.
    struct Case {
        std::vector<QStringList> cells;
        int r2, c2;
        QString expected;
    } cases[] = {
        {{{"a", "b", "c"}, {"d", "e", "f"}}, 2, 3, "a\tb\tc\r\nd\te\tf"},
        {{{"12,5", "", ""}}, 1, 3, "12,5\t\t"},
        {{{""}, {""}}, 2, 1, "\r\n"},
        {{{"x\"y"}}, 1, 1, "x\"y"},
        {{{"line1\r\nline2", "a\tb"}}, 1, 2, "line1 line2\ta b"},
    };
    for (const Case& c : cases) {
        const auto grid = gridOf(c.cells, 3);
        EXPECT_EQ(BlockToClipboardText(*grid, 1, 1, c.r2, c.c2), c.expected);
    }
}

TEST(ClipboardText, SplitDropsASpreadsheetsFinalBreakButNotOurOwn) {
    // A final break normally ends the last row and adds none. When the text equals ownCopy, that
    // break separates two rows: "\r\n" is then a copied column of two empty cells and must stay
    // two rows.
    struct Case {
        QString text, ownCopy;
        int rows, firstRowCells;
    } cases[] = {
        {"a\tb\r\nc\td\r\n", "", 2, 2},
        {"a\tb\r\nc\td", "", 2, 2},
        {"\r\n", "\r\n", 2, 1},
        {"x\x1e" "y", "", 1, 1},
        {"single", "", 1, 1},
    };
    for (const Case& c : cases) {
        const auto rows = SplitClipboardText(c.text, c.ownCopy);
        EXPECT_EQ(static_cast<int>(rows.size()), c.rows) << c.text.toStdString();
        EXPECT_EQ(rows.front().size(), c.firstRowCells) << c.text.toStdString();
    }
    EXPECT_EQ(SplitClipboardText(QStringLiteral("x\x1ey")).front().front(), "xy") << "code 30 is dropped";
}

// Every cell as split, rows joined by "/" and cells by "|".
QString splitCells(const QString& text) {
    QStringList rows;
    for (const QStringList& row : SplitClipboardText(text)) rows << row.join(QLatin1Char('|'));
    return rows.join(QLatin1Char('/'));
}

TEST(ClipboardText, SplitKeepsEveryCellAndDropsStrayLineBreaksInside) {
    // Both "\r\n" and a lone "\n" end a row, while a lone "\r" vanishes. In "\r\r\n\n" the first
    // "\r" is dropped, two rows end, and nothing follows the last break, which leaves two empty
    // rows.
    const struct {
        QString text, cells;
    } cases[] = {
        {"a\tb\r\nc\td", "a|b/c|d"},
        {"\ta\t\t\r\n\t", "|a||/|"},
        {"a\rb\tc\rd\r", "ab|cd"},
        {"a\r\n\r\nb", "a//b"},
        {"\r\r\n\n", "/"},
        {"x\n\ty\nz", "x/|y/z"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(splitCells(c.text), c.cells) << c.text.toStdString();
}

TEST(ClipboardText, SingleLineText) {
    // "\r\n" counts as one break and gives one blank, not two.
    EXPECT_EQ(SingleLinePasteText(QStringLiteral("a\r\nb\nc")), "a b c");
}

struct PasteFixture {
    PasteFixture(int rows, int cols) : grid(rows, cols) {}
    QString paste(const QString& text, const QString& ownCopy = {}) {
        // The callbacks count into this fixture: repaints goes up for a cell to be redrawn, marks
        // when the paste reports a change.
        GridPasteContext context{prompts, flag, ownCopy, [this](GridModel&, int, int) { ++repaints; },
                                 [this] { ++marks; }};
        return PasteIntoGrid(grid, text, context);
    }
    GridModel grid;
    ScriptedPrompts prompts;
    GridUpdateFlag flag;
    int repaints = 0;
    int marks = 0;
};

TEST(GridPaste, BlocksFitEnlargeRepeatAndOverflow) {
    // The selection runs from r1, c1 to r2, c2, and answers are used up in the order listed.
    // Repeating takes whole copies: two lines into five rows fill rows 1 to 4 and leave row 5
    // blank. In the overflow cases four columns start at column 2 of three, so "a" and "b" fit and
    // "c" and "d" are dropped on Yes.
    struct Case {
        const char* name;
        QString text;
        int r1, c1, r2, c2;
        std::vector<Answer> answers;
        QString status;
        QString expected;
    } cases[] = {
        {"2x2 enlarged from one cell", "a\tb\r\nc\td", 1, 1, 1, 1, {Answer::Yes}, kPasteDone, "a,b,/c,d,/keep,,"},
        {"2x2 into one selected row, enlarge Yes", "a\tb\r\nc\td", 1, 1, 1, 2, {Answer::Yes}, kPasteDone,
         "a,b,/c,d,/keep,,"},
        {"enlarge No cuts the block", "a\tb\r\nc\td", 1, 1, 1, 2, {Answer::No}, kPasteDone, "a,b,/,,/keep,,"},
        {"enlarge Cancel", "a\tb\r\nc\td", 1, 1, 1, 2, {Answer::Cancel}, kPasteFailed, ",,/,,/keep,,"},
        {"two rows repeated into five", "a\r\nb", 1, 1, 5, 1, {Answer::Yes}, kPasteDone, "a,,/b,,/a,,/b,,/,,"},
        {"overflow Yes drops columns", "a\tb\tc\td", 1, 2, 1, 2, {Answer::Yes, Answer::Yes}, kPasteDone,
         ",a,b/,,/keep,,"},
        {"overflow No", "a\tb\tc\td", 1, 2, 1, 2, {Answer::Yes, Answer::No}, kPasteFailed, ",,/,,/keep,,"},
        {"spreadsheet break spares the row below", "a\tb\r\nc\td\r\n", 1, 1, 1, 1, {Answer::Yes}, kPasteDone,
         "a,b,/c,d,/keep,,"},
        {"text into every selected cell", "z", 1, 1, 2, 2, {Answer::Yes}, kPasteTextDone, "z,z,/z,z,/keep,,"},
        {"text refused", "z", 1, 1, 2, 2, {Answer::No}, kPasteFailed, ",,/,,/keep,,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PasteFixture f(6, 4);
        // A marker below the area most cases write to. It would be overwritten if a final line
        // break were taken for another row.
        f.grid.setTextMatrix(3, 1, QStringLiteral("keep"));
        f.grid.setSelectionBlock(c.r1, c.c1, c.r2, c.c2);
        for (Answer a : c.answers) f.prompts.then(a);
        EXPECT_EQ(f.paste(c.text), c.status);
        // Cuts the grid down to as many rows as the expected string names: two slashes mean rows 1
        // to 3.
        EXPECT_EQ(rowsOf(f.grid).section(QLatin1Char('/'), 0, static_cast<int>(c.expected.count(QLatin1Char('/')))),
                  c.expected);
        EXPECT_TRUE(f.prompts.allAnswered());
        // A successful paste marks the change once, however many cells it writes, and a refused
        // one not at all.
        EXPECT_EQ(f.marks, c.status == kPasteFailed ? 0 : 1);
        // The update flag must be lowered and redrawing switched on again after a refusal or
        // cancel too, or the grid would stay frozen.
        EXPECT_FALSE(f.flag.isRaised());
        EXPECT_TRUE(f.grid.redraw());
    }
}

TEST(GridPaste, FourByFourRepeatOfATwoByTwoBlockGrowsRows) {
    PasteFixture f(5, 5);
    f.grid.setSelectionBlock(1, 1, 4, 4);
    f.prompts.then(Answer::Yes).then(Answer::Yes);
    EXPECT_EQ(f.paste(QStringLiteral("a\tb\r\nc\td")), kPasteDone);
    EXPECT_EQ(rowsOf(f.grid), "a,b,a,b/c,d,c,d/a,b,a,b/c,d,c,d");
    // One repaint for each of the 4 x 4 written cells, repeated copies included.
    EXPECT_EQ(f.repaints, 16);
    EXPECT_EQ(f.grid.selectionBottom(), 4);
    EXPECT_EQ(f.grid.selectionRight(), 4);

    // Three lines from row 4 need rows 4 to 6. The grid has 5 rows with its header, so it must
    // grow to 7.
    f.grid.setCurrentCell(4, 1);
    EXPECT_EQ(f.paste(QStringLiteral("x\r\ny\r\nz")), kPasteDone) << "enlarged past the last row";
    EXPECT_EQ(f.grid.rows(), 7);
    EXPECT_EQ(f.grid.textMatrix(6, 1), "z");
    EXPECT_EQ(f.grid.textMatrix(6, 0), "6") << "added rows are numbered";
}

TEST(GridPaste, ABlockBeyondTheCellLimitWritesNothing) {
    // Sixteen columns: 1 100 000 rows of them pass the cells a grid may hold.
    PasteFixture f(2, 16);
    QString text;
    f.prompts.then(Answer::Yes);
    // The text itself has just 2.2 million cells, but growing a grid adds whole rows: 1,100,000 x
    // 16 is 17.6 million.
    for (int i = 0; i < 1'100'000; ++i) text += QStringLiteral("1\t2\r\n");
    EXPECT_EQ(f.paste(text), kPasteFailed);
    // The size is refused before any row is added, so the grid keeps its original height.
    EXPECT_EQ(f.grid.rows(), 2);
    EXPECT_EQ(f.marks, 0);
}

// A points table laid out as the drawing's: designation, point, X, Y, style.
// Rows 1 and 4 name contours (no coordinates); row 3 has X only. Column 6
// lies outside the table's range.
struct CoordinatePaste : PasteFixture {
    CoordinatePaste() : PasteFixture(6, 7) {
        const std::vector<QStringList> rows = {
            {"ЗУ1", "", "", "", "s"}, {"", "1", "10", "20", "s"}, {"", "2", "11", " - ", "s"},
            {"ЗУ2", "", "", "", "s"}, {"", "3", "12", "22", "s"}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) grid.setTextMatrix(r + 1, c + 1, rows[size_t(r)][c]);
    }
    QString pasteInto(const QString& text, const QString& key = QStringLiteral("Точки")) {
        // No own copy and no repaint callback are passed, so repaints stays 0 in these tests. The
        // table list is passed by pointer, which lets a test change an entry up to the moment it
        // pastes.
        GridPasteContext context{prompts, flag, {}, {}, [this] { ++marks; }, key, &tables};
        return PasteIntoGrid(grid, text, context);
    }
    // Columns 2 to 5 are the table's range, and columns 3 and 4 hold the coordinates that decide
    // whether a row counts as filled.
    std::vector<CoordinateTableEntry> tables{{QStringLiteral("Точки"), 2, 5, 3, 4, 1, 1}};
};

TEST(GridPaste, CoordinateTablesAskWhetherTitleRowsAreSpared) {
    struct Case {
        const char* name;
        QString text;
        int r1, c1, r2, c2;
        // Rule 1 wants both coordinates and rule 0 at least one. Row 3 has X but " - " for Y, so
        // it is filled under rule 0 alone.
        int filledRule;
        std::vector<Answer> answers;  // the first answers the title-rows question when asked
        bool asked;
        QString status;
        // After No, the selected cells of unfilled rows are emptied, not left as they were. Under
        // rule 1 that gives "/x///x": rows 2 and 5 receive the text, and rows 1, 3 and 4 lose
        // their "s".
        QString column5;  // the style column afterwards, rows 1..5
    } cases[] = {
        {"Yes writes every row", "x", 1, 5, 5, 5, 1, {Answer::Yes}, true, kPasteDone, "x/x/x/x/x"},
        {"No spares title rows, empties them", "x", 1, 5, 5, 5, 1, {Answer::No}, true, kPasteDone, "/x///x"},
        {"No with at-least-one rule takes the X-only row", "x", 1, 5, 5, 5, 0, {Answer::No}, true, kPasteDone,
         "/x/x//x"},
        {"Cancel", "x", 1, 5, 5, 5, 1, {Answer::Cancel}, true, kPasteFailed, "s/s/s/s/s"},
        {"only filled rows selected: no question", "x", 2, 5, 3, 5, 1, {Answer::Yes}, false, kPasteTextDone,
         "s/x/x/s/s"},
        {"selection outside the table's columns", "x", 1, 5, 5, 6, 1, {Answer::Yes}, false, kPasteTextDone,
         "x/x/x/x/x"},
        {"two rows of text are a plain block paste", "x\r\ny", 1, 5, 5, 5, 1, {Answer::Yes}, false, kPasteDone,
         "x/y/x/y/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatePaste f;
        f.tables.front().filledRule = c.filledRule;
        f.grid.setSelectionBlock(c.r1, c.c1, c.r2, c.c2);
        for (Answer a : c.answers) f.prompts.then(a);
        EXPECT_EQ(f.pasteInto(c.text), c.status);
        // Stops the test here if nothing was asked, since front() on an empty list is undefined.
        ASSERT_FALSE(f.prompts.messages().empty());
        const MessageRequest& first = f.prompts.messages().front();
        // Every case asks something first. Without the title-rows question, the first message is
        // the ordinary paste question, which then takes the queued answer.
        EXPECT_EQ(first.text.startsWith(QStringLiteral("Вставить во все строки")), c.asked) << first.text.toStdString();
        if (c.asked) {
            EXPECT_EQ(first.buttons, MessageButtons::YesNoCancel);
            EXPECT_EQ(first.defaultButton, 2) << "No is the default";
        }
        QStringList column;
        for (int r = 1; r <= 5; ++r) column << f.grid.textMatrix(r, 5);
        EXPECT_EQ(column.join(QLatin1Char('/')), c.column5);
        EXPECT_EQ(f.grid.textMatrix(1, 1), "ЗУ1") << "designations are never touched";
    }
}

TEST(GridPaste, CoordinateTableQuestionNamesPointsOrBoundaries) {
    CoordinatePaste f;
    // Kind 2 changes the wording from points to boundaries; which rows are filled is still decided
    // by the same rule.
    f.tables.front().questionKind = 2;
    f.grid.setSelectionBlock(1, 3, 5, 4);
    f.prompts.then(Answer::No);
    EXPECT_EQ(f.pasteInto(QStringLiteral("7\t8")), kPasteDone);
    // The No settles the whole paste, so no second question about filling the selection follows.
    ASSERT_EQ(f.prompts.messages().size(), 1u);
    EXPECT_EQ(f.prompts.messages().front().text,
              "Вставить во все строки - \"Да\", вставить только в строки с заполненными границами, т.е. не "
              "вставлять в строки с названиями контуров, частей и участков - \"Нет\", не вставлять - \"Отмена\".");
    // Rows 2 and 5 take 7 and 8. Row 3 loses its X of 11, because a row without Y is treated like
    // a title row.
    EXPECT_EQ(rowsOf(f.grid).section(QLatin1Char('/'), 0, 4), "ЗУ1,,,,s,/,1,7,8,s,/,2,,,s,/ЗУ2,,,,s,/,3,7,8,s,");
    EXPECT_EQ(f.marks, 1);

    // Another table, or none of the program's own: no question at all.
    for (const QString& key : {QStringLiteral("Другая"), QString()}) {
        CoordinatePaste g;
        g.grid.setSelectionBlock(1, 3, 5, 4);
        g.prompts.then(Answer::Yes);
        EXPECT_EQ(g.pasteInto(QStringLiteral("7\t8"), key), kPasteDone);
        EXPECT_FALSE(g.prompts.messages().front().text.startsWith(QStringLiteral("Вставить во все строки")));
    }
    // The program's own list has no entries, which is why the fixture has to supply a table.
    EXPECT_TRUE(ProgramCoordinateTables().empty());
}

TEST(GridClipboard, CopyRoundTripKeepsALineBreakInOneCell) {
    const auto owned = gridOf({{"a", "two\r\nlines"}, {"c", "d"}}, 2);
    GridModel& source = *owned;
    source.setSelectionBlock(1, 1, 2, 2);
    ScriptedPrompts prompts;
    prompts.then(Answer::Yes);
    MemoryClipboard clipboard;
    const QString copied = CopyGridSelection(source, prompts, clipboard);
    EXPECT_EQ(clipboard.text(), copied);

    // The target has exactly two data rows and columns. If the break inside "two\r\nlines"
    // survived copying, the text would split into three rows and no longer fit.
    PasteFixture f(3, 3);
    f.prompts.then(Answer::Yes);
    EXPECT_EQ(f.paste(clipboard.text(), copied), kPasteDone);
    EXPECT_EQ(rowsOf(f.grid), "a,two lines/c,d");
}

TEST(GridClipboard, CopyNoTakesOnlyTheCurrentCell) {
    const auto owned = gridOf({{"a", "b"}, {"c", "d"}}, 2);
    GridModel& source = *owned;
    // The block is drawn backwards from 2,2, which stays the current cell. Answering No therefore
    // copies "d" and not the top left "a".
    source.setSelectionBlock(2, 2, 1, 1);
    ScriptedPrompts prompts;
    prompts.then(Answer::No);
    MemoryClipboard clipboard;
    CopyGridSelection(source, prompts, clipboard);
    EXPECT_EQ(clipboard.text(), "d");
}

}  // namespace
}  // namespace veredan::testing
