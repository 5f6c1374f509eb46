// The editor as a person uses it: start, type into fields and tables, save
// with Ctrl+S, start again, close with changes, new plans with Ctrl+N.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

#include "editor_fixture.h"
#include "common/cell_escaping.h"
#include "platform/text_file.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "editing/symbol_dialog.h"
#include "shell/land_use_texts.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Runs the editor window inside the test process, drives it with key presses, clicks and toolbar
// keys, and checks fields, grids, the title, the plan files and the questions asked. The tests
// build an Editor over an AppContext that points at the fixture's home folder, settings store and
// scripted prompts, so what one run saves can be read by a later run in the same test. An answer
// has to be scripted with prompts.then() before the action that asks, because the question is
// answered while that action runs. Titles are compared as the plan name, a "*" when there are
// changes, and the suffix below.
const QString kTitleSuffix = QStringLiteral(" - Вередан: Градостроительный план 4.12.8");

class EndToEnd : public ::testing::Test {
protected:
    // Passes pointers to the fixture's own members, so editors built one after another in a test
    // see the same settings and prompts. GoogleTest makes a new fixture object for each test, so
    // none of this carries over to the next one.
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    QString planFile(const QString& name) const { return home.file(QStringLiteral("Планы ВРД/") + name + ".vrd"); }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

TEST_F(EndToEnd, StartsWithANewPlanOfSixSectionsWithRealFields) {
    Editor editor(context());
    editor.activate();
    const DocumentPages& pages = editor.document->pages();
    ASSERT_EQ(pages.tabStrip()->count(), 6);
    EXPECT_EQ(pages.tabKey(0), QStringLiteral("Титульный"));
    EXPECT_EQ(pages.tabStrip()->currentIndex(), 0);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
    EXPECT_EQ(editor.title(), QStringLiteral("План 1") + kTitleSuffix);
    EXPECT_FALSE(editor.window->isModified());

    // The title page's fields are on screen, inside the page area.
    QWidget* number = editor.control(QStringLiteral("ТЛНомер"));
    // The cast gives null both for a missing control and for one of another kind, so this single
    // check covers both.
    ASSERT_NE(qobject_cast<QLineEdit*>(number), nullptr);
    EXPECT_TRUE(number->isVisible());
    EXPECT_TRUE(editor.window->pageArea()->isAncestorOf(number));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(EndToEnd, TypedValuesSurviveCtrlSAndTheNextStart) {
    const QString number = QStringLiteral("77:01:0004012:15-ГП");
    {
        // The inner block is the first run of the editor. Its window is destroyed at the closing
        // brace, so the second run below can get the values only from what was stored, not from a
        // live window.
        Editor editor(context());
        editor.activate();
        QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
        ASSERT_NE(field, nullptr);
        // type() sends one key press per character, so the field receives the text as keyboard
        // input and the plan is marked as changed, which a direct write of the text would not
        // prove.
        Editor::type(field, number);
        EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), number);
        EXPECT_TRUE(editor.window->isModified());
        EXPECT_EQ(editor.title(), QStringLiteral("План 1*") + kTitleSuffix);

        // The points table of the drawing: its cells are written as the cell editor writes them.
        editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Чертеж")));
        GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
        ASSERT_NE(points, nullptr);
        const int x = editor.column(QStringLiteral("ЧТочки"), QStringLiteral("ППX"));
        const int name = editor.column(QStringLiteral("ЧТочки"), QStringLiteral("ППНомерТочки"));
        // Column 0 holds the row numbers, as the check of cell (2, 0) after the restart shows, so
        // a usable data column has to be greater than 0.
        ASSERT_GT(x, 0);
        ASSERT_GT(name, 0);
        // The count includes the heading row 0: 3 rows leave rows 1 and 2 for points.
        ASSERT_TRUE(points->setRows(3));
        points->setTextMatrix(1, name, QStringLiteral("н1"));
        points->setTextMatrix(1, x, QStringLiteral("12345.67"));
        points->setTextMatrix(2, name, QStringLiteral("н2"));

        // The key is sent straight to the title page's field although the drawing's tab is the one
        // shown. Ctrl+S has to save the whole plan, including the grid cells, wherever the key
        // arrives.
        Editor::press(field, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QFile::exists(planFile(QStringLiteral("План 1"))));
        // Saving also writes the value lists and the table settings.
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("listvrd.txt"))));
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("listtvrd.txt"))));
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("inivrd.txt"))));
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_EQ(editor.title(), QStringLiteral("План 1") + kTitleSuffix);
        EXPECT_TRUE(editor.window->close());
    }

    Editor again(context());
    again.activate();
    EXPECT_EQ(again.planName(), QStringLiteral("План 1"));
    EXPECT_EQ(again.title(), QStringLiteral("План 1") + kTitleSuffix);
    EXPECT_FALSE(again.window->isModified());
    const auto* field = qobject_cast<QLineEdit*>(again.control(QStringLiteral("ТЛНомер")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), number);
    const GridModel* points = again.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    const int x = again.column(QStringLiteral("ЧТочки"), QStringLiteral("ППX"));
    const int name = again.column(QStringLiteral("ЧТочки"), QStringLiteral("ППНомерТочки"));
    EXPECT_EQ(points->rows(), 3);
    EXPECT_EQ(points->textMatrix(1, name), QStringLiteral("н1"));
    EXPECT_EQ(points->textMatrix(1, x), QStringLiteral("12345.67"));
    EXPECT_EQ(points->textMatrix(2, name), QStringLiteral("н2"));
    // The test never wrote column 0, so the row's number has to be there without anyone typing it.
    EXPECT_EQ(points->textMatrix(2, 0), QStringLiteral("2"));
    // On failure the questions that were asked are printed one per line, which tells which step
    // brought up an unexpected one.
    EXPECT_TRUE(prompts.asked().isEmpty()) << prompts.asked().join(QLatin1Char('\n')).toStdString();

    // The information panel's button shows the panel with the page; a
    // reviewer looks at this picture.
    again.window->toolbar()->button(QStringLiteral("keyPod"))->click();
    EXPECT_TRUE(again.document->pages().infoPanelShown());
    EXPECT_TRUE(again.document->pages().infoPanel()->isVisible());
    // The check proves only that the picture could be written; its content is not compared with
    // anything.
    EXPECT_TRUE(again.window->grab().save(artifactPath(QStringLiteral("main_window_with_pages.png"))));
}

