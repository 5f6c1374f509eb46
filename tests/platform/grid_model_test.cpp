/*
 * Exercises the grid model as a table of texts with fixed caption cells, a current cell, a
 * selection and cell decorations, and as the Qt model that views read. Two coordinate systems meet
 * here: the grid's own numbers count the fixed row and column, while Qt indexes and header
 * sections start at the first data cell, so grid cell (1,1) is index (0,0). Tests make their
 * changes through the grid's setters, then compare the stored state and often the signals sent,
 * whose order and number matter to the views. A last test covers the guard that raises an update
 * flag for a scope and restores it.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <QStringList>

#include <tuple>
#include <vector>

#include "platform/grid_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"

namespace veredan {
namespace {

using testing::gridOf;

// Records the model's announcements with the current cell each one sees.
struct Announcements {
    // The connections keep this object's address and the grid's, so it must stay in place for as
    // long as the grid may signal. Tests attach it after their setup so that the log holds only
    // the steps under test.
    explicit Announcements(GridModel& grid) {
        const auto note = [&grid, this](const char* what) {
            // The cell is read while the signal is being delivered: "leave" must still show the
            // old cell and "enter" already the new one.
            log.append(QStringLiteral("%1(%2,%3)").arg(what).arg(grid.row()).arg(grid.col()));
        };
        // The slots copy note, a local of this constructor; a reference to it would dangle by the
        // first signal.
        QObject::connect(&grid, &GridModel::currentCellAboutToChange, [note] { note("leave"); });
        QObject::connect(&grid, &GridModel::currentCellChanged, [note] { note("enter"); });
        QObject::connect(&grid, &GridModel::selectionChanged,
                         [&grid, this] { log.append(QStringLiteral("sel(%1,%2)").arg(grid.rowSel()).arg(grid.colSel())); });
    }
    QStringList log;
};

// row() and col() count the fixed cells, rowCount() and columnCount() do not: 2 rows less 1 fixed
// leave 1.
TEST(GridModel, StartsAsTwoByTwoWithOneFixedRowAndColumnAndTheDataCellCurrent) {
    GridModel grid;
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 2);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(grid.rowCount(), 1);  // the Qt model shows the data cells
    EXPECT_EQ(grid.columnCount(), 1);
}

TEST(GridModel, FixedCellsAreCellsAndTheQtModelShowsThemAsHeaders) {
    auto grid = gridOf({{"№", "X, м", "Y, м"}, {"1", "10.5", "line 1\r\nline 2"}});
    EXPECT_EQ(grid->textMatrix(0, 1), "X, м");
    EXPECT_TRUE(grid->setTextMatrix(0, 0, "#"));
    EXPECT_EQ(grid->textMatrix(0, 0), "#");
    // Section 0 is the first data column, grid column 1; the corner cell (0,0) belongs to no
    // section.
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), "X, м");
    EXPECT_EQ(grid->headerData(0, Qt::Vertical).toString(), "1");
    EXPECT_EQ(grid->data(grid->index(0, 0)).toString(), "10.5");
    // Cells keep CR LF; the display breaks at LF only.
    EXPECT_EQ(grid->textMatrix(1, 2), "line 1\r\nline 2");
    EXPECT_EQ(grid->data(grid->index(0, 1)).toString(), "line 1\nline 2");
    // The edit role hands out the stored text with its CR LF, so an editor opened on the cell does
    // not lose the CR.
    EXPECT_EQ(grid->data(grid->index(0, 1), Qt::EditRole).toString(), "line 1\r\nline 2");

    // A write to a fixed cell must signal only a header change and a write to a data cell only a
    // data change, so one of each leaves both counters at 1.
    int headerChanges = 0;
    int dataChanges = 0;
    QObject::connect(grid.get(), &QAbstractItemModel::headerDataChanged, [&] { ++headerChanges; });
    QObject::connect(grid.get(), &QAbstractItemModel::dataChanged, [&] { ++dataChanges; });
    grid->setTextMatrix(0, 2, "Y");
    grid->setTextMatrix(1, 1, "11");
    EXPECT_EQ(headerChanges, 1);
    EXPECT_EQ(dataChanges, 1);
}

// A column written in one go is told to the views as one block of the rows
// that changed; rows outside the grid and unchanged cells are left alone.
TEST(GridModel, ColumnTextsAreWrittenWithOneNotice) {
    // The defaulted comparison lets whole vectors of notices be compared, which checks their
    // number and order too.
    struct Notice {
        int firstRow, firstCol, lastRow, lastCol;
        bool operator==(const Notice&) const = default;
    };
    struct Case {
        const char* name;
        int col;
        std::vector<std::pair<int, QString>> rowTexts;
        // Grid rows 4 and 2 of column 2 become model rows 3 and 1 of column 1, told as the one
        // block {1, 1, 3, 1}. The block may span rows that did not change.
        std::vector<Notice> cellNotices;  // in model coordinates
        // Fixed cells stay out of the block and are counted here: two changed row numbers give two
        // header notices, a changed caption beside a data cell gives one of each kind.
        int headerNotices;
        QStringList columnAfter;  // the written column, rows 0 to 5
    };
    // Rows may come in any order. In the second case row 3 already holds the empty text, yet the
    // block from row 1 to row 5 covers it; had it been the only row, no notice would be sent.
    const Case cases[] = {
        {"scattered rows", 2, {{4, "d"}, {2, "b"}}, {{1, 1, 3, 1}}, 0, {"h", "", "b", "", "d", ""}},
        {"unchanged cell left out", 2, {{1, "a"}, {3, ""}, {5, "e"}}, {{0, 1, 4, 1}}, 0, {"h", "a", "", "", "", "e"}},
        {"nothing changes", 2, {{3, ""}}, {}, 0, {"h", "", "", "", "", ""}},
        {"rows outside", 2, {{-1, "x"}, {6, "x"}, {INT_MAX, "x"}, {3, "c"}}, {{2, 1, 2, 1}}, 0,
         {"h", "", "", "c", "", ""}},
        {"caption row", 2, {{0, "H"}, {2, "b"}}, {{1, 1, 1, 1}}, 1, {"H", "", "b", "", "", ""}},
        {"row number column", 0, {{1, "9"}, {2, "8"}}, {}, 2, {"#", "9", "8", "3", "4", "5"}},
        {"column outside", 3, {{1, "x"}}, {}, 0, {}},
        {"no rows", 2, {}, {}, 0, {"h", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = gridOf({{"#", "a", "h"}, {"1", "", ""}, {"2", "", ""}, {"3", "", ""}, {"4", "", ""}, {"5", "", ""}});
        std::vector<Notice> cellNotices;
        int headerNotices = 0;
        QObject::connect(grid.get(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
            cellNotices.push_back({a.row(), a.column(), b.row(), b.column()});
        });
        QObject::connect(grid.get(), &QAbstractItemModel::headerDataChanged, [&] { ++headerNotices; });
        grid->setColumnTexts(c.col, c.rowTexts);
        EXPECT_EQ(cellNotices, c.cellNotices);
        EXPECT_EQ(headerNotices, c.headerNotices);
        QStringList column;
        // isCell ends the loop at once for a column outside the grid, so that case compares with
        // an empty list.
        for (int row = 0; row < grid->rows() && grid->isCell(row, c.col); ++row) column << grid->textMatrix(row, c.col);
        EXPECT_EQ(column, c.columnAfter);
    }
}

TEST(GridModel, CellsOutsideTheGridAreRefused) {
    GridModel grid(3, 3);
    // The first element names the pair type; the bare braces after it cannot be deduced on their
    // own. Row 3 and column 3 are one past the end of a 3 by 3 grid.
    for (auto [row, col] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {INT_MAX, INT_MAX}}) {
        EXPECT_FALSE(grid.isCell(row, col));
        EXPECT_FALSE(grid.cellText(row, col).has_value());
        EXPECT_EQ(grid.textMatrix(row, col), "");
        EXPECT_EQ(grid.cellTextRef(row, col), "");
        EXPECT_FALSE(grid.setTextMatrix(row, col, "x"));
        EXPECT_FALSE(grid.setCellBackColor(row, col, Qt::red));
        EXPECT_FALSE(grid.setCellPicture(row, col, QPixmap(4, 4)));
    }
    // An empty cell inside the grid gives an optional holding "", which is how cellText tells it
    // from a cell outside; textMatrix answers "" for both.
    EXPECT_EQ(grid.cellText(2, 2), std::optional<QString>(""));
}

TEST(GridModel, TheTextReferenceFollowsTheCellsThroughResizing) {
    // Every cell read by reference answers what textMatrix answers, inside
    // and just outside the grid, after rows and columns come and go.
    auto grid = gridOf({{"№", "a", "b"}, {"1", "x1", "y1"}, {"2", "x2", "y2"}});
    const auto expectSameTexts = [&](const char* step) {
        SCOPED_TRACE(step);
        // The bounds are read anew at each call and go one past the grid on every side, so they
        // follow the resizing.
        for (int row = -1; row <= grid->rows(); ++row)
            for (int col = -1; col <= grid->cols(); ++col)
                EXPECT_EQ(grid->cellTextRef(row, col), grid->textMatrix(row, col)) << row << ", " << col;
    };
    expectSameTexts("as made");
    ASSERT_TRUE(grid->setRows(5));
    ASSERT_TRUE(grid->setCols(4));
    // The text goes into the new last corner, so the comparison covers a filled cell among those
    // just added.
    grid->setTextMatrix(4, 3, "z4");
    expectSameTexts("grown");
    ASSERT_TRUE(grid->setRows(2));
    ASSERT_TRUE(grid->setCols(2));
    expectSameTexts("shrunk");
    EXPECT_EQ(grid->cellTextRef(1, 1), "x1");
    // Cell (2,1) held "x2" before the rows were cut to 0 and 1; the reference must now lead to an
    // empty text, not to the old one.
    EXPECT_EQ(grid->cellTextRef(2, 1), "");
}

// Texts inside the new size stay in place, and the Qt counts follow with the fixed row and column
// taken off: 5 rows show as 4, 4 columns as 3.
TEST(GridModel, RowsAndColumnsGrowAndShrinkKeepingTheTexts) {
    auto grid = gridOf({{"№", "a", "b"}, {"1", "x1", "y1"}, {"2", "x2", "y2"}});
    ASSERT_TRUE(grid->setRows(5));
    EXPECT_EQ(grid->textMatrix(2, 2), "y2");
    EXPECT_EQ(grid->textMatrix(4, 2), "");
    EXPECT_EQ(grid->rowCount(), 4);
    ASSERT_TRUE(grid->setCols(4));
    EXPECT_EQ(grid->textMatrix(1, 3), "");
    EXPECT_EQ(grid->columnCount(), 3);
    ASSERT_TRUE(grid->setRows(2));
    ASSERT_TRUE(grid->setCols(2));
    EXPECT_EQ(grid->textMatrix(1, 1), "x1");
    EXPECT_EQ(grid->textMatrix(2, 1), "");
    // Growing again gives empty cells, not the old texts back.
    ASSERT_TRUE(grid->setRows(3));
    EXPECT_EQ(grid->textMatrix(2, 1), "");
    // Counts never drop below the fixed ones, and a huge size is refused.
    EXPECT_FALSE(grid->setRows(0));
    EXPECT_FALSE(grid->setCols(0));
    EXPECT_FALSE(grid->setRows(-5));
    EXPECT_FALSE(grid->setRows(INT_MAX));
    // The refused sizes above must leave the count as it was.
    EXPECT_EQ(grid->rows(), 3);
    // One row equals the fixed count and is thus the smallest size accepted; the views then see no
    // rows.
    EXPECT_TRUE(grid->setRows(1));  // the caption row alone
    EXPECT_EQ(grid->rowCount(), 0);
}

// Numbers beyond the new size are cut to the last row or column: with 4 rows, row 8 and selection
// row 9 both become 3.
TEST(GridModel, ShrinkingKeepsTheCurrentCellAndSelectionInside) {
    GridModel grid(10, 6);
    grid.setCurrentCell(8, 5);
    grid.setSelectionEnd(9, 4);
    Announcements seen(grid);
    ASSERT_TRUE(grid.setRows(4));
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.rowSel(), 3);
    // Shrinking does not collapse the selection: its end keeps column 4 while the current cell is
    // in column 5. The three notices come once, in the same order as for an ordinary move.
    EXPECT_EQ(seen.log, QStringList({"leave(8,5)", "enter(3,5)", "sel(3,4)"}));
    ASSERT_TRUE(grid.setCols(3));
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(grid.colSel(), 2);
}

// With the row-number column alone there is no data column, so the current cell sits in fixed
// column 0. It must move to column 1 once columns arrive, or it would stay among the row numbers.
TEST(GridModel, ColumnsAddedToAColumnlessTemplateMakeTheFirstDataColumnCurrent) {
    GridModel grid(2, 1);  // caption row, one data row, the row-number column
    EXPECT_EQ(grid.col(), 0);
    ASSERT_TRUE(grid.setCols(4));
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(grid.row(), 1);
}

// Rows below a removed one move up: "x3" goes from row 3 to 2, then to 1, where it is the last
// data row and is refused. setRows can still cut the grid to its caption row; only removeItem
// keeps one data row.
TEST(GridModel, TheLastDataRowCannotBeRemoved) {
    auto grid = gridOf({{"№", "a"}, {"1", "x1"}, {"2", "x2"}, {"3", "x3"}});
    EXPECT_FALSE(grid->removeItem(0));  // a fixed row
    EXPECT_FALSE(grid->removeItem(4));
    ASSERT_TRUE(grid->removeItem(2));
    EXPECT_EQ(grid->textMatrix(2, 1), "x3");
    ASSERT_TRUE(grid->removeItem(1));
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_FALSE(grid->removeItem(1));
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 1), "x3");
}

TEST(GridModel, AddItemInsertsARowOfTabSeparatedTexts) {
    auto grid = gridOf({{"№", "a", "b"}, {"1", "x1", "y1"}});
    // Without a row number the item goes to the end. The grid has three columns, so the fourth
    // text is left out.
    ASSERT_TRUE(grid->addItem("2\tx2\ty2\tdropped"));
    // Inserted at row 1, it pushes "x1" to row 2 and "x2" to row 3. The text before the tab is
    // column 0, and the missing third text leaves an empty cell.
    ASSERT_TRUE(grid->addItem("\tnew", 1));
    EXPECT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->textMatrix(1, 1), "new");
    EXPECT_EQ(grid->textMatrix(1, 2), "");
    EXPECT_EQ(grid->textMatrix(2, 1), "x1");
    EXPECT_EQ(grid->textMatrix(3, 2), "y2");
    EXPECT_FALSE(grid->addItem("x", 9));
    EXPECT_FALSE(grid->addItem("x", -2));
}

// An undecorated cell answers with a null picture and an invalid colour, which is how a caller
// learns that nothing was set.
TEST(GridModel, CellsCarryPicturesAndColoursSeparatelyFromTheirText) {
    GridModel grid(3, 3);
    EXPECT_TRUE(grid.cellPicture(1, 1).isNull());
    EXPECT_FALSE(grid.cellBackColor(1, 1).isValid());
    QPixmap picture(8, 8);
    picture.fill(Qt::blue);
    ASSERT_TRUE(grid.setCellPicture(1, 1, picture));
    ASSERT_TRUE(grid.setCellPictureAlignment(1, 1, Qt::AlignCenter));
    ASSERT_TRUE(grid.setCellBackColor(1, 1, QColor(255, 192, 128)));
    ASSERT_TRUE(grid.setCellForeColor(0, 2, Qt::gray));
    EXPECT_EQ(grid.cellPicture(1, 1).size(), QSize(8, 8));
    EXPECT_EQ(grid.cellPictureAlignment(1, 1), Qt::AlignCenter);
    EXPECT_EQ(grid.cellBackColor(1, 1), QColor(255, 192, 128));
    EXPECT_EQ(grid.cellForeColor(0, 2), QColor(Qt::gray));
    EXPECT_EQ(grid.textMatrix(1, 1), "");
    EXPECT_FALSE(grid.cellBackColor(1, 2).isValid());
    // Decorations reach the views by the coordinates of their texts: cell (1,1) through index
    // (0,0), and the fixed cell (0,2) through horizontal section 1.
    EXPECT_EQ(grid.data(grid.index(0, 0), Qt::DecorationRole).value<QPixmap>().size(), QSize(8, 8));
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    // Rows move with their decorations.
    ASSERT_TRUE(grid.addItem("", 1));
    EXPECT_EQ(grid.cellBackColor(2, 1), QColor(255, 192, 128));
    EXPECT_FALSE(grid.cellBackColor(1, 1).isValid());
    // A null picture and an invalid colour take the decoration away.
    grid.setCellPicture(2, 1, QPixmap());
    grid.setCellBackColor(2, 1, QColor());
    EXPECT_TRUE(grid.cellPicture(2, 1).isNull());
    EXPECT_FALSE(grid.cellBackColor(2, 1).isValid());
}

// A row keeps decorations only for the cells that have them: set in any
// column order they stay on their own cells, and a column taken away takes
// its decorations with it (grown back, the column is plain).
TEST(GridModel, DecorationsStayOnTheirCellsWhateverTheOrderAndGoWithTheirColumn) {
    GridModel grid(2, 6);
    // Columns 4, 1, 5, 2 make later ones land before, after and between those already decorated,
    // so a mix-up of positions would show as a wrong colour.
    const std::vector<std::pair<int, QColor>> colours{{4, Qt::red}, {1, Qt::green}, {5, Qt::blue}, {2, Qt::yellow}};
    for (const auto& [col, colour] : colours) ASSERT_TRUE(grid.setCellBackColor(1, col, colour));
    ASSERT_TRUE(grid.setCellForeColor(1, 4, Qt::white));
    for (const auto& [col, colour] : colours) EXPECT_EQ(grid.cellBackColor(1, col), colour) << col;
    EXPECT_EQ(grid.cellForeColor(1, 4), QColor(Qt::white));
    // Column 3 lies between decorated columns and must not borrow from a neighbour; nor may the
    // same column of another row.
    EXPECT_FALSE(grid.cellBackColor(1, 3).isValid());
    EXPECT_FALSE(grid.cellBackColor(0, 4).isValid());

    // Four columns leave 0 to 3, so columns 4 and 5 lose both their background and text colours
    // while 1 and 2 keep theirs.
    ASSERT_TRUE(grid.setCols(4));
    ASSERT_TRUE(grid.setCols(6));
    EXPECT_EQ(grid.cellBackColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(grid.cellBackColor(1, 2), QColor(Qt::yellow));
    for (int col : {4, 5}) {
        EXPECT_FALSE(grid.cellBackColor(1, col).isValid()) << col;
        EXPECT_FALSE(grid.cellForeColor(1, col).isValid()) << col;
    }
}

// Cells that show the same picture and colours hold that style once; a
// change to one of them (or a colour that only looks the same) gives that
// cell a style of its own and leaves the others as they were.
TEST(GridModel, CellsWithTheSameDecorationKeepTheirOwnWhenOneChanges) {
    GridModel grid(5, 3);
    QPixmap circle(6, 6);
    circle.fill(Qt::black);
    // Rows 1 to 4 start out alike; then each gets at least one change of its own, so a change
    // leaking through a shared style would show in another row.
    for (int row = 1; row <= 4; ++row) {
        ASSERT_TRUE(grid.setCellPicture(row, 2, circle));
        ASSERT_TRUE(grid.setCellPictureAlignment(row, 2, Qt::AlignRight | Qt::AlignVCenter));
        ASSERT_TRUE(grid.setCellBackColor(row, 1, Qt::red));
    }
    QPixmap other(6, 6);
    other.fill(Qt::white);
    ASSERT_TRUE(grid.setCellPicture(2, 2, other));
    ASSERT_TRUE(grid.setCellPictureAlignment(3, 2, Qt::AlignCenter));
    ASSERT_TRUE(grid.setCellBackColor(3, 1, QColor::fromHsv(0, 255, 255)));  // red, held as hue
    ASSERT_TRUE(grid.setCellForeColor(4, 1, Qt::white));
    ASSERT_TRUE(grid.setCellPicture(1, 2, QPixmap()));

    // QPixmap has no comparison of its own, so cacheKey stands in: copies of one pixmap share it,
    // while circle and other differ though their sizes match. Row 1 shows that taking the picture
    // away keeps the alignment.
    const std::vector<std::tuple<int, qint64, Qt::Alignment>> pictures{
        {1, QPixmap().cacheKey(), Qt::AlignRight | Qt::AlignVCenter},
        {2, other.cacheKey(), Qt::AlignRight | Qt::AlignVCenter},
        {3, circle.cacheKey(), Qt::AlignCenter},
        {4, circle.cacheKey(), Qt::AlignRight | Qt::AlignVCenter}};
    for (const auto& [row, picture, alignment] : pictures) {
        EXPECT_EQ(grid.cellPicture(row, 2).cacheKey(), picture) << row;
        EXPECT_EQ(grid.cellPictureAlignment(row, 2), alignment) << row;
    }
    for (int row : {1, 2, 4}) EXPECT_EQ(grid.cellBackColor(row, 1), QColor(Qt::red)) << row;
    EXPECT_EQ(grid.cellBackColor(3, 1), QColor::fromHsv(0, 255, 255));
    // QColor compares its colour model as well as its values, so this red differs from Qt::red and
    // must keep its hue form instead of joining the others' style.
    EXPECT_EQ(grid.cellBackColor(3, 1).spec(), QColor::Hsv);
    EXPECT_EQ(grid.cellForeColor(4, 1), QColor(Qt::white));
    for (int row : {1, 2, 3}) EXPECT_FALSE(grid.cellForeColor(row, 1).isValid()) << row;
}

// A width of -1 puts the default back, while lower values and columns outside are refused.
TEST(GridModel, ColumnWidthsAreTwipsWithADefault) {
    GridModel grid(2, 3);
    EXPECT_EQ(grid.colWidth(1), GridModel::kDefaultColWidth);
    int changes = 0;
    // Summing the column numbers checks count and column together: two accepted changes to column
    // 2 give 4, and a notice for a refused column 3 or 1 would alter the sum.
    QObject::connect(&grid, &GridModel::colWidthChanged, [&](int col) { changes += col; });
    EXPECT_TRUE(grid.setColWidth(2, 1500));
    EXPECT_EQ(grid.colWidth(2), 1500);
    EXPECT_TRUE(grid.setColWidth(2, -1));
    EXPECT_EQ(grid.colWidth(2), GridModel::kDefaultColWidth);
    EXPECT_FALSE(grid.setColWidth(3, 100));
    EXPECT_FALSE(grid.setColWidth(1, -2));
    EXPECT_EQ(changes, 4);
    ASSERT_TRUE(grid.setCols(4));
    EXPECT_EQ(grid.colWidth(3), GridModel::kDefaultColWidth);
}

// Moving the current cell carries the selection end along, so setRow(3) from (1,1) logs the leave,
// the enter and then sel(3,1). The two selection setters move only the end and send no leave or
// enter.
TEST(GridModel, MakingACellCurrentCollapsesTheSelectionAndAnnouncesInOrder) {
    GridModel grid(6, 5);
    Announcements seen(grid);
    ASSERT_TRUE(grid.setRow(3));
    ASSERT_TRUE(grid.setRowSel(5));
    ASSERT_TRUE(grid.setColSel(4));
    EXPECT_EQ(grid.selectionTop(), 3);
    EXPECT_EQ(grid.selectionBottom(), 5);
    EXPECT_EQ(grid.selectionRight(), 4);
    EXPECT_FALSE(grid.isSingleCellSelected());
    // The row stays 3 and the selection end jumps from (5,4) to the new cell (3,2).
    ASSERT_TRUE(grid.setCol(2));
    EXPECT_TRUE(grid.isSingleCellSelected());
    EXPECT_EQ(seen.log, QStringList({"leave(1,1)", "enter(3,1)", "sel(3,1)", "sel(5,1)", "sel(5,4)",
                                     "leave(3,1)", "enter(3,2)", "sel(3,2)"}));
}

// No leave or enter is sent for a cell that is already current. The first call brings the end back
// from (4,4) to (1,1), the column included though only the row was set; the second finds nothing
// to change and stays silent.
TEST(GridModel, SettingTheSameCellAgainOnlyCollapsesTheSelection) {
    GridModel grid(6, 5);
    grid.setSelectionEnd(4, 4);
    Announcements seen(grid);
    ASSERT_TRUE(grid.setRow(1));
    EXPECT_EQ(seen.log, QStringList({"sel(1,1)"}));
    seen.log.clear();
    ASSERT_TRUE(grid.setRow(1));
    EXPECT_TRUE(seen.log.isEmpty());
}

TEST(GridModel, RefusedMovesChangeAndAnnounceNothing) {
    GridModel grid(4, 4);
    Announcements seen(grid);
    EXPECT_FALSE(grid.setRow(4));
    EXPECT_FALSE(grid.setCol(-1));
    EXPECT_FALSE(grid.setRowSel(9));
    EXPECT_FALSE(grid.setColSel(4));
    // The row is valid and the column is not: the move is refused as a whole, with no half step to
    // the row.
    EXPECT_FALSE(grid.setCurrentCell(1, 4));
    EXPECT_FALSE(grid.setSelectionEnd(-1, 1));
    EXPECT_TRUE(seen.log.isEmpty());
    // A fixed cell can be made current by the program.
    EXPECT_TRUE(grid.setCurrentCell(0, 2));
    EXPECT_EQ(grid.row(), 0);
}

// Only a real switch is told, so the repeated false adds no entry.
TEST(GridModel, RedrawSwitchIsAnnounced) {
    GridModel grid;
    QList<bool> seen;
    QObject::connect(&grid, &GridModel::redrawChanged, [&](bool on) { seen.append(on); });
    grid.setRedraw(false);
    grid.setRedraw(false);
    grid.setRedraw(true);
    EXPECT_EQ(seen, QList<bool>({false, true}));
    EXPECT_TRUE(grid.redraw());
}

// A guard restores the value it found instead of simply clearing the flag: the inner one finds it
// raised and leaves it raised, the outer one finds it lowered and lowers it.
TEST(GridUpdateGuard, RaisesTheFlagAndPutsBackTheCallersValue) {
    GridUpdateFlag flag;
    {
        GridUpdateGuard outer(flag);
        EXPECT_TRUE(flag.isRaised());
        {
            GridUpdateGuard inner(flag);
            EXPECT_TRUE(flag.isRaised());
        }
        EXPECT_TRUE(flag.isRaised());  // the inner writer does not lower the outer one's flag
    }
    EXPECT_FALSE(flag.isRaised());
}

}  // namespace
}  // namespace veredan
