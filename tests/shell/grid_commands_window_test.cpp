// The row and clipboard commands in the real window, from the keys a user
// presses: Insert over a points-table cell, Ctrl+V of a spreadsheet block,
// Shift+Insert into the cell's text box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>

#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "editor_fixture.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

class GridCommandsWindow : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }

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
    Editor::clickCell(*view, 2, name);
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

QColor colourNamed(QString name) { return toQColor(ColorFromName(name)); }

// Ctrl+V of a plain text over one cell goes into the cell's editor at its
// caret, and is checked when the cell is left just as typed text is: a colour
// cell keeps its colour when the text names none.
TEST_F(GridCommandsWindow, APlainTextPastedIntoOneCellIsCheckedAsTypedText) {
    Editor editor(context());
    editor.activateOn(QStringLiteral("Чертеж"));
    const QString table = QStringLiteral("ЧТочки");
    GridView& view = *editor.view(table);
    GridModel& grid = *view.gridModel();
    const int name = editor.column(table, QStringLiteral("ППНомерТочки"));
    const int lineColour = editor.column(table, QStringLiteral("ППЦветЛинии"));
    grid.setRows(5);
    grid.setTextMatrix(3, lineColour, QStringLiteral("красный"));
    const struct {
        int row;
        int col;
        const char* pasted;
        const char* cell;  // the cell's text once it is left
        bool refused;      // the colour check's status is shown
    } cases[] = {
        {2, lineColour, "ZU9", "", true},
        {3, lineColour, "ZU9", "красный", true},
        {4, lineColour, "голубой", "голубой", false},
        {2, name, "ZU9", "ZU9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        Editor::clickCell(view, c.row, c.col);
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Editor::press(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        Editor::clickCell(view, 1, name);
        EXPECT_EQ(grid.textMatrix(c.row, c.col), QString::fromUtf8(c.cell));
        const QString status = editor.window->statusBar()->currentMessage();
        EXPECT_EQ(status.endsWith(QStringLiteral("ZU9\" не из списка и не номер цвета: ячейка не изменена.")), c.refused)
            << status.toStdString();
    }
    EXPECT_EQ(grid.cellBackColor(3, lineColour), colourNamed(QStringLiteral("красный")));
    EXPECT_EQ(grid.cellBackColor(4, lineColour), colourNamed(QStringLiteral("голубой")));
    EXPECT_TRUE(prompts.allAnswered());
}


// The cells of a row from column 1 to lastCol, joined by "|".
QString rowText(const GridModel& grid, int row, int lastCol) {
    QStringList cells;
    for (int c = 1; c <= lastCol; ++c) cells << grid.textMatrix(row, c);
    return cells.join(QLatin1Char('|'));
}

TEST_F(GridCommandsWindow, ACopiedPointsBlockPastedLowerDownIsSavedAndReadBack) {
    const QString table = QStringLiteral("ЧТочки");
    const QString red = QStringLiteral("красный"), blue = QStringLiteral("голубой");
    const QString first = QStringLiteral("ЗУ1|н1|100.5|200.25||") + red;
    const QString second = QStringLiteral("|н2|110|210||") + blue;
    int colour = 0;
    {
        Editor editor(context());
        editor.activate();
        QApplication::setActiveWindow(editor.window.get());
        editor.selectTab(QStringLiteral("Чертеж"));
        GridView& view = *editor.view(table);
        GridModel& grid = *view.gridModel();
        colour = editor.column(table, QStringLiteral("ППЦветТочки"));
        grid.setRows(4);
        const QStringList typed[] = {first.split(QLatin1Char('|')), second.split(QLatin1Char('|'))};
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= colour; ++c) grid.setTextMatrix(r, c, typed[r - 1][c - 1]);

        // Ctrl+C over the two rows, the whole block.
        view.setFocus(Qt::OtherFocusReason);
        grid.setSelectionBlock(1, 1, 2, colour);
        prompts.then(Answer::Yes);
        Editor::press(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\t')), 2 * (colour - 1));

        // Ctrl+V on the empty row below: the block is enlarged from one cell.
        grid.setCurrentCell(3, 1);
        prompts.then(Answer::Yes);
        Editor::press(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(grid.rows(), 5);
        EXPECT_EQ(rowText(grid, 3, colour), first);
        EXPECT_EQ(rowText(grid, 4, colour), second);
        EXPECT_EQ(grid.cellBackColor(3, colour), colourNamed(red)) << "pasted colours are painted";
        EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Вставка выполнена."));

        // Four rows painted green first, then the block repeated over them.
        grid.setRows(9);
        grid.setSelectionBlock(5, colour, 8, colour);
        QApplication::clipboard()->setText(QStringLiteral("зеленый"));
        prompts.then(Answer::Yes);  // the text into every selected cell
        Editor::press(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(grid.cellBackColor(8, colour), colourNamed(QStringLiteral("зеленый")));
        editor.window->grab().save(artifactPath(QStringLiteral("grid_before_repeated_paste.png")));
        grid.setSelectionBlock(5, 1, 8, colour);
        QApplication::clipboard()->setText(first.split(QLatin1Char('|')).join(QLatin1Char('\t')) + "\r\n" +
                                           second.split(QLatin1Char('|')).join(QLatin1Char('\t')) + "\r\n");
        prompts.then(Answer::Yes);  // into the larger selection: repeated twice down
        Editor::press(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        for (int r = 5; r <= 8; ++r) EXPECT_EQ(rowText(grid, r, colour), r % 2 ? first : second) << r;
        EXPECT_EQ(grid.cellBackColor(6, colour), colourNamed(blue));
        EXPECT_EQ(grid.rows(), 9) << "nothing written past the selection";
        grid.setSelectionBlock(8, 1, 8, 1);  // the colours show without the selection over them
        editor.window->grab().save(artifactPath(QStringLiteral("grid_repeated_paste.png")));

        // Shift+Delete over a block offers to clear it ("Нет" keeps it); on
        // one cell of the last row, the grid focused, "Да" deletes the row.
        grid.setSelectionBlock(5, 1, 6, 2);
        view.setFocus(Qt::OtherFocusReason);
        prompts.then(Answer::No);
        Editor::press(&view, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Очистить выделенные ячейки?"));
        EXPECT_EQ(rowText(grid, 5, colour), first);
        grid.setCurrentCell(8, 2);
        view.setFocus(Qt::OtherFocusReason);
        prompts.then(Answer::Yes);
        Editor::press(&view, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(grid.rows(), 8);
        EXPECT_TRUE(prompts.messages().back().text.startsWith(QStringLiteral("Удалить одну строку")));
        EXPECT_TRUE(prompts.allAnswered());

        EXPECT_TRUE(editor.saveAndClose());
    }

    Editor again(context());
    again.activate();
    const GridModel& grid = *again.grid(table);
    ASSERT_EQ(grid.rows(), 8);
    const QString expected[] = {first, second, first, second, first, second, first};
    for (int r = 1; r <= 7; ++r) {
        EXPECT_EQ(rowText(grid, r, colour), expected[r - 1]) << r;
        EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r));
    }
    EXPECT_EQ(grid.cellBackColor(7, colour), colourNamed(red));
}

}  // namespace
}  // namespace veredan::testing
