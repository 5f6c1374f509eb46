// Editing the drawing's points table in the real window as a new user does:
// click a cell, type, walk with Enter and the arrows, pick a symbol and a
// colour, save with Ctrl+S and find everything again after a new start.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>

#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "editor_fixture.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The macro is a string literal, so the compiler joins it with the slash into one literal before
// QStringLiteral sees it.
QString artifactPath(const QString& name) { return QStringLiteral(VEREDAN_ARTIFACTS_DIR "/") + name; }

// Fixture for editing cells through the window's real overlay editors. The home folder and
// settings outlive the editors built from context(), so a second editor in the same test acts as
// the next start of the program.
class CellEditingWindow : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }

    // An empty rectangle would give the mouse nothing to hit, so it is ruled out before the click.
    static void click(GridView& view, int row, int col) {
        ASSERT_FALSE(view.cellRect(row, col).isEmpty());
        Editor::clickCell(view, row, col);
    }
    // Picks an entry as a user would. Qt emits activated() for a user's choice but not for
    // setCurrentIndex(), so the signal is sent by hand. findText() answers -1 for an unknown
    // entry, which the ASSERT catches.
    static void choose(QComboBox& picker, const QString& entry) {
        const int index = picker.findText(entry);
        ASSERT_GE(index, 0);
        picker.setCurrentIndex(index);
        emit picker.activated(index);
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

TEST_F(CellEditingWindow, PointsTypedAndPickedSurviveCtrlSAndTheNextStart) {
    const QString table = QStringLiteral("ЧТочки");
    // Kept outside the block so that the symbol picked in the first window can be looked for in
    // the second.
    QString symbol;
    {
        Editor editor(context());
        editor.activate();
        // Keyboard focus needs an active window, and the overlay editors are shown and left
        // through key presses below.
        QApplication::setActiveWindow(editor.window.get());
        DocumentPages& pages = editor.document->pages();
        pages.selectTab(editor.tabOf(QStringLiteral("Чертеж")));
        auto* view = pages.gridView(editor.element(table));
        ASSERT_NE(view, nullptr);
        GridModel& grid = *view->gridModel();
        QLineEdit& text = *pages.overlayTextEditor();
        // Columns are looked up by their keys here, so the test does not depend on where these two
        // stand in the table.
        const int name = editor.column(table, QStringLiteral("ППНомерТочки"));
        const int symbolCol = editor.column(table, QStringLiteral("ППТипТочки"));

        click(*view, 1, name);
        ASSERT_TRUE(text.isVisible());
        EXPECT_FALSE(editor.title().startsWith(QStringLiteral("План 1*"))) << "a click changes nothing";
        Editor::type(&text, QStringLiteral("н1"));
        // The grid follows the text box while typing; no Enter or change of cell is needed to
        // store the text.
        EXPECT_EQ(grid.textMatrix(1, name), QStringLiteral("н1"));
        EXPECT_TRUE(editor.title().startsWith(QStringLiteral("План 1*"))) << "typing alone marks the plan";
        // The text box lies over its cell, inside it.
        const QRect cell(view->mapTo(pages.fieldFrame(), view->cellRect(1, name).topLeft()),
                         view->cellRect(1, name).size());
        // The cell's rectangle is mapped from the grid to the field frame first, so that it and
        // the box's geometry can be compared in the same coordinates.
        EXPECT_TRUE(cell.contains(text.geometry())) << text.geometry().x() << "," << text.geometry().y();
        editor.window->grab().save(artifactPath(QStringLiteral("cell_text_editor.png")));

        // Enter moves one cell to the right and the same text box follows it. From the name, three
        // presses pass the two coordinates and end in the symbol column: name + 1, name + 2,
        // symbolCol.
        Editor::press(&text, Qt::Key_Return, Qt::NoModifier);
        Editor::type(&text, QStringLiteral("512000.5"));
        Editor::press(&text, Qt::Key_Return, Qt::NoModifier);
        Editor::type(&text, QStringLiteral("2204000.25"));
        Editor::press(&text, Qt::Key_Return, Qt::NoModifier);
        ASSERT_EQ(grid.col(), symbolCol);

        QComboBox& symbols = *pages.overlayImageCombo(1);
        ASSERT_TRUE(symbols.isVisible());
        symbols.showPopup();
        symbols.view()->window()->grab().save(artifactPath(QStringLiteral("symbol_picker_open.png")));
        editor.window->grab().save(artifactPath(QStringLiteral("symbol_picker_window.png")));
        symbols.hidePopup();
        // The entry is taken from the list by position, so the test needs no symbol name of its
        // own.
        symbol = symbols.itemText(2);
        choose(symbols, symbol);
        // Tab leaves the symbol for the next column, where the colour picker takes over.
        Editor::press(&symbols, Qt::Key_Tab, Qt::NoModifier);

        QComboBox& colours = *pages.overlayImageCombo(3);
        ASSERT_TRUE(colours.isVisible());
        colours.showPopup();
        colours.view()->window()->grab().save(artifactPath(QStringLiteral("colour_picker_open.png")));
        colours.hidePopup();
        choose(colours, QStringLiteral("красный"));
        Editor::press(&colours, Qt::Key_Tab, Qt::NoModifier);
        EXPECT_EQ(grid.textMatrix(1, symbolCol), symbol);
        // A picked symbol leaves two things in its cell, the text and a picture.
        EXPECT_FALSE(grid.cellPicture(1, symbolCol).isNull());
        EXPECT_EQ(grid.textMatrix(1, symbolCol + 1), QStringLiteral("красный"));

        // Enter in the last cell adds a row; the arrows walk back.
        click(*view, 1, grid.cols() - 1);
        Editor::press(&text, Qt::Key_Return, Qt::NoModifier);
        // Row 0, the row filled above and the new one make three.
        EXPECT_EQ(grid.rows(), 3);
        EXPECT_EQ(grid.row(), 2);
        // The new row is entered at column 1, so this text lands there, as the reopened plan
        // confirms at the end.
        Editor::type(&text, QStringLiteral("ЗУ2"));
        // Up keeps the column, so the editor goes from row 2, column 1 to row 1, column 1, and
        // Right then leads to column 2.
        Editor::press(&text, Qt::Key_Up, Qt::NoModifier);
        EXPECT_EQ(grid.row(), 1);
        Editor::press(&text, Qt::Key_Right, Qt::NoModifier);
        EXPECT_EQ(grid.col(), 2) << "Right at the end of the text moves on";
        editor.window->grab().save(artifactPath(QStringLiteral("cell_editing_table.png")));

        // The shortcut is sent to the cell's text box, not to the window, so saving has to work
        // while a cell is being edited.
        Editor::press(&text, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(editor.window->isModified());
        // close() answers true only if the window accepted it; after the save no question is
        // scripted.
        EXPECT_TRUE(editor.window->close());
    }

    Editor again(context());
    again.activate();
    const GridModel& grid = *again.grid(table);
    const int name = again.column(table, QStringLiteral("ППНомерТочки"));
    const int symbolCol = again.column(table, QStringLiteral("ППТипТочки"));
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.textMatrix(1, name), QStringLiteral("н1"));
    EXPECT_EQ(grid.textMatrix(1, name + 1), QStringLiteral("512000.5"));
    EXPECT_EQ(grid.textMatrix(1, name + 2), QStringLiteral("2204000.25"));
    EXPECT_EQ(grid.textMatrix(1, symbolCol), symbol);
    // The picture is there again after loading, not just the symbol's text.
    EXPECT_FALSE(grid.cellPicture(1, symbolCol).isNull());
    QString red = QStringLiteral("красный");
    EXPECT_EQ(grid.textMatrix(1, symbolCol + 1), red);
    // The cell's background has to match the colour that the style table gives for the name stored
    // in it.
    EXPECT_EQ(grid.cellBackColor(1, symbolCol + 1), toQColor(ColorFromName(red)));
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("ЗУ2"));
}

}  // namespace
}  // namespace veredan::testing
