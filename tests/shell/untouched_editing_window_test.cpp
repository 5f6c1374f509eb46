// Editing in the real window never alters what the user did not touch:
// cells passed through keep their texts byte for byte in the saved plan,
// moves alone leave no modified mark, an open asks nothing; and the copy,
// paste, caption and modifier keys act where the user expects them to.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>

#include "editor_fixture.h"
#include "platform/grid_update.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "common/program_names.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Runs a real Editor over a temporary home, an in-memory settings store and scripted prompts, then
// reads back cells, clipboard, status bar, questions asked and the saved plan. Tests activate the
// editor, show a section, put texts into cells directly or by typing, and then send mouse and key
// events to the widgets. The home, settings and prompts belong to the fixture, so a second Editor
// in the same test opens the plan the first one saved. An answer has to be queued before the event
// that raises its question.
class UntouchedEditingWindow : public ::testing::Test {
protected:
    // The context points at the fixture's own settings and prompts, so each Editor in a test
    // shares one log of questions and must not outlive the fixture.
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    QString planFile() const { return home.file(kPlansFolder) + QStringLiteral("/План 1.vrd"); }
    // A plan that cannot be opened gives empty bytes, the same as an empty file. Check that the
    // bytes are not empty before comparing two reads, or two missing files would count as equal.
    QByteArray planBytes() const {
        QFile file(planFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString status(const Editor& editor) { return editor.window->statusBar()->currentMessage(); }
    static void show(Editor& editor, const QString& section) {
        // QApplication::focusWidget() gives a widget only while a window of the application is
        // active, and several tests send their keys to that widget, so the window is activated
        // before the section is shown.
        QApplication::setActiveWindow(editor.window.get());
        editor.selectTab(section);
    }
    // Cells as a plan read from a file holds them: no mark, no editor.
    static void fill(Editor& editor, const QString& table, int row, int col, const QString& text) {
        GridModel& grid = *editor.grid(table);
        // The guard lives to the end of the function, so both the added rows and the written text
        // fall under it.
        const GridUpdateGuard guard(editor.document->state().bGridUpdating);
        // Rows are only ever added: row is an index, so row 2 needs 3 rows, and a longer grid
        // keeps what it has. Tests also use this to gain an empty row, by filling a cell of row 2
        // with an empty text.
        if (grid.rows() <= row) grid.setRows(row + 1);
        grid.setTextMatrix(row, col, text);
    }
    // A left click on a column caption of a grid.
    static void clickCaption(GridView& view, int col) {
        QWidget* header = view.horizontalHeader()->viewport();
        // The header numbers its sections without the fixed columns, while the model counts them:
        // with one fixed column, model column 1 is section 0.
        const int section = col - view.gridModel()->fixedCols();
        // The section's viewport position already allows for horizontal scrolling. The middle of
        // the caption is used because a press near a section's edge can start a column resize
        // instead of a click.
        const QPoint at(view.horizontalHeader()->sectionViewportPosition(section) +
                            view.horizontalHeader()->sectionSize(section) / 2,
                        header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(header, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(header, &release);
    }
    // A mouse drag over cells, from one corner to the other.
    static void dragOver(GridView& view, int row1, int col1, int row2, int col2) {
        QWidget* port = view.viewport();
        // The cell rectangle is in the view's coordinates but the events go to its viewport, so
        // each centre is mapped first; otherwise the headers' width and height would shift the hit
        // to another cell.
        const QPoint from = port->mapFrom(&view, view.cellRect(row1, col1).center());
        const QPoint to = port->mapFrom(&view, view.cellRect(row2, col2).center());
        QMouseEvent press(QEvent::MouseButtonPress, from, port->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        // A move event names no button of its own; the held left button is passed in the buttons
        // state, which is what makes this a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, port->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

// Texts whose commas and points another table's number format, or a picker's
// own rendering, used to rewrite when the user only passed through.
struct PassedCell {
    const char* section;
    const char* table;
    int col;
    const char* text;
    const char* nextTable;  // the table clicked into afterwards, same page
    int nextCol;
};
// Every text is put in row 1, so the four "ЧТочки" entries are different columns of one row and
// are saved together. "0,25" and "512000,5" carry decimal commas, which tidying as a number would
// turn into points. Some entries move on within the same table and others into another one, so
// both ways of leaving a cell are covered.
constexpr PassedCell kPassedCells[] = {
    {"Участок", "РазмОбКапСтр", 4, "ЛЭП, газопровод", "РазмОбКапСтрНР", 1},
    {"Участок", "РазмОбКапСтрНР", 5, "ЛЭП, газопровод", "РазмОбКапСтр", 2},
    {"Чертеж", "ЧТочки", 5, "окружн. 2,5", "ЧТочки", 1},
    {"Чертеж", "ЧЛинии", 3, "0,25", "ЧТочки", 2},
    {"Чертеж", "ЧТочки", 6, "КРАСНЫЙ", "ЧЛинии", 1},
    {"Чертеж", "ЧТочки", 7, "", "ЧТочки", 3},  // an empty line-style cell stays empty
    {"Чертеж", "ЧТочки", 3, "512000,5", "ЧЛинии", 2},
};

// Works in two sessions: the first writes the texts and saves, the second opens that file, clicks
// into each cell and away again, and then compares the file with the bytes read in between.
TEST_F(UntouchedEditingWindow, CellsPassedThroughKeepTheirTextsAndThePlanStaysUnmarked) {
    {
        // The inner block destroys the first editor before the file is read and before the second
        // editor is built.
        Editor editor(context());
        editor.activate();
        for (const PassedCell& c : kPassedCells)
            fill(editor, QString::fromUtf8(c.table), 1, c.col, QString::fromUtf8(c.text));
        EXPECT_TRUE(editor.saveAndClose());
    }
    const QByteArray saved = planBytes();
    ASSERT_FALSE(saved.isEmpty());

    Editor editor(context());
    editor.activate();
    for (const PassedCell& c : kPassedCells) {
        SCOPED_TRACE(c.text);
        show(editor, QString::fromUtf8(c.section));
        // Both tables have to be in view before the first click, since the clicks go to positions
        // on the widgets and the second table is clicked with no further scrolling.
        ASSERT_TRUE(editor.scrollToShow({QString::fromUtf8(c.table), QString::fromUtf8(c.nextTable)}));
        Editor::clickCell(*editor.view(QString::fromUtf8(c.table)), 1, c.col);
        // Without this check a click that missed would leave the text unchanged, and the test
        // would pass without having entered the cell.
        ASSERT_EQ(editor.grid(QString::fromUtf8(c.table))->col(), c.col) << "the click reached the cell";
        Editor::clickCell(*editor.view(QString::fromUtf8(c.nextTable)), 1, c.nextCol);
        ASSERT_EQ(editor.document->pages().FGIndex(), editor.element(QString::fromUtf8(c.nextTable)));
        // Read only after the second click, because a text is tidied when its cell is left, not
        // when it is entered.
        EXPECT_EQ(editor.grid(QString::fromUtf8(c.table))->textMatrix(1, c.col), QString::fromUtf8(c.text));
        EXPECT_FALSE(editor.window->isModified()) << "a click changes nothing";
    }
    // "Новый" asks nothing about an untouched plan.
    editor.window->dispatchToolbarButton(QStringLiteral("New"));
    // The question log belongs to the fixture, so this also shows that saving and closing the
    // first editor asked nothing.
    EXPECT_TRUE(prompts.asked().isEmpty()) << prompts.asked().join(" | ").toStdString();
    EXPECT_EQ(planBytes(), saved) << "the file was not rewritten either";
}

// One overlay editor serves both cells. Clicking column 5 ends the edit in column 2, and clicking
// the other table ends the edit in column 5. " 12,5 " becomes "12.5", with the spaces trimmed and
// the comma made a point, while the text column loses its trailing space and keeps its comma.
TEST_F(UntouchedEditingWindow, AChangedCellIsTidiedByItsOwnColumnOnly) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Участок"));
    const QString table = QStringLiteral("РазмОбКапСтр");
    GridView& view = *editor.view(table);
    QLineEdit& text = *editor.document->pages().overlayTextEditor();
    // Typed into the length (a number column) and into the protected zones (text).
    ASSERT_TRUE(editor.scrollToShow({table, QStringLiteral("РазмОбКапСтрНР")}));
    Editor::clickCell(view, 1, 2);
    ASSERT_TRUE(text.isVisible()) << "the click reached the cell";
    Editor::type(&text, QStringLiteral(" 12,5 "));
    Editor::clickCell(view, 1, 5);
    Editor::type(&text, QStringLiteral("ЛЭП, газопровод "));
    Editor::clickCell(*editor.view(QStringLiteral("РазмОбКапСтрНР")), 1, 2);
    EXPECT_EQ(editor.grid(table)->textMatrix(1, 2), QStringLiteral("12.5"));
    EXPECT_EQ(editor.grid(table)->textMatrix(1, 5), QStringLiteral("ЛЭП, газопровод"));
    EXPECT_TRUE(editor.window->isModified());
}

TEST_F(UntouchedEditingWindow, OpeningAPlanWithoutItsFirstSectionAsksNothing) {
    {
        Editor editor(context());
        editor.activate();
        EXPECT_TRUE(editor.saveAndClose());
    }
    // The title sheet's one copy flagged absent and not printed. (A count of
    // 0 without flags would leave the copy as a new plan has it: present.)
    QStringList lines = readTextFile(planFile()).lines;
    // If no line matched, the plan would be written back unchanged and the rest would test an
    // ordinary open, so the flag has to be set before going on.
    bool replaced = false;
    for (QString& line : lines) {
        if (!line.startsWith(QStringLiteral("\"Раздел\",\"Титульный\","))) continue;
        line = QStringLiteral("\"Раздел\",\"Титульный\",\"1\",\"0\",\"0\"");
        replaced = true;
    }
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(writeTextFile(planFile(), lines).ok);

    Editor editor(context());
    editor.activate();
    EXPECT_TRUE(prompts.asked().isEmpty()) << prompts.asked().join(" | ").toStdString();
    EXPECT_EQ(status(editor), QStringLiteral("Файл успешно открыт."));
    DocumentPages& pages = editor.document->pages();
    EXPECT_NE(pages.selectedTabKey(), QStringLiteral("Титульный")) << "the first present section is shown";
}

TEST_F(UntouchedEditingWindow, EveryClickOnThePointsFirstCaptionOffersTheSort) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Чертеж"));
    const QString table = QStringLiteral("ЧТочки");
    // The designations are put in descending order so that a sort would swap them; the last check
    // on row 1 could not tell a sort from none if they already stood in order.
    fill(editor, table, 1, 1, QStringLiteral("ЗУ2"));
    fill(editor, table, 2, 1, QStringLiteral("ЗУ1"));
    const QString question = QStringLiteral("Сортировать контуры по обозначению?");
    // One answer is queued for each click. The count in the loop is a running total, so a click
    // that asks nothing, or asks twice, fails at that very click.
    prompts.then(Answer::No).then(Answer::No).then(Answer::No);
    for (int click = 1; click <= 3; ++click) {
        clickCaption(*editor.view(table), 1);
        EXPECT_EQ(prompts.asked().count(question), click) << "click " << click;
    }
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(editor.grid(table)->textMatrix(1, 1), QStringLiteral("ЗУ2")) << "Нет sorts nothing";
}

TEST_F(UntouchedEditingWindow, OneTextOverAMouseSelectedBlockAsksAndFillsEveryCell) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Чертеж"));
    const QString table = QStringLiteral("ЧТочки");
    // An empty text in row 2 only makes sure the row exists, so that the drag down to (2, 2) has
    // cells to cover.
    fill(editor, table, 2, 10, QString());
    GridView& view = *editor.view(table);
    GridModel& grid = *view.gridModel();
    const struct {
        Answer answer;
        const char* cell;
        // The refusal has to come first: it expects the four cells still empty, and the "Yes" pass
        // fills them with "н7".
        const char* status;
    } cases[] = {{Answer::No, "", "Вставка не выполнена."}, {Answer::Yes, "н7", "Вставка успешно выполнена."}};
    for (const auto& c : cases) {
        dragOver(view, 1, 1, 2, 2);
        ASSERT_EQ(grid.selectionBottom(), 2);
        // The paste key therefore goes to a one-cell line editor and not to the grid, and it must
        // still act on the whole selected block.
        ASSERT_EQ(QApplication::focusWidget(), editor.document->pages().overlayTextEditor())
            << "the cell editor holds the focus after the mouse selection";
        QApplication::clipboard()->setText(QStringLiteral("н7"));
        prompts.then(c.answer);
        Editor::press(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(prompts.asked().last(), QStringLiteral("Вставить текст во все выделенные ячейки?"));
        for (int r = 1; r <= 2; ++r)
            for (int col = 1; col <= 2; ++col) EXPECT_EQ(grid.textMatrix(r, col), QString::fromUtf8(c.cell));
        EXPECT_EQ(status(editor), QString::fromUtf8(c.status));
    }
}

TEST_F(UntouchedEditingWindow, CopyAndPasteWorkOnListsDatesPartsOfTextsAndTheTabStrip) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Титульный"));
    DocumentPages& pages = editor.document->pages();
    QClipboard& clipboard = *QApplication::clipboard();

    // An editable list of the title sheet: its whole text, then a paste at the caret.
    QComboBox* list = nullptr;
    // Takes the first editable list of the title sheet that is visible, so the test depends on no
    // particular field name. The loop condition ends the search once a list is found.
    for (int field = 0; field < editor.document->definition().fieldCount() && !list; ++field)
        if (editor.document->definition().sFieldSectionKinds.value(field) == QStringLiteral("Титульный"))
            if (auto* combo = qobject_cast<QComboBox*>(pages.control(elementNumber(1, field), kElementMain));
                combo && combo->isEditable() && combo->isVisible())
                list = combo;
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::OtherFocusReason);
    list->setEditText(QStringLiteral("г. Москва"));
    Editor::press(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("г. Москва"));
    EXPECT_EQ(status(editor), QStringLiteral("Копирование в буфер обмена выполнено."));
    list->lineEdit()->setSelection(3, 6);  // "Москва"
    Editor::press(list, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("Москва"));
    // Moving the caret also drops the selection left by the copy above. With "Москва" still
    // selected, the paste would replace it instead of adding "Город " in front.
    list->lineEdit()->setCursorPosition(0);
    clipboard.setText(QStringLiteral("Город "));
    Editor::press(list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list->currentText(), QStringLiteral("Город г. Москва"));
    EXPECT_EQ(status(editor), QStringLiteral("Вставка успешно выполнена."));

    // A date: its text copies; only a text that reads as a date pastes.
    QDateEdit* date = nullptr;
    // The loop does not stop at the first match, so the last visible picker found is used; any
    // visible one would do.
    for (QDateEdit* candidate : editor.window->findChildren<QDateEdit*>())
        if (candidate->isVisible()) date = candidate;
    ASSERT_NE(date, nullptr);
    date->setDate(QDate(2026, 3, 5));
    date->setFocus(Qt::OtherFocusReason);
    Editor::press(date, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("05.03.2026"));
    // The rows depend on their order. The two refused texts must leave the date set by the first
    // row, 17 November 2025. "1/2/2024" is read day first, giving 1 February, and shows that
    // slashes and single digits are accepted.
    const struct {
        const char* pasted;
        QDate expected;
        const char* status;
    } dates[] = {{"17.11.2025", QDate(2025, 11, 17), "Вставка успешно выполнена."},
                 {"31.02.2026", QDate(2025, 11, 17), "Вставка не выполнена."},
                 {"план", QDate(2025, 11, 17), "Вставка не выполнена."},
                 {"1/2/2024", QDate(2024, 2, 1), "Вставка успешно выполнена."}};
    for (const auto& c : dates) {
        clipboard.setText(QString::fromUtf8(c.pasted));
        Editor::press(date, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(date->date(), c.expected) << c.pasted;
        EXPECT_EQ(status(editor), QString::fromUtf8(c.status)) << c.pasted;
    }

    // The tab strip: the caption of the selected tab; nothing pastes there.
    QTabBar& tabs = *pages.tabStrip();
    tabs.setFocus(Qt::OtherFocusReason);
    Editor::press(&tabs, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), tabs.tabText(tabs.currentIndex()));
    EXPECT_EQ(status(editor), QStringLiteral("Копирование в буфер обмена выполнено."));
    Editor::press(&tabs, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status(editor), QStringLiteral("Вставка не выполнена."));

    // A cell editor with part of its text selected copies only that part.
    show(editor, QStringLiteral("Чертеж"));
    fill(editor, QStringLiteral("ЧТочки"), 1, 3, QStringLiteral("45.20"));
    Editor::clickCell(*editor.view(QStringLiteral("ЧТочки")), 1, 3);
    QLineEdit& text = *pages.overlayTextEditor();
    // The selection starts at index 1 and takes three characters, so of "45.20" it covers "5.2".
    text.setSelection(1, 3);
    Editor::press(&text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("5.2"));
    text.selectAll();
    Editor::press(&text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("45.20"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(UntouchedEditingWindow, AnImpossibleDateTypedIntoAPickerIsRefusedWithAMessage) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Титульный"));
    auto* date = qobject_cast<QDateEdit*>(editor.control(QStringLiteral("ТЛДатаПодготовкиПлана")));
    ASSERT_NE(date, nullptr);
    // Only one section of the date is typed, and the result must exist in the calendar: 31 January
    // with month 02 would be 31 February, and 29 February 2024 with year 2025 falls in a year
    // without that day. Both keep the old date and raise a message, while 31 March and 30 April
    // are accepted.
    const struct {
        QDate before;
        QDateTimeEdit::Section section;
        const char* typed;
        QDate after;
        bool refused;
    } cases[] = {{QDate(2026, 1, 31), QDateTimeEdit::MonthSection, "02", QDate(2026, 1, 31), true},
                 {QDate(2026, 1, 31), QDateTimeEdit::MonthSection, "03", QDate(2026, 3, 31), false},
                 {QDate(2024, 2, 29), QDateTimeEdit::YearSection, "2025", QDate(2024, 2, 29), true},
                 {QDate(2026, 4, 10), QDateTimeEdit::DaySection, "30", QDate(2026, 4, 30), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        date->setDate(c.before);
        date->setFocus(Qt::OtherFocusReason);
        date->setSelectedSection(c.section);
        // Questions add up over the cases, so the size before typing is kept and exactly one more,
        // or none, is expected afterwards.
        const qsizetype asked = prompts.asked().size();
        if (c.refused) prompts.then(Answer::Ok);
        for (const QChar ch : QString::fromUtf8(c.typed)) Editor::press(date, 0, Qt::NoModifier, QString(ch));
        // Lets events posted while typing be delivered, so that the date, the shown text and the
        // questions are checked once the picker has settled.
        QApplication::processEvents();
        EXPECT_EQ(date->date(), c.after);
        // The date and the shown text are compared separately, since the field could go on showing
        // the refused digits while its date is already back to the old one.
        EXPECT_EQ(date->text(), c.after.toString(QStringLiteral("dd.MM.yyyy"))) << "the field shows the date it keeps";
        ASSERT_EQ(prompts.asked().size(), asked + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_TRUE(prompts.asked().last().startsWith(QStringLiteral("Даты "))) << prompts.asked().last().toStdString();
        }
    }
}

TEST_F(UntouchedEditingWindow, InsertAndDeleteWithModifiersActOverTheGrid) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Чертеж"));
    const QString table = QStringLiteral("ЧТочки");
    GridView& view = *editor.view(table);
    GridModel& grid = *view.gridModel();
    const QString clear = QStringLiteral("Очистить выделенные ячейки?");
    // The block flag chooses between a selection from (1, 1) to (2, 2) and the single cell (1, 1),
    // and the wording follows it: Alt+Insert offers one row or several. Each case is answered with
    // Cancel, so none changes the cells the next one relies on.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool block;
        const char* question;  // the start of the question asked
    } cases[] = {
        {Qt::Key_Insert, Qt::AltModifier, false, "Вставить одну строку"},
        {Qt::Key_Insert, Qt::AltModifier, true, "Вставить строки"},
        {Qt::Key_Delete, Qt::ControlModifier, true, "Очистить выделенные ячейки?"},
        {Qt::Key_Delete, Qt::AltModifier, true, "Очистить выделенные ячейки?"},
        {Qt::Key_Delete, Qt::ShiftModifier, false, "Удалить одну строку"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        fill(editor, table, 1, 1, QStringLiteral("ЗУ1"));
        fill(editor, table, 2, 2, QStringLiteral("н2"));
        view.setFocus(Qt::OtherFocusReason);
        if (c.block) grid.setSelectionBlock(1, 1, 2, 2);
        else grid.setCurrentCell(1, 1);
        // Making a cell current can bring up its editor, so the focus is given back to the grid
        // before the key is sent; these shortcuts are tested on the grid itself.
        view.setFocus(Qt::OtherFocusReason);
        const qsizetype asked = prompts.asked().size();
        prompts.then(Answer::Cancel);
        Editor::press(&view, c.key, c.modifiers);
        ASSERT_EQ(prompts.asked().size(), asked + 1);
        EXPECT_TRUE(prompts.asked().last().startsWith(QString::fromUtf8(c.question))) << prompts.asked().last().toStdString();
        EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("ЗУ1")) << "cancelled: nothing changed";
    }
    // Ctrl+Delete over one cell stays with the control: nothing is asked.
    grid.setCurrentCell(1, 1);
    view.setFocus(Qt::OtherFocusReason);
    const qsizetype asked = prompts.asked().size();
    Editor::press(&view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompts.asked().size(), asked);
    EXPECT_FALSE(prompts.asked().contains(clear) && prompts.asked().size() > asked);
}

TEST_F(UntouchedEditingWindow, TabWalksTheCellsAndLeavesTheGridWithoutLosingAKey) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Чертеж"));
    const QString table = QStringLiteral("ЧТочки");
    GridView& view = *editor.view(table);
    GridModel& grid = *view.gridModel();
    QLineEdit& text = *editor.document->pages().overlayTextEditor();
    fill(editor, table, 2, 10, QString());  // two rows: (1, 1) alone is not the whole first column
    Editor::clickCell(view, 1, 1);
    Editor::type(&text, QStringLiteral("ЗУ1"));
    Editor::press(&text, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(grid.col(), 2);
    // The key goes to whichever widget holds the focus after Tab, not to a remembered editor. If
    // Tab left the focus elsewhere, this first letter would be the one missing from the cell.
    Editor::press(QApplication::focusWidget(), 0, Qt::NoModifier, QStringLiteral("н"));
    Editor::press(QApplication::focusWidget(), 0, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("ЗУ1"));
    // Column 2 has not been left yet, so this also shows that the grid takes the text while it is
    // being typed.
    EXPECT_EQ(grid.textMatrix(1, 2), QStringLiteral("н1")) << "no keystroke lost after Tab";
    Editor::press(&text, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.col(), 1);

    // From the last cell Tab leaves the grid for the next field, the lines
    // table: its first cell is entered, and the next key is typed there.
    grid.setCurrentCell(grid.rows() - 1, grid.cols() - 1);  // the view scrolls to it and places its editor
    ASSERT_TRUE(text.isVisible());
    Editor::type(&text, QStringLiteral("конец"));
    Editor::press(&text, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(grid.textMatrix(grid.rows() - 1, grid.cols() - 1), QStringLiteral("конец"));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isVisible());
    EXPECT_FALSE(view.isAncestorOf(focus));
    const QString lines = QStringLiteral("ЧЛинии");
    EXPECT_EQ(editor.document->pages().FGIndex(), editor.element(lines));
    EXPECT_EQ(editor.grid(lines)->row(), 1);
    EXPECT_EQ(editor.grid(lines)->col(), 1);
    EXPECT_EQ(qobject_cast<GridView*>(focus), nullptr) << "a grid itself would drop typed text";
    auto* reference = qobject_cast<QComboBox*>(focus);
    // The focus may be on the list itself or on the line edit inside it, whose parent is the list;
    // either way the list is found so that its text can be read.
    if (!reference) reference = qobject_cast<QComboBox*>(focus->parentWidget());
    ASSERT_NE(reference, nullptr) << focus->metaObject()->className();
    Editor::press(focus, 0, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(reference->currentText(), QStringLiteral("1")) << "the key after Tab is not lost";

    // Shift+Tab from there goes back to the points table's last cell.
    Editor::press(focus, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editor.document->pages().FGIndex(), editor.element(table));
    // The entry point is checked by row only; the column reached by Shift+Tab is left unchecked.
    EXPECT_EQ(grid.row(), grid.rows() - 1);
}

TEST_F(UntouchedEditingWindow, ACoordinateThatIsNoNumberIsShownWrongAndLeavesTheAreaUncalculated) {
    Editor editor(context());
    editor.activate();
    show(editor, QStringLiteral("Чертеж"));
    const QString table = QStringLiteral("ЧТочки");
    GridView& view = *editor.view(table);
    GridModel& grid = *view.gridModel();
    // Columns 1 to 4 hold designation, point number, X and Y. The fifth row repeats the first
    // point to close the contour, so the plot is a square of 100 m by 100 m, or 10000 square
    // metres. Without row 3 the other vertices form a triangle of 5000, which would look like a
    // believable area of 0.50.
    const char* rows[][4] = {{"ЗУ1", "1", "0", "0"},
                             {"", "2", "0", "100"},
                             {"", "3", "100", "100"},
                             {"", "4", "100", "0"},
                             {"", "1", "0", "0"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) fill(editor, table, r + 1, c + 1, QString::fromUtf8(rows[r][c]));
    // The user types letters into X of row 3.
    QLineEdit& text = *editor.document->pages().overlayTextEditor();
    Editor::clickCell(view, 3, 3);
    // The cell already holds "100", so it is selected whole for the typed letters to replace it
    // and not join it.
    text.selectAll();
    Editor::type(&text, QStringLiteral("сто"));
    Editor::clickCell(view, 1, 1);
    EXPECT_EQ(grid.textMatrix(3, 3), QStringLiteral("сто")) << "the typed text is kept as typed";
    EXPECT_EQ(grid.cellForeColor(3, 3), QColor(Qt::red));
    // Only the unreadable X is marked; the Y beside it in the same row is a number and keeps its
    // usual colour.
    EXPECT_NE(grid.cellForeColor(3, 4), QColor(Qt::red));

    // F9 on the area field: no area of the three readable vertices is written
    // (it would be half the plot); the field keeps its text and the status names the row.
    auto* area = qobject_cast<QComboBox*>(editor.control(QStringLiteral("ОснПлощадьЗемУчВГа")));
    ASSERT_NE(area, nullptr);
    area->setFocus(Qt::OtherFocusReason);
    // The refusal is a message that needs an answer, so Ok is queued before F9 is pressed. The
    // second F9, after the coordinate is corrected, has no answer queued because it only writes
    // the area.
    prompts.then(Answer::Ok);
    Editor::press(area, Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(area->currentText(), QString());
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().back(),
              QStringLiteral("Площадь не рассчитана: координата пуста или не является числом (строка 3)."));

    // Typed right again, the cell is shown as any other.
    Editor::clickCell(view, 3, 3);
    text.selectAll();
    Editor::type(&text, QStringLiteral("100"));
    Editor::clickCell(view, 1, 1);
    EXPECT_NE(grid.cellForeColor(3, 3), QColor(Qt::red));
    area->setFocus(Qt::OtherFocusReason);
    Editor::press(area, Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(area->currentText(), QStringLiteral("1.00")) << "the whole square, 100 m by 100 m";
}

}  // namespace
}  // namespace veredan::testing
