/*
 * Exercises the command that opens the drawing window and the search for point numbers across
 * section pages. A command run starts from the grids of a PagesFixture, passes through the
 * DrawingLists that a fake window receives and may edit, and reaches the grids again only after a
 * Yes. Prompt answers are scripted, so they have to be set before the command runs. The number
 * tests need no window: they fill point tables and question TabPointNumbers directly.
 */
#include <gtest/gtest.h>

#include <QTabBar>

#include <functional>

#include "common/style_pictures.h"
#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "drawing/drawing_command.h"
#include "drawing/drawing_view_launcher.h"
#include "drawing/point_table_fixture.h"
#include "drawing/tab_point_numbers.h"
#include "platform/grid_model.h"
#include "support/builtin_numbers.h"

namespace veredan::testing {
namespace {

const QString kNotAdded = QStringLiteral(
    "Просмотр невозможен, так как этот раздел не добавлен в Градостроительный план. Нажмите кнопку \"Добавить "
    "раздел\" на панели инструментов, заполните раздел, затем выполните просмотр.");
const QString kNoTables = QStringLiteral("Просмотр невозможен, т.к. в этом разделе нет таблиц с координатами.");
const QString kNoPoints = QStringLiteral("Просмотр невозможен, т.к. в таблицах нет точек с координатами.");
const QString kKeepChanges =
    QStringLiteral("В графическом окне были внесены изменения. Сохранить эти изменения в таблицах?");

// The drawing window: records what it was shown and edits the records as told.
struct FakeView final : DrawingViewLauncher {
    // The result of edit becomes the result of show, which tells the command whether anything was
    // changed. The default reports no change, so a test that leaves it alone must see no question.
    std::function<bool(DrawingLists&)> edit = [](DrawingLists&) { return false; };
    int shown = 0;
    std::size_t pointsShown = 0;
    // Starts as true so that a later false can only have come from a call to show.
    bool rasterMode = true;

    bool show(DrawingLists& lists, bool raster) override {
        ++shown;
        pointsShown = lists.pointRecords.size();
        rasterMode = raster;
        return edit(lists);
    }
};

GridModel& tableOf(PagesFixture& f, const QString& key, int copy = 1) {
    GridModel* grid = f.pages->grid(elementNumber(copy, f.field(key)));
    EXPECT_NE(grid, nullptr);
    return *grid;
}

// Cells are separated by semicolons and land from row 1, column 1 on: "1;2;20;10" puts the
// designation 2 in column 2 and the coordinates in columns 3 and 4.
void fill(GridModel& grid, const QStringList& rows) { fillRows(grid, rows, QLatin1Char(';')); }

struct DrawingCommandRun {
    PagesFixture f;
    FakeView view;
    DrawingLists lists;
    int modifiedMarks = 0;

