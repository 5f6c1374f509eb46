// The contour sort as a user starts it in the real window: a click on the
// caption of the designation column of the drawing's points table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

#include <memory>

#include "document/element_numbers.h"
#include "drawing/point_table_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "shell/main_toolbar.h"
#include "shell/main_window.h"
#include "editor_fixture.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/shown_modal_windows.h"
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

// A click back on the designation cell of a new plan's one-row points table
// selects the whole first column, so the sort question comes before the
// cell's text editor is placed. The question is the program's own message
// box, which takes the window's activation while it stands; once it closed,
// no window is active until the window system gives the activation back
// (the offscreen platform never does). Answered with "Нет" or with Escape,
// the placed editor is the window's focused control and takes the keys, and
// each way of pasting puts the clipboard's text into it as into any cell.
TEST_F(ContourSortWindow, APasteAfterTheSortQuestionGoesIntoThePlacedCellEditor) {
    enum class Reply { NoButton, Escape };
    enum class Way { CtrlV, ShiftInsert, PasteButton };
    const struct {
        Reply reply;
        Way way;
        const char* name;
    } cases[] = {
        {Reply::NoButton, Way::CtrlV, "Нет, Ctrl+V"},
        {Reply::NoButton, Way::ShiftInsert, "Нет, Shift+Insert"},
        {Reply::NoButton, Way::PasteButton, "Нет, Вставить"},
        {Reply::Escape, Way::CtrlV, "Escape, Ctrl+V"},
        {Reply::Escape, Way::ShiftInsert, "Escape, Shift+Insert"},
        {Reply::Escape, Way::PasteButton, "Escape, Вставить"},
    };
    const QString question = QStringLiteral("Сортировать контуры по обозначению?");

    Reply reply = Reply::NoButton;
    ShownModalWindows boxes([&reply](QWidget& box) {
        if (reply == Reply::NoButton) {
            pressBoxButton(box, QMessageBox::No);
        } else {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &escape);
        }
    });
    QtPrompts messageBoxes;
    Editor editor(AppContext{home.path(), &settings, &messageBoxes});
    messageBoxes.setParent(editor.window.get());
    editor.activate();
    QApplication::setActiveWindow(editor.window.get());
    editor.selectTab(QStringLiteral("Чертеж"));
    GridView& view = *editor.view(QStringLiteral("ЧТочки"));
    GridModel& points = *view.gridModel();
    ASSERT_EQ(points.rows(), 2) << "a new plan's points table has one data row";
    QLineEdit& cellEditor = *editor.document->pages().overlayTextEditor();
    QToolButton* pasteButton = editor.window->toolbar()->button(QStringLiteral("Paste"));
    ASSERT_NE(pasteButton, nullptr);
    Editor::clickCell(view, 1, 1);
    Editor::type(&cellEditor, QStringLiteral("ЗУ1"));
    ASSERT_TRUE(boxes.shown.isEmpty()) << "an empty designation column asks nothing";

    qsizetype asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(editor.window.get());
        reply = c.reply;
        Editor::clickCell(view, 1, 2);
        // Only the press: the release comes while the question stands, and
        // the open message box takes it.
        QWidget* port = view.viewport();
        const QPoint at = port->mapFrom(&view, view.cellRect(1, 1).center());
        QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        ASSERT_EQ(boxes.shown.size(), ++asked);
        EXPECT_EQ(boxes.shown.last(), question);
        ASSERT_EQ(points.textMatrix(1, 1), cellEditor.text()) << "the editor shows the cell";
        // The keys go to the window's focused control, active or not.
        QWidget* keys = editor.window->focusWidget();
        ASSERT_EQ(keys, &cellEditor);

        const QString pasted = QStringLiteral("ЗУ%1").arg(asked + 1);
        QApplication::clipboard()->setText(pasted);
        editor.window->statusBar()->clearMessage();
        switch (c.way) {
        case Way::CtrlV: Editor::press(keys, Qt::Key_V, Qt::ControlModifier); break;
        case Way::ShiftInsert: Editor::press(keys, Qt::Key_Insert, Qt::ShiftModifier); break;
        case Way::PasteButton: pasteButton->click(); break;
        }
        EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Вставка успешно выполнена."));
        EXPECT_EQ(cellEditor.text(), pasted) << "the whole text was selected, so the paste replaces it";
        EXPECT_EQ(points.textMatrix(1, 1), pasted);
    }
    EXPECT_EQ(points.rows(), 2) << "the question's No sorted nothing";
}

}  // namespace
}  // namespace veredan::testing