TEST_F(EndToEnd, ClosingWithChangesAndCancelKeepsTheWindowAndTheChanges) {
    Editor editor(context());
    editor.activate();
    QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
    ASSERT_NE(field, nullptr);
    Editor::type(field, QStringLiteral("12"));
    ASSERT_TRUE(editor.window->isModified());

    // Scripted before close(), since the question is asked and answered inside that call.
    prompts.then(Answer::Cancel);
    EXPECT_FALSE(editor.window->close());
    EXPECT_TRUE(editor.window->isVisible());
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), QStringLiteral("12"));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().constFirst(), QStringLiteral("Сохранить изменения в плане \"План 1\"?"));
    // Cancel must not save behind the user's back, so the plan's file still does not exist.
    EXPECT_FALSE(QFile::exists(planFile(QStringLiteral("План 1"))));

    // No discards the changes and closes.
    prompts.then(Answer::No);
    EXPECT_TRUE(editor.window->close());
    EXPECT_FALSE(QFile::exists(planFile(QStringLiteral("План 1"))));
}

TEST_F(EndToEnd, CtrlNNamesTheNewPlanWithTheFirstFreeNumber) {
    // An empty file is enough, because only the file's existence matters for the choice of a name.
    // It is written before the Editor is built, as the first plan gets its name during the start.
    writeBytes(planFile(QStringLiteral("План 2")), QByteArray());
    Editor editor(context());
    // Only "План 2" exists: the gap comes first.
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));

    // The running plan was never saved, so its name is taken only once this file appears. With 1
    // and 2 both present, the first free number is 3.
    writeBytes(planFile(QStringLiteral("План 1")), QByteArray());
    editor.hotKey(Qt::Key_N);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 3"));
    EXPECT_EQ(editor.title(), QStringLiteral("План 3") + kTitleSuffix);
    EXPECT_EQ(editor.document->pages().tabStrip()->count(), 6);
    EXPECT_FALSE(editor.window->isModified());

    // Removing the file opens the gap again: only 2 is left, so the next new plan goes back to 1
    // and does not continue with 4.
    QFile::remove(planFile(QStringLiteral("План 1")));
    editor.hotKey(Qt::Key_N);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// «Создать» after a plan of many rows hands the memory back to the system once the pages of the plan left are
