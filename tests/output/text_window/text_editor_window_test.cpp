/*
 * Drives the text editor window as a user would, by keys, typing and toolbar clicks, and checks
 * its title, status, text and saved file. The fixture supplies the window, a temporary home and
 * scripted answers to the questions the window asks. Answers must be queued before the action that
 * asks, because the action runs to its end at once. Positions are counted with one character for a
 * line break, although the text goes in and comes out with two.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "common/cyrillic_codepages.h"
#include "output/text_window/text_editor_window.h"
#include "output/text_window/text_window_fixture.h"

namespace veredan {
namespace {

using testing::ScriptedPrompts;
using testing::TextWindowFixture;

// Each line has 13 characters, so in the window the lines start at positions 0, 14 and 28.
const QString kThreeLines = QStringLiteral("Первая строка\r\nВторая строка\r\nТретья строка");

// The toolbar as the user sees it: keys in order with their tooltips, "|"
// for a separator, hidden buttons left out.
QStringList visibleToolbar(const TextEditorWindow& window) {
    QStringList seen;
    // Separators are listed whether or not the buttons around them are shown. Two bars in a row
    // therefore mean that the group between them is hidden.
    for (QAction* action : window.Toolbar1()->actions()) {
        if (action->isSeparator())
            seen << QStringLiteral("|");
        else if (action->isVisible())
            seen << action->objectName() + QStringLiteral(": ") + action->toolTip();
    }
    return seen;
}

TEST(TextEditorWindow, ProtocolWindowShowsItsPathAndHidesTheDocumentButtons) {
    ScriptedPrompts prompts;
    TextEditorShow show;
    show.sText = QStringLiteral("Ошибки и предупреждения при сохранении сведений \"Настройки\"\r\n");
    show.sFolder = QStringLiteral("/home/user/.local/share/veredan");
    show.sFileName = QStringLiteral("Протокол ошибок.txt");
    show.bIsProtocol = true;
    // Called directly and not through the fixture, so that the test sets each value of the request
    // itself.
    TextEditorWindow* window = ShowTextEditor(prompts, show);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("/home/user/.local/share/veredan/Протокол ошибок.txt"));
    EXPECT_EQ(visibleToolbar(*window),
              QStringList({"New: Создать (Ctrl+N)", "Open: Открыть (Ctrl+O)", "Save: Сохранить (Ctrl+S)", "|", "|",
                           "Paste: Paste", "Undo: Отменить (Ctrl+Z)", "|", "|", "keyUp: Крупнее шрифт",
                           "keyDown: Мельче шрифт", "|", "keyFind: Найти..."}));
    EXPECT_EQ(window->button("mSave")->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(window->button("mSaveAs")->text(), QStringLiteral("Сохранить как..."));
    // The action does not know how its menu opens; that is a property of the button which the
    // toolbar made for it.
    auto* save = qobject_cast<QToolButton*>(window->Toolbar1()->widgetForAction(window->button("Save")));
    ASSERT_NE(save, nullptr);
    // The button has two parts: a click on it triggers the action itself, and the arrow beside it
    // opens the menu.
    EXPECT_EQ(save->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_FALSE(window->isMarkedModified());
    // With this attribute closing also destroys the window, so the pointer must not be used after
    // the last line.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    window->close();
}

TEST(TextEditorWindow, DocumentWindowShowsTheDocumentButtons) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(QStringLiteral("<a/>"));
    // The buttons that the protocol window leaves out. The next line lists the ones that stay
    // hidden here as well.
    for (const char* key : {"Macro", "keySign", "keyZip"}) EXPECT_TRUE(window.button(key)->isVisible()) << key;
    for (const char* key : {"Print", "Copy", "Cut", "Small Caps"}) EXPECT_FALSE(window.button(key)->isVisible()) << key;
    EXPECT_EQ(window.windowTitle(), f.home.path() + QStringLiteral("/Документ.xml"));
    EXPECT_EQ(window.sOpPath, f.home.path());
    // Three quarters of the whole screen in both directions, which leaves the rest of the desktop
    // in view.
    EXPECT_EQ(window.size(), window.screen()->geometry().size() * 0.75);
}

TEST(TextEditorWindow, StatusShowsTheCaretLine) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(kThreeLines);
    EXPECT_EQ(window.statusText(), QStringLiteral("Строка 1"));
    EXPECT_EQ(f.caret(), 0);
    // The position is measured on a text with single line breaks, as the window counts: 13 + 1 +
    // 13 + 1 + 3 = 31, inside the third line.
    f.caretTo(int(QStringLiteral("Первая строка\nВторая строка\nТре").size()));
    EXPECT_EQ(window.statusText(), QStringLiteral("Строка 3"));
    // A selection counts by its end.
    f.caretTo(2, 16);
    EXPECT_EQ(window.statusText(), QStringLiteral("Строка 2"));
}

// Searching by key: Ctrl+F asks, F3 repeats from the caret and wraps; an
// absent phrase is reported and the next F3 asks again.
TEST(TextEditorWindow, SearchTable) {
    TextWindowFixture f;
    // The word stands in three spellings, so the search has to ignore case, and one line without
    // it separates the last two.
    const QString text = QStringLiteral("Точка н1\r\nточка н2\r\nЛиния\r\nТОЧКА н3");
    // Positions in the window, where every line break is one character.
    const int first = 0, second = 9, third = 24;
    TextEditorWindow& window = f.open(text);
    // One answer for all four steps: the repeated searches must use the remembered phrase and not
    // ask again.
    f.prompts.then(QStringLiteral("ТоЧкА"));

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int caretBefore;  // -1: leave the caret where the last step put it
        int selectedAt;   // start of the selected match after the step
    };
    // The steps depend on each other. From 3 the search selects 9 to 14, then 24 to 29, then wraps
    // to 0. The last step puts the caret back at 9, where a word begins, and must still go on to
    // 24.
    const Step steps[] = {
        {Qt::Key_F, Qt::ControlModifier, 3, second},     // capitals find lower case after the caret
        {Qt::Key_F3, Qt::NoModifier, -1, third},         // the selected match is skipped
        {Qt::Key_F3, Qt::ShiftModifier, -1, first},      // past the last: wraps; Shift+F3 repeats too
        {Qt::Key_F3, Qt::NoModifier, second, third},     // caret directly before an occurrence: skipped
    };
    for (const Step& step : steps) {
        if (step.caretBefore >= 0) f.caretTo(step.caretBefore);
        f.press(step.key, step.modifiers);
        // A match leaves the caret at its end, five letters after its start.
        EXPECT_EQ(f.caret(), step.selectedAt + 5) << "step at " << step.caretBefore;
        EXPECT_EQ(f.selected().toLower(), QStringLiteral("точка"));
    }
    // The single question proves that the three F3 steps did not ask.
    EXPECT_EQ(f.prompts.asked(), QStringList({"Введите слово или фразу:"}));

    // Ctrl+F3 is no search key.
    f.press(Qt::Key_F3, Qt::ControlModifier);
    // The caret is still behind the match of the last step, so no search took place.
    EXPECT_EQ(f.caret(), third + 5);

    // An absent phrase: the message, then F3 asks again.
    f.prompts.then(QStringLiteral("Контур")).then(Answer::Ok).then(QStringLiteral("линия"));
    f.press(Qt::Key_F, Qt::ControlModifier);
    // The phrase that was not found is not kept for repeating, so this F3 asks and takes the third
    // answer. The second answer closed the message.
    f.press(Qt::Key_F3);
    // The first question, from the steps above, is cut off.
    EXPECT_EQ(f.prompts.asked().mid(1),
              QStringList({"Введите слово или фразу:", "Значение не найдено.", "Введите слово или фразу:"}));
    EXPECT_EQ(f.prompts.messages().back().icon, MessageIcon::Information);
    EXPECT_EQ(f.selected(), QStringLiteral("Линия"));

    // A cancelled question ends the search and leaves the text as it was.
    f.prompts.then(ScriptedPrompts::Cancelled{});
    f.click("keyFind");
    EXPECT_EQ(f.selected(), QStringLiteral("Линия"));
    EXPECT_TRUE(f.prompts.allAnswered());
    // Searching moves the selection alone; the text comes back with its original line breaks.
    EXPECT_EQ(window.currentText(), text);
}

TEST(TextEditorWindow, FontSizeStepsStayWithinFourToForty) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(kThreeLines);
    // Sets the size first and then clicks, noting the size after each click, so that the step and
    // the stop at the limit show in one list.
    const auto sizesAfter = [&](int start, const char* key, int steps) {
        QFont font = window.Text1()->font();
        font.setPointSize(start);
        window.Text1()->setFont(font);
        QList<int> sizes;
        for (int i = 0; i < steps; ++i) {
            f.click(key);
            sizes << window.Text1()->font().pointSize();
        }
        return sizes;
    };
    // One click changes the size by 2: 8 gives 6, then 4, and the third click stays at 4.
    EXPECT_EQ(sizesAfter(8, "keyDown", 3), QList<int>({6, 4, 4}));
    EXPECT_EQ(sizesAfter(38, "keyUp", 2), QList<int>({40, 40}));
}

TEST(TextEditorWindow, ModifiedMarkIgnoresTrailingLineBreaksAndIsSetOnce) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(kThreeLines + QStringLiteral("\r\n"));
    const QString caption = window.windowTitle();
    window.Text1()->moveCursor(QTextCursor::End);
    // Line breaks added at the end do not count as a change, so the title stays without its mark.
    f.type(QStringLiteral("\n\n"));
    EXPECT_EQ(window.windowTitle(), caption);
    // textCursor() returns a copy, but editing through it changes the document itself. The three
    // deletions remove the two breaks just typed and then the one the text came with.
    QTextCursor end = window.Text1()->textCursor();
    end.movePosition(QTextCursor::End);
    end.deletePreviousChar();
    end.deletePreviousChar();
    end.deletePreviousChar();  // the text's own final break is gone too
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_FALSE(window.isMarkedModified());

    // The first real change. The mark has to appear now and must not be added again by the second
    // one.
    f.type(QStringLiteral("!"));
    EXPECT_EQ(window.windowTitle(), caption + QStringLiteral(" *"));
    f.type(QStringLiteral("?"));
    EXPECT_EQ(window.windowTitle(), caption + QStringLiteral(" *"));
    EXPECT_TRUE(window.isMarkedModified());
    // Builds the title anew, which drops the mark.
    window.Заголовок();
    EXPECT_EQ(window.windowTitle(), caption);
}

// The text box's undo history starts with the text shown: undo takes back
// the user's edits, never the text itself.
TEST(TextEditorWindow, UndoTakesBackTheFocusedEditorsEdit) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(kThreeLines);
    window.activateWindow();
    window.Text1()->setFocus();
    // Focus arrives through events. Without this the Undo button would not yet find the text box
    // as the focused editor.
    QApplication::processEvents();
    // Nothing has been edited yet, so this undo must not empty the window.
    f.click("Undo");
    EXPECT_EQ(window.currentText(), kThreeLines);
    window.Text1()->moveCursor(QTextCursor::End);
    f.type(QStringLiteral(" и ещё"));
    // Undo goes to the widget that has the focus, so the check below would mean nothing if the
    // click had taken it away.
    ASSERT_EQ(QApplication::focusWidget(), window.Text1());
    f.click("Undo");
    EXPECT_EQ(window.currentText(), kThreeLines);

    // A combo box undoes in its edit part.
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    // The combo box needs a visible place in the window before it can take the focus.
    window.statusBar()->addWidget(combo);
    combo->show();
    combo->setFocus();
    QApplication::processEvents();
    // The focus is reported for the combo box and not for the edit field inside it, so the window
    // has to reach that field itself.
    ASSERT_EQ(QApplication::focusWidget(), combo);
    // insert() is recorded as an edit that can be undone, while setText() would clear the field's
    // history.
    combo->lineEdit()->insert(QStringLiteral("значение"));
    f.click("Undo");
    EXPECT_EQ(combo->currentText(), QString());
    // The text box keeps its content: the undo went to the focused editor alone.
    EXPECT_EQ(window.currentText(), kThreeLines);
}

TEST(TextEditorWindow, PasteButtonPastesTheClipboardAtTheCaret) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(QStringLiteral("Участок 1"));
    QApplication::clipboard()->setText(QStringLiteral("№"));
    // Position 8 is after the word and its space, directly before the digit.
    f.caretTo(8);
    f.click("Paste");
    EXPECT_EQ(window.currentText(), QStringLiteral("Участок №1"));
    EXPECT_TRUE(f.prompts.asked().isEmpty());
}

TEST(TextEditorWindow, CtrlASelectsTheWholeText) {
    TextWindowFixture f;
    f.open(kThreeLines);
    f.caretTo(4);
    f.press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.window->Text1()->textCursor().selectionStart(), 0);
    // Three lines of 13 characters and two breaks make 41; counted with double breaks it would be
    // 43.
    EXPECT_EQ(f.caret(), QStringLiteral("Первая строка\nВторая строка\nТретья строка").size());
    // With Shift it is no command of the window.
    f.caretTo(4);
    f.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    // Without a selection its start is the caret, which has not moved from 4.
    EXPECT_EQ(f.window->Text1()->textCursor().selectionStart(), 4);
}

// Closing a changed text asks; Cancel keeps the window open, No closes it
// without writing, Yes saves first.
TEST(TextEditorWindow, ClosingAChangedTextAsksFirst) {
    TextWindowFixture f;
    // Opened as a protocol under its own file name, which the question below repeats without the
    // extension.
    TextEditorWindow& window = f.open(kThreeLines, true, QStringLiteral("Протокол ошибок.txt"));
    EXPECT_TRUE(window.close()) << "an unchanged text closes without a question";
    EXPECT_TRUE(f.prompts.asked().isEmpty());

    // The same window is brought back, still holding its text, for the two answers that follow.
    window.show();
    f.type(QStringLiteral("правка "));
    f.prompts.then(Answer::Cancel);
    // Cancel makes close() return false, and the window has to remain visible.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(f.prompts.asked(), QStringList({"Протокол ошибок не был сохранен. Сохранить?"}));
    EXPECT_EQ(f.prompts.messages().back().buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(f.prompts.messages().back().icon, MessageIcon::Exclamation);
    const QString path = f.home.path() + QStringLiteral("/Протокол ошибок.txt");
    // The text was given to the window from memory, so a file at this path could have come only
    // from saving.
    EXPECT_FALSE(QFileInfo::exists(path));

    f.prompts.then(Answer::No);
    // The text is still changed after Cancel, so closing asks once more, and No gives it up.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(QFileInfo::exists(path));

    // A second fixture brings its own home and its own answers, so nothing from the protocol round
    // can be mistaken for this one's file.
    TextWindowFixture g;
    TextEditorWindow& document = g.open(kThreeLines);
    g.type(QStringLiteral("правка "));
    g.prompts.then(Answer::Yes);
    EXPECT_TRUE(document.close());
    // A document that is no protocol is named by a general term and not by its file name.
    EXPECT_EQ(g.prompts.asked(), QStringList({"Электронный документ не был сохранен. Сохранить?"}));
    // The saved bytes are Windows-1251 with the original double line breaks. The typed word stands
    // first because the caret starts at position 0.
    EXPECT_EQ(testing::readBytes(g.home.path() + QStringLiteral("/Документ.xml")),
              encodeWindows1251(QStringLiteral("правка ") + kThreeLines).bytes);
}

}  // namespace
}  // namespace veredan
