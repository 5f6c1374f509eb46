// The row and clipboard commands in the real window, from the keys a user
// presses: Insert over a points-table cell, Ctrl+V of a spreadsheet block,
// Shift+Insert into the cell's text box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include "editor_fixture.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

QString artifactPath(const QString& name) { return QStringLiteral(VEREDAN_ARTIFACTS_DIR "/") + name; }

class GridCommandsWindow : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }

    static void click(GridView& view, int row, int col) {
        const QPoint at = view.viewport()->mapFrom(&view, view.cellRect(row, col).center());
        QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &release);
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

TEST_F(GridCommandsWindow, KeysInsertRowsAndPasteBlocksAndText) {
    Editor editor(context());
    editor.activate();
    QApplication::setActiveWindow(editor.window.get());
    DocumentPages& pages = editor.document->pages();
    pages.selectTab(editor.tabOf(QStringLiteral("Чертеж")));
    const QString table = QStringLiteral("ЧТочки");
    auto* view = pages.gridView(editor.element(table));
    ASSERT_NE(view, nullptr);
    GridModel& grid = *view->gridModel();
    const int name = editor.column(table, QStringLiteral("ППНомерТочки"));
    grid.setRows(5);
    grid.setTextMatrix(3, name, QStringLiteral("keep"));

    // A spreadsheet block ends in CR LF: the row below it stays as it was.
    QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\n"));
    view->setFocus(Qt::OtherFocusReason);
    grid.setCurrentCell(1, name);
    prompts.then(Answer::Yes);  // enlarge the one selected cell
    Editor::press(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.textMatrix(1, name), QStringLiteral("a"));
    EXPECT_EQ(grid.textMatrix(2, name + 1), QStringLiteral("d"));
    EXPECT_EQ(grid.textMatrix(3, name), QStringLiteral("keep"));
    EXPECT_TRUE(editor.title().contains(QLatin1Char('*')));

    // Insert over one cell, "Нет": the column moves down by one.
    view->setFocus(Qt::OtherFocusReason);
    grid.setCurrentCell(1, name);
    prompts.then(Answer::No);
    Editor::press(QApplication::focusWidget(), Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(grid.textMatrix(1, name), QString());
    EXPECT_EQ(grid.textMatrix(2, name), QStringLiteral("a"));
    EXPECT_EQ(grid.textMatrix(4, name), QStringLiteral("keep"));
    EXPECT_TRUE(prompts.allAnswered());

    // Shift+Insert of "5" into the cell's text box holding "12".
    QLineEdit& text = *pages.overlayTextEditor();
    click(*view, 2, name);
    ASSERT_TRUE(text.isVisible());
    text.setFocus(Qt::OtherFocusReason);
    text.setText(QStringLiteral("12"));
    text.setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("5"));
    Editor::press(&text, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(text.text(), QStringLiteral("125"));

    // The table-height bar: one row per move, 3 to 25 rows.
    QScrollBar& bar = *pages.tableHeightScrollBar();
    QString& size = editor.document->definition().sFieldSizes[editor.element(table) % 1000];
    const int before = size.toInt();
    bar.setValue(1);
    EXPECT_EQ(size.toInt(), std::min(before + 1, 25));
    for (int i = 0; i < 30; ++i) bar.setValue(-1);
    EXPECT_EQ(size, QStringLiteral("3"));
    for (int i = 0; i < 30; ++i) bar.setValue(1);
    EXPECT_EQ(size, QStringLiteral("25"));
    editor.window->grab().save(artifactPath(QStringLiteral("grid_paste_window.png")));
}

}  // namespace
}  // namespace veredan::testing
