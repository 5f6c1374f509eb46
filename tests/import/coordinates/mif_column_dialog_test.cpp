/*
 * Checks the choice of MapInfo table columns twice, first as a plain form without widgets and then
 * through the real dialog. A request is loaded into a form, the entries are changed, and
 * confirming the form turns them into the stored choice. The dialog test works the widgets and
 * confirms the form the dialog returns, then answers the modal call with each of its two buttons.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "import/coordinates/mif_column_dialog.h"
#include <QApplication>

#include "support/named_child.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

MifColumnRequest request(bool positions) {
    MifColumnRequest r;
    r.columns = {QStringLiteral("Номер"), QStringLiteral("Участок")};
    // Counts in the list shown, where "(нет)" comes first, so 1 means "Номер".
    r.pointEntry = 1;
    r.positions = positions;
    return r;
}

TEST(MifColumnForm, OkStoresPositionsOrTexts) {
    struct Case {
        const char* what;
        bool positions;
        int point;
        int contour;
        int note;
        MifColumnChoice expected;
    };
    // With positions on, the entry number itself is stored as text, including -1 for nothing
    // selected. With positions off, the entry's text is stored: 2 gives "Участок", 0 gives
    // "(нет)", and -1 gives an empty string.
    const std::vector<Case> cases{
        {"positions", true, 1, 2, -1, {"1", "2", "-1", false}},
        {"(нет) is position 0", true, 0, 0, 0, {"0", "0", "0", false}},
        {"texts", false, 2, 1, -1, {"Участок", "Номер", "", false}},
        {"(нет) as text", false, 0, -1, 0, {"(нет)", "", "(нет)", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MifColumnForm form = LoadMifColumnForm(request(c.positions));
        EXPECT_EQ(form.entries, (QStringList{"(нет)", "Номер", "Участок"}));
        form.pointEntry = c.point;
        form.contourEntry = c.contour;
        form.noteEntry = c.note;
        const MifColumnChoice choice = ConfirmMifColumnForm(form);
        EXPECT_EQ(choice.pointColumn, c.expected.pointColumn);
        EXPECT_EQ(choice.contourColumn, c.expected.contourColumn);
        EXPECT_EQ(choice.noteColumn, c.expected.noteColumn);
    }
}

TEST(MifColumnForm, NumberingLocksTheContourListAndANoteLessTableTheNoteList) {
    MifColumnRequest r = request(true);
    r.numberContours = true;
    r.noteColumnPresent = false;
    MifColumnForm form = LoadMifColumnForm(r);
    EXPECT_FALSE(form.contourEnabled);
    EXPECT_FALSE(form.noteEnabled);
    // A table without a note column gets "(нет)" selected, not an empty selection.
    EXPECT_EQ(form.noteEntry, 0);
    form.contourEntry = 2;  // stored even while locked
    MifColumnChoice choice = ConfirmMifColumnForm(form);
    EXPECT_TRUE(choice.numberContours);
    EXPECT_EQ(choice.contourColumn, QStringLiteral("2"));
    // Switching the numbering off has to unlock the contour list as well as change the flag.
    SetMifNumberContours(form, false);
    EXPECT_TRUE(form.contourEnabled);
    EXPECT_FALSE(ConfirmMifColumnForm(form).numberContours);
}

TEST(MifColumnDialog, TheRealDialogFollowsItsCheckBoxAndAnswersOkOrCancel) {
    int manualOpened = 0;
    MifColumnRequest r = request(true);
    r.numberContours = true;
    MifColumnDialog dialog(r, [&] { ++manualOpened; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры импорта из MapInfo"));
    auto* points = namedChild<QComboBox>(dialog, "Combo1");
    auto* contours = namedChild<QComboBox>(dialog, "Combo2");
    auto* notes = namedChild<QComboBox>(dialog, "Combo3");
    auto* numbering = namedChild<QCheckBox>(dialog, "Check1");
    EXPECT_EQ(points->currentText(), QStringLiteral("Номер"));
    // The request names no contour column, so nothing is selected, which differs from "(нет)" at
    // position 0.
    EXPECT_EQ(contours->currentIndex(), -1);
    // The two table columns plus "(нет)".
    EXPECT_EQ(notes->count(), 3);
    EXPECT_TRUE(numbering->isChecked());
    EXPECT_FALSE(contours->isEnabled());
    numbering->click();
    EXPECT_TRUE(contours->isEnabled());
    contours->setCurrentIndex(2);
    namedChild<QPushButton>(dialog, "Комманда2")->click();
    EXPECT_EQ(manualOpened, 1);
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(artifactPath(QStringLiteral("mif_column_dialog.png"))));
    // Reads the form back from the dialog, so the clicks and the selection above must have reached
    // it.
    const MifColumnChoice choice = ConfirmMifColumnForm(dialog.form());
    EXPECT_EQ(choice.contourColumn, QStringLiteral("2"));
    EXPECT_FALSE(choice.numberContours);

    for (const char* button : {"OKButton", "CancelButton"}) {
        SCOPED_TRACE(button);
        // Queued before the modal call because that call returns only once the dialog is closed;
        // its event loop then runs the click.
        QTimer::singleShot(0, [button] {
            auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr);
            namedChild<QPushButton>(*open, button)->click();
        });
        const std::optional<MifColumnChoice> answer = AskMifColumns(request(false), {}, nullptr);
        if (QByteArray(button) == "OKButton") {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->pointColumn, QStringLiteral("Номер"));
            // No note entry was selected, and in text mode that gives an empty string.
            EXPECT_EQ(answer->noteColumn, QString());
        } else {
            // Cancel returns no choice at all, so a caller can tell it from a choice with empty
            // columns.
            EXPECT_FALSE(answer);
        }
    }
}

}  // namespace
}  // namespace veredan::testing
