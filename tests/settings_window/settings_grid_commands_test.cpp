/*
 * Runs row commands, clipboard commands, symbol insertion and undo in a settings window by key
 * press or toolbar button, then checks the cells, the status bar, the window title and the
 * questions asked. The usual path is a fresh EditingWindow built from commandTemplate, a grid
 * loaded by fill, a cell or block made current, and then the command. Prompt answers have to be in
 * place before the command starts, because it asks while it runs. Questions pile up in one list,
 * so a test that counts them for a second command clears that list first.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QStatusBar>

#include <functional>

#include "common/style_pictures.h"
#include "editing/symbol_dialog.h"
#include "settings_editing_fixture.h"

namespace veredan {
namespace {

using testing::EditingWindow;
using testing::SettingsWindowFixture;
using testing::TemplateTexts;

// "Б": four text columns; "Один": one column; "М": a marked table with a structured column.
SettingsTemplateTexts commandTemplate() {
    // The third argument of column is the column kind: 0 is plain text, and 20 with "dXML" makes
    // the structured column of "М". The last argument "1" of the "М" field is what marks that
    // table; the other two tables go without it, so they serve as unmarked ones.
    TemplateTexts t;
    t.field("Логин", "Текст")
        .field("Пароль", "Пароль")
        .field("Флаг", "ГалочкаНет")
        .field("Б", "Таблица", "5")
        .field("Один", "Таблица", "3")
        .field("М", "Таблица", "3", "", "", "1")
        .column("Б", "1", "0")
        .column("Б", "2", "0")
        .column("Б", "3", "0")
        .column("Б", "4", "0")
        .column("Один", "А", "0", "100")
        .column("М", "Текст", "0", "50")
        .column("М", "Структура", "20", "50", "dXML")
        .entry("dXML", "1", "Раздел");
    return t.texts;
}

// Row 0 is the header and column 0 holds the row numbers, so the data starts at cell (1, 1): two
// rows of data give a grid of three rows. Cells beyond the end of a short row are not written.
void fill(GridModel& grid, const QList<QStringList>& rows) {
    grid.setRows(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid.setTextMatrix(r + 1, c + 1, rows[r][c]);
    // Numbering from row 1 gives expectNumbered a correct starting state, so a wrong number found
    // later comes from the command under test.
    grid.setRowNumbers(1);
}

// Reads back what fill writes, without the header row and the number column. Each row comes out as
// wide as the grid, so an expected list for "Б" needs all four cells even where some are empty.
QList<QStringList> contents(const GridModel& grid) {
    QList<QStringList> rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid.cols(); ++c) cells << grid.textMatrix(r, c);
        rows << cells;
    }
    return rows;
}

// Column 0 has to equal the row's own index after each command. This catches a row that was
// inserted or removed without renumbering the rows below it.
void expectNumbered(const GridModel& grid) {
    for (int r = 1; r < grid.rows(); ++r) EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r)) << "row " << r;
}

// The one-column table asks a first question before the row question, and a No to the first does
// not cancel the command. The new row goes in at the current row: with row 2 current, "b" moves
// down to row 3 and the blank row takes its place.
TEST(SettingsRowCommands, AOneColumnGridAsksTwiceOnInsertAndOnceOnDelete) {
    EditingWindow w(commandTemplate());
    GridModel& grid = *w.grid("Один");
    fill(grid, {{"a"}, {"b"}});
    w.enterCell("Один", 2, 1);
    // Answers are used in the order of the questions: No to the first, Ok to the one about
    // inserting a row.
    w.f.prompts.answers = {Answer::No, Answer::Ok};
    EditingWindow::press(Qt::Key_Insert);
    ASSERT_EQ(w.f.prompts.asked.size(), 2);
    EXPECT_TRUE(w.f.prompts.asked[0].startsWith("Вставить одну строку"));
    EXPECT_TRUE(w.f.prompts.asked[1].startsWith("Вставить строку - нажмите \"Ok\""));
    EXPECT_EQ(contents(grid), (QList<QStringList>{{"a"}, {""}, {"b"}})) << "the second answer decides: a row";
    expectNumbered(grid);
    EXPECT_EQ(w.title(), "Настройки *");

    // Without this the two insert questions would still be in the list and the count for the
    // deletion would be 3 instead of 1.
    w.f.prompts.asked.clear();
    w.f.prompts.answers = {Answer::Ok};
    w.enterCell("Один", 1, 1);
    w.window->Toolbar1_ButtonClick("RowDel");
    // This check does not stop the test when it fails, which is why the next line reads the
    // question with value(0): on an empty list that yields an empty string, where an index would
    // be out of range.
    EXPECT_EQ(w.f.prompts.asked.size(), 1);
    EXPECT_TRUE(w.f.prompts.asked.value(0).startsWith("Удалить строку"));
    EXPECT_EQ(contents(grid), (QList<QStringList>{{""}, {"b"}}));
    expectNumbered(grid);
}

// A table must not be left with its header alone, and rows created by a command must get the
// structured column's colour just as the first rows do.
TEST(SettingsRowCommands, DeletingEveryRowKeepsOneEmptyRowAndMarkedColumnsKeepTheirColour) {
    EditingWindow w(commandTemplate());
    GridModel& grid = *w.grid("М");
    fill(grid, {{"a", "x"}, {"b", "y"}, {"c", "z"}});
    w.selectBlock("М", 1, 1, 3, 2);
    // Delete offers to clear a block that holds text; No leaves it.
    w.f.prompts.answers = {Answer::No};
    EditingWindow::press(Qt::Key_Delete);
    EXPECT_EQ(w.f.prompts.asked, QStringList{"Очистить выделенные ячейки?"});
    // The header and the three data rows are all still there after the refused clearing.
    EXPECT_EQ(grid.rows(), 4);
    w.selectBlock("М", 1, 1, 3, 2);
    w.f.prompts.answers = {Answer::Ok};
    w.window->Toolbar1_ButtonClick("RowDel");
    // All three selected rows go, and a single blank data row stays so that the user still has a
    // cell to type in.
    EXPECT_EQ(contents(grid), (QList<QStringList>{{"", ""}}));
    expectNumbered(grid);

    w.enterCell("М", 1, 1);
    // RowAdd asks twice here; with both answers positive, one row joins the blank one, which makes
    // three rows with the header.
    w.f.prompts.answers = {Answer::Yes, Answer::Ok};
    w.window->Toolbar1_ButtonClick("RowAdd");
    ASSERT_EQ(grid.rows(), 3);
    expectNumbered(grid);
    // Both the row that survived the deletion and the added one are checked. Column 2 is the
    // structured one; column 1 is checked as well, so that colouring whole rows would fail.
    for (int r = 1; r < grid.rows(); ++r) {
        EXPECT_EQ(grid.cellBackColor(r, 2), toQColor(kStructuredCellColour)) << "structured cell, row " << r;
        EXPECT_NE(grid.cellBackColor(r, 1), toQColor(kStructuredCellColour)) << "text cell, row " << r;
    }
}

// The keys are in a cell's text box when a row command or a block paste runs:
// meanwhile no other control takes them, and afterwards the text box stands
// over the grid's current cell again and what is typed goes into that cell.
TEST(SettingsRowCommands, TheCellsTextBoxIsBackUnderTheKeysAfterEachCommand) {
    // Each command sets its own answer right before it triggers its prompt, so the loop below can
    // treat all three alike.
    const struct {
        const char* name;
        std::function<void(EditingWindow&)> run;
    } commands[] = {
        {"Insert",
         [](EditingWindow& w) {
             w.f.prompts.answers = {Answer::Yes};
             EditingWindow::press(Qt::Key_Insert);
         }},
        {"RowDel",
         [](EditingWindow& w) {
             w.f.prompts.answers = {Answer::Ok};
             w.window->Toolbar1_ButtonClick("RowDel");
         }},
        {"block pasted",
         [](EditingWindow& w) {
             w.f.prompts.answers = {Answer::Yes};
             // Tabs separate cells and CR LF separates rows, so this is a block of two rows by two
             // columns.
             w.clipboard.setText("1\t2\r\n3\t4");
             EditingWindow::press(Qt::Key_V, Qt::ControlModifier);
         }},
    };
    // A new window for each command keeps focus, selection and cell text from carrying over to the
    // next one.
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        EditingWindow w(commandTemplate());
        GridModel& grid = *w.grid("Б");
        GridView& view = *w.view("Б");
        fill(grid, {{"a", "b", "c", "x"}, {"d", "e", "f", "y"}});
        w.enterCell("Б", 2, 2);
        QLineEdit& text = *w.pages().overlayTextEditor();
        // The whole test rests on this starting point: if the keys were elsewhere, the focus watch
        // would say nothing about the command.
        ASSERT_EQ(QApplication::focusWidget(), &text);
        QStringList tookTheKeys;
        // Collects the class name of each widget that gains focus other than the grid's view and
        // the text box. A null widget, meaning that nothing has focus for a moment, is let
        // through.
        const QMetaObject::Connection watch =
            QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
                if (now && now != &view && now != &text) tookTheKeys << now->metaObject()->className();
            });
        command.run(w);
        // Delivers queued calls now, so that focus changes a command puts off until later are seen
        // while the watch is still on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // The lambda holds references to locals of this loop pass and the connection belongs to
        // qApp, which outlives them. It has to be cut before the pass ends.
        QObject::disconnect(watch);
        EXPECT_TRUE(tookTheKeys.isEmpty()) << tookTheKeys.join(", ").toStdString();
        ASSERT_TRUE(text.isVisible()) << "the text box is back";
        EXPECT_EQ(QApplication::focusWidget(), &text);
        // The text box and the viewport have different coordinates, so the centre of the box goes
        // through global coordinates to reach the ones indexAt expects. The index found is then
        // turned into a grid row and column.
        const QModelIndex under = view.indexAt(view.viewport()->mapFromGlobal(text.mapToGlobal(text.rect().center())));
        EXPECT_EQ(grid.gridRow(under), grid.row());
        EXPECT_EQ(grid.gridCol(under), grid.col()) << "over the current cell";
        // Only the presence of the letter is checked, because it may either join the cell's text
        // or replace it.
        EditingWindow::type("Ж");
        EXPECT_TRUE(grid.textMatrix(grid.row(), grid.col()).contains("Ж"));
    }
}

// A block is written row by row, with a tab between cells and CR LF between rows but none after
// the last. An empty cell still gets its place: "d", "", "f" becomes "d", two tabs, "f", which
// keeps the columns aligned when pasted.
TEST(SettingsClipboard, CopyingABlockGivesTabsAndLineBreaksAndOneCellGivesItsText) {
    EditingWindow w(commandTemplate());
    fill(*w.grid("Б"), {{"a", "b", "c", "x"}, {"d", "", "f", "y"}});
    w.selectBlock("Б", 1, 1, 2, 3);
    w.f.prompts.answer = Answer::Yes;
    EditingWindow::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w.clipboard.text(), "a\tb\tc\r\nd\t\tf");
    EXPECT_EQ(w.window->statusBar()->currentMessage(), "Копирование в буфер обмена выполнено.");

    // The list is cleared to show that copying a single cell asks nothing.
    w.f.prompts.asked.clear();
    w.enterCell("Б", 2, 3);
    EditingWindow::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(w.clipboard.text(), "f");
    EXPECT_TRUE(w.f.prompts.asked.isEmpty());
}

// The clipboard starts with a known text, so a refused copy can be told from one that put an empty
// or masked string there.
TEST(SettingsClipboard, APasswordIsNeverCopied) {
    EditingWindow w(commandTemplate());
    w.clipboard.setText("before");
    QLineEdit* password = w.line("Пароль");
    password->setText("тайна");
    password->setFocus();
    password->selectAll();
    EditingWindow::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w.clipboard.text(), "before");
    EXPECT_EQ(w.window->statusBar()->currentMessage(), "Копирование в буфер обмена не выполнено.");
    // The same keys do copy from an ordinary field, which shows that the refusal above comes from
    // the password box and not from keys that never arrived.
    w.line("Логин")->setFocus();
    w.line("Логин")->selectAll();
    EditingWindow::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w.clipboard.text(), "Логин value");
}

// The pasted block is repeated over the selection as often as it fits whole. A selection smaller
// than the block is widened to the block's size, and cells that would fall beyond the last column
// are dropped after a second question.
TEST(SettingsClipboard, BlocksAreFittedToTheSelection) {
    // Starting content for each case, five rows by four columns, and also the expected result of
    // the refused paste. The zeros show which cells a paste left alone.
    const QList<QStringList> four{{"0", "0", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"},
                                  {"0", "0", "0", "0"}, {"0", "0", "0", "0"}};
    // The corners r1, c1 and r2, c2 are inclusive and count from 1, as grid cells do. The field
    // after describes the whole grid, so writing outside the target fails too.
    struct Case {
        const char* name;
        QString text;
        int r1, c1, r2, c2;
        QList<Answer> answers;
        int questions;
        QList<QStringList> after;
        const char* status;
    };
    // In the 5 x 3 case two copies fit downwards (5 / 2) and one across (3 / 2), so rows 1 to 4 of
    // columns 1 and 2 are filled, while row 5 and column 3 keep their zeros. In the widened case
    // three cells start at column 3 of 4: "1" and "2" land and "3" is lost.
    const Case cases[] = {
        {"2 x 2 into 4 x 4", "1\t2\r\n3\t4", 1, 1, 4, 4, {Answer::Yes}, 1,
         {{"1", "2", "1", "2"}, {"3", "4", "3", "4"}, {"1", "2", "1", "2"}, {"3", "4", "3", "4"}, {"0", "0", "0", "0"}},
         "Вставка успешно выполнена."},
        {"2 x 2 into 5 x 3", "1\t2\r\n3\t4", 1, 1, 5, 3, {Answer::Yes}, 1,
         {{"1", "2", "0", "0"}, {"3", "4", "0", "0"}, {"1", "2", "0", "0"}, {"3", "4", "0", "0"}, {"0", "0", "0", "0"}},
         "Вставка успешно выполнена."},
        {"refused", "1\t2\r\n3\t4", 1, 1, 4, 4, {Answer::No}, 1, four, "Вставка не выполнена."},
        {"widened past the last column", "1\t2\t3", 1, 3, 1, 3, {Answer::Yes, Answer::Yes}, 2,
         {{"0", "0", "1", "2"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
         "Вставка успешно выполнена."},
        {"a spreadsheet's final line break spares the row below", "1\t2\r\n", 2, 1, 2, 1, {Answer::Yes}, 1,
         {{"0", "0", "0", "0"}, {"1", "2", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
         "Вставка успешно выполнена."},
        {"lines ended by LF alone are rows", "1\t2\n3\t4\n", 1, 1, 1, 1, {Answer::Yes}, 1,
         {{"1", "2", "0", "0"}, {"3", "4", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
         "Вставка успешно выполнена."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditingWindow w(commandTemplate());
        GridModel& grid = *w.grid("Б");
        fill(grid, four);
        w.selectBlock("Б", c.r1, c.c1, c.r2, c.c2);
        w.clipboard.setText(c.text);
        w.f.prompts.answers = c.answers;
        EditingWindow::press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w.f.prompts.asked.size(), c.questions) << w.f.prompts.asked.join(" | ").toStdString();
        EXPECT_EQ(contents(grid), c.after);
        EXPECT_EQ(w.window->statusBar()->currentMessage(), QString(c.status));
        expectNumbered(grid);
    }
}

// Paste has to act exactly once even though a line edit has a paste of its own on the same keys.
// With "ab" and the caret at 1, the text goes between the letters and its CR LF turns into one
// space.
TEST(SettingsClipboard, FieldsTakeTheTextAtTheCaretOnceAndOthersSayNothingWasInserted) {
    EditingWindow w(commandTemplate());
    QLineEdit* login = w.line("Логин");
    login->setText("ab");
    login->setFocus();
    login->setCursorPosition(1);
    w.clipboard.setText("X\r\nY");
    EditingWindow::press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(login->text(), "aX Yb") << "pasted once, one line";
    // The line break is replaced only in what is inserted; the clipboard keeps its original text.
    EXPECT_EQ(w.clipboard.text(), "X\r\nY");
    EXPECT_EQ(w.window->statusBar()->currentMessage(), "Вставка успешно выполнена.");
    EXPECT_EQ(w.title(), "Настройки *");

    // A check box has no text to paste into, and a read-only field refuses it; both end with the
    // same message.
    w.control("Флаг")->setFocus();
    EditingWindow::press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w.window->statusBar()->currentMessage(), "Вставка не выполнена.");
    login->setReadOnly(true);
    login->setFocus();
    EditingWindow::press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(login->text(), "aX Yb");
    EXPECT_EQ(w.window->statusBar()->currentMessage(), "Вставка не выполнена.");
    w.clipboard.setText("");
    // The read-only field still has the focus here, yet the message is about the empty clipboard,
    // so that outcome is decided before the target is looked at.
    w.window->Toolbar1_ButtonClick("Paste");
    EXPECT_EQ(w.window->statusBar()->currentMessage(), "Буфер обмена пуст. Вставка не выполнена.");
}

// Always answers one symbol of the list.
class FixedSymbol final : public SymbolChooser {
public:
    std::optional<int> chooseSymbol(int) override { return 3; }  // "<2>"
};

// The window is built by hand here because its services need a symbol chooser that answers without
// a dialog.
TEST(SettingsSymbols, ASymbolGoesAtTheCaretOfAFieldOrIntoTheSelectedCellsAfterYes) {
    FixedSymbol symbols;
    SettingsTemplateTexts texts = commandTemplate();
    SettingsWindowFixture f;
    SettingsWindowServices services = f.services(texts);
    // The services keep a pointer to the chooser, so it is declared before the window and is
    // destroyed after it.
    services.symbols = &symbols;
    SettingsWindow window(SettingsWindowOpening::forSettings("План", false, false), services);
    window.show();
    // A widget gets the application's focus only in the active window, and the command picks its
    // target by focus.
    QApplication::setActiveWindow(&window);
    auto* login = qobject_cast<QLineEdit*>(window.pages().control(window.elementOfKey("Логин"), kElementMain));
    login->setText("м2");
    login->setFocus();
    // Selects the "2" of "м2". The symbol replaces the selection, and the caret ends up behind it:
    // one letter plus three characters gives 4.
    login->setSelection(1, 1);
    window.Toolbar1_ButtonClick("keySim");
    EXPECT_EQ(login->text(), "м<2>");
    EXPECT_EQ(login->cursorPosition(), 4);
    EXPECT_EQ(window.windowTitle(), "Настройки *");

    // The text box over a cell while a block of cells is selected: the block after Yes.
    GridModel& grid = *window.pages().grid(window.elementOfKey("Б"));
    // The header plus two data rows, so the 2 x 2 block chosen below leaves only the two
    // right-hand columns untouched.
    grid.setRows(3);
    window.pages().gridView(window.elementOfKey("Б"))->setFocus();
    // Opens the text box over the current cell. The block is selected only after that, so the
    // command meets both a focused text box and a selection.
    window.editing()->cellEditing().FG_Click(window.elementOfKey("Б"));
    ASSERT_EQ(QApplication::focusWidget(), window.pages().overlayTextEditor());
    grid.setSelectionBlock(1, 1, 2, 2);
    f.prompts.answer = Answer::Yes;
    window.Toolbar1_ButtonClick("keySim");
    EXPECT_EQ(contents(grid), (QList<QStringList>{{"<2>", "<2>", "", ""}, {"<2>", "<2>", "", ""}}));

    window.pages().control(window.elementOfKey("Флаг"), kElementMain)->setFocus();
    // The login field is looked at again to show that the symbol does not fall back to the field
    // that took the previous one.
    window.Toolbar1_ButtonClick("keySim");  // a check box takes no symbol
    EXPECT_EQ(login->text(), "м<2>");
}

// One Undo removes all three typed letters as a single step and does not bring back the text that
// was cleared before typing.
TEST(SettingsClipboard, UndoTakesBackTheLastEditOfTheFocusedBox) {
    EditingWindow w(commandTemplate());
    QLineEdit* login = w.line("Логин");
    login->clear();
    login->setFocus();
    EditingWindow::type("abc");
    w.window->Toolbar1_ButtonClick("Undo");
    EXPECT_EQ(login->text(), "");
    w.control("Флаг")->setFocus();
    w.window->Toolbar1_ButtonClick("Undo");  // nothing to undo in a check box
}

}  // namespace
}  // namespace veredan
