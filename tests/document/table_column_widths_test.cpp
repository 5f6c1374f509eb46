/*
 * Checks how table columns get their widths from percentages kept as text in the definition, and
 * how dragged widths turn back into percentages when the window is resized. Grid widths and column
 * widths are compared in twips, while the widgets are sized in pixels. Three things steer a call:
 * its own flags, the box that keeps widths, and the grid width before the resize held in the
 * document state. Tests that rescale have to measure the old width, resize the grids and set that
 * state field before they apply.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/pages_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/text_file.h"
#include "document/table_column_widths.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The pages of a new document with the points table of "Чертеж" at hand.
struct WidthsFixture : PagesFixture {
    // The base has already built the pages and the definition, so the field numbers can be looked
    // up here.
    WidthsFixture() {
        points = field("ЧТочки");
        // The first row belongs to grid column 1, so adding 2 leads to column 3. Grid column 0 has
        // no row in this numbering.
        pointX = *definition.НомерНачальныйТаблицы("ЧТочки") + 2;  // grid column 3
        lines = field("ЧЛинии");
    }
    GridView* view(int table) const { return pages->gridView(elementNumber(1, table)); }
    GridModel* grid(int table) const { return pages->grid(elementNumber(1, table)); }
    double width(int table) const { return view(table)->pixelsToTwips(view(table)->width()); }
    int percentTwips(double percent, int table) const { return int(std::lround(percent * width(table) / 100)); }
    void setKeepWidths(bool ticked) { ASSERT_TRUE(pages->setFieldChecked(field("МПШиринаГраф"), ticked)); }
    void resizeGrids(int pixels) {
        // Covers the grids of every page, including those not on screen, and keeps their heights.
        for (GridView* v : pages->findChildren<GridView*>()) v->resize(pixels, v->height());
    }
    bool apply(double w, bool applyPercentages, bool keepPercentages) {
        return ApplyTableColumnWidths(*pages, definition, state, w, applyPercentages, keepPercentages);
    }
    QList<int> columnWidths(int table) const {
        QList<int> widths;
        for (int c = 0; c < grid(table)->cols(); ++c) widths << grid(table)->colWidth(c);
        return widths;
    }

    int points = -1;
    int pointX = -1;
    int lines = -1;
};

TEST(TableColumnWidths, AWidthOnlyWidensTheGridsAndLeavesTheirColumns) {
    WidthsFixture f;
    // Taken before the call, to show that a wider grid does not stretch its columns.
    const QList<int> before = f.columnWidths(f.points);
    EXPECT_FALSE(f.apply(6000, false, false));
    // The widget has a whole number of pixels, so the twips match only to within about one pixel.
    EXPECT_NEAR(f.width(f.points), 6000, 15);
    EXPECT_NEAR(f.width(f.lines), 6000, 15);
    EXPECT_EQ(f.columnWidths(f.points), before);

    // Width 0 changes nothing.
    f.apply(0, false, false);
    EXPECT_NEAR(f.width(f.points), 6000, 15);
}

TEST(TableColumnWidths, PercentagesBecomeTwipsOfEachGridsWidth) {
    WidthsFixture f;
    f.resizeGrids(600);
    f.definition.sColumnWidths[f.pointX] = "14";
    EXPECT_TRUE(f.apply(-1, true, true));
    EXPECT_EQ(f.grid(f.points)->colWidth(3), f.percentTwips(14, f.points));
    EXPECT_EQ(f.grid(f.points)->colWidth(1), f.percentTwips(9, f.points));
    // Column 0 gets a share of 10 %, while the others checked here follow the definition: 14 for
    // column 3 and 9 for column 1.
    EXPECT_EQ(f.grid(f.points)->colWidth(0), f.percentTwips(10, f.points));
    EXPECT_EQ(f.definition.sColumnWidths[f.pointX], "14");  // kept

    // Without keeping, the built-in widths come back first.
    f.apply(-1, true, false);
    EXPECT_EQ(f.definition.sColumnWidths, f.definition.sColumnDefaultWidths);
    EXPECT_EQ(f.grid(f.points)->colWidth(3), f.percentTwips(9, f.points));
}

TEST(TableColumnWidths, AColumnOfWidthMinusOneIsLeftAlone) {
    WidthsFixture f;
    // A width that no percentage put there, so any rescaling of the column would show.
    f.grid(f.points)->setColWidth(3, 1234);
    f.definition.sColumnWidths[f.pointX] = "-1";
    f.apply(-1, true, true);
    EXPECT_EQ(f.grid(f.points)->colWidth(3), 1234);
    EXPECT_EQ(f.grid(f.points)->colWidth(4), f.percentTwips(9, f.points));
}

TEST(TableColumnWidths, WithTheBoxClearedEveryCallShowsTheBuiltinWidths) {
    WidthsFixture f;
    f.setKeepWidths(false);
    // Both the stored 30 and the 77 twips in the grid have to give way to the built-in 9.
    f.definition.sColumnWidths[f.pointX] = "30";
    f.grid(f.points)->setColWidth(3, 77);
    EXPECT_TRUE(f.apply(-1, false, false));  // the caller learns that percentages were applied
    EXPECT_EQ(f.definition.sColumnWidths[f.pointX], "9");
    EXPECT_EQ(f.grid(f.points)->colWidth(3), f.percentTwips(9, f.points));
}

TEST(TableColumnWidths, AfterAResizeEveryColumnKeepsItsShareOfTheGrid) {
    WidthsFixture f;
    f.resizeGrids(800);
    // Has to be measured while the grids are still 800 pixels wide; after the next resize this
    // width is gone.
    const double oldWidth = f.pages->MeasureTableGridWidth();
    ASSERT_NEAR(oldWidth, f.width(f.points), 0.5);
    f.grid(f.points)->setColWidth(3, int(std::lround(oldWidth * 0.2)));  // dragged to 20 %
    f.grid(f.points)->setColWidth(1, 0);                                 // a hidden column stays hidden

    f.resizeGrids(400);
    f.state.dGridWidthBeforeResize = oldWidth;
    // False although columns were rescaled: the result speaks of percentages being applied on
    // request or because the box is cleared. The share is taken from the old width, so a column of
    // 160 pixels in 800 becomes 20 %, or 80 pixels in 400.
    EXPECT_FALSE(f.apply(-1, false, false));
    EXPECT_EQ(f.definition.sColumnWidths[f.pointX], "20");
    EXPECT_EQ(f.grid(f.points)->colWidth(3), f.percentTwips(20, f.points));
    EXPECT_EQ(f.grid(f.points)->colWidth(1), 0);
    EXPECT_EQ(f.grid(f.points)->colWidth(0), f.percentTwips(10, f.points));
}

TEST(TableColumnWidths, WithoutAResizeTheLastCallOfALayoutChangesNothing) {
    WidthsFixture f;
    f.grid(f.points)->setColWidth(3, 555);
    const QList<int> before = f.columnWidths(f.points);
    const double now = f.pages->MeasureTableGridWidth();
    for (double widthBefore : {0.0, -1.0, now}) {  // no resize, or one that left the width as it was
        f.state.dGridWidthBeforeResize = widthBefore;
        f.apply(-1, false, false);
        EXPECT_EQ(f.columnWidths(f.points), before) << widthBefore;
        // The definition is checked too, since a rescale would write the new shares there as well.
        EXPECT_EQ(f.definition.sColumnWidths, f.definition.sColumnDefaultWidths);
    }
}

TEST(TableColumnWidths, AZeroWidthGridNeverDividesByZero) {
    WidthsFixture f;
    f.resizeGrids(0);
    ASSERT_EQ(f.pages->MeasureTableGridWidth(), 0);
    // The rescale ends: the measured width is not above 0.
    f.state.dGridWidthBeforeResize = 9000;
    f.apply(-1, false, false);
    EXPECT_EQ(f.definition.sColumnWidths, f.definition.sColumnDefaultWidths);
    // Percentages of nothing are nothing.
    f.state.dGridWidthBeforeResize = 0;
    f.apply(-1, true, false);
    for (int w : f.columnWidths(f.points)) EXPECT_EQ(w, 0);

    // Grown again from zero: a grid width before the resize of 0 rescales nothing.
    f.resizeGrids(500);
    // The state still holds 0 from above. Dividing by it would give no usable share, so the
    // columns stay at 0 and the percentages remain the built-in ones.
    f.apply(-1, false, false);
    for (int w : f.columnWidths(f.points)) EXPECT_EQ(w, 0);
    EXPECT_EQ(f.definition.sColumnWidths, f.definition.sColumnDefaultWidths);
}

TEST(TableColumnWidths, NothingChangesWhileTheWindowIsMinimised) {
    WidthsFixture f;
    f.pages->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(f.pages->isMinimized());
    const QList<int> before = f.columnWidths(f.points);
    const double width = f.width(f.points);
    // A percentage unlike the built-in 9, so that applying it would be noticed.
    f.definition.sColumnWidths[f.pointX] = "40";
    f.apply(3000, false, false);
    f.apply(-1, true, true);
    EXPECT_EQ(f.columnWidths(f.points), before);
    EXPECT_EQ(f.width(f.points), width);
}

TEST(TableColumnWidths, TickingTheBoxAppliesTheStoredWidthsAndClearingItTheBuiltinOnes) {
    TempHome home;
    // Each line names the section, the table, the column and its percentage. The file has to exist
    // before the box is ticked, because that is when the stored widths are read.
    ASSERT_TRUE(writeTextFile(home.file("inivrd.txt"), {R"("Чертеж","ЧТочки","ППX","14")"}, BackupOldFile::No).ok);
    WidthsFixture f;
    ColumnWidthSettingChanged(*f.pages, f.definition, f.state, home.path(), true);
    EXPECT_EQ(f.definition.sColumnWidths[f.pointX], "14");
    EXPECT_EQ(f.grid(f.points)->colWidth(3), f.percentTwips(14, f.points));

    // The box itself is cleared first, so that the control and the argument of the next call
    // agree.
    f.setKeepWidths(false);
    ColumnWidthSettingChanged(*f.pages, f.definition, f.state, home.path(), false);
    EXPECT_EQ(f.definition.sColumnWidths[f.pointX], "9");
    EXPECT_EQ(f.grid(f.points)->colWidth(3), f.percentTwips(9, f.points));
}

TEST(TableColumnWidths, OpenedDocumentShowsBuiltinWidthsOnlyWhenTheBoxIsCleared) {
    WidthsFixture f;
    f.definition.sColumnWidths[f.pointX] = "14";
    f.grid(f.points)->setColWidth(3, 321);
    ShowBuiltinColumnWidthsUnlessKept(*f.pages, f.definition, f.state);
    // With the box ticked the call leaves the grid alone: it does not even apply the stored 14.
    EXPECT_EQ(f.grid(f.points)->colWidth(3), 321);
    EXPECT_EQ(f.definition.sColumnWidths[f.pointX], "14");

    f.setKeepWidths(false);
    ShowBuiltinColumnWidthsUnlessKept(*f.pages, f.definition, f.state);
    EXPECT_EQ(f.grid(f.points)->colWidth(3), f.percentTwips(9, f.points));
    EXPECT_EQ(f.definition.sColumnWidths[f.pointX], "9");
}

TEST(TableColumnWidths, PercentToTwips) {
    EXPECT_EQ(columnTwipsOfPercent(9, 10000), 900);
    EXPECT_EQ(columnTwipsOfPercent(10, 0), 0);
    EXPECT_EQ(columnTwipsOfPercent(7, 50), 4);   // 3.5 rounds to the even 4
    EXPECT_EQ(columnTwipsOfPercent(5, 50), 2);   // 2.5 rounds to the even 2
    // The product is beyond the range of double and becomes infinite; the result is 0 instead of a
    // conversion that no int could hold.
    EXPECT_EQ(columnTwipsOfPercent(1e300, 1e300), 0);
}

}  // namespace
}  // namespace veredan::testing
