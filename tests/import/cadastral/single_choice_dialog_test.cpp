// The single-choice dialog "frmInput".

#include "import/cadastral/single_choice_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_prompt.h"
#include "driver_fakes.h"
#include "import/cadastral/qt_import_dialogs.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

QPushButton* buttonOf(const QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// Row 1 carries the tag 4, so a test can tell whether the dialog hands back the tag or just the
// row number.
struct SingleChoiceTest : ::testing::Test {
    // The caller owns the dialog. It uses the fixture's prompts, and its help callback captures
    // the fixture, so it must not outlive the test.
    std::unique_ptr<SingleChoiceDialog> open(int mode) {
        auto dialog = std::make_unique<SingleChoiceDialog>(mode, prompts, [this] { ++helpCalls; });
        dialog->addEntry(QStringLiteral("Все участки"), 0);
        dialog->addEntry(QStringLiteral("50:01:1"), 4);
        dialog->show();
        return dialog;
    }
    ScriptedPrompts prompts;
    int helpCalls = 0;
};

// In parcel mode OK closes the dialog even without a chosen entry, and the tag set beforehand then
// stays.
TEST_F(SingleChoiceTest, ParcelMode) {
    struct Case {
        const char* name;
        int selected;  // -1: no entry chosen
        const char* button;
        bool accepted;
        // Compared only for accepted cases; after a cancel the tag is not looked at.
        int tag;
    };
    const Case cases[] = {
        {"OK with the first entry", 0, "bPrint", true, 0},
        {"OK with the second entry", 1, "bPrint", true, 4},
        {"OK without a chosen entry keeps the tag", -1, "bPrint", true, 9},
        {"Отмена", 1, "bCancel", false, 9},
    };
    for (const Case& c : cases) {
        auto dialog = open(SingleChoiceDialog::kParcelMode);
        // No entry has the tag 9, so a 9 after OK proves that the tag was left alone.
        dialog->setItemTag(9);
        dialog->list()->setCurrentIndex(c.selected);
        buttonOf(*dialog, c.button)->click();
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted) << c.name;
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        if (c.accepted) {
            EXPECT_EQ(dialog->itemTag(), c.tag) << c.name;
        }
    }
    auto dialog = open(SingleChoiceDialog::kParcelMode);
    // list() returns the combo box that the mode uses: "Cm1" in parcel mode, "Est" in the value
    // modes. The other one is hidden.
    EXPECT_EQ(dialog->list()->objectName(), QStringLiteral("Cm1"));
    EXPECT_EQ(dialog->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("Выберите участок:"));
    EXPECT_FALSE(dialog->findChild<QComboBox*>(QStringLiteral("Est"))->isVisible());
    EXPECT_TRUE(buttonOf(*dialog, "bPrint")->isDefault());
    // The prompts are shared by all the dialogs of this test, so this covers the OK without a
    // choice as well.
    EXPECT_TRUE(prompts.messages().empty());
    dialog->grab().save(artifactPath(QStringLiteral("single_choice_parcels.png")));
}

// Unlike parcel mode, these modes insist on a choice: OK on an empty list selection shows a
// message and leaves the dialog open, and the same dialog can then be completed.
TEST_F(SingleChoiceTest, ValueModesRefuseOkWithoutAChoice) {
    for (const int mode : {2, 3, 5}) {
        auto dialog = open(mode);
        EXPECT_EQ(dialog->list()->objectName(), QStringLiteral("Est"));
        EXPECT_FALSE(dialog->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isVisible());
        dialog->list()->setCurrentIndex(-1);
        // One answer for each round, queued before the click. The messages pile up over the three
        // modes, so back() is the one from this round.
        answer(prompts, Answer::Ok);
        buttonOf(*dialog, "bPrint")->click();
        EXPECT_TRUE(dialog->isVisible()) << mode;
        ASSERT_FALSE(prompts.messages().empty());
        EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Выберите значение из списка!"));
        EXPECT_EQ(prompts.messages().back().icon, MessageIcon::Exclamation);

        dialog->list()->setCurrentIndex(1);
        buttonOf(*dialog, "bPrint")->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << mode;
        // Row 1 was chosen, and what comes back is its tag 4, as a number and as text, not the
        // row.
        EXPECT_EQ(dialog->chosenTag(), 4);
        EXPECT_EQ(dialog->chosenTagText(), QStringLiteral("4"));
        EXPECT_EQ(dialog->chosenText(), QStringLiteral("50:01:1"));
    }
    EXPECT_TRUE(prompts.allAnswered());
}

TEST_F(SingleChoiceTest, HelpOpensTheManualAndTheDialogStaysOpen) {
    auto dialog = open(SingleChoiceDialog::kParcelMode);
    buttonOf(*dialog, "Комманда2")->click();
    EXPECT_EQ(helpCalls, 1);
    EXPECT_TRUE(dialog->isVisible());
}

// The program's import forms show it modally in its parcel mode.
TEST_F(SingleChoiceTest, TheImportFormsShowItModally) {
    PointInsertionOptions kept;
    QString width;
    MemorySettingsStore settings;
    // These objects are needed to construct the import forms; no check here reads them.
    ListedPointNumbers numbers;
    QtPointInsertionOptionsPrompt insertion(nullptr, settings, numbers, [] {});
    QtImportDialogs dialogs({nullptr, prompts, insertion, kept, width, [] {}});
    for (const bool ok : {true, false}) {
        QString caption;
        QStringList entries;
        // chooseOne does not return until the form is closed, so the click must be scheduled
        // before the call. The timer fires within the form's own event loop, finds it as the
        // active modal widget and presses the button there.
        QTimer::singleShot(50, [&] {
            auto* form = qobject_cast<SingleChoiceDialog*>(QApplication::activeModalWidget());
            if (!form) return;
            caption = form->windowTitle();
            for (int i = 0; i < form->list()->count(); ++i) entries << form->list()->itemText(i);
            form->list()->setCurrentIndex(1);
            buttonOf(*form, ok ? "bPrint" : "bCancel")->click();
        });
        // OK on row 1 sets the tag to 3; after a cancel chooseOne returns false and the tag keeps
        // its starting 0.
        int tag = 0;
        EXPECT_EQ(dialogs.chooseOne(QStringLiteral("Импорт сведений"), {{"Все участки", 0}, {"50:01:2", 3}}, tag), ok);
        EXPECT_EQ(caption, QStringLiteral("Импорт сведений"));
        EXPECT_EQ(entries, (QStringList{"Все участки", "50:01:2"}));
        EXPECT_EQ(tag, ok ? 3 : 0);
    }
}

}  // namespace
}  // namespace veredan::testing