// gone, not before (it would then hand back nothing of them): the grid holds the new plan's rows by then.
TEST_F(EndToEnd, CtrlNHandsTheMemoryOfThePlanLeftBackOnceItsPagesAreGone) {
    QStringList lines{R"("Раздел","Чертеж","1","1")"};
    // Each line fills the ППX cell of one row with that row's own number. The 300 rows and the
    // heading row give the 301 rows expected after loading.
    for (int row = 1; row <= 300; ++row)
        lines << JoinQuotedFields({"Чертеж", "1", "ЧТочки", QString::number(row), "ППX", QString::number(row)});
    // The plan is written here without the editor's help and before any editor has run, so the
    // folder has to be made first.
    QDir().mkpath(home.file(QStringLiteral("Планы ВРД")));
    ASSERT_TRUE(writeTextFile(planFile(QStringLiteral("План 1")), lines).ok);
    // A copy of the context, so that the hook can be added. The hook captures the two variables
    // below by reference; they are declared before the Editor and therefore outlive it.
    AppContext counted = context();
    std::vector<int> rowsAtRelease;
    Editor* running = nullptr;
    counted.releaseFreedMemory = [&] {
        // While running is null nothing is recorded. That leaves out calls made during the start,
        // when the Editor is not yet complete and its grid cannot be asked for.
        if (running) rowsAtRelease.push_back(running->grid(QStringLiteral("ЧТочки"))->rows());
    };
    Editor editor(counted);
    editor.activate();
    ASSERT_EQ(editor.grid(QStringLiteral("ЧТочки"))->rows(), 301);
    // Recording starts only now, with the large plan loaded, so the list covers just the switch to
    // the new plan.
    running = &editor;

    editor.hotKey(Qt::Key_N);

    const int newRows = editor.grid(QStringLiteral("ЧТочки"))->rows();
    EXPECT_LT(newRows, 301);
    // Compares the whole list, so it checks both the number of calls and their moment. A call made
    // before the pages were replaced would have recorded 301, and a second call would have added
    // another entry.
    EXPECT_EQ(rowsAtRelease, std::vector<int>{newRows});
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(EndToEnd, CtrlNOnAChangedPlanAsksFirstAndCancelKeepsIt) {
    Editor editor(context());
    QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
    ASSERT_NE(field, nullptr);
    Editor::type(field, QStringLiteral("5"));
    prompts.then(Answer::Cancel);
    editor.hotKey(Qt::Key_N);
    // The control is looked up again instead of using field, because a new plan rebuilds the pages
    // and the old pointer could then be dangling.
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")))->text(), QStringLiteral("5"));
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_EQ(prompts.asked().size(), 1);
    editor.window->setModified(false);
}

TEST_F(EndToEnd, ANewPlanGetsTheRememberedValuesUnchanged) {
    // Stored before the Editor is built, because the new plan takes the remembered values while it
    // loads; the test reads the field without activating the window.
    settings.setValue(QStringLiteral("Settings"), QStringLiteral("ТЛПодготовилПлан"), QStringLiteral("Иванов И.И."));
    Editor editor(context());
    const std::optional<QString> preparedBy =
        editor.document->pages().fieldText(editor.element(QStringLiteral("ТЛПодготовилПлан")));
    ASSERT_TRUE(preparedBy.has_value());
    EXPECT_EQ(*preparedBy, QStringLiteral("Иванов И.И."));
    // Filling in a remembered value is not a change by the user, so the untouched new plan must
    // not count as modified.
    EXPECT_FALSE(editor.window->isModified());
}

TEST_F(EndToEnd, ToolbarRunsThePagesSectionCommandsAndUndo) {
    Editor editor(context());
    // The title page exists once: adding another copy is refused.
    prompts.then(Answer::Ok);
    // The command acts on the current section, which after the start is the title page.
    editor.window->dispatchToolbarButton(QStringLiteral("RAdd"));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked().at(0).contains(QStringLiteral("только в одном экземпляре")));

    // Deleting asks first; No keeps the section.
    prompts.then(Answer::No);
    editor.window->dispatchToolbarButton(QStringLiteral("RDel"));
    ASSERT_EQ(prompts.asked().size(), 2);
    // asked() keeps the questions of the whole test, so the second one is at index 1.
    EXPECT_EQ(prompts.asked().at(1), QStringLiteral("Удалить текущий раздел?"));
    EXPECT_EQ(editor.document->pages().tabStrip()->count(), 6);
    EXPECT_FALSE(editor.window->isModified());

    auto* field = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
    ASSERT_NE(field, nullptr);
    Editor::type(field, QStringLiteral("42"));
    editor.window->dispatchToolbarButton(QStringLiteral("Undo"));
    // Only a change is required, not a certain text: "42" arrives as two key presses, and undoing
    // one of them or both passes.
    EXPECT_NE(field->text(), QStringLiteral("42"));
    editor.window->setModified(false);
}

}  // namespace
}  // namespace veredan::testing

