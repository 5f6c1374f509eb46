/*
 * Drives the editors laid over grid cells through real key events, combo signals and focus, on
 * pages built from a document definition. Entering a cell places the editor that suits its column,
 * the text box, a picture picker, the point list or a value list, and entering another cell
 * commits the one left. Typed text goes into the cell at once in the text box and the value lists,
 * while pickers and point references write when the cell is left or an entry is chosen. Writes
 * under a GridUpdateGuard count as the program's own and open no editor. An editor taken off by
 * the program comes back through a queued call, so tests send the posted events before looking for
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/cell_editing/grid_rows.h"
#include "editing/cell_editing/picker_choice.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/file_choosing.h"
#include "platform/grid_view.h"
#include "support/temp_home.h"
#include "editing/temp_home_picker_host.h"

namespace veredan::testing {
namespace {

// Columns of the built-in drawing tables.
constexpr int kSymbolColumn = 5;
// These are also the columns whose pickers have the member numbers 3 for colours, 2 for line
// styles and 1 for symbols.
constexpr int kPointColourColumn = 6;
constexpr int kLineStyleColumn = 7;
// A column of the lines table, while the other three belong to the points table.
constexpr int kStartPointColumn = 1;

// Sets up one visible drawing page. The editing object refers to the pages, the prompts, the line
// width and the file host, so it is declared last: built after them and destroyed before them.
struct CellFixture {
    // The drawing tab has to be shown and its window active, or editors are not placed and
    // focusWidget cannot be checked. The flag and the counter are reset at the end, so marks from
    // the setup do not reach a test.
    explicit CellFixture(DocumentDefinition definition = DocumentDefinition::buildBuiltin()) : f(std::move(definition)) {
        editing.watchGrids();
        for (int i = 0; i < f.tabCount(); ++i)
            if (f.pages->tabKey(i) == QStringLiteral("Чертеж")) f.pages->selectTab(i);
        QApplication::setActiveWindow(f.pages.get());
        f.state.flags.bModified = false;
        marks = 0;
    }
    // The element number of the table in copy 1.
    int element(const QString& table) const { return elementNumber(1, f.field(table)); }
    GridModel& grid(const QString& table) const { return *f.pages->grid(element(table)); }
    GridView& view(const QString& table) const { return *f.pages->gridView(element(table)); }
    QLineEdit& text() const { return *f.pages->overlayTextEditor(); }
    QComboBox& picker(int member) const { return *f.pages->overlayImageCombo(member); }
    QComboBox& references() const { return *f.pages->pointReferenceCombo(); }

    // Makes a cell current as the user's click does: the move enters the cell.
    void enter(const QString& table, int row, int col) {
        GridModel& g = grid(table);
        if (g.rows() <= row) g.setRows(row + 1);
        g.setCurrentCell(row, col);
        editing.FG_Click(element(table));
    }
    // sendEvent delivers before it returns, so the effect of the key can be checked on the next
    // line.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &down);
    }
    // Setting the index in code does not emit activated, which Qt keeps for the user's choice, so
    // it is emitted by hand. A missing entry fails the test but ends this helper alone; the caller
    // goes on.
    static void choose(QComboBox& combo, const QString& entry) {
        const int index = combo.findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    // The first list goes into grid row 1, its first text into column 1, since row 0 is the header
    // and column 0 holds the row numbers. The guard keeps these writes from opening editors.
    void fillPoints(const QList<QStringList>& rows) {
        GridModel& points = grid(QStringLiteral("ЧТочки"));
        const GridUpdateGuard guard(f.state.bGridUpdating);
        points.setRows(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) points.setTextMatrix(r + 1, c + 1, rows[r][c]);
        points.setRowNumbers(2);
    }

    PagesFixture f;
    // Built from the pages fixture, so it must follow f in the order of members.
    TempHomePickerHost fileHost{f};
    // The width offered by the next question; the editing object changes this very string, so
    // tests read it back here.
    QString lineWidth = QStringLiteral("0,25");
    int marks = 0;
    QList<QString> sorted;
    // Marking both counts and sets the document's flag. The sort hook just notes the table's key,
    // so a test sees that it was called without any rows changing.
    CellEditing editing{*f.pages, f.prompts, lineWidth,
                        CellEditingHooks{[this] {
                                             ++marks;
                                             f.state.flags.bModified = true;
                                         },
                                         [] { return false; },
                                         [this](GridModel&, const QString& key) { sorted.append(key); },
                                         &fileHost}};
};

TEST(CellEditing, EnterWalksTheTableAndAddsARowAtTheLastCell) {
    // A grid of 5 rows and 11 columns in all: data rows 1..4, data columns 1..10.
    const struct {
        int row, col;
        int wantRow, wantCol, wantRows;
    } cases[] = {{3, 10, 4, 1, 5}, {4, 10, 5, 1, 6}, {2, 4, 2, 5, 5}};
    // Return has to do the same whether the text box or the grid holds the keys. From (3, 10) it
    // goes to the start of row 4; from (4, 10), the last cell, it adds row 5; from (2, 4) it moves
    // one column on.
    for (const bool fromTextBox : {false, true}) {
        for (const auto& c : cases) {
            CellFixture e;
            const QString table = QStringLiteral("ЧТочки");
            GridModel& grid = e.grid(table);
            grid.setCols(11);
            grid.setRows(5);
            RenumberGridRows(grid, 2);
            e.enter(table, c.row, c.col);
            const int marksBefore = e.marks;
            e.press(fromTextBox ? static_cast<QWidget*>(&e.text()) : &e.view(table), Qt::Key_Return);
            SCOPED_TRACE(::testing::Message() << "text box " << fromTextBox << " at " << c.row << "," << c.col);
            EXPECT_EQ(grid.row(), c.wantRow);
            EXPECT_EQ(grid.col(), c.wantCol);
            EXPECT_EQ(grid.rows(), c.wantRows);
            EXPECT_TRUE(grid.isSingleCellSelected());
            // An added row gets its number as well: after the step from (4, 10) column 0 of row 5
            // reads 5.
            EXPECT_EQ(grid.textMatrix(grid.rows() - 1, 0), QString::number(grid.rows() - 1));
            EXPECT_EQ(e.marks > marksBefore, c.wantRows > 5) << "only an added row marks the plan, a move does not";
        }
    }
}

TEST(CellEditing, ArrowsInTheTextBoxMoveOnlyAtTheTextsEdges) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);
    grid.setRows(3);
    {
        const GridUpdateGuard guard(e.f.state.bGridUpdating);
        grid.setTextMatrix(1, 2, QStringLiteral("12"));
    }
    e.enter(table, 1, 2);
    // In "12" position 1 is between the digits, and position 2 is the end, where Right leaves the
    // cell.
    e.text().setCursorPosition(1);
    e.press(&e.text(), Qt::Key_Right);
    EXPECT_EQ(grid.col(), 2) << "the caret inside the text only moves";
    e.text().setCursorPosition(2);
    e.press(&e.text(), Qt::Key_Right);
    EXPECT_EQ(grid.col(), 3);
    EXPECT_TRUE(e.text().isVisible()) << "the next cell's editor is placed";
    // The cell in column 3 is empty, so the caret is at the start and the end at once and Left
    // goes back straight away.
    e.press(&e.text(), Qt::Key_Left);
    EXPECT_EQ(grid.col(), 2);
    e.press(&e.text(), Qt::Key_Up);
    EXPECT_EQ(grid.row(), 1) << "Up in row 1 does nothing";
    e.press(&e.text(), Qt::Key_Down);
    e.press(&e.text(), Qt::Key_Down);
    EXPECT_EQ(grid.row(), 2) << "Down in the last row does nothing";
    // Left in the first data column neither enters the row numbers nor wraps to the row above.
    e.enter(table, 1, 1);
    e.press(&e.text(), Qt::Key_Left);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
}

TEST(CellEditing, TypingWritesThroughAndMarksThePlan) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    e.enter(table, 1, 3);
    e.marks = 0;
    // Key code 0 with a text is enough for QLineEdit to insert the character. The cell is checked
    // while the editor is still open.
    for (const QChar ch : QStringLiteral("15,5")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&e.text(), &key);
    }
    EXPECT_EQ(e.grid(table).textMatrix(1, 3), QStringLiteral("15,5")) << "before the cell is left";
    EXPECT_GT(e.marks, 0);
    // The text at entry stays what the cell held when it was entered, although the cell itself
    // already has the new text.
    EXPECT_EQ(e.editing.cellTextAtEntry(), QString());
}

TEST(CellEditing, PickersShowTheCellsValue) {
    // The entry chosen and the text shown can differ. A number in a colour cell selects the
    // palette entry but shows 255; a radius of 5 selects the radius entry and shows "радиус 5".
    // Names match in any case, and a colour that is not in the list shows its text with no entry
    // chosen.
    const struct {
        int col;
        const char* cell;
        int member;
        const char* entry;  // "" when no entry is chosen
        const char* text;
    } cases[] = {
        {kPointColourColumn, "", 3, "черный", "черный"},
        {kPointColourColumn, "255", 3, "палитра...", "255"},
        {kPointColourColumn, "КРАСНЫЙ", 3, "красный", "красный"},
        {kPointColourColumn, "зелёный", 3, "", "зелёный"},
        {kLineStyleColumn, "0,25", 2, "другая...", "0,25"},
        {kLineStyleColumn, "", 2, "нет", "нет"},
        {kSymbolColumn, "5", 1, "радиус...", "радиус 5"},
    };
    for (const auto& c : cases) {
        CellFixture e;
        const QString table = QStringLiteral("ЧТочки");
        {
            const GridUpdateGuard guard(e.f.state.bGridUpdating);
            e.grid(table).setTextMatrix(1, c.col, QString::fromUtf8(c.cell));
        }
        e.enter(table, 1, c.col);
        SCOPED_TRACE(c.cell);
        QComboBox& picker = e.picker(c.member);
        ASSERT_TRUE(picker.isVisible());
        EXPECT_FALSE(e.text().isVisible());
        EXPECT_EQ(picker.currentIndex() >= 0 ? picker.itemText(picker.currentIndex()) : QString(),
                  QString::fromUtf8(c.entry));
        EXPECT_EQ(picker.currentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(QApplication::focusWidget(), &picker);
        // Passing through leaves the cell as it was, an empty one empty.
        e.enter(table, 1, 1);
        EXPECT_EQ(e.grid(table).textMatrix(1, c.col), QString::fromUtf8(c.cell));
    }
}

TEST(CellEditing, SymbolNameWithRadiusIsKeptWithoutPicture) {
    // A symbol name followed by a number is a free value: the text is kept whole and the last
    // entry, the one for a radius, is selected. The cell gets no picture, because the text is no
    // longer the plain name of a symbol.
    const QString symbol = pointSymbolMatchingNames().first();
    EXPECT_EQ(ChoosePickerEntry(1, {QStringLiteral("нет"), symbol, QStringLiteral("радиус...")}, symbol + " 2.5").text,
              symbol + " 2.5");
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    {
        const GridUpdateGuard guard(e.f.state.bGridUpdating);
        e.grid(table).setTextMatrix(1, kSymbolColumn, symbol + QStringLiteral(" 5"));
    }
    e.enter(table, 1, kSymbolColumn);
    EXPECT_EQ(e.picker(1).currentIndex(), e.picker(1).count() - 1);
    e.enter(table, 1, 1);
    EXPECT_EQ(e.grid(table).textMatrix(1, kSymbolColumn), symbol + QStringLiteral(" 5"));
    EXPECT_TRUE(e.grid(table).cellPicture(1, kSymbolColumn).isNull());
}

TEST(CellEditing, CommitWritesTheChoiceWithItsColoursOrPicture) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);

    e.enter(table, 1, kPointColourColumn);
    e.choose(e.picker(3), QStringLiteral("красный"));
    e.enter(table, 1, 1);
    QString red = QStringLiteral("красный");
    EXPECT_EQ(grid.textMatrix(1, kPointColourColumn), red);
    // The cell is painted in the colour it names, and its text in a contrasting one so that it can
    // still be read.
    const ColorValue redValue = ColorFromName(red);
    EXPECT_EQ(grid.cellBackColor(1, kPointColourColumn), toQColor(redValue));
    EXPECT_EQ(grid.cellForeColor(1, kPointColourColumn), toQColor(ContrastTextColor(redValue)));

    // The same cell is chosen again, so the red background has to be replaced too.
    e.enter(table, 1, kPointColourColumn);
    e.choose(e.picker(3), QStringLiteral("черный"));
    e.enter(table, 1, 1);
    EXPECT_EQ(grid.cellBackColor(1, kPointColourColumn), toQColor(1)) << "black is painted as 1, not 0";

    e.enter(table, 1, kLineStyleColumn);
    e.choose(e.picker(2), e.picker(2).itemText(1));
    e.enter(table, 1, 1);
    EXPECT_FALSE(grid.cellPicture(1, kLineStyleColumn).isNull());

    // Blanks typed over a styled cell: the picture goes with the text.
    {
        const GridUpdateGuard guard(e.f.state.bGridUpdating);
        // Gives a plain text column a picture by hand. Three blanks are cleaned to an empty text,
        // and a picture left behind would show a style the cell no longer has.
        grid.setCellPicture(1, 10, grid.cellPicture(1, kLineStyleColumn));
    }
    e.enter(table, 1, 10);
    e.text().setText(QStringLiteral("   "));
    e.enter(table, 1, 1);
    EXPECT_EQ(grid.textMatrix(1, 10), QString());
    EXPECT_TRUE(grid.cellPicture(1, 10).isNull());
}

TEST(CellEditing, PathColumnsAreNotCleaned) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);
    // The caption in the header row decides, not the column number. Under a path caption blanks
    // and line ends are kept exactly, since they may belong to a file name; under another one the
    // ends are trimmed and the inner blank stays.
    for (const auto& [caption, kept] : {std::pair{"Путь к файлу", true}, std::pair{"Примечание", false}}) {
        {
            const GridUpdateGuard guard(e.f.state.bGridUpdating);
            grid.setTextMatrix(0, 10, QString::fromUtf8(caption));
        }
        {
            const GridUpdateGuard guard(e.f.state.bGridUpdating);
            // Empties the cell again, so the second caption does not start with the text left by
            // the first.
            grid.setTextMatrix(1, 10, QString());
        }
        e.enter(table, 1, 10);
        e.text().setText(QStringLiteral(" /tmp/a b \r\n"));
        e.enter(table, 1, 1);
        EXPECT_EQ(grid.textMatrix(1, 10), kept ? QStringLiteral(" /tmp/a b \r\n") : QStringLiteral("/tmp/a b"))
            << caption;
    }
}

TEST(CellEditing, FreeValuesAskAndCancelKeepsTheCell) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);
    // Answers are used in order: a width, a cancelled width, a radius, a colour, a cancelled
    // colour. A step added below needs its answer at the same place here.
    e.f.prompts.then(QStringLiteral("0,3"))
        .then(ScriptedPrompts::Cancelled{})
        .then(QStringLiteral("5"))
        .then(255)
        .then(ScriptedPrompts::Cancelled{});

    e.enter(table, 1, kLineStyleColumn);
    e.choose(e.picker(2), QStringLiteral("другая..."));
    EXPECT_EQ(grid.textMatrix(1, kLineStyleColumn), QStringLiteral("0,3"));
    EXPECT_TRUE(grid.cellPicture(1, kLineStyleColumn).isNull());
    EXPECT_EQ(grid.col(), kLineStyleColumn + 1) << "a free value moves on";
    EXPECT_EQ(e.lineWidth, QStringLiteral("0,3")) << "offered by the next width question";

    e.enter(table, 1, kLineStyleColumn);
    e.choose(e.picker(2), QStringLiteral("другая..."));
    EXPECT_EQ(grid.col(), kLineStyleColumn) << "Cancel stays in the cell";
    // After Cancel the picker shows the cell's value again and not the entry that opened the
    // question, so leaving the cell writes no entry name.
    EXPECT_EQ(e.picker(2).currentText(), QStringLiteral("0,3"));
    EXPECT_EQ(e.lineWidth, QString()) << "the cancelled answer is remembered as empty";
    e.enter(table, 1, 1);
    EXPECT_EQ(grid.textMatrix(1, kLineStyleColumn), QStringLiteral("0,3"));

    e.enter(table, 1, kSymbolColumn);
    e.choose(e.picker(1), QStringLiteral("радиус..."));
    // The bare number is stored; the word for radius appears in the picker alone.
    EXPECT_EQ(grid.textMatrix(1, kSymbolColumn), QStringLiteral("5"));

    e.enter(table, 1, kPointColourColumn);
    e.choose(e.picker(3), QStringLiteral("палитра..."));
    // A colour from the palette is stored as its number in text, and the cell is painted with it.
    EXPECT_EQ(grid.textMatrix(1, kPointColourColumn), QStringLiteral("255"));
    EXPECT_EQ(grid.cellBackColor(1, kPointColourColumn), toQColor(255));

    e.enter(table, 1, kPointColourColumn);
    e.choose(e.picker(3), QStringLiteral("палитра..."));
    e.enter(table, 1, 1);
    EXPECT_EQ(grid.textMatrix(1, kPointColourColumn), QStringLiteral("255"));
    // The two colour questions are compared with themselves, so this checks the number of
    // questions and the texts of the first three.
    EXPECT_EQ(e.f.prompts.asked(),
              (QStringList{QStringLiteral("Введите толщину линии в миллиметрах:"),
                           QStringLiteral("Введите толщину линии в миллиметрах:"),
                           QStringLiteral("Введите радиус окружности в метрах:"), e.f.prompts.asked().value(3),
                           e.f.prompts.asked().value(4)}));
    EXPECT_TRUE(e.f.prompts.allAnswered());
}

// What is typed must be a listed name or a colour number. "черный A" is neither, so the cell stays
// red and the status line says why.
TEST(CellEditing, AColourCellTakesOnlyTheColoursOfItsList) {
    // Typed into the cell's picker: a name not in the list leaves the cell's colour.
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);
    e.enter(table, 1, kPointColourColumn);
    e.choose(e.picker(3), QStringLiteral("красный"));
    e.enter(table, 1, 1);
    e.enter(table, 1, kPointColourColumn);
    ASSERT_TRUE(e.picker(3).isEditable());
    e.picker(3).setEditText(QStringLiteral("черный A"));
    e.enter(table, 1, 1);
    EXPECT_EQ(grid.textMatrix(1, kPointColourColumn), QStringLiteral("красный"));
    EXPECT_EQ(e.f.status.last(),
              QStringLiteral("Цвет \"черный A\" не из списка и не номер цвета: ячейка не изменена."));
    e.enter(table, 1, kPointColourColumn);
    e.picker(3).setEditText(QStringLiteral("Черный"));
    e.enter(table, 1, 1);
    // The name is matched in any case but stored as typed, with its capital letter.
    EXPECT_EQ(grid.textMatrix(1, kPointColourColumn), QStringLiteral("Черный"));
}

// The editors taken off while the text box holds the keys: the grid takes
// them at once (no other control gets them), and once the window's event
// loop runs the text box is back over the current cell, unless the user
// scrolled the grid or the cell cannot be seen.
TEST(CellEditing, AnEditorTakenOffUnderTheKeysIsBackOnlyAfterACommandAndWhereItsCellIsSeen) {
    enum class Off { ByACommand, ByAScroll, ByACommandOverACellOutOfSight };
    for (const Off off : {Off::ByACommand, Off::ByAScroll, Off::ByACommandOverACellOutOfSight}) {
        SCOPED_TRACE(int(off));
        CellFixture e;
        const QString table = QStringLiteral("ЧТочки");
        GridView& view = e.view(table);
        e.enter(table, 1, 2);
        ASSERT_EQ(QApplication::focusWidget(), &e.text());
        // Moves the grid left by its whole width, so the current cell is out of sight although it
        // is still current.
        if (off == Off::ByACommandOverACellOutOfSight) view.move(-view.width(), view.y());
        if (off == Off::ByAScroll) {
            emit view.scrolled();
        } else {
            e.f.pages->УбратьКомбо();
        }
        EXPECT_FALSE(e.text().isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &view) << "the grid took the keys";
        // Runs the queued calls. Before this the text box is hidden in the three cases alike, and
        // just the command over a visible cell brings it back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const bool back = off == Off::ByACommand;
        EXPECT_EQ(e.text().isVisible(), back);
        EXPECT_EQ(QApplication::focusWidget(), back ? static_cast<QWidget*>(&e.text()) : &view);
    }
}

// A command writes the cell under the placed text box without moving it (a
// paste into the selection): the text box is taken off, and placed again
// showing what the cell now holds; a write into another cell leaves it.
TEST(CellEditing, AProgramWriteIntoTheEditedCellPlacesTheEditorAgainOverTheNewText) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);
    e.enter(table, 1, 2);
    e.text().setText(QStringLiteral("typed"));
    {
        // The guard ends with the block, before the check, so the editor has stayed through both
        // the write and the end of the update.
        const GridUpdateGuard guard(e.f.state.bGridUpdating);
        grid.setTextMatrix(1, 3, QStringLiteral("beside"));
    }
    EXPECT_TRUE(e.text().isVisible()) << "a write beside the edited cell leaves its editor";
    {
        const GridUpdateGuard guard(e.f.state.bGridUpdating);
        grid.setTextMatrix(1, 2, QStringLiteral("pasted"));
    }
    EXPECT_FALSE(e.text().isVisible());
    // The text box is placed again by a queued call and reads the cell anew: it shows "pasted",
    // not the "typed" it held before.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_TRUE(e.text().isVisible());
    EXPECT_EQ(e.text().text(), QStringLiteral("pasted"));
    EXPECT_EQ(QApplication::focusWidget(), &e.text());
}

TEST(CellEditing, TabInAPickerMovesOnAndWrapsInTheLastRow) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);
    e.enter(table, 1, kPointColourColumn);
    e.press(&e.picker(3), Qt::Key_Tab);
    EXPECT_EQ(grid.col(), kPointColourColumn + 1);
    // The picker shows black for an empty cell, yet passing through with Tab must not write that
    // name.
    EXPECT_EQ(grid.textMatrix(1, kPointColourColumn), QString()) << "Tab alone chooses nothing";
    // Makes the line style the last column, 7 of 8. Return in a picker there goes back to column 1
    // of the same row, unlike Return in the text box or the grid, which adds a row at the last
    // cell.
    grid.setCols(kLineStyleColumn + 1);
    e.enter(table, grid.rows() - 1, kLineStyleColumn);
    const int rows = grid.rows();
    e.press(&e.picker(2), Qt::Key_Return);
    EXPECT_EQ(grid.rows(), rows) << "no row is added";
    EXPECT_EQ(grid.row(), rows - 1);
    EXPECT_EQ(grid.col(), 1);
}

TEST(CellEditing, PointReferencesListPointsWithBothCoordinates) {
    CellFixture e;
    // Of five rows three are listed. Row 3 has a dash for X and row 4 no Y, so both are left out.
    // Row 2 has no names and is listed by its grid row, which still counts the rows left out
    // elsewhere.
    e.fillPoints({{"1", "5", "10", "20"},
                  {"", "", "11", "21"},
                  {"2", "6", "-", "22"},
                  {"2", "7", "12", ""},
                  {"2", "8", "13", "23"}});
    const QString lines = QStringLiteral("ЧЛинии");
    {
        const GridUpdateGuard guard(e.f.state.bGridUpdating);
        // Written with extra blanks and in lower case to show that a cell finds its entry
        // regardless of both.
        e.grid(lines).setTextMatrix(1, kStartPointColumn, QStringLiteral(" 2 | 8 "));
        e.grid(lines).setTextMatrix(1, 2, QStringLiteral("строка 2"));
    }
    e.enter(lines, 1, kStartPointColumn);
    QComboBox& list = e.references();
    ASSERT_TRUE(list.isVisible());
    QStringList entries;
    for (int i = 0; i < list.count(); ++i) entries.append(list.itemText(i));
    EXPECT_EQ(entries, (QStringList{"1 | 5", "Строка 2", "2 | 8"}));
    EXPECT_EQ(list.currentText(), QStringLiteral("2 | 8"));
    e.press(&list, Qt::Key_Tab);
    EXPECT_EQ(e.grid(lines).textMatrix(1, kStartPointColumn), QStringLiteral(" 2 | 8 ")) << "passed through: as it was";
    e.enter(lines, 1, kStartPointColumn);
    e.references().setEditText(QStringLiteral("1 | 5"));  // the user types another point
    // Tab commits the typed point and enters column 2, where the same list now shows that cell's
    // reference.
    e.press(&e.references(), Qt::Key_Tab);
    EXPECT_EQ(e.grid(lines).textMatrix(1, kStartPointColumn), QStringLiteral("1 | 5"));
    EXPECT_EQ(e.references().currentText(), QStringLiteral("Строка 2")) << "any case";

    // A typed text that names no point leaves the cell as it was.
    e.references().setEditText(QStringLiteral("нет такой"));
    e.enter(lines, 1, 1);
    EXPECT_EQ(e.grid(lines).textMatrix(1, 2), QStringLiteral("строка 2"));
}

TEST(CellEditing, PointReferencesStayWhenThePointsTableIsEmpty) {
    CellFixture e;
    e.fillPoints({{"1", "5", "10", "20"}});
    const QString lines = QStringLiteral("ЧЛинии");
    e.enter(lines, 1, kStartPointColumn);
    EXPECT_EQ(e.references().count(), 1);
    // Leaves the header row alone. An empty points table does not clear the list, so the old
    // entries can still be chosen.
    e.grid(QStringLiteral("ЧТочки")).setRows(1);
    e.enter(lines, 1, 2);
    EXPECT_EQ(e.references().count(), 1) << "the list keeps its entries";
}

// The program moving the current cell under the grid-update flag opens no
// editor while it writes and commits nothing; the text editor, which no
// longer stands over the current cell, is taken off, and once the program is
// done the current cell's own editor is placed.
TEST(CellEditing, GridUpdatingOpensNoEditorAndMarksNothing) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    e.enter(table, 1, 2);
    ASSERT_TRUE(e.text().isVisible());
    // Written through to the cell at once, before the counter is reset, so the marks checked later
    // come from the program's move alone.
    e.text().setText(QStringLiteral("н1"));
    e.marks = 0;
    {
        const GridUpdateGuard guard(e.f.state.bGridUpdating);
        e.grid(table).setCurrentCell(1, kPointColourColumn);
        e.grid(table).setTextMatrix(1, 3, QStringLiteral("7"));
        EXPECT_FALSE(e.picker(3).isVisible());
    }
    EXPECT_FALSE(e.text().isVisible()) << "the text editor would write into the colour cell";
    // The text box is hidden but still exists; a change to its text must no longer reach the cell
    // it stood over.
    e.text().setText(QStringLiteral("н1Ж"));
    EXPECT_EQ(e.grid(table).textMatrix(1, 2), QStringLiteral("н1")) << "nothing was committed either";
    EXPECT_EQ(e.grid(table).textMatrix(1, kPointColourColumn), QString());
    EXPECT_EQ(e.marks, 0);
    EXPECT_EQ(e.f.pages->FGIndex(), e.element(table));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(e.picker(3).isVisible()) << "the colour cell's own editor is placed once the program is done";
    EXPECT_FALSE(e.text().isVisible());
}

TEST(CellEditing, AGridOfAPageNotShownGetsNoEditor) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    e.f.pages->selectTab(0);
    ASSERT_FALSE(e.view(table).isVisible());
    // Moves the cell in the model directly instead of using enter, which would add a click on a
    // grid the user cannot see. The grid still becomes the current one.
    e.grid(table).setCurrentCell(1, 2);
    EXPECT_FALSE(e.text().isVisible());
    EXPECT_EQ(e.f.pages->FGIndex(), e.element(table));
}

TEST(CellEditing, WholeFirstColumnSelectedReachesTheSortHook) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    GridModel& grid = e.grid(table);
    grid.setRows(4);
    e.enter(table, 2, 2);
    // With 4 rows the data rows are 1 to 3, so this selects the whole first column. The enter
    // handler is called by hand, because the selection has to be in place before it looks.
    SetGridSelection(grid, 1, 1, 3, 1);
    e.editing.FG_EnterCell(e.element(table));
    EXPECT_EQ(e.sorted, QList<QString>{table});
    e.sorted.clear();
    // Cells gets the editing object's own selecting flag, by which the handler can tell a move
    // made by the program from the user's selection.
    Cells(grid, 1, 1, e.editing.selectingCell());
    EXPECT_TRUE(e.sorted.isEmpty()) << "a program move through Cells sorts nothing";
}

TEST(CellEditing, ScrollingHidesTheEditor) {
    CellFixture e;
    const QString table = QStringLiteral("ЧТочки");
    e.enter(table, 1, 2);
    ASSERT_TRUE(e.text().isVisible());
    emit e.view(table).scrolled();
    EXPECT_FALSE(e.text().isVisible());
}

// A definition whose lines table has a value list (kind 10) and a locked
// text column with a value-list name (kind 20).
DocumentDefinition definitionWithValueLists(int& listRow, int& lockedRow) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    listRow = int(definition.sColumnKeys.indexOf(QStringLiteral("ППЛРасст")));
    lockedRow = int(definition.sColumnKeys.indexOf(QStringLiteral("ППЛПримечание")));
    definition.sColumnKinds[listRow] = QStringLiteral("10");
    definition.sColumnKinds[lockedRow] = QStringLiteral("20");
    // The list of dictionaries may be shorter than the list of kinds; it is filled up with empty
    // names, so the position assigned next exists.
    while (definition.sColumnDictionaries.size() < definition.sColumnKinds.size())
        definition.sColumnDictionaries.append(QString());
    definition.sColumnDictionaries[lockedRow] = QStringLiteral("Словарь");
    return definition;
}

TEST(CellEditing, ValueListsWriteThroughAndLockedTextColumns) {
    int listRow = -1;
    int lockedRow = -1;
    DocumentDefinition definition = definitionWithValueLists(listRow, lockedRow);
    // The definition is moved from here, so later lines read the copy held by the fixture.
    CellFixture e(std::move(definition));
    const QString lines = QStringLiteral("ЧЛинии");
    QComboBox* list = e.f.pages->valueListCombo(listRow);
    ASSERT_NE(list, nullptr);
    list->addItems({QStringLiteral("+"), QStringLiteral("да")});
    e.editing.watchGrids();

    // The position in the definition less the table's first column, plus 1 for the row numbers in
    // column 0: the table's first column lands in grid column 1.
    const int listCol = listRow - e.f.definition.lFieldFirstColumns[e.f.field(lines)] + 1;
    e.enter(lines, 1, listCol);
    ASSERT_TRUE(list->isVisible());
    e.choose(*list, QStringLiteral("да"));
    EXPECT_EQ(e.grid(lines).textMatrix(1, listCol), QStringLiteral("да"));
    // Typing emits no activated signal, so this shows that a text outside the list reaches the
    // cell by the edit alone.
    list->setEditText(QStringLiteral("свой"));
    EXPECT_EQ(e.grid(lines).textMatrix(1, listCol), QStringLiteral("свой")) << "typing writes through";
    e.press(list, Qt::Key_Return);
    // The locked column follows the list column directly, which this step and the read-only checks
    // rely on.
    EXPECT_EQ(e.grid(lines).col(), listCol + 1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(e.text().isVisible());
    EXPECT_TRUE(e.text().isReadOnly()) << "kind 20 with a value-list name";
    // Leaves and enters the locked cell again: read-only has to be set by a direct entry too, not
    // just when coming from the list.
    e.enter(lines, 1, 1);
    e.enter(lines, 1, listCol + 1);
    EXPECT_TRUE(e.text().isReadOnly());
}

TEST(CellEditing, FileChoiceListsAskForFilesAndMarkedListsWriteNothingMore) {
    int listRow = -1;
    int lockedRow = -1;
    DocumentDefinition definition = definitionWithValueLists(listRow, lockedRow);
    // Gives the column the name of a file choice list in place of an ordinary dictionary.
    definition.sColumnDictionaries[listRow] = QStringLiteral("dVibrat");
    for (const auto& [classifier, text, code] :
         {std::tuple{"dVibrat", "Выбрать файл...", "1"}, std::tuple{"dFXMLVibrat", "Из XML", "7"}}) {
        // Name, text and code go into three parallel lists; appending one of each keeps their
        // positions matched.
        definition.sDictionaryNames.append(QString::fromUtf8(classifier));
        definition.sDictionaryTexts.append(QString::fromUtf8(text));
        definition.sDictionaryCodes.append(QString::fromUtf8(code));
    }
    CellFixture e(std::move(definition));
    const QString lines = QStringLiteral("ЧЛинии");
    QComboBox* list = e.f.pages->valueListCombo(listRow);
    ASSERT_NE(list, nullptr);
    list->addItems({QStringLiteral("Выбрать файл..."), QStringLiteral("Из XML"), QStringLiteral("обычный")});
    e.editing.watchGrids();
    const int col = listRow - e.f.definition.lFieldFirstColumns[e.f.field(lines)] + 1;
    const QString picture = e.fileHost.home.file(QStringLiteral("снимок.png"));
    // Creates the file on disk, so the path given by the scripted dialog names one that exists.
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The first dialog returns the picture, the second is cancelled. The entry chosen last asks
    // for no file, so two answers are enough.
    e.f.prompts.thenFiles({picture}).then(FileDialogResult{false, {}, 1});

    e.enter(lines, 1, col);
    e.choose(*list, QStringLiteral("Выбрать файл..."));
    EXPECT_EQ(e.grid(lines).textMatrix(1, col), picture);
    EXPECT_FALSE(list->isVisible());

    // The cell already holds a path, so a cancelled dialog has something to lose: neither an empty
    // text nor the entry's own caption may replace it.
    e.enter(lines, 1, col);
    e.choose(*list, QStringLiteral("Выбрать файл..."));
    EXPECT_EQ(e.grid(lines).textMatrix(1, col), picture) << "Cancel keeps the cell's text";
    EXPECT_TRUE(e.f.prompts.allAnswered());

    e.enter(lines, 1, col);
    // This entry opens no file dialog here, and the list goes on working after it: the ordinary
    // entry chosen next is written as usual.
    e.choose(*list, QStringLiteral("Из XML"));
    e.choose(*list, QStringLiteral("обычный"));
    EXPECT_EQ(e.grid(lines).textMatrix(1, col), QStringLiteral("обычный"));
    EXPECT_EQ(e.f.prompts.fileRequests().size(), 2u);
}

}  // namespace
}  // namespace veredan::testing
