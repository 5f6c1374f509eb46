#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/grid_fixture.h"
#include "platform/grid_update.h"
#include "platform/grid_view.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// A shown grid of 30 rows and 6 columns with its events written down, each
// with the current cell the event sees.
class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setRows(30);
        grid.setCols(6);
        for (int col = 1; col < 6; ++col) grid.setTextMatrix(0, col, QStringLiteral("Графа %1").arg(col));
        for (int row = 1; row < 30; ++row) grid.setTextMatrix(row, 0, QString::number(row));
        view.setObjectName("FG1");
        view.setGridModel(&grid);
        view.setUpdateFlag(&updating);
        view.resize(500, 240);
        view.show();
        QApplication::processEvents();
        const auto note = [this](const char* what) {
            events.append(QStringLiteral("%1(%2,%3)").arg(what).arg(grid.row()).arg(grid.col()));
        };
        QObject::connect(&view, &GridView::leaveCell, [note] { note("leave"); });
        QObject::connect(&view, &GridView::rowColChange, [note] { note("rowcol"); });
        QObject::connect(&view, &GridView::enterCell, [note] { note("enter"); });
        QObject::connect(&view, &GridView::selChange, [note] { note("sel"); });
        QObject::connect(&view, &GridView::cellClicked, [note] { note("click"); });
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&view, &event);
    }

    void click(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect rect = view.cellRect(row, col);
        ASSERT_FALSE(rect.isEmpty()) << row << "," << col;
        const QPointF at = view.viewport()->mapFrom(&view, rect.center());
        QMouseEvent down(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, modifiers);
        QMouseEvent up(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, modifiers);
        QApplication::sendEvent(view.viewport(), &down);
        QApplication::sendEvent(view.viewport(), &up);
    }

    QModelIndexList shownSelection() const { return view.selectionModel()->selectedIndexes(); }

    GridModel grid;
    GridView view;
    GridUpdateFlag updating;
    QStringList events;
};

TEST_F(GridViewTest, AMoveByTheProgramLeavesChangesEntersThenSelects) {
    grid.setRow(3);
    EXPECT_EQ(events, QStringList({"leave(1,1)", "rowcol(3,1)", "enter(3,1)", "sel(3,1)"}));
    events.clear();
    grid.setRowSel(5);  // only the selection end moves
    EXPECT_EQ(events, QStringList({"sel(3,1)"}));
}

TEST_F(GridViewTest, AClickOnAColumnCaptionSelectsTheColumnBeforeTheCellIsEntered) {
    grid.setCurrentCell(4, 3);
    events.clear();
    int selectionEndWhenEntered = -1;
    QObject::connect(&view, &GridView::enterCell, [&] { selectionEndWhenEntered = grid.rowSel(); });
    QHeaderView* header = view.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &down);
    EXPECT_EQ(events, QStringList({"leave(4,3)", "rowcol(1,2)", "enter(1,2)", "sel(1,2)"}));
    EXPECT_EQ(selectionEndWhenEntered, 29);
    EXPECT_EQ(grid.rowSel(), 29);
    EXPECT_EQ(grid.colSel(), 2);
    EXPECT_EQ(shownSelection().size(), 29);

    // A second click on that caption moves nothing: it is a click on the current cell.
    events.clear();
    QMouseEvent again(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &again);
    EXPECT_EQ(events, QStringList({"click(1,2)"}));

    // A right click selects nothing.
    events.clear();
    QMouseEvent right(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &right);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(GridViewTest, WhileTheProgramWritesOnlyTheEnteringIsTold) {
    {
        GridUpdateGuard guard(updating);
        EXPECT_TRUE(view.isGridUpdating());
        grid.setCurrentCell(4, 2);
        grid.setSelectionEnd(6, 3);
    }
    EXPECT_EQ(events, QStringList({"enter(4,2)"}));
    EXPECT_FALSE(view.isGridUpdating());
    // The view shows the moves all the same.
    EXPECT_EQ(view.currentIndex(), grid.indexOfCell(4, 2));
    EXPECT_EQ(shownSelection().size(), 3 * 2);
}

TEST_F(GridViewTest, ArrowKeysMoveTheCurrentCellAndShiftMovesTheSelectionEnd) {
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(events, QStringList({"leave(1,1)", "rowcol(2,1)", "enter(2,1)", "sel(2,1)", "leave(2,1)",
                                   "rowcol(2,2)", "enter(2,2)", "sel(2,2)"}));
    events.clear();
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.rowSel(), 3);
    EXPECT_EQ(grid.colSel(), 3);
    EXPECT_EQ(events, QStringList({"sel(2,2)", "sel(2,2)"}));
    EXPECT_EQ(shownSelection().size(), 4);
    EXPECT_EQ(view.currentIndex(), grid.indexOfCell(2, 2));
}

TEST_F(GridViewTest, KeysStayWithinTheDataCells) {
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    EXPECT_EQ(grid.row(), 1);  // the caption row and the number column are not entered
    EXPECT_EQ(grid.col(), 1);
    EXPECT_TRUE(events.isEmpty());
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.row(), 29);
    EXPECT_EQ(grid.col(), 5);
    press(Qt::Key_PageDown);
    press(Qt::Key_Right);
    EXPECT_EQ(grid.row(), 29);
    EXPECT_EQ(grid.col(), 5);
    // The current cell was scrolled into sight.
    EXPECT_FALSE(view.cellRect(29, 5).isEmpty());
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
}

