/*
 * Checks how the distances between neighbouring points of a contour are written to column 4 of the
 * distance table, and how the answers to the questions asked beforehand steer the run. Scripted
 * prompts supply the answers, a recording host counts transfers and document changes, and the tool
 * works on a real grid filled by fillContours. Answers have to be queued before the tool is
 * called, because it asks while it runs. The last test passes by the opening question and calls
 * the filling step directly, to try it on a table of coordinate texts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/text_helpers.h"
#include "drawing/point_table_fixture.h"
#include "drawing/point_tools/neighbour_distances.h"
#include "support/coordinate_cell_texts.h"
#include "support/scripted_prompts.h"

namespace veredan {
namespace {

using testing::fillRows;
using testing::rowsOf;
using testing::ScriptedPrompts;

// Yes calculates, No transfers. The shown text is compared in full, so a change of wording has to
// be made here as well.
const QString kAsk = QStringLiteral(
    "Расcчитать расстояние между соседними точками - нажмите \"Да\", перенести координаты из другой таблицы - нажмите "
    "\"Нет\"?");
const QString kClear = QStringLiteral("Расстояние между соседними точками уже рассчитано. Очистить графу?");

// Plays the document side of the tool. transferCoordinates leaves the grid as it is, so distances
// calculated after a transfer still come from the rows the test put there.
class RecordingHost final : public PointTableToolHost {
public:
    bool transferAnswer = true;
    int transfers = 0;
    int changes = 0;
    bool transferCoordinates(GridModel&, const QString&) override {
        ++transfers;
        return transferAnswer;
    }
    void documentChanged() override { ++changes; }
};

// Two contours and a one-point contour; the last contour is typed with
// commas and digits grouped by blanks and no-break spaces, and ends at a
// separator row.
void fillContours(GridModel& grid) {
    // Columns from 1 are name, X, Y and distance. Rows 1 to 3 form a triangle with sides 5, 4 and
    // 3; a dash in X alone (row 4) or in Y alone (row 6) is enough to separate; rows 7 and 8 both
    // read as X 1234.5, so they lie 10 apart.
    fillRows(grid, {"1|0|0|", "2|3|4|", "3|3|0|", "|-||", "4|10|10|", "||-|", "5|1\u00A0234,5|0|", "6|1 234,5|10|",
                    "|||"});
}

TEST(NeighbourDistances, EachPointGetsTheSideToItsSuccessorAndTheLastTheClosingSide) {
    GridModel grid(1, 6);
    fillContours(grid);
    // Switched off first, so that the last check proves the tool itself turns redraw on.
    grid.setRedraw(false);
    ScriptedPrompts prompts;
    RecordingHost host;
    prompts.then(Answer::Yes);
    PointTableTool(grid, "АСТочки", prompts, host);
    ASSERT_EQ(prompts.messages().size(), 1u);  // no question about earlier distances
    EXPECT_EQ(prompts.messages()[0].text, kAsk);
    EXPECT_EQ(prompts.messages()[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(prompts.messages()[0].defaultButton, 2);
    // Row 3 holds the closing side from (3, 0) back to (0, 0). The lone point in row 5 has no side
    // and gets a dash, while separator rows stay empty.
    EXPECT_EQ(rowsOf(grid, {4}), (QStringList{"5,00", "4,00", "3,00", "", "-", "", "10,00", "10,00", ""}));
    EXPECT_EQ(host.transfers, 0);
    EXPECT_EQ(host.changes, 1);
    EXPECT_TRUE(grid.redraw());
}

TEST(NeighbourDistances, EarlierDistancesAreClearedOnlyWhenTheUserSaysSo) {
    struct Case {
        Answer clear;
        QStringList expected;
        int changes;
    };
    // The first answer, Yes, chooses the calculation; only the second one varies. No keeps the old
    // texts and reports no change, Yes clears the column and fills it afresh.
    const Case cases[] = {
        {Answer::No, {"", "7", "", "old", "", "", "", "", ""}, 0},
        {Answer::Yes, {"5,00", "4,00", "3,00", "", "-", "", "10,00", "10,00", ""}, 1},
    };
    for (const Case& c : cases) {
        GridModel grid(1, 6);
        fillContours(grid);
        grid.setTextMatrix(2, 4, "7");
        grid.setTextMatrix(4, 4, "old");  // a separator row's cell is cleared too
        ScriptedPrompts prompts;
        RecordingHost host;
        prompts.then(Answer::Yes).then(c.clear);
        PointTableTool(grid, "АСТочки", prompts, host);
        ASSERT_EQ(prompts.messages().size(), 2u);
        EXPECT_EQ(prompts.messages()[1].text, kClear);
        EXPECT_EQ(rowsOf(grid, {4}), c.expected);
        EXPECT_EQ(host.changes, c.changes);
    }
}

TEST(NeighbourDistances, TheChoiceLeadsToTheTransferOrNowhere) {
    struct Case {
        QString key;
        std::vector<Answer> answers;
        bool transferred;
        int transfers;
        int changes;
        QString firstDistance;
    };
    const Case cases[] = {
        {"АСТочки", {Answer::Cancel}, true, 0, 0, ""},       // Cancel: nothing at all
        {"АСТочки", {Answer::No}, true, 1, 1, "5,00"},       // transfer, then the distances
        {"АСТочки", {Answer::No}, false, 1, 0, ""},          // a transfer that stops ends the tool
        {"ЧТочки", {}, true, 1, 1, ""},                      // another table: the transfer, no question
    };
    for (const Case& c : cases) {
        GridModel grid(1, 6);
        fillContours(grid);
        ScriptedPrompts prompts;
        for (const Answer answer : c.answers) prompts.then(answer);
        RecordingHost host;
        host.transferAnswer = c.transferred;
        PointTableTool(grid, c.key, prompts, host);
        EXPECT_EQ(prompts.messages().size(), c.answers.size()) << c.key.toStdString();
        EXPECT_EQ(host.transfers, c.transfers);
        // A change is reported once for a finished run and not at all for one that stopped,
        // whichever way it was reached.
        EXPECT_EQ(host.changes, c.changes);
        EXPECT_EQ(grid.textMatrix(1, 4), c.firstDistance);
    }
}

// Every coordinate cell text as the X of a contour's second point: a number
// is that point, anything else leaves the first point a contour of its own.
TEST(NeighbourDistances, EveryCoordinateCellTextIsAPointOrASeparator) {
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        GridModel grid(1, 6);
        fillRows(grid, {"1|0|0|", "2||4|"});
        // Both points now have a Y, 0 and 4, so the X under test alone decides whether row 2 is a
        // point.
        grid.setTextMatrix(2, kDistanceTableXColumn, text);
        ScriptedPrompts prompts;
        ASSERT_TRUE(FillNeighbourDistances(grid, prompts));
        if (c.value) {
            // From (0, 0) to (value, 4). With two points the closing side is the same segment,
            // hence the same text twice.
            const QString side = FormatTwoDecimalsOrDash(std::hypot(*c.value, 4.0));
            EXPECT_EQ(rowsOf(grid, {4}), (QStringList{side, side}));
        } else {
            EXPECT_EQ(rowsOf(grid, {4}), (QStringList{"-", ""}));
        }
    }
}

}  // namespace
}  // namespace veredan