namespace veredan::testing {
namespace {

TEST_F(EndToEnd, SettingsBoxesActWhenTheUserClicksThem) {
    Editor editor(context());
    auto* oneFolder = qobject_cast<QAbstractButton*>(editor.control(QStringLiteral("МПВсеФайлыОдинПуть")));
    auto* planFolder = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("МППутьПлана")));
    auto* plansFolder = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("МППутьФайлМП")));
    ASSERT_TRUE(oneFolder && planFolder && plansFolder);
    // The controls exist before their tab is shown, but a widget really gets the focus only when
    // it is visible, so the section is shown before userClick().
    editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Настройки")));

    editor.userClick(oneFolder);  // ticked: the plan's own folder is used, the per-type folders are locked
    EXPECT_TRUE(oneFolder->isChecked());
    EXPECT_FALSE(planFolder->isReadOnly());
    EXPECT_TRUE(plansFolder->isReadOnly());
    EXPECT_TRUE(editor.window->isModified());

    // The second click clears the box and swaps the locks: the plan's folder becomes read-only and
    // the per-type folder can be edited again.
    editor.userClick(oneFolder);
    EXPECT_TRUE(planFolder->isReadOnly());
    EXPECT_FALSE(plansFolder->isReadOnly());

    // Clearing "keep the column widths" shows the built-in widths at once.
    auto* keepWidths = qobject_cast<QAbstractButton*>(editor.control(QStringLiteral("МПШиринаГраф")));
    ASSERT_TRUE(keepWidths);
    GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_TRUE(points);
    // Makes sure the box is ticked whatever its starting state, so that the click further down
    // clears it.
    if (!keepWidths->isChecked()) editor.userClick(keepWidths);
    // Changing the definition alone does not resize the grid. The width has to be applied before
    // keptWidth is read, or there would be no user's width to compare with.
    editor.document->definition().sColumnWidths[0] = QStringLiteral("50");  // the user's own width
    bool applyPercentages = true, keepPercentages = true;
    editor.document->applyTableColumnWidths(-1, applyPercentages, keepPercentages);
    const int keptWidth = points->colWidth(1);
    editor.userClick(keepWidths);
    EXPECT_FALSE(keepWidths->isChecked());
    // Checks the stored widths here and the shown grid below, since either could be reset without
    // the other.
    EXPECT_EQ(editor.document->definition().sColumnWidths, editor.document->definition().sColumnDefaultWidths);
    EXPECT_NE(points->colWidth(1), keptWidth);
}

}  // namespace
}  // namespace veredan::testing

namespace veredan::testing {
namespace {

// Moves the focus to another field as a click there does: the field left gets its LostFocus.
void leaveTo(QWidget* next) {
    // Qt sends focus events only within the active window. Without this line the field left would
    // get no focus-out event, and the tidying under test would not run.
    QApplication::setActiveWindow(next->window());
    next->setFocus(Qt::MouseFocusReason);
}

TEST_F(EndToEnd, FieldsMarkThePlanAndAreTidiedWhenLeft) {
    Editor editor(context());
    QApplication::setActiveWindow(editor.window.get());
    EXPECT_EQ(editor.title(), editor.planName() + kTitleSuffix);
    auto* number = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
    auto* template_ = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ШБТитульный")));
    ASSERT_TRUE(number && template_);

    Editor::type(number, QStringLiteral("7"));
    // mid(3) drops the leading " - " of the suffix, so this spells out the same title as the name,
    // "*" and the full suffix.
    EXPECT_EQ(editor.title(), editor.planName() + QStringLiteral("* - ") + kTitleSuffix.mid(3));

    editor.window->setModified(false);
    number->setText(QStringLiteral("  - -  "));
    // Cleared a second time because setText() may itself mark the plan. The mark checked below can
    // then come only from tidying "  - -  " to "-" when the field is left.
    editor.window->setModified(false);
    leaveTo(editor.control(QStringLiteral("ТЛМунРн")));
    EXPECT_EQ(number->text(), QStringLiteral("-"));
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_EQ(editor.title(), editor.planName() + QStringLiteral("*") + kTitleSuffix);

    // A browse field keeps its blanks.
    editor.window->resize(1100, 2000);
    // The taller window is what brings this field into view; a hidden field could not take the
    // focus, and leaving it would prove nothing.
    ASSERT_TRUE(template_->isVisible());
    template_->setFocus();
    template_->setText(QStringLiteral("Мой шаблон.ott  "));
    leaveTo(number);
    EXPECT_EQ(template_->text(), QStringLiteral("Мой шаблон.ott  "));
}

TEST_F(EndToEnd, EnterSkipsSeparatorsAndScrollsAtThePagesEnd) {
    Editor editor(context());
    QApplication::setActiveWindow(editor.window.get());
    QWidget* approved = editor.control(QStringLiteral("ТЛКемУтвержден"));
    approved->setFocus();
    Editor::press(approved, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), editor.control(QStringLiteral("ШБТитульный")));