    void showDrawing() {
        ShowDrawing(*f.pages, lists, f.prompts, view, [this] { ++modifiedMarks; });
    }
};

TEST(DrawingCommand, RefusesWhenThereIsNothingToShow) {
    struct Case {
        const char* name;
        int tab;
        bool copyPresent;
        QString message;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"the title sheet", 0, true, kNoTables, MessageIcon::Information},
        {"an empty point table", kDrawing, true, kNoPoints, MessageIcon::Information},
        {"a copy not in the plan", kDrawing, false, kNotAdded, MessageIcon::Exclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingCommandRun run;
        run.f.pages->selectTab(c.tab);
        run.f.state.setCopyPresent(kDrawing, 1, c.copyPresent);
        // Two leftover records are planted so that the last check proves a refusal empties the
        // lists.
        run.lists.pointRecords.resize(2);
        run.f.prompts.then(Answer::Ok);
        run.showDrawing();
        EXPECT_EQ(run.f.prompts.asked(), QStringList{c.message});
        EXPECT_EQ(run.f.prompts.messages().back().icon, c.icon);
        EXPECT_EQ(run.view.shown, 0);
        EXPECT_TRUE(run.lists.pointRecords.empty());
    }
}

// The point table is empty here, which alone would be refused as in the test above; the registered
// raster is what lifts the refusal.
TEST(DrawingCommand, ARegisteredRasterAloneOpensTheWindow) {
    DrawingCommandRun run;
    run.f.pages->selectTab(kDrawing);
    run.f.state.raster(kDrawing, 1)->registered = true;
    run.showDrawing();
    EXPECT_EQ(run.view.shown, 1);
    EXPECT_FALSE(run.view.rasterMode);
    EXPECT_TRUE(run.f.prompts.asked().isEmpty());
}

TEST(DrawingCommand, StylesChangedInTheWindowGoBackOnlyOnYes) {
    const QStringList points = {"1;1;10;10;крест;красный;сплошная;красный;;", "1;2;20;10;крест;красный;сплошная;красный;;",
                                "1;1;10;10;крест;красный;сплошная;красный;;"};
    const QStringList lines = {"Строка 1;Строка 2;сплошная;красный;"};
    // Stands for work done in the window. The write-back has to follow the changed mark, not a
    // comparison of values.
    auto editStyles = [](DrawingLists& lists) {
        PointRecord& first = lists.pointRecords.at(0);
        first.pointColor = "черный";
        first.lineStyle = "пунктирная";
        first.italic = true;
        first.pointName = "99";  // designations are never written back
        first.changed = true;
        lists.pointRecords.at(1).pointColor = "синий";  // not marked changed: stays
        LineRecord& line = lists.lineRecords.at(0);
        line.lineColor = "черный";
        line.showLength = true;
        line.changed = true;
        return true;
    };
    struct Case {
        const char* name;
        bool changed;
        std::optional<Answer> answer;
        bool written;
    };
    const Case cases[] = {
        {"no change asks nothing", false, std::nullopt, false},
        {"No keeps the tables", true, Answer::No, false},
        {"Yes writes the changed records", true, Answer::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingCommandRun run;
        run.f.pages->selectTab(kDrawing);
        GridModel& pointGrid = tableOf(run.f, "ЧТочки");
        GridModel& lineGrid = tableOf(run.f, "ЧЛинии");
        fill(pointGrid, points);
        fill(lineGrid, lines);
        if (c.changed) run.view.edit = editStyles;
        if (c.answer) run.f.prompts.then(*c.answer);
        run.showDrawing();

        EXPECT_EQ(run.view.shown, 1);
        // The third row repeats the first point, as a closed contour does, and must still arrive
        // as a record of its own.
        EXPECT_EQ(run.view.pointsShown, 3u);
        EXPECT_EQ(run.f.prompts.asked(), c.answer ? QStringList{kKeepChanges} : QStringList{});
        EXPECT_TRUE(run.lists.pointRecords.empty());
        EXPECT_TRUE(run.lists.lineRecords.empty());
        // Yes writes to two tables, yet the callback fires once for the whole run.
        EXPECT_EQ(run.modifiedMarks, c.written ? 1 : 0);
        EXPECT_FALSE(run.f.state.bGridUpdating.isRaised());
        EXPECT_EQ(pointGrid.textMatrix(1, 2), "1");
        EXPECT_EQ(pointGrid.textMatrix(2, 6), "красный");
        if (!c.written) {
            EXPECT_EQ(pointGrid.textMatrix(1, 6), "красный");
            EXPECT_EQ(pointGrid.textMatrix(1, 9), "");
            EXPECT_EQ(lineGrid.textMatrix(1, 4), "красный");
            continue;
        }
        EXPECT_EQ(pointGrid.textMatrix(1, 6), "черный");
        EXPECT_EQ(pointGrid.cellBackColor(1, 6), toQColor(1));
        EXPECT_EQ(pointGrid.cellForeColor(1, 6), toQColor(kWhite));
        EXPECT_EQ(pointGrid.textMatrix(1, 7), "пунктирная");
        EXPECT_FALSE(pointGrid.cellPicture(1, 7).isNull());
        EXPECT_EQ(pointGrid.cellPictureAlignment(1, 7), Qt::AlignRight | Qt::AlignVCenter);
        // A true flag is stored as "+" and a false one as an empty cell, so italic fills column 9
        // while column 10, untouched by the edit, stays empty.
        EXPECT_EQ(pointGrid.textMatrix(1, 9), "+");
        EXPECT_EQ(pointGrid.textMatrix(1, 10), "");
        EXPECT_EQ(lineGrid.textMatrix(1, 4), "черный");
        EXPECT_EQ(lineGrid.cellBackColor(1, 4), toQColor(1));
        EXPECT_EQ(lineGrid.textMatrix(1, 5), "+");
    }
}

TEST(TabPointNumbers, NextFreeNumber) {
    struct Case {
        const char* name;
        QStringList designations;
        std::int32_t next;
    };
    // The answer is the largest number found plus one: 3, 10 and 4 give 11. Halves round to even,
    // 2.5 to 2 and 3.5 to 4, which makes 5. A number too large for 32 bits stops at 2147483647
    // instead of wrapping round.
    const Case cases[] = {
        {"н3, Н10, 4", {"н3", "Н10", "4"}, 11},
        {"halves to the even neighbour", {"н2.5", "н3.5"}, 5},
        {"12а counts as 12, another letter as 0", {"12а", "А50"}, 13},
        {"no designation", {"", ""}, 1},
        {"beyond 32 bits", {"99999999999"}, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagesFixture f;
        QStringList rows;
        for (const QString& d : c.designations) rows << QStringLiteral(";%1;1;1").arg(d);
        fill(tableOf(f, "ЧТочки"), rows);
        EXPECT_EQ(TabPointNumbers(*f.pages).nextFreePointNumber(), c.next);
    }
}

TEST(TabPointNumbers, PointsOfTheTablesWithDesignationsAndCoordinates) {
    PagesFixture f;
    // The third row is dropped because "-" is no coordinate, the fourth because it has no
    // designation. The last row checks that spaces are trimmed, and "12,5" that a comma is read as
    // the decimal sign.
    fill(tableOf(f, "ЧТочки"), {";5;1;2", ";н5;12,5;3", ";н6;-;3", ";;4;4", "; н7 ; 7 ; 8 "});
    const TabPointNumbers numbers(*f.pages);
    auto names = [](const std::vector<KnownPoint>& points) {
        QStringList list;
        for (const KnownPoint& p : points) list << p.pointName;
        return list;
    };
    const std::vector<KnownPoint> inDrawing = numbers.tablePointRecords("Чертеж");
    EXPECT_EQ(names(inDrawing), (QStringList{"5", "н5", "н7"}));
    EXPECT_DOUBLE_EQ(inDrawing[1].x, 12.5);
    EXPECT_DOUBLE_EQ(inDrawing[2].y, 8);
    // For "Участок" the plain "5" drops out and the designations starting with "н" remain.
    EXPECT_EQ(names(numbers.tablePointRecords("Участок")), (QStringList{"н5", "н7"}));
}

TEST(TabPointNumbers, EveryPresentCopyOfTheDrawingCounts) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    // Must be set before the fixture is built from the definition. Likewise the copies are counted
    // and marked present before BuildSectionPages, so that their grids exist to be filled.
    definition.bMultiCopySectionKinds[kDrawing] = true;
    PagesFixture f(definition);
    f.state.setCopyCount(kDrawing, 3);
    f.state.setCopyPresent(kDrawing, 2, true);
    f.state.setCopyPresent(kDrawing, 3, true);
    f.pages->BuildSectionPages(false, 0);
    fill(tableOf(f, "ЧТочки", 1), {";н3;1;1"});
    fill(tableOf(f, "ЧТочки", 2), {";н20;2;2"});
    fill(tableOf(f, "ЧТочки", 3), {";н30;3;3"});
    f.state.setCopyPresent(kDrawing, 3, false);  // a deleted copy keeps its controls but counts no more
    const TabPointNumbers numbers(*f.pages);
    // Copy 2 supplies the largest number, 20; had copy 3 counted, its 30 would have given 31.
    EXPECT_EQ(numbers.nextFreePointNumber(), 21);
    const std::vector<KnownPoint> points = numbers.tablePointRecords("Участок");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].pointName, "н20");
}

}  // namespace
}  // namespace veredan::testing
