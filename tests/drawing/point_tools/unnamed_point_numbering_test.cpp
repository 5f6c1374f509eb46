/*
 * Checks how points without a designation are numbered within a range of rows: a row takes the
 * designation already known at its place, or else the next free number. ListedPointNumbers
 * supplies the known points and the number to start from, and the prompts hold the answer to the
 * confirmation, queued before the call. The results are read back from column 2. Rows without two
 * numeric coordinates are expected to stay empty and use up no number.
 */
#include <gtest/gtest.h>

#include "drawing/document_point_numbers.h"
#include "drawing/point_table_fixture.h"
#include "drawing/point_tools/unnamed_point_numbering.h"
#include "support/coordinate_cell_texts.h"
#include "support/scripted_prompts.h"

namespace veredan {
namespace {

using testing::fillRows;
using testing::rowsOf;
using testing::ScriptedPrompts;

TEST(UnnamedPointNumbering, EmptyDesignationsTakeACoincidentPointOrTheNextNumber) {
    struct Case {
        const char* name;
        QStringList rows;  // parcel|designation|X|Y
        int first, last;
        QStringList expected;  // designations after the run
    };
    // Numbering starts at 8. The prefix follows the first row of the range: "5" gives a plain 8,
    // while "н5" or an empty designation gives "н8". A designation taken over from a known point
    // is copied as it is, so "12" gets no prefix. Places are compared as numbers: "100,5" meets
    // 100.5, and "7.0" meets "7".
    const Case cases[] = {
        {"the range's prefix and the next free number",
         {"ЗУ1|н5|1|1", "ЗУ1||2|2", "ЗУ1||3|3"}, 1, 3, {"н5", "н8", "н9"}},
        {"a first row without the prefix gives plain numbers",
         {"ЗУ1|5|1|1", "ЗУ1||2|2"}, 1, 2, {"5", "8"}},
        {"a point at a numbered place takes its designation and uses no number",
         {"ЗУ1||100,5|200", "ЗУ1||4|4"}, 1, 2, {"12", "н8"}},
        {"rows at one place share one new designation",
         {"ЗУ1||7|7", "ЗУ1||7.0|7", "ЗУ1||8|8"}, 1, 3, {"н8", "н8", "н9"}},
        {"rows at two new places met in turn keep each place's designation",
         {"ЗУ1||1|2", "ЗУ1||3|4", "ЗУ1||1|2", "ЗУ1||3|4", "ЗУ1||100,5|200"}, 1, 5, {"н8", "н9", "н8", "н9", "12"}},
        {"a listed point without a designation gives its place a new one",
         {"ЗУ1||50|50", "ЗУ1||50|50"}, 1, 2, {"н8", "н8"}},
        {"separator rows stay unnumbered",
         {"ЗУ1||11|11", "||-|", "|||", "ЗУ2||5|5"}, 1, 4, {"н8", "", "", "н9"}},
        {"a dash or blanks of any kind are no coordinate, a negative number is one",
         {"ЗУ1|| - |1", "ЗУ1||1|\t", "ЗУ1||\u00A0|1", "ЗУ1||1|\u00A0-\u00A0", "ЗУ1||-5|-6"}, 1, 5,
         {"", "", "", "", "н8"}},
        {"rows outside the range or the table are not touched",
         {"ЗУ1||1|1", "ЗУ1||2|2", "ЗУ1||3|3"}, 2, 99, {"", "н8", "н9"}},
    };
    // The drawing tables hold 12 at (100.5, 200) and 7 as the largest number;
    // the second point at that place does not count.
    const ListedPointNumbers known({{100.5, 200, "12"}, {100.5, 200, "13"}, {1, 1, "7"}, {50, 50, ""}}, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridModel grid(1, 11);
        fillRows(grid, c.rows);
        ScriptedPrompts prompts;
        prompts.then(Answer::Yes);
        // The last row may lie past the end of the table, as 99 does in one case; the run then
        // ends with the table.
        NumberUnnamedPoints("ЧТочки", grid, c.first, c.last, prompts, known, "Чертеж");
        EXPECT_EQ(prompts.messages().at(0).text, QStringLiteral("Пронумеровать точки? (отмена будет невозможна)"));
        EXPECT_EQ(rowsOf(grid, {2}), c.expected);
    }
}

TEST(UnnamedPointNumbering, NumbersBeyondThirtyTwoBitsAreWrittenInFull) {
    // The start is the largest signed 32-bit value, so the second new number, 2147483648, no
    // longer fits in 32 bits.
    const ListedPointNumbers known({}, 2147483647);
    GridModel grid(1, 11);
    fillRows(grid, {"ЗУ1|н1|0|0", "ЗУ1||1|1", "ЗУ1||2|2"});
    ScriptedPrompts prompts;
    prompts.then(Answer::Yes);
    // The result counts the two rows filled; row 1 had its designation already.
    EXPECT_EQ(NumberUnnamedPoints("ЧТочки", grid, 1, 3, prompts, known, "Чертеж"), 2);
    EXPECT_EQ(rowsOf(grid, {2}), (QStringList{"н1", "н2147483647", "н2147483648"}));
}

TEST(UnnamedPointNumbering, NoOrAnUnknownTableChangesNothing) {
    const ListedPointNumbers known({}, 3);
    // One condition fails at a time: a refusal for a known table, then consent for an unknown one.
    // The row itself has valid coordinates and could be numbered.
    for (const auto& [answer, key] : {std::pair{Answer::No, QStringLiteral("ЧТочки")}, std::pair{Answer::Yes, QStringLiteral("ХТочки")}}) {
        GridModel grid(1, 11);
        fillRows(grid, {"ЗУ1||1|1"});
        ScriptedPrompts prompts;
        prompts.then(answer);
        EXPECT_EQ(NumberUnnamedPoints(key, grid, 1, 1, prompts, known, "Чертеж"), 0);
        EXPECT_EQ(rowsOf(grid, {2}), QStringList{""});
    }
}

// Every coordinate cell text as a row's X: a number makes a point there,
// which is numbered (or takes the designation of the point at that place);
// anything else leaves the row unnumbered.
TEST(UnnamedPointNumbering, EveryCoordinateCellTextIsNumberedOnlyAsANumber) {
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // The known point lies exactly where row 1 will be if its X is a number. Otherwise -1
        // merely fills the slot, as row 1 then has no place to compare.
        const ListedPointNumbers known({{c.value.value_or(-1), 7, "12"}}, 8);
        GridModel grid(1, 11);
        fillRows(grid, {"ЗУ1|||7", "ЗУ1||1|1"});
        grid.setTextMatrix(1, 3, text);
        ScriptedPrompts prompts;
        prompts.then(Answer::Yes);
        NumberUnnamedPoints("ЧТочки", grid, 1, 2, prompts, known, "Чертеж");
        // Row 2 gets "н8" either way: neither taking over "12" nor passing over a row uses up a
        // number.
        EXPECT_EQ(rowsOf(grid, {2}), (QStringList{c.value ? "12" : "", "н8"}));
    }
}

}  // namespace
}  // namespace veredan