TEST_F(GridViewTest, AKeyAcceptedByTheKeyDownHandlerIsConsumed) {
    QList<int> keys;
    QObject::connect(&view, &GridView::keyDown, [&](QKeyEvent* event) {
        keys.append(event->key());
        EXPECT_FALSE(event->isAccepted());
        if (event->key() == Qt::Key_Down) event->accept();
    });
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(keys, QList<int>({Qt::Key_Down, Qt::Key_Right}));
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 2);
}

TEST_F(GridViewTest, AClickMakesTheCellCurrentAndShiftClickExtends) {
    click(3, 2);
    EXPECT_EQ(events, QStringList({"leave(1,1)", "rowcol(3,2)", "enter(3,2)", "sel(3,2)", "click(3,2)"}));
    events.clear();
    click(3, 2);  // the current cell again: only the click
    EXPECT_EQ(events, QStringList({"click(3,2)"}));
    click(5, 4, Qt::ShiftModifier);
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.rowSel(), 5);
    EXPECT_EQ(grid.colSel(), 4);
    EXPECT_EQ(shownSelection().size(), 3 * 3);
}

TEST_F(GridViewTest, CellRectIsEmptyForFixedCellsAndCellsOutOfSight) {
    EXPECT_FALSE(view.cellRect(1, 1).isEmpty());
    EXPECT_TRUE(view.cellRect(0, 1).isEmpty());
    EXPECT_TRUE(view.cellRect(1, 0).isEmpty());
    EXPECT_TRUE(view.cellRect(29, 1).isEmpty());
    EXPECT_TRUE(view.cellRect(99, 1).isEmpty());
    // A cell rectangle lies inside the data area, right of the number column.
    EXPECT_GE(view.cellRect(1, 1).left(), view.verticalHeader()->width());
}

TEST_F(GridViewTest, ScrollingIsTold) {
    int scrolls = 0;
    QObject::connect(&view, &GridView::scrolled, [&] { ++scrolls; });
    view.verticalScrollBar()->setValue(5);
    EXPECT_EQ(scrolls, 1);
}

TEST_F(GridViewTest, ColumnWidthsInTwipsBecomePixelsAndDraggedWidthsGoBack) {
    const int inch = view.logicalDpiX();
    grid.setColWidth(2, 1440);
    grid.setColWidth(0, 720);
    EXPECT_EQ(view.columnWidth(1), inch);
    EXPECT_EQ(view.verticalHeader()->width(), view.twipsToPixels(720));
    view.horizontalHeader()->resizeSection(2, inch * 2);  // the user drags column 3
    EXPECT_EQ(grid.colWidth(3), 2880);
    // Columns added or removed later keep the widths of the others as set.
    grid.setColWidth(1, 1000);
    grid.setCols(8);
    grid.setCols(7);
    EXPECT_EQ(grid.colWidth(1), 1000);
    EXPECT_EQ(grid.colWidth(6), GridModel::kDefaultColWidth);
    EXPECT_EQ(view.columnWidth(5), view.twipsToPixels(GridModel::kDefaultColWidth));
}

TEST_F(GridViewTest, FollowsRowsAddedAndRemovedAndTheRedrawSwitch) {
    grid.setCurrentCell(29, 3);
    grid.setRows(10);
    EXPECT_EQ(view.model()->rowCount(), 9);
    EXPECT_EQ(view.currentIndex(), grid.indexOfCell(9, 3));
    grid.setRedraw(false);
    EXPECT_FALSE(view.viewport()->updatesEnabled());
    grid.setRedraw(true);
    EXPECT_TRUE(view.viewport()->updatesEnabled());
}

TEST_F(GridViewTest, DrawsCaptionsTextsPicturesAndColours) {
    grid.setTextMatrix(1, 1, "10.5");
    grid.setTextMatrix(2, 2, QStringLiteral("две\r\nстроки"));
    grid.setCellBackColor(1, 3, QColor(255, 192, 128));
    QPixmap picture(12, 12);
    picture.fill(Qt::darkGreen);
    grid.setCellPicture(2, 4, picture);
    grid.setSelectionEnd(3, 2);
    const QImage image = view.grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(testing::artifactPath("grid_view.png"));
    const QPoint inside = view.cellRect(1, 3).center();
    EXPECT_EQ(image.pixelColor(inside * image.devicePixelRatio()), QColor(255, 192, 128));
}

}  // namespace
}  // namespace veredan

namespace veredan {
namespace {

// A hidden grid that the program fills does not scroll or mirror its current
// cell for every write; it catches up, events included, when it is shown.
TEST(GridViewHidden, FollowsTheCurrentCellWhenShown) {
    GridModel grid;
    grid.setRows(200);
    grid.setCols(4);
    GridView view;
    view.setGridModel(&grid);
    view.resize(300, 150);
    int entered = 0;
    QObject::connect(&view, &GridView::enterCell, [&entered] { ++entered; });

    grid.setCurrentCell(150, 2);
    EXPECT_EQ(entered, 1);  // the events still come at once
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);

    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.selectionModel()->currentIndex(), grid.indexOfCell(150, 2));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view.visualRect(grid.indexOfCell(150, 2)).intersects(view.viewport()->rect()));
}

}  // namespace
}  // namespace veredan
