/*
 * Checks the choice of a special symbol and its insertion into line edits, multi-line fields,
 * combo boxes and blocks of grid cells. SymbolInsertion::run first decides whether the active
 * control can take text, then asks the SymbolChooser for an index, and inserts that symbol's tag
 * at the caret the control had before. The tests put a scripted chooser in place of the real
 * dialog, which has a test of its own. Calling insert directly skips the chooser and takes the tag
 * as given. For the grid's overlay editor a scripted answer decides between the whole block and
 * the editor's own text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <deque>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "editing/symbol_dialog.h"
#include "editing/symbol_insertion.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Answers the symbol dialog from a script and records where it started.
struct ScriptedSymbols final : SymbolChooser {
    // An empty script acts as a cancelled dialog. The starting index is recorded even then, so an
    // empty starts proves that the chooser was not asked.
    std::optional<int> chooseSymbol(int lastIndex) override {
        starts.push_back(lastIndex);
        if (answers.empty()) return std::nullopt;
        const std::optional<int> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<int>> answers;
    std::vector<int> starts;
};

// Positions in specialSymbols(); the first test ties them to their tags, so a reordered list fails
// there first.
constexpr int kSquare = 3;
constexpr int kPlusMinus = 2;

struct SymbolFixture {
    PagesFixture f;
    ScriptedSymbols symbols;
    // Declared after f and symbols because it is built from both: members are initialised in order
    // of declaration and destroyed in reverse.
    SymbolInsertion insertion{*f.pages, f.prompts, f.status, symbols};

    QWidget* control(const QString& key) const {
        return f.pages->control(elementNumber(1, f.field(key)), kElementMain);
    }
    // Queues one answer for one run. If the control is refused, the answer stays in the queue and
    // would go to the next run, so tests of refused controls call insertion.run themselves.
    void run(QWidget* active, std::optional<int> symbol) {
        symbols.answers.push_back(symbol);
        insertion.run(active);
    }
};

TEST(SymbolDialog, ListsTheNineSymbolsAndStartsOnTheLastChosen) {
    ASSERT_EQ(specialSymbols().size(), 9u);
    EXPECT_EQ(specialSymbols()[kSquare].tag, QStringLiteral("<2>"));
    EXPECT_EQ(specialSymbols()[kPlusMinus].tag, QStringLiteral("±"));

    int manualOpened = 0;
    SymbolDialog dialog(5, [&] { ++manualOpened; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Вставка символа"));
    ASSERT_EQ(dialog.list()->count(), 9);
    // The dialog opens on the index it was given, here 5, and chosenIndex follows the list's row
    // once accept is called.
    EXPECT_EQ(dialog.list()->currentRow(), 5);
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("Корень"));
    dialog.findChild<QPushButton*>(QStringLiteral("Комманда2"))->click();
    EXPECT_EQ(manualOpened, 1);

    dialog.list()->setCurrentRow(7);
    dialog.accept();
    EXPECT_EQ(dialog.chosenIndex(), 7);

    // OK with nothing selected chooses nothing.
    SymbolDialog empty(9, {});
    EXPECT_EQ(empty.list()->currentRow(), -1);
    empty.accept();
    EXPECT_EQ(empty.chosenIndex(), std::nullopt);
    EXPECT_EQ(empty.result(), QDialog::Rejected);

    dialog.show();
    dialog.grab().save(artifactPath(QStringLiteral("frmSim.png")));
}

TEST(SymbolInsertion, SelectedWordBecomesTheTagWithTheCaretAfterIt) {
    SymbolFixture s;
    auto* edit = qobject_cast<QLineEdit*>(s.control(QStringLiteral("ТЛНомер")));
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("один два три"));
    // "два" starts at position 5 and is 3 long. The tag replaces it, and the caret lands at 5 + 3
    // = 8, behind "<2>".
    edit->setSelection(5, 3);
    s.run(edit, kSquare);
    EXPECT_EQ(edit->text(), QStringLiteral("один <2> три"));
    EXPECT_EQ(edit->cursorPosition(), 8);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(s.f.status.last(), QStringLiteral("Вставка успешно выполнена."));

    // Plus-minus is one character; the dialog reopens on the symbol chosen last.
    edit->setCursorPosition(0);
    s.run(edit, kPlusMinus);
    EXPECT_EQ(edit->text(), QStringLiteral("±один <2> три"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    // The first run starts at 0, the second at the index chosen in the first. The index is
    // remembered by the SymbolInsertion, not by the chooser.
    EXPECT_EQ(s.symbols.starts, (std::vector<int>{0, kSquare}));
    EXPECT_EQ(s.insertion.lastIndex(), kPlusMinus);

    // Cancel inserts nothing and keeps the last index.
    s.run(edit, std::nullopt);
    EXPECT_EQ(edit->text(), QStringLiteral("±один <2> три"));
    EXPECT_EQ(s.insertion.lastIndex(), kPlusMinus);
}

TEST(SymbolInsertion, MultiLineFieldAndComboKeepTheirCaret) {
    SymbolFixture s;
    auto* text = qobject_cast<QPlainTextEdit*>(s.control(QStringLiteral("ИНФОснВидыРазрИспЗУ")));
    ASSERT_TRUE(text);
    text->setPlainText(QStringLiteral("ab\ncd"));
    QTextCursor cursor = text->textCursor();
    // Position 4 lies between c and d, as the line break counts as one character. "<sqrt>" has 6,
    // which puts the caret at 10.
    cursor.setPosition(4);
    text->setTextCursor(cursor);
    s.run(text, 0);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ab\nc<sqrt>d"));
    EXPECT_EQ(text->textCursor().position(), 10);

    auto* combo = qobject_cast<QComboBox*>(s.control(QStringLiteral("ТЛСубРФ")));
    ASSERT_TRUE(combo && combo->lineEdit());
    combo->setEditText(QStringLiteral("Регион"));
    combo->lineEdit()->setCursorPosition(3);
    // A chooser that moves the combo's caret, as a modal dialog's focus does.
    struct CaretLosing final : SymbolChooser {
        QComboBox* combo = nullptr;
        std::optional<int> chooseSymbol(int) override {
            combo->lineEdit()->setCursorPosition(0);
            return 1;
        }
    } losing;
    losing.combo = combo;
    // A second SymbolInsertion is needed because the fixture's own is bound to the scripted
    // chooser. The caret must be read before the chooser opens: read afterwards it would be 0, and
    // the tag would come before "Регион". With 3 kept, the 7 characters of "<delta>" end at 10.
    SymbolInsertion insertion(*s.f.pages, s.f.prompts, s.f.status, losing);
    insertion.run(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Рег<delta>ион"));
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 10);
}

TEST(SymbolInsertion, LockedDisabledAndStatelessControlsGetNothing) {
    SymbolFixture s;
    auto* edit = qobject_cast<QLineEdit*>(s.control(QStringLiteral("ТЛНомер")));
    edit->setText(QStringLiteral("x"));
    edit->setReadOnly(true);
    s.insertion.run(edit);
    // Read-only is lifted before the control is disabled, so each state has to be refused by
    // itself.
    edit->setReadOnly(false);
    edit->setEnabled(false);
    s.insertion.run(edit);
    QWidget* grid = s.f.pages->gridView(elementNumber(1, s.f.field(QStringLiteral("ЧТочки"))));
    QWidget* date = s.control(QStringLiteral("ТЛДатаПодготовкиПлана"));
    ASSERT_TRUE(grid);
    s.insertion.run(grid);
    ASSERT_TRUE(date);
    s.insertion.run(date);
    s.insertion.run(nullptr);
    EXPECT_TRUE(s.symbols.starts.empty());  // the dialog never opened
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
}

TEST(SymbolInsertion, DateFieldReportsThatNothingWasInserted) {
    SymbolFixture s;
    // The page container becomes the parent and deletes the control, so the test does not.
    auto* date = new QDateEdit(s.f.pages.get());
    date->setObjectName(QStringLiteral("DT"));
    const QDate before = date->date();
    // run turns date fields away before the chooser, so insert is called directly to reach the
    // message for a control that takes no tag.
    s.insertion.insert(date, QStringLiteral("<pi>"));
    EXPECT_EQ(date->date(), before);
    EXPECT_EQ(s.f.status.last(), QStringLiteral("Вставка не выполнена."));
}

struct GridSymbolFixture : SymbolFixture {
    GridSymbolFixture() {
        view = f.pages->gridView(elementNumber(1, f.field(QStringLiteral("ЧТочки"))));
        grid = view->gridModel();
        grid->setRows(5);
        for (int r = 1; r < 5; ++r)
            for (int c = 1; c < grid->cols(); ++c) grid->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        // The picture is there to show that writing a tag into a cell also removes its picture.
        grid->setCellPicture(2, 2, QPixmap(4, 4));
        // Makes this table the one the overlay editor works for. Without it the editor would have
        // no block to offer for insertion.
        f.pages->setFGIndex(elementNumber(1, f.field(QStringLiteral("ЧТочки"))));
        // A 3 x 2 block chosen from its bottom right to its top left.
        grid->setCurrentCell(4, 3);
        grid->setSelectionEnd(2, 2);
    }
    GridView* view = nullptr;
    GridModel* grid = nullptr;
};

TEST(SymbolInsertion, BlockOfCellsTakesTheTagAfterYes) {
    GridSymbolFixture s;
    QLineEdit* editor = s.f.pages->overlayTextEditor();
    s.f.prompts.then(Answer::Yes);
    s.insertion.insert(editor, QStringLiteral("<pi>"));
    ASSERT_EQ(s.f.prompts.asked(), QStringList{QStringLiteral("Вставить символ в выделенные ячейки?")});
    // All six cells of rows 2 to 4 and columns 2 to 3 lose their old text to the tag; the
    // neighbours above and to the left keep theirs.
    for (int r = 2; r <= 4; ++r)
        for (int c = 2; c <= 3; ++c) EXPECT_EQ(s.grid->textMatrix(r, c), QStringLiteral("<pi>")) << r << c;
    EXPECT_EQ(s.grid->textMatrix(1, 2), QStringLiteral("1.2"));
    EXPECT_EQ(s.grid->textMatrix(2, 1), QStringLiteral("2.1"));
    EXPECT_TRUE(s.grid->cellPicture(2, 2).isNull());
    // The block is still selected afterwards but now runs from top left to bottom right, and the
    // updating flag is down again.
    EXPECT_EQ(std::make_pair(s.grid->row(), s.grid->col()), std::make_pair(2, 2));
    EXPECT_EQ(std::make_pair(s.grid->rowSel(), s.grid->colSel()), std::make_pair(4, 3));
    EXPECT_FALSE(s.f.state.bGridUpdating.isRaised());
    EXPECT_EQ(s.f.status.last(), QStringLiteral("Вставка успешно выполнена."));
}

TEST(SymbolInsertion, NoInsertsIntoTheCellEditorAtItsCaret) {
    GridSymbolFixture s;
    QLineEdit* editor = s.f.pages->overlayTextEditor();
    editor->setText(QStringLiteral("ab"));
    editor->setCursorPosition(1);
    // No does not cancel the insertion; it narrows it to the editor, at caret 1 between a and b.
    // The selected cells of the grid keep their texts.
    s.f.prompts.then(Answer::No);
    s.insertion.insert(editor, QStringLiteral("<2>"));
    EXPECT_EQ(editor->text(), QStringLiteral("a<2>b"));
    EXPECT_EQ(s.grid->textMatrix(3, 3), QStringLiteral("3.3"));
}

TEST(SymbolInsertion, PageFieldNeverWritesIntoTheGridEnteredLast) {
    GridSymbolFixture s;
    auto* edit = qobject_cast<QLineEdit*>(s.control(QStringLiteral("ТЛНомер")));
    edit->setText(QStringLiteral("N"));
    edit->setCursorPosition(1);
    // The table is still the one entered last and its block is still selected, but the target is a
    // page field. No question may be asked, and the tag goes in at the field's caret.
    s.insertion.insert(edit, QStringLiteral("<2>"));
    EXPECT_TRUE(s.f.prompts.asked().isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("N<2>"));
    EXPECT_EQ(s.grid->textMatrix(3, 3), QStringLiteral("3.3"));
}

}  // namespace
}  // namespace veredan::testing
