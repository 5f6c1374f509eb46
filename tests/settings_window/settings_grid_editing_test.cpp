/*
 * Checks the editors that a table lays over its current cell: which one opens for a column kind,
 * how text passes between editor and cell, and what keys, saves and list entries do to it.
 * Entering a cell loads and shows the editor, and entering another cell is what writes the value
 * back, so the tests usually read a cell after moving on. The overlay editors belong to the
 * window's pages and serve one table after another. Several tests call the grid's or list's
 * handler directly after setting the state that the handler reads.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>

#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "editing/cell_editing/cell_editing.h"
#include "settings_editing_fixture.h"

namespace veredan {
namespace {

using testing::EditingWindow;
using testing::TemplateTexts;

// Columns of table "Т" by number.
enum Col { Text = 1, Symbol, Line, Colour, List, Classified, FreeStructured, Hidden, Other };

// The columns of "Т" must stay in the order of the Col enumeration, since the tests address them
// by those numbers. Two columns have kind 20 and differ only in that one names the classifier
// "dXML". "Скрытый" is a text column with width 0.
SettingsTemplateTexts gridTemplate() {
    TemplateTexts t;
    t.field("Т", "Таблица", "4", "", "", "1")
        .field("Один", "Таблица", "4")
        .column("Т", "Текст", "0")
        .column("Т", "Символ", "1")
        .column("Т", "Линия", "2")
        .column("Т", "Цвет", "3")
        .column("Т", "Список", "10", "10", "dVibrat")
        .column("Т", "Класс", "20", "10", "dXML")
        .column("Т", "Свободный", "20")
        .column("Т", "Скрытый", "0", "0")
        .column("Т", "Другой", "30")
        .column("Один", "А", "0", "100")
        .entry("dVibrat", "1", "Выбрать файл")
        .entry("dXML", "1", "Раздел");
    return t.texts;
}

// The overlay editor on screen, by name (ICm1 with its member), or "none".
QString shownEditor(const DocumentPages& pages) {
    // The first visible editor in this order is returned, so with two on screen the later one goes
    // unreported. The text box comes first, which means that one left open by mistake hides the
    // editor a test expects and makes it fail.
    if (pages.overlayTextEditor()->isVisible()) return "txtEdit";
    for (int member = 1; member <= 3; ++member)
        if (pages.overlayImageCombo(member)->isVisible()) return QString("ICm1(%1)").arg(member);
    if (pages.pointReferenceCombo()->isVisible()) return "CmU2";
    // Rows without a value list give a null pointer, hence the check before isVisible. Only rows 0
    // to 19 are searched, enough for the tables used here.
    for (int row = 0; row < 20; ++row)
        if (const QComboBox* list = pages.valueListCombo(row); list && list->isVisible())
            return QString("CmT(%1)").arg(row);
    return "none";
}

// One window goes through all the cases, so each step also shows that the previous cell's editor
// was put away.
TEST(SettingsGridEditing, EnteringACellLaysTheEditorOfItsColumnKindOverIt) {
    // The field currentCol is where the grid ends up, which may differ from the column entered.
    // The field readOnly counts only where the text box is the editor.
    struct Case {
        int col;
        const char* editor;
        bool readOnly;
        int currentCol;
    };
    // The number in CmT is the list's row, counted from 0, so column 5 gives CmT(4). Entering the
    // hidden column 8 ends in column 7, whose text box is writable because that column names no
    // classifier.
    const Case cases[] = {
        {Text, "txtEdit", false, Text},
        {Symbol, "ICm1(1)", false, Symbol},
        {Line, "ICm1(2)", false, Line},
        {Colour, "ICm1(3)", false, Colour},
        {List, "CmT(4)", false, List},
        {Classified, "txtEdit", true, Classified},          // kind 20 naming a classifier
        {FreeStructured, "txtEdit", false, FreeStructured},
        {Hidden, "txtEdit", false, FreeStructured},         // a zero-width column opens the one to its left
        {Other, "CmU2", false, Other},
    };
    EditingWindow w(gridTemplate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        w.enterCell("Т", 1, c.col);
        EXPECT_EQ(shownEditor(w.pages()), QString(c.editor));
        EXPECT_EQ(w.grid("Т")->col(), c.currentCol);
        // The pages remember which table was entered last by its element number.
        EXPECT_EQ(w.pages().FGIndex(), w.element("Т"));
        if (QString(c.editor) == "txtEdit") {
            EXPECT_EQ(w.pages().overlayTextEditor()->isReadOnly(), c.readOnly);
        }
    }
    // The header row: the grid is remembered and no editor opens.
    w.enterCell("Т", 1, Text);
    // Setting the row does not by itself stand for entering the cell, so the handler is called
    // next with row 0 already current.
    w.grid("Т")->setRow(0);
    w.editing().cellEditing().FG_EnterCell(w.element("Т"));
    EXPECT_EQ(shownEditor(w.pages()), "none");
    EXPECT_TRUE(w.editing().cellEditing().cellTextAtEntry().isEmpty());
}

// For a picker column the cell's text must survive a visit in which nothing is chosen, and a
// colour column also paints the cell with the colour that its text stands for.
TEST(SettingsGridEditing, LeavingACellWritesTheEditorsValueAndDecoratesTheCell) {
    struct Case {
        int col;
        const char* cellText;
        const char* pickerText;  // the picker's text after entering
        const char* left;        // the cell after leaving
        ColorValue back;         // -1: not looked at
    };
    const Case cases[] = {
        {Colour, "черный", "черный", "черный", 1},  // black is stored as 1, never as "no colour"
        {Colour, "ЧЕРНЫЙ", "черный", "ЧЕРНЫЙ", 1},  // passed through: its text stays, its colour is shown
        {Colour, "255", "255", "255", 255},
        {Symbol, "радиус 5", "радиус 5", "радиус 5", -1},
        {Line, "0,3", "0,3", "0,3", -1},
    };
    EditingWindow w(gridTemplate());
    GridModel& grid = *w.grid("Т");
    // Row 1 holds the cell under test and row 2 gives the grid somewhere to go.
    grid.setRows(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellText);
        // The text is set before the cell is entered, because the picker takes its text from the
        // cell on entry.
        grid.setTextMatrix(1, c.col, c.cellText);
        w.enterCell("Т", 1, c.col);
        // The symbol, line and colour columns are 2, 3 and 4, and their pickers are members 1, 2
        // and 3; the colour column gives 4 - 2 + 1 = 3.
        QComboBox* picker = w.pages().overlayImageCombo(c.col - Symbol + 1);
        ASSERT_EQ(shownEditor(w.pages()).toStdString(), QString("ICm1(%1)").arg(c.col - Symbol + 1).toStdString());
        EXPECT_EQ(picker->currentText().toStdString(), c.pickerText);
        // Moving to another cell is what counts as leaving; the checks below would come too early
        // without it.
        w.enterCell("Т", 2, Text);
        EXPECT_EQ(grid.textMatrix(1, c.col), QString(c.left));
        // A colour cell's text is painted in the colour that contrasts with its background, so the
        // name stays readable on black. Cases with -1 have no colour to compare.
        if (c.back >= 0) {
            EXPECT_EQ(grid.cellBackColor(1, c.col), toQColor(c.back));
            EXPECT_EQ(grid.cellForeColor(1, c.col), toQColor(ContrastTextColor(c.back)));
        }
    }
}

// Covers both halves of a text edit, the live copy into the cell and the trimming on leaving, and
// then what Enter does in the last cell of a table.
TEST(SettingsGridEditing, TypedTextReachesTheCellAndLeavingTidiesItAndMarksTheWindow) {
    EditingWindow w(gridTemplate());
    GridModel& grid = *w.grid("Т");
    w.enterCell("Т", 1, Text);
    ASSERT_EQ(QApplication::focusWidget(), w.pages().overlayTextEditor());
    EditingWindow::type("  12 м  ");
    // The spaces are kept while the user is typing; trimming at this stage would swallow a space
    // typed between two words.
    EXPECT_EQ(grid.textMatrix(1, Text), "  12 м  ") << "typed text goes into the cell as typed";
    EXPECT_EQ(w.title(), "Настройки *");
    w.window->setModified(false);
    w.enterCell("Т", 1, FreeStructured);
    // Leaving trims both ends and keeps the space inside.
    EXPECT_EQ(grid.textMatrix(1, Text), "12 м");
    // Enter in a list in the last cell moves to column 1 and adds nothing;
    // in the text box of the last cell it adds a numbered row.
    const int rows = grid.rows();
    // "Другой" is the last column, so this is the last cell of the table, with a list as its
    // editor.
    w.enterCell("Т", rows - 1, Other);
    ASSERT_EQ(QApplication::focusWidget(), w.pages().pointReferenceCombo());
    EditingWindow::press(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(grid.rows(), rows);
    EXPECT_EQ(grid.row(), rows - 1);
    EXPECT_EQ(grid.col(), 1);
    // The second table has a single text column, so its last row's only cell is the last cell and
    // a text box covers it.
    GridModel& one = *w.grid("Один");
    const int oneRows = one.rows();
    w.enterCell("Один", oneRows - 1, 1);
    ASSERT_EQ(QApplication::focusWidget(), w.pages().overlayTextEditor());
    EditingWindow::press(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(one.rows(), oneRows + 1);
    // The header counts as a row, so the old row count is also the index of the added row: with 4
    // rows before, the new one is row 4 and is numbered 4.
    EXPECT_EQ(one.textMatrix(oneRows, 0), QString::number(oneRows));
    EXPECT_EQ(one.row(), oneRows);
}

// The settings window's own saves take what a cell editor shows, tidied as
// leaving the cell tidies it; a picker's typing marks the window at once.
TEST(SettingsGridEditing, ASaveTakesWhatTheCellEditorShows) {
    // The cell is never left in this test: the editor is still open when the save keys arrive, so
    // the save itself has to bring the editor's value into the cell.
    struct Case {
        int col;
        const char* typed;
        const char* saved;
        int key;  // Ctrl+S, or Shift+F12
    };
    const Case cases[] = {
        {Colour, "красный", "красный", Qt::Key_S},
        {Symbol, "точка", "точка", Qt::Key_F12},
        {Text, "  12 м  ", "12 м", Qt::Key_S},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditingWindow w(gridTemplate());
        QString seen;
        // Reads the cell at the moment the storage receives the pages. A look after the save could
        // not tell whether the value arrived in time to be stored.
        w.f.storage.seeing = [&](const DocumentPages& pages) {
            seen = pages.grid(w.element("Т"))->textMatrix(1, c.col);
        };
        w.enterCell("Т", 1, c.col);
        EditingWindow::type(c.typed);
        EXPECT_EQ(w.title(), "Настройки *") << "typing marks the window at once";
        EditingWindow::press(c.key, c.key == Qt::Key_S ? Qt::ControlModifier : Qt::ShiftModifier);
        // Exactly one save is expected, so a shortcut handled twice would fail here.
        ASSERT_EQ(w.f.storage.saves.size(), 1);
        EXPECT_EQ(seen, QString(c.saved));
        // The star that typing put in the title goes away with a successful save.
        EXPECT_EQ(w.title(), "Настройки");
    }
}

// The last entry of the line picker asks for a width. An accepted number becomes the window's
// width and the cell's text; a cancelled prompt or a blank answer leaves both as they were.
TEST(SettingsGridEditing, ACancelledOrBlankLineWidthKeepsTheWidthTypedLast) {
    struct Case {
        std::optional<QString> answer;
        const char* widthAfter;
        const char* cellAfter;
    };
    const Case cases[] = {
        {QString("0,4"), "0,4", "0,4"},
        // The picker shows the empty cell's default again; left untouched, the cell stays empty.
        {std::nullopt, "0,25", ""},
        {QString("   "), "0,25", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthAfter);
        EditingWindow w(gridTemplate());
        w.grid("Т")->setRows(3);
        w.enterCell("Т", 1, Line);
        QComboBox* picker = w.pages().overlayImageCombo(2);
        // The answer is queued before the handler runs, since the handler asks for it. An empty
        // optional stands for a cancelled prompt.
        w.f.prompts.inputs = {c.answer};
        // The entry that asks for a width is the last one, so it is found by position whatever the
        // number of entries before it.
        picker->setCurrentIndex(picker->count() - 1);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // click handler is called directly.
        w.editing().cellEditing().ICm1_Click(2);
        EXPECT_EQ(w.window->lineWidthText(), QString(c.widthAfter));
        // The question ends with the width in force in brackets, still 0,25 in each case because
        // each has its own window.
        EXPECT_TRUE(w.f.prompts.asked.last().endsWith("[0,25]"));
        w.enterCell("Т", 2, Text);
        EXPECT_EQ(w.grid("Т")->textMatrix(1, Line), QString(c.cellAfter));
    }
}

// Structured cells are not edited in place: typing, Home or End in one starts the edit command,
// while Delete offers to clear the structured cells of that row.
TEST(SettingsGridEditing, KeysInAStructuredColumnClearTheRowsStructuredCellsOrRunTheEditCommand) {
    EditingWindow w(gridTemplate());
    int edits = 0;
    // The edit command is replaced by a counter, so the test sees how often it would start without
    // opening anything.
    w.editing().setEditCommand([&edits] { ++edits; });
    GridModel& grid = *w.grid("Т");
    // Each cell gets its own row and column as text, so "1.4" is the colour cell of row 1 and
    // "2.6" the classified cell of row 2. A cell that was cleared or overwritten by mistake shows
    // at once.
    grid.setRows(3);
    for (int row = 1; row <= 2; ++row)
        for (int col = Text; col <= Other; ++col) grid.setTextMatrix(row, col, QString("%1.%2").arg(row).arg(col));

    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int edits;
    };
    // Three of these six start the edit command: the letter, Home and Shift+End. Copying, F2 and
    // Caps Lock must leave it alone.
    const Case keys[] = {{Qt::Key_A, Qt::NoModifier, 1},      {Qt::Key_Home, Qt::NoModifier, 1},
                         {Qt::Key_End, Qt::ShiftModifier, 1}, {Qt::Key_C, Qt::ControlModifier, 0},
                         {Qt::Key_F2, Qt::NoModifier, 0},     {Qt::Key_CapsLock, Qt::NoModifier, 0}};
    for (const Case& c : keys) {
        SCOPED_TRACE(c.key);
        w.enterCell("Т", 1, FreeStructured);
        // The difference is compared rather than the total, so one wrong case does not make the
        // later ones fail as well.
        const int before = edits;
        EditingWindow::press(c.key, c.modifiers);
        EXPECT_EQ(edits - before, c.edits);
    }
    w.enterCell("Т", 1, Text);
    EditingWindow::press(Qt::Key_A, Qt::NoModifier, "a");
    // The total is still the three starts counted in the loop, so the letter typed in the text
    // column added none.
    EXPECT_EQ(edits, 3) << "an ordinary column takes the letter";

    // No has to come first: Yes empties the very cells that the No pass must find filled.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        w.f.prompts.asked.clear();
        w.f.prompts.answer = answer;
        w.enterCell("Т", 1, Classified);
        EditingWindow::press(Qt::Key_Delete);
        EXPECT_EQ(w.f.prompts.asked,
                  QStringList{"Очистить сведения для печатного и электронного документа в данной строке?"});
        // Yes empties both structured columns of the row, not only the current one, and closes the
        // editor. The colour cell and row 2 keep their text in both passes.
        const bool cleared = answer == Answer::Yes;
        EXPECT_EQ(grid.textMatrix(1, Classified).isEmpty(), cleared);
        EXPECT_EQ(grid.textMatrix(1, FreeStructured).isEmpty(), cleared);
        EXPECT_EQ(grid.textMatrix(1, Colour), "1.4");
        EXPECT_EQ(grid.textMatrix(2, Classified), "2.6") << "other rows keep theirs";
        EXPECT_EQ(shownEditor(w.pages()), cleared ? "none" : "txtEdit");
    }

    // The marked table's structured cells carry the colour; a double click on their text box edits them.
    w.enterCell("Т", 2, FreeStructured);
    ASSERT_EQ(grid.cellBackColor(2, FreeStructured), toQColor(kStructuredCellColour));
    const int before = edits;
    // The double click is built by hand and sent straight to the text box, because that box covers
    // the cell and receives the mouse in place of the grid.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.pages().overlayTextEditor(), &click);
    EXPECT_EQ(edits - before, 1);
}

// Two entries of the list are commands and not values: one leaves the cell's text alone, and the
// other puts the path of the chosen file there. An ordinary entry is written as it stands.
TEST(SettingsGridEditing, AClassifierListsSearchEntryKeepsTheCellAndItsFileEntryChoosesAFile) {
    EditingWindow w(gridTemplate());
    const int listRow = List - 1;  // the table's columns start at row 0
    QComboBox* list = w.pages().valueListCombo(listRow);
    ASSERT_NE(list, nullptr);
    list->addItems({"Найти...", "Выбрать файл", "обычный"});
    GridModel& grid = *w.grid("Т");
    grid.setTextMatrix(1, List, "было");
    // The file really exists, though it is empty, and its path is what the queued file dialog
    // answer returns.
    const QString picture = w.f.home.file("снимок.png");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // One answer is enough, since only one of the three entries opens the file dialog.
    w.f.prompts.fileAnswers = {FileDialogResult{true, {picture}, 1}};

    struct Case {
        const char* entry;
        QString cell;
    };
    // The search entry must stay first: it expects the text set above, which the two other cases
    // overwrite.
    const Case cases[] = {{"Найти...", "было"}, {"Выбрать файл", picture}, {"обычный", "обычный"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        w.enterCell("Т", 1, List);
        ASSERT_TRUE(list->isVisible());
        list->setCurrentIndex(list->findText(c.entry));
        w.editing().cellEditing().CmT_Click(listRow);
        EXPECT_EQ(grid.textMatrix(1, List), c.cell);
    }
}

// One shared list serves both kinds of reference column. It is filled anew when a cell is entered,
// from what the other tables hold at that moment.
TEST(SettingsGridEditing, ReferenceListsComeFromTheTablesOfTheSameCopy) {
    TemplateTexts t;
    t.field("ЧТочки", "Таблица", "3")
        .field("ЧЛинии", "Таблица", "3")
        .field("ОУНомерЗемУч", "Текст")
        .field("ОУГраницыЗемУч", "Таблица", "3")
        .field("ОУСведенияОЧастях", "Таблица", "3")
        .column("ЧТочки", "Номер", "0")
        .column("ЧТочки", "Точка", "0")
        .column("ЧТочки", "X", "0")
        .column("ЧТочки", "Y", "0")
        .column("ЧЛинии", "Начало", "4")
        .column("ОУГраницыЗемУч", "А", "0")
        .column("ОУГраницыЗемУч", "Б", "0")
        .column("ОУГраницыЗемУч", "Контур", "0")
        .column("ОУСведенияОЧастях", "Часть", "5");
    EditingWindow w(t.texts);
    GridModel& points = *w.grid("ЧТочки");
    points.setRows(4);
    // Row 1 has a name and is listed as "1 | н1"; row 2 has none and is listed by its row as
    // "Строка 2". Row 3 has a name but "-" in place of a coordinate, so it is left out and two
    // entries remain.
    const QStringList rows[] = {{"1", "н1", "10", "20"}, {"2", "", "11", "21"}, {"3", "н3", "-", "22"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) points.setTextMatrix(r + 1, c + 1, rows[r][c]);
    points.setRowNumbers(1);
    // The stored value has a capital letter that the list entry lacks, which tests the search for
    // the current entry.
    w.grid("ЧЛинии")->setTextMatrix(1, 1, "1 | Н1");
    w.enterCell("ЧЛинии", 1, 1);
    QComboBox* list = w.pages().pointReferenceCombo();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "1 | н1");
    EXPECT_EQ(list->itemText(1), "Строка 2");
    EXPECT_EQ(list->currentIndex(), 0) << "found ignoring letter case";

    GridModel& bounds = *w.grid("ОУГраницыЗемУч");
    bounds.setRows(4);
    // Two of the three rows count as contours; the leading space of the last one does not matter,
    // and "Точка" is passed over. Two contours give two parts, each named after the number in the
    // "ОУНомерЗемУч" field.
    bounds.setTextMatrix(1, 3, "Контур 1");
    bounds.setTextMatrix(2, 3, "Точка");
    bounds.setTextMatrix(3, 3, " Контур 2");
    w.pages().setFieldText(w.element("ОУНомерЗемУч"), "50:01:1");
    // The cell already holds the second part, so that entry, index 1, must be the one selected on
    // entry.
    w.grid("ОУСведенияОЧастях")->setTextMatrix(1, 1, "50:01:1/чзу2");
    w.enterCell("ОУСведенияОЧастях", 1, 1);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "50:01:1/чзу1");
    EXPECT_EQ(list->itemText(1), "50:01:1/чзу2");
    EXPECT_EQ(list->currentIndex(), 1);
    bounds.setTextMatrix(1, 3, "");
    bounds.setTextMatrix(3, 3, "");
    // Entering another cell is what rebuilds the list; until then it still shows the two parts
    // from before the contours were removed.
    w.enterCell("ОУСведенияОЧастях", 2, 1);
    EXPECT_EQ(list->count(), 1) << "no contour row: the first part alone";
}

// The bar works as a pair of step buttons: a value of -1 makes the table one step lower, +1 one
// step higher, and the size is kept as text in the window's definition.
TEST(SettingsGridEditing, TheTableHeightBarKeepsTheTableBetween3And25Rows) {
    EditingWindow w(gridTemplate());
    // The table has to be entered first, as the bar acts on the current one.
    w.enterCell("Т", 1, Text);
    QScrollBar* bar = w.pages().tableHeightScrollBar();
    const int field = fieldIndexOfElement(w.element("Т"));
    // Repeating the same value works only because the bar returns to 0 after each step; a scroll
    // bar reports no change when it is set to the value it already has.
    for (int i = 0; i < 5; ++i) bar->setValue(-1);
    EXPECT_EQ(w.pages().definition().sFieldSizes[field], "3");
    // Thirty steps are more than the 22 rows between 3 and 25, so the last ones push against the
    // upper limit.
    for (int i = 0; i < 30; ++i) bar->setValue(1);
    EXPECT_EQ(w.pages().definition().sFieldSizes[field], "25");
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace veredan