    // A short window: Enter in the last field in view scrolls the page by a field.
    editor.window->resize(1100, 420);
    DocumentPages& pages = editor.document->pages();
    QScrollBar* scroll = pages.pageScrollBar();
    scroll->setValue(0);
    ASSERT_GT(scroll->maximum(), 0);
    // Kept as a copy, because the state changes when the page scrolls and the old value is needed
    // for the comparison below.
    const int last = pages.state().lLastShownElement;
    QWidget* lastShown = pages.control(last, kElementMain);
    ASSERT_TRUE(lastShown);
    if (qobject_cast<QPlainTextEdit*>(lastShown)) GTEST_SKIP() << "the last field in view takes Enter as a new line";
    lastShown->setFocus();
    Editor::press(lastShown, Qt::Key_Return, Qt::NoModifier);
    EXPECT_GT(scroll->value(), 0);
    const int focused = ЭлементНомер(QApplication::focusWidget());
    // The focus has to land on a field that the scrolling brought into view. If the last element
    // shown was 12 and is 14 after Enter, 13 and 14 pass, while 12 or 15 fails.
    EXPECT_GT(focused, last);
    EXPECT_LE(focused, pages.state().lLastShownElement);
    editor.window->grab().save(artifactPath(QStringLiteral("enter_scrolled_page.png")));
}

TEST_F(EndToEnd, RightClickOnAPermittedUseFieldAppendsTheChosenLandUse) {
    Editor editor(context());
    QApplication::setActiveWindow(editor.window.get());
    editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Участок")));
    auto* uses = qobject_cast<QPlainTextEdit*>(editor.control(QStringLiteral("ИНФОснВидыРазрИспЗУ")));
    ASSERT_TRUE(uses);
    uses->setPlainText(QStringLiteral("Для дачного строительства;"));
    editor.window->setModified(false);

    QMenu* menu = editor.window->landUseMenu();
    const QPoint at = uses->viewport()->mapToGlobal(QPoint(20, 10));
    // A plain text edit receives mouse input on its viewport, so the position is in viewport
    // coordinates and the event is sent there.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 10), at);
    QApplication::sendEvent(uses->viewport(), &rightClick);
    // sendEvent() has already returned while the menu is open, so the menu must not block in a
    // loop of its own.
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().size(), kLandUseTextCount);
    menu->grab().save(artifactPath(QStringLiteral("land_use_menu.png")));

    // The actions stand in the order of landUseTexts(), so index 3 is used for both. trigger()
    // runs the action without closing the menu, hence the hide() after it.
    menu->actions().at(3)->trigger();
    menu->hide();
    // The old text did not end with a line break, so the appended text has to bring one and start
    // a line of its own.
    EXPECT_EQ(uses->toPlainText(), QStringLiteral("Для дачного строительства;\n") + landUseTexts().at(3));
    EXPECT_TRUE(editor.window->isModified());

    // Another field keeps its own menu.
    auto* other = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, QPoint(5, 5), other->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(other, &elsewhere);
    EXPECT_FALSE(menu->isVisible());
    // The line edit opens its standard menu as a separate top-level popup. It is closed here
    // because an open popup would go on catching the input meant for other widgets.
    for (QWidget* popup : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(popup) && popup->isVisible()) popup->close();
}

TEST_F(EndToEnd, SymbolButtonInsertsTheTagAtTheCaret) {
    Editor editor(context());
    QApplication::setActiveWindow(editor.window.get());
    auto* number = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
    number->setFocus();
    number->setText(QStringLiteral("один два три"));
    // Selects "два": "один" takes positions 0 to 3, the blank is 4, and the three letters start at
    // 5.
    number->setSelection(5, 3);
    // The user picks "Квадрат" in the dialog and presses OK.
    QTimer::singleShot(0, [] {
        // Runs from the modal dialog's own event loop. The timer has to be set before the button
        // is dispatched, because that call returns only after the dialog is closed.
        auto* dialog = qobject_cast<SymbolDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->list()->setCurrentRow(3);
        dialog->accept();
    });
    editor.window->dispatchToolbarButton(QStringLiteral("keySim"));
    EXPECT_EQ(number->text(), QStringLiteral("один <2> три"));
    // The tag replaces the selection instead of being added to it, and the caret ends up behind
    // it: start 5 plus the three characters of "<2>" gives 8.
    EXPECT_EQ(number->cursorPosition(), 8);
    EXPECT_TRUE(editor.window->isModified());
}

}  // namespace
}  // namespace veredan::testing
