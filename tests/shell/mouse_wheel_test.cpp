#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "shell/mouse_wheel.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

TEST(MouseWheel, DirectionComesFromTheSignOfEveryTurn) {
    const struct {
        int delta, previous, expected;
    } cases[] = {
        {120, 0, 1},    {-120, 0, -1},  {240, -1, 1},  {-360, 1, -1},
        {15, -1, 1},    {-8, 1, -1},    // fine wheels and touchpads: less than a notch
        {500, -1, 1},   {-1000, 1, -1}, // more than three notches
        {0, -1, -1},    {0, 0, 0},      // no vertical turn keeps the previous direction
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wheelDirection(c.delta, c.previous), c.expected) << c.delta << " after " << c.previous;
    }
}

TEST(MouseWheel, GridEditingTestIsByNameAndCaseSensitive) {
    for (const char* name : {"FG1", "FG10", "FGx", "CmU2", "ICm1", "txtEdit", "CmT"}) {
        EXPECT_TRUE(isGridEditingControl(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"fg1", "Text1", "CmU21", "txtedit", "Cm1", "", "TS1"}) {
        EXPECT_FALSE(isGridEditingControl(QString::fromLatin1(name))) << name;
    }
}

TEST(MouseWheel, MovesTheGridRowOrScrollsThePage) {
    using K = WheelAction::Kind;
    const struct {
        int direction;
        QString active;
        std::optional<WheelGridState> grid;
        K kind;
        int step;
    } cases[] = {
        {-1, "FG1", WheelGridState{5, 2}, K::MoveGridRow, 1},    // towards the user: down
        {-1, "FG1", WheelGridState{5, 4}, K::None, 0},           // already on the last row
        {1, "txtEdit", WheelGridState{5, 2}, K::MoveGridRow, -1},  // away: up
        {1, "CmT", WheelGridState{5, 1}, K::None, 0},            // already on the first data row
        {0, "FG2", WheelGridState{5, 3}, K::MoveGridRow, -1},    // no turn yet counts as away
        {-1, "FG1", WheelGridState{2, 1}, K::None, 0},           // one data row only
        {-1, "CmU2", std::nullopt, K::None, 0},                  // no grid entered
        {-1, "Text3", std::nullopt, K::ScrollPage, 1},
        {1, "", std::nullopt, K::ScrollPage, -1},
        {-1, "Cm4", std::nullopt, K::None, 0},  // a combo box of the page
    };
    for (const auto& c : cases) {
        const WheelAction action = decideWheelAction(c.direction, c.active, c.grid);
        EXPECT_EQ(action.kind, c.kind) << c.active.toStdString() << " " << c.direction;
        EXPECT_EQ(action.step, c.step) << c.active.toStdString() << " " << c.direction;
    }
}

// Turns the wheel over a widget, as the window system delivers it.
bool turnWheel(QWidget* over, int delta) {
    QWheelEvent event(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
    return event.isAccepted();
}

TEST(MouseWheel, TheMainWindowTakesEveryTurnAndMovesItsPageOrGrid) {
    testing::ShellFixture fixture;
    WheelGridState grid{6, 2};
    DocumentHooks hooks;
    hooks.wheelGrid = [&](QWidget* active) -> std::optional<WheelGridState> {
        if (active && active->objectName().startsWith("FG")) return grid;
        return std::nullopt;
    };
    hooks.setWheelGridRow = [&](QWidget*, int row) { grid.row = row; };
    MainWindow& window = fixture.create(hooks);

    auto* tabs = new QTabBar(window.pageArea());
    tabs->setObjectName("TS1");
    tabs->addTab("Титульный лист");
    auto* scroll = new QScrollBar(Qt::Vertical, window.pageArea());
    scroll->setObjectName("VS1");
    scroll->setRange(0, 2);
    auto* field = new QLineEdit(window.pageArea());
    field->setObjectName("Text1");
    auto* gridWidget = new QLineEdit(window.pageArea());  // stands in for a table grid
    gridWidget->setObjectName("FG1");
    for (QWidget* w : std::initializer_list<QWidget*>{tabs, scroll, field, gridWidget}) {
        window.pageArea()->layout()->addWidget(w);
    }
    window.setPageControls(tabs, scroll);
    window.load();
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    // In a field the page scrolls towards the user, stops at the end, and the tab strip takes the focus.
    field->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(turnWheel(field, -120));
    EXPECT_EQ(scroll->value(), 1);
    EXPECT_TRUE(tabs->hasFocus());
    field->setFocus();
    turnWheel(field, -30);  // a fine turn goes the way it was turned
    turnWheel(field, -120);
    EXPECT_EQ(scroll->value(), 2);
    turnWheel(scroll, 40);  // away from the user, whatever widget is under the mouse
    EXPECT_EQ(scroll->value(), 1);
    EXPECT_EQ(window.wheelDirection(), 1);

    // In a grid the current row moves.
    gridWidget->setFocus();
    QApplication::processEvents();
    turnWheel(gridWidget, -120);
    EXPECT_EQ(grid.row, 3);
    turnWheel(gridWidget, 60);
    turnWheel(gridWidget, 60);
    turnWheel(gridWidget, 60);
    EXPECT_EQ(grid.row, 1);
    EXPECT_EQ(scroll->value(), 1);  // the page did not move

    // A sideways turn is not the window's: it goes on to the widget.
    QWheelEvent sideways(QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(120, 0), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &sideways);
    EXPECT_EQ(grid.row, 1);
    EXPECT_EQ(window.wheelDirection(), 1);
}

}  // namespace
}  // namespace veredan
