/*
 * Checks how a list of points, split into contours, becomes rows of a point table. The tests build
 * a PointList and settings, pass them through the fixture's write, and read the grid back as
 * joined texts. They cover where writing starts, when a contour gets a closing row, how parcel
 * designations and blank rows separate contours, which columns are filled, and how the cells are
 * coloured. The remaining checks concern side effects: redraw and the current cell, the row limit,
 * progress and cancelling. Many contours mark their first point with excluded, which keeps closing
 * rows out of the expected tables.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "common/style_pictures.h"
#include "drawing/point_table_fixture.h"
#include "drawing/point_writer.h"
#include "platform/grid_update.h"
#include "platform/grid_view.h"
#include "support/scripted_work.h"

namespace veredan {
namespace {

using testing::point;
using testing::PointList;
using testing::pointTable;
using testing::rowsOf;

const std::vector<int> kNameXY = {point_table::kPointName, point_table::kX, point_table::kY};
const std::vector<int> kParcelAndName = {point_table::kParcel, point_table::kPointName};

// On the first point of a contour this flag keeps the end open, so no closing row is added. The
// point is taken by value, and the caller's record stays unmarked.
PointRecord excluded(PointRecord p) {
    p.excludeFromNormalizing = true;
    return p;
}

class PointWriterTest : public ::testing::Test {
protected:
    // With default settings the points are appended and no optional column is given, parcel
    // designation included.
    PointWriteResult write(GridModel& grid, const PointList& list, const PointWriteSettings& settings = {}) {
        return WritePointsToGrid(grid, list.points, list.starts, settings, pictures, gridUpdating);
    }

    StyleImageLists pictures;
    GridUpdateFlag gridUpdating;
};

TEST_F(PointWriterTest, AnEmptyListLeavesTheTableAndSwitchesRedrawOffAndBackOn) {
    // Two data rows below the caption, so rows() is 3 and has to stay 3.
    auto grid = pointTable(2);
    grid->setTextMatrix(1, 2, "1");
    // The table's redraw state is put back as it was found, not simply turned on. The exact
    // switches are checked only for a table that was redrawing.
    for (const bool redraw : {true, false}) {
        grid->setRedraw(redraw);
        QList<bool> redrawSwitches;
        const auto connection = QObject::connect(grid.get(), &GridModel::redrawChanged,
                                                 [&](bool on) { redrawSwitches << on; });
        const PointWriteResult result = write(*grid, PointList{});
        EXPECT_TRUE(result.complete());
        EXPECT_EQ(result.pointCount, 0);
        EXPECT_EQ(grid->rows(), 3);
        EXPECT_EQ(rowsOf(*grid, kNameXY), QStringList({"1||", "||"}));
        EXPECT_EQ(grid->redraw(), redraw);
        if (redraw) {
            EXPECT_EQ(redrawSwitches, QList<bool>({false, true}));
        }
        // The slot refers to redrawSwitches, which ends with this pass, while the grid lives on
        // into the next one.
        QObject::disconnect(connection);
    }
}

// Append mode into a cleared table: the first point fills row 1.
TEST_F(PointWriterTest, AContourIsClosedOnItsFirstPointUnlessItEndsThereKeepsItsEndOrHasOnePoint) {
    const PointRecord a = point("1", 0, 0), b = point("2", 0, 10), c = point("3", 10, 10.25);
    struct Case {
        const char* name;
        std::vector<PointRecord> contour;
        QStringList rows;
    };
    // The first two cases give the same rows by different ways: in one the fourth row is a point
    // of the list, in the other the writer adds it.
    const std::vector<Case> cases = {
        {"ends on its first point", {a, b, c, point("1", 0, 0)}, {"1|0|0", "2|0|10", "3|10|10.25", "1|0|0"}},
        {"ends elsewhere", {a, b, c}, {"1|0|0", "2|0|10", "3|10|10.25", "1|0|0"}},
        {"keeps its open end", {excluded(a), b, c}, {"1|0|0", "2|0|10", "3|10|10.25"}},
        {"one point", {a}, {"1|0|0"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto grid = pointTable();
        const PointWriteResult result = write(*grid, PointList().contour(test.contour));
        EXPECT_EQ(rowsOf(*grid, kNameXY), test.rows);
        // The closing row is not counted: "ends elsewhere" fills four rows but reports three
        // points.
        EXPECT_EQ(result.pointsWritten, static_cast<int>(test.contour.size()));
        EXPECT_TRUE(result.complete());
    }
}

TEST_F(PointWriterTest, TheClosingRowCopiesTheFirstPointsStylesAndEveryRowIsDecorated) {
    auto grid = pointTable();
    PointRecord a = point("н1", 0, 0), b = point("н2", 0, 10), c = point("н3", 10, 10);
    a.symbol = "окружн.";
    a.pointColor = "черный";
    a.lineStyle = "сплошная";
    a.lineColor = "красный";
    // "нет" is written as text like any other symbol.
    b.symbol = c.symbol = "нет";
    PointWriteSettings settings;
    // A style reaches the grid only through a column named here; setting it on the record is not
    // enough.
    settings.columns.symbol = point_table::kSymbol;
    settings.columns.pointColor = point_table::kPointColor;
    settings.columns.lineStyle = point_table::kLineStyle;
    settings.columns.lineColor = point_table::kLineColor;
    int moves = 0;
    QObject::connect(grid.get(), &GridModel::currentCellChanged, [&] { ++moves; });

    write(*grid, PointList().contour({a, b, c}), settings);

    EXPECT_EQ(rowsOf(*grid, {2, 5, 6, 7, 8}),
              QStringList({"н1|окружн.|черный|сплошная|красный", "н2|нет|||", "н3|нет|||",
                           "н1|окружн.|черный|сплошная|красный"}));
    // Row 1 is the first point and row 4 its closing copy, so the copy must carry pictures and
    // colours as well as texts.
    for (const int row : {1, 4}) {
        EXPECT_FALSE(grid->cellPicture(row, point_table::kSymbol).isNull());
        EXPECT_FALSE(grid->cellPicture(row, point_table::kLineStyle).isNull());
        // Black shows as colour 1, so the cell does not read as uncoloured.
        EXPECT_EQ(grid->cellBackColor(row, point_table::kPointColor), toQColor(1));
        EXPECT_EQ(grid->cellForeColor(row, point_table::kPointColor), QColor(Qt::white));
        EXPECT_TRUE(grid->cellBackColor(row, point_table::kLineColor).isValid());
    }
    // The current cell moved once, to the last decorated cell; the flag is down again.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(grid->row(), 4);
    EXPECT_EQ(grid->col(), point_table::kLineColor);
    EXPECT_FALSE(gridUpdating.isRaised());
}

// On screen the window sees one cell entered, not one per decorated cell,
// and none of the cell events that would mark the plan or commit an editor.
TEST_F(PointWriterTest, AShownTableEntersOneCellForTheWholeWrite) {
    auto grid = pointTable();
    GridView view;
    // The view shares the flag that the writer is given, so both see the same update in progress.
    // The slots are connected after show(), which keeps the events of setting up the view out of
    // the list.
    view.setUpdateFlag(&gridUpdating);
    view.setGridModel(grid.get());
    view.show();
    QStringList events;
    QObject::connect(&view, &GridView::leaveCell, [&] { events << "leave"; });
    QObject::connect(&view, &GridView::rowColChange, [&] { events << "move"; });
    QObject::connect(&view, &GridView::enterCell, [&] { events << "enter"; });
    PointList list;
    // A hundred points with two styled columns make at least 200 decorated cells, so a move per
    // cell could not go unnoticed. The first and last point of a contour differ, so closing rows
    // are decorated too.
    for (int c = 0; c < 20; ++c) {
        std::vector<PointRecord> contour;
        for (int p = 0; p < 5; ++p) {
            PointRecord point = testing::point(QString::number(c * 5 + p), c, p, "ЗУ1");
            point.symbol = "окружн.";
            point.pointColor = "красный";
            contour.push_back(point);
        }
        list.contour(contour);
    }
    PointWriteSettings settings;
    settings.columns.symbol = point_table::kSymbol;
    settings.columns.pointColor = point_table::kPointColor;

    write(*grid, list, settings);

    EXPECT_EQ(events, QStringList({"enter"}));
    EXPECT_EQ(grid->row(), grid->rows() - 1);
    EXPECT_EQ(grid->col(), point_table::kPointColor);
    EXPECT_TRUE(grid->redraw());
}

TEST_F(PointWriterTest, AppendedRowsFollowTheTablesLastRow) {
    auto grid = pointTable(2);
    grid->setTextMatrix(1, 2, "старая");
    // Row 2 is empty but still belongs to the table: the new points start at row 3 and do not fill
    // the gap.
    write(*grid, PointList().contour({excluded(point("1", 1, 1)), point("2", 2, 2)}));
    EXPECT_EQ(rowsOf(*grid, kNameXY), QStringList({"старая||", "||", "1|1|1", "2|2|2"}));
}

TEST_F(PointWriterTest, FromTheCurrentRowOldRowsAreOverwrittenWholeAndRowsAddedOnlyPastTheLast) {
    auto grid = pointTable(5);
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c < point_table::kColumnCount; ++c) grid->setTextMatrix(r, c, QStringLiteral("old%1").arg(r));
        grid->setCellBackColor(r, point_table::kPointColor, Qt::red);
    }
    // Four points from row 3 on need rows 3 to 6. Three of them exist, so one row is added and
    // rows() grows from 6 to 7.
    grid->setCurrentCell(3, 2);
    PointWriteSettings settings;
    settings.fromCurrentRow = true;
    settings.columns.parcelName = point_table::kParcel;

    const PointWriteResult result =
        write(*grid, PointList().contour({excluded(point("1", 1, 1, "ЗУ1")), point("2", 2, 2, "ЗУ1"),
                                          point("3", 3, 3, "ЗУ1"), point("4", 4, 4, "ЗУ1")}),
              settings);

    EXPECT_TRUE(result.complete());
    EXPECT_EQ(grid->rows(), 7);
    // Column 11 is not among the given columns, yet its old text is gone from rows 3 to 5: an
    // overwritten row keeps nothing of its former point. Rows 1 and 2, above the start, stay
    // whole.
    EXPECT_EQ(rowsOf(*grid, {1, 2, 3, 11}), QStringList({"old1|old1|old1|old1", "old2|old2|old2|old2",
                                                         "ЗУ1|1|1|", "ЗУ1|2|2|", "ЗУ1|3|3|", "ЗУ1|4|4|"}));
    // Old colours go with the old rows (written rows had their point colour cell red).
    EXPECT_EQ(grid->cellBackColor(2, point_table::kPointColor), QColor(Qt::red));
    for (int r = 3; r <= 5; ++r) EXPECT_FALSE(grid->cellBackColor(r, point_table::kPointColor).isValid()) << r;
}

TEST_F(PointWriterTest, FromTheCurrentRowAPassedOverRowBetweenContoursIsEmptied) {
    auto grid = pointTable(6);
    for (int r = 1; r <= 6; ++r) {
        grid->setTextMatrix(r, point_table::kPointName, QStringLiteral("old%1").arg(r));
        grid->setTextMatrix(r, point_table::kNote, QStringLiteral("заметка"));
    }
    grid->setCurrentCell(1, 1);
    PointWriteSettings settings;
    settings.fromCurrentRow = true;
    // The first contour takes rows 1 and 2, row 3 is the gap and the second contour takes row 4.
    // Unless row 3 were emptied, "old3" and its note would read as a point between the contours.
    settings.blankRowBetweenContours = true;
    settings.columns.parcelName = point_table::kParcel;

    write(*grid,
          PointList()
              .contour({excluded(point("1", 1, 1, "ЗУ1")), point("2", 2, 2, "ЗУ1")})
              .contour({point("3", 3, 3, "ЗУ2")}),
          settings);

    // Rows 5 and 6 lie past the last written row and keep their old content.
    EXPECT_EQ(rowsOf(*grid, {1, 2, 11}),
              QStringList({"ЗУ1|1|", "ЗУ1|2|", "||", "ЗУ2|3|", "|old5|заметка", "|old6|заметка"}));
}

TEST_F(PointWriterTest, FromTheCurrentRowTheCaptionRowIsNeverWritten) {
    auto grid = pointTable(1);
    // Row 0 holds the captions. With it as the current row, writing starts at row 1.
    grid->setRow(0);
    PointWriteSettings settings;
    settings.fromCurrentRow = true;
    write(*grid, PointList().contour({point("1", 1, 1)}), settings);
    EXPECT_EQ(grid->textMatrix(0, point_table::kPointName), "Обозначение характерных точек границы");
    EXPECT_EQ(rowsOf(*grid, kNameXY), QStringList({"1|1|1"}));
}

TEST_F(PointWriterTest, DesignationRowsWithoutADesignationColumn) {
    struct Case {
        const char* name;
        bool blankRows;
        PointList list;
        QStringList rows;
    };
    // Only "a" opens a contour of several points, so it alone needs the open-end mark; "c" is a
    // contour of one point, which is not closed anyway.
    const auto a = [](const QString& parcel) { return excluded(point("a", 0, 0, parcel)); };
    const auto b = [](const QString& parcel) { return point("b", 1, 1, parcel); };
    const auto c = [](const QString& parcel) { return point("c", 2, 2, parcel); };
    // Without a parcel column the designation gets a row of its own before the points. "&&" joins
    // designations and gives one row for each part. A designation with "|||" is not shown itself;
    // a change in it leaves one empty row. A designation equal to the previous contour's is not
    // repeated.
    const std::vector<Case> cases = {
        {"two joined designations, repeated by the next contour",
         false,
         PointList().contour({a("ЗУ1&&ЗУ2"), b("ЗУ1&&ЗУ2")}).contour({c("ЗУ1&&ЗУ2")}),
         {"ЗУ1|", "ЗУ2|", "|a", "|b", "|c"}},
        {"three joined designations", false, PointList().contour({a("1&&2&&3")}), {"1|", "2|", "3|", "|a"}},
        {"separator marks leave one empty row, none before the first",
         false,
         PointList().contour({a("1|||1"), b("1|||1")}).contour({c("1|||2")}),
         {"|a", "|b", "|", "|c"}},
        {"separator marks with blank rows on",
         true,
         PointList().contour({a("1|||1"), b("1|||1")}).contour({c("1|||2")}),
         {"|a", "|b", "|", "|c"}},
        {"blank rows, same designation: one empty row",
         true,
         PointList().contour({a("ЗУ1"), b("ЗУ1")}).contour({c("ЗУ1")}),
         {"ЗУ1|", "|a", "|b", "|", "|c"}},
        {"blank rows, new designation takes the blank row",
         true,
         PointList().contour({a("ЗУ1"), b("ЗУ1")}).contour({c("ЗУ2")}),
         {"ЗУ1|", "|a", "|b", "ЗУ2|", "|c"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto grid = pointTable();
        PointWriteSettings settings;
        settings.blankRowBetweenContours = test.blankRows;
        write(*grid, test.list, settings);
        EXPECT_EQ(rowsOf(*grid, kParcelAndName), test.rows);
    }
}

TEST_F(PointWriterTest, BlankRowsWithADesignationColumn) {
    // Only the second contour's designation varies, so the two runs differ in nothing else.
    const auto list = [](const QString& second) {
        return PointList()
            .contour({excluded(point("a", 0, 0, "ЗУ1")), point("b", 1, 1, "ЗУ1")})
            .contour({point("c", 2, 2, second)});
    };
    PointWriteSettings settings;
    settings.blankRowBetweenContours = true;
    settings.columns.parcelName = point_table::kParcel;

    auto same = pointTable();
    write(*same, list("ЗУ1"), settings);
    EXPECT_EQ(rowsOf(*same, kParcelAndName), QStringList({"ЗУ1|a", "ЗУ1|b", "|", "ЗУ1|c"}));

    auto changed = pointTable();
    write(*changed, list("ЗУ2"), settings);
    // When the designation changes, no blank row is inserted even though the setting is on; the
    // blank row appears only between contours of the same parcel.
    EXPECT_EQ(rowsOf(*changed, kParcelAndName), QStringList({"ЗУ1|a", "ЗУ1|b", "ЗУ2|c"}));
}

TEST_F(PointWriterTest, TheSymbolGoesOnlyWhereTheRadiusLeftTheCellEmpty) {
    auto grid = pointTable();
    PointRecord circle = excluded(point("1", 0, 0));
    circle.radiusText = "2.5";
    circle.symbol = "окружн.";
    PointRecord plain = point("2", 1, 1);
    plain.symbol = "окружн.";
    PointWriteSettings settings;
    // Both values are sent to the same column. The radius has priority: "2.5" stays although the
    // first point has a symbol too, and the symbol is used for the second point, which has no
    // radius.
    settings.columns.radiusText = point_table::kSymbol;
    settings.columns.symbol = point_table::kSymbol;
    write(*grid, PointList().contour({circle, plain}), settings);
    EXPECT_EQ(rowsOf(*grid, {2, 5}), QStringList({"1|2.5", "2|окружн."}));
}

TEST_F(PointWriterTest, CoordinatesAsTypedOrAsNumbers) {
    PointRecord p = point("1", 12.5, 7.25);
    // The texts spell the same numbers differently, 12.50 for 12.5 and a comma for the point, so
    // the output shows which source was used.
    p.xText = "12.50";
    p.yText = "7,250";
    for (const bool typed : {true, false}) {
        auto grid = pointTable();
        PointWriteSettings settings;
        settings.typedCoordinates = typed;
        write(*grid, PointList().contour({p}), settings);
        EXPECT_EQ(rowsOf(*grid, kNameXY), QStringList({typed ? "1|12.50|7,250" : "1|12.5|7.25"}));
    }
}

TEST_F(PointWriterTest, OptionalColumnsAreWrittenOnlyWhenGiven) {
    // One data row below the caption, and 16 columns, so the column numbers can differ from those
    // of the usual point table.
    auto grid = std::make_unique<GridModel>(2, 16);
    PointRecord p = point("1", 1, 2, "ЗУ1");
    p.note = "примечание";
    p.accuracyValue = 0.05;
    p.monumentText = "штырь";
    p.accuracyText = "0,05";
    p.underline = true;
    p.italic = false;
    PointWriteSettings settings;
    // -1 means that the column is not given, so no radius is written.
    settings.columns = {.pointName = 1, .x = 2, .y = 3, .parcelName = 4, .accuracyValue = 5, .monumentText = 6,
                        .note = 7, .radiusText = -1, .accuracyText = 8, .underline = 9, .italic = 10};
    // This text is outside the given columns, yet the point goes to row 2 and does not share row 1
    // with it.
    grid->setTextMatrix(1, 11, "чужое");
    write(*grid, PointList().contour({p}), settings);
    // The row above keeps its text; the point's row gets nothing in column 11.
    EXPECT_EQ(rowsOf(*grid, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
              QStringList({"||||||||||чужое", "1|1|2|ЗУ1|0.05|штырь|примечание|0,05|+||"}));
}

TEST_F(PointWriterTest, NoPointIsDroppedSilentlyPastTheTableLimit) {
    const PointList list = PointList()
                               .contour({point("1", 0, 0), point("2", 0, 1), point("3", 1, 1)})
                               .contour({point("4", 5, 5), point("5", 5, 6), point("6", 6, 6)});
    PointWriteSettings settings;
    settings.maxDataRows = 5;

    auto grid = pointTable();
    const PointWriteResult result = write(*grid, list, settings);
    // Rows 1 to 4 hold the first contour and its closing row, row 5 point 4;
    // point 5 would need row 6.
    EXPECT_EQ(result.pointsWritten, 4);
    // The count covers the whole list, not just the part that fitted, so the shortfall can be told
    // to the user as "4 из 6".
    EXPECT_EQ(result.pointCount, 6);
    EXPECT_FALSE(result.complete());
    // Five data rows and the caption: the table does not grow past the limit.
    EXPECT_EQ(grid->rows(), 6);
    EXPECT_EQ(rowsOf(*grid, {2}), QStringList({"1", "2", "3", "1", "4"}));
    EXPECT_TRUE(PointShortfallMessage(result).contains("4 из 6"));

    // A table already at the limit takes no point and no extra row.
    auto full = pointTable(5);
    for (int r = 1; r <= 5; ++r) full->setTextMatrix(r, 2, "x");
    const PointWriteResult none = write(*full, list, settings);
    EXPECT_EQ(none.pointsWritten, 0);
    EXPECT_EQ(full->rows(), 6);
}

// Adding tens of thousands of rows to the grid is part of the writing stage:
// the bar moves while the rows are added, and a Cancel among them writes no
// point at all.
TEST_F(PointWriterTest, RowsAddedToTheGridAreReportedAndACancelAmongThemWritesNothing) {
    constexpr int kPoints = 40000;
    std::vector<PointRecord> ring;
    ring.reserve(kPoints);
    // The first and last point differ, so the ring also gets a closing row, which makes the rows
    // outnumber the points.
    for (int i = 0; i < kPoints; ++i) ring.push_back(point(QString::number(i + 1), i, 2 * i));
    PointList list;
    list.contour(ring);

    auto whole = pointTable(1);
    testing::ScriptedWork watched;
    PointWriteSettings settings;
    // The settings hold only a pointer, so the progress object has to outlive the write.
    settings.progress = &watched;
    const PointWriteResult written = write(*whole, list, settings);
    EXPECT_TRUE(written.complete());
    ASSERT_EQ(watched.stages, QStringList{QStringLiteral("Запись строк в таблицу...")});
    // The rows added (the table had one data row), then at least one row a point.
    ASSERT_GT(whole->rows(), kPoints);
    // The 2 stands for the caption and the data row that was there before. Added rows and written
    // points both count towards the total, so the bar does not stand still during the first part.
    EXPECT_GE(watched.totals[0], qint64(whole->rows() - 2) + kPoints);
    EXPECT_EQ(watched.done[0], watched.totals[0]);
    EXPECT_EQ(whole->textMatrix(1, point_table::kPointName), QStringLiteral("1"));

    auto cancelled = pointTable(1);
    cancelled->setRedraw(true);
    // The Cancel comes at 20000 steps of stage 0, about halfway through adding the roughly 40000
    // rows and so before the first point is due.
    testing::ScriptedWork early(0, kPoints / 2);
    settings.progress = &early;
    const PointWriteResult stopped = write(*cancelled, list, settings);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_LT(early.done[0], kPoints);
    // Rows may already have been added when the run stops; what matters is that none of them holds
    // a point.
    for (int r = 1; r < cancelled->rows(); ++r) {
        ASSERT_TRUE(cancelled->textMatrix(r, point_table::kPointName).isEmpty()) << "row " << r;
    }
    // A cancelled write has to restore redraw too, or the table would stay frozen on screen.
    EXPECT_TRUE(cancelled->redraw());
}

}  // namespace
}  // namespace veredan
