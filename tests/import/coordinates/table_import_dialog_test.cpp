/*
 * Drives the table import dialog the way a user would, through key events, clicks and boxes looked
 * up by object name, and checks the window, the status texts and the prompts. The first two tests
 * open it with a layout and kept settings, the third with a list of parcels. Each test makes its
 * own scripted prompts and recording status sink and hands them to the dialog, so they are
 * declared first and outlive it. Replies to prompts are queued before the click that raises them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "import/coordinates/table_import_dialog.h"
#include "platform/status_sink.h"
#include "support/named_child.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Sends one key press per character straight to the widget, so it needs neither focus nor a shown
// window. The key code is 0 and only the event text carries the character. sendEvent returns after
// the event has been handled, so results can be checked at once.
void type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

TEST(TableImportDialog, SpreadsheetLettersAreFilteredAndOkTestsKeepItOpen) {
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    TableImportSettings kept;
    TableImportDialog dialog(TableImportLayout::Spreadsheet, kept, prompts, status, {});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт из Microsoft Excel"));
    EXPECT_EQ(namedChild<QRadioButton>(dialog, "O1_0")->text(), QStringLiteral("до пустой строки"));
    EXPECT_TRUE(namedChild<QRadioButton>(dialog, "O1_0")->isChecked());
    EXPECT_FALSE(namedChild<QLineEdit>(dialog, "Text1_1")->isEnabled());
    // Looked up with plain findChild because the box is expected to be absent here; the T2 boxes
    // turn up in the Word layout.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("T2_0")), nullptr);

    QComboBox* x = namedChild<QComboBox>(dialog, "C1_0");
    EXPECT_EQ(x->count(), 26);
    // Emptied first, so that the text after typing is just what the key filter let through: "b"
    // arrives as "B".
    x->setEditText(QString());
    type(x->lineEdit(), QStringLiteral("b"));
    EXPECT_EQ(x->currentText(), QStringLiteral("B"));
    EXPECT_TRUE(status.texts().isEmpty());
    // Both characters are refused, and each refusal writes its own status text, hence the same
    // message twice while the box keeps "B".
    type(x->lineEdit(), QStringLiteral("ж7"));
    EXPECT_EQ(x->currentText(), QStringLiteral("B"));
    EXPECT_EQ(status.texts(), QStringList({"Нужно ввести английскую букву", "Нужно ввести английскую букву"}));
    QLineEdit* first = namedChild<QLineEdit>(dialog, "Text1_0");
    // The box starts with a preset row, so it is cleared before typing. Of "1x2" the digits get
    // through and the x is dropped with a status text, which leaves "12".
    first->clear();
    type(first, QStringLiteral("1x2"));
    EXPECT_EQ(first->text(), QStringLiteral("12"));
    EXPECT_EQ(status.last(), QStringLiteral("Нужно ввести число"));
    // Choosing the second radio button unchecks "до пустой строки", and only then does the last
    // row matter, so its box opens.
    namedChild<QRadioButton>(dialog, "O1_1")->setChecked(true);
    EXPECT_TRUE(namedChild<QLineEdit>(dialog, "Text1_1")->isEnabled());
    EXPECT_TRUE(dialog.grab().save(artifactPath(QStringLiteral("table_import_dialog.png"))));

    // X and Y both B: refused, the dialog stays open.
    namedChild<QComboBox>(dialog, "C1_1")->setEditText(QStringLiteral("B"));
    // The reply has to be queued before the click, because the click runs the tests and shows the
    // message before it returns.
    answerOk(prompts);
    namedChild<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Столбцы для ввода координат X и Y совпадают."));
    EXPECT_FALSE(dialog.confirmed());
    // QDialog reports Rejected before it is finished too, so this shows only that the dialog was
    // not accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    namedChild<QComboBox>(dialog, "C1_1")->setEditText(QStringLiteral("AA"));
    namedChild<QPushButton>(dialog, "OKButton")->click();
    // ASSERT stops the test here if nothing was confirmed; the lines below would otherwise read
    // through an empty result.
    ASSERT_TRUE(dialog.confirmed());
    // The order is X, Y, point names. B was typed, AA was set after the refusal, and A is the
    // untouched preset.
    EXPECT_EQ(dialog.confirmed()->sImportColumnLetters, (std::array<QString, 3>{"B", "AA", "A"}));
    EXPECT_EQ(dialog.confirmed()->lImportRows, (std::array<int, 2>{12, 100}));
    EXPECT_FALSE(dialog.confirmed()->bImportToEmptyRow);
    EXPECT_TRUE(prompts.allAnswered());
}

TEST(TableImportDialog, WordLayoutTakesNumbersAndEscCancels) {
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    TableImportSettings kept;
    // The kept setting is off before the dialog is built, so the last row box must be open from
    // the start and not only after a click on a radio button.
    kept.bImportToEmptyRow = false;
    TableImportDialog dialog(TableImportLayout::WordTable, kept, prompts, status, {});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт из Microsoft Word"));
    EXPECT_EQ(namedChild<QRadioButton>(dialog, "O1_0")->text(), QStringLiteral("до конца таблицы"));
    EXPECT_TRUE(namedChild<QLineEdit>(dialog, "Text1_1")->isEnabled());
    QLineEdit* name = namedChild<QLineEdit>(dialog, "T2_2");
    EXPECT_EQ(name->text(), QStringLiteral("1"));
    type(name, QStringLiteral("a"));
    EXPECT_EQ(name->text(), QStringLiteral("1"));
    EXPECT_EQ(status.last(), QStringLiteral("Нужно ввести число"));
    // Shown first, since a dialog never shown would pass the isVisible check below without Esc
    // doing anything.
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    // The key goes to the box and not to the dialog, so the test also covers the way from a box
    // with a key filter up to the dialog's cancelling.
    QApplication::sendEvent(name, &escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.confirmed());
}

TEST(TableImportDialog, ParcelChoiceGivesTheIndexOrNoneAfterTyping) {
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> act;
        int chosen;
    };
    // The first entry is preselected, so doing nothing gives 0. Typing "x" leaves a text that is
    // none of the entries, which gives -1, yet OK still accepts the dialog; whoever reads the
    // index has to allow for -1.
    const std::vector<Case> cases = {
        {"the first offered", [](QComboBox*) {}, 0},
        {"the second chosen", [](QComboBox* box) { box->setCurrentIndex(1); }, 1},
        {"typed over", [](QComboBox* box) { type(box->lineEdit(), QStringLiteral("x")); }, -1},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        RecordingStatusSink status;
        TableImportDialog dialog(QStringList{"Участок первый", "Участок второй", "Участок третий"}, prompts, status, {});
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт из \"Вередан\"")) << c.what;
        EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("Frame1")), nullptr) << c.what;
        QComboBox* parcels = namedChild<QComboBox>(dialog, "Cm1");
        EXPECT_EQ(parcels->currentText(), QStringLiteral("Участок первый")) << c.what;
        c.act(parcels);
        namedChild<QPushButton>(dialog, "OKButton")->click();
        EXPECT_EQ(dialog.chosenParcel(), c.chosen) << c.what;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
    }
}

}  // namespace
}  // namespace veredan::testing
