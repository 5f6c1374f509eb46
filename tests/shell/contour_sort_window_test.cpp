// The contour sort as a user starts it in the real window: a click on the
// caption of the designation column of the drawing's points table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>

#include <memory>

#include "document/element_numbers.h"
#include "drawing/point_table_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "editor_fixture.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

class ContourSortWindow : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

// Contours 2 and 1, a click on the column-1 caption, Yes: the table is in
// designation order with one empty row between the contours, the plan is
// marked modified, and the saved plan reads back sorted.
TEST_F(ContourSortWindow, AClickOnTheDesignationCaptionSortsTheContours) {
    const QStringList sorted = {"1|c|30.5|30", "1|d|40|40", "|||", "2|a|10|10", "2|b|20|20"};
    {
        Editor editor(context());
        editor.activate();
        editor.selectTab(QStringLiteral("Чертеж"));
        GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
        GridView* view = editor.view(QStringLiteral("ЧТочки"));
        ASSERT_NE(points, nullptr);
        ASSERT_NE(view, nullptr);
        fillRows(*points, {"2|a|10|10", "2|b|20|20", "1|c|30.5|30", "1|d|40|40"});
        points->setCurrentCell(3, 2);  // where the user typed last

        prompts.then(Answer::Yes);
        QHeaderView* header = view->horizontalHeader();
        const QPoint atCaption(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, atCaption, header->viewport()->mapToGlobal(atCaption),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &press);

        EXPECT_EQ(prompts.asked(), QStringList{QStringLiteral("Сортировать контуры по обозначению?")});
        EXPECT_EQ(rowsOf(*points, {1, 2, 3, 4}), sorted);
        EXPECT_EQ(points->textMatrix(5, 0), QStringLiteral("5"));
        EXPECT_TRUE(editor.window->isModified());
        EXPECT_TRUE(editor.window->windowTitle().startsWith(QStringLiteral("План 1*")));
        view->scrollTo(points->indexOfCell(1, 1));
        EXPECT_TRUE(editor.window->grab().save(artifactPath(QStringLiteral("contours_sorted.png"))));

        editor.hotKey(Qt::Key_S);
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_TRUE(editor.window->close());
    }
    Editor again(context());
    again.activate();
    const GridModel* saved = again.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(rowsOf(*saved, {1, 2, 3, 4}), sorted);
    EXPECT_TRUE(prompts.allAnswered());
}

}  // namespace
}  // namespace veredan::testing
