/*
 * Checks the text import dialog against a settings store held in memory. The dialog takes its
 * starting state from the store, switches boxes on and off as options change, and writes back only
 * when OK passes its tests; a refusal or Cancel leaves the store as it was. The tests therefore
 * fill the store before building the dialog and look into it again after the buttons.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "import/coordinates/text_import_dialog.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/named_child.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

TEST(TextImportDialog, RulesWhileOpenAndTheMissingColumnKeepsItOpen) {
    MemorySettingsStore settings;
    // A stored ";" must come back as the third option with its text box open and filled.
    settings.setValue(QStringLiteral("User"), QStringLiteral("sImT0"), QStringLiteral(";"));
    ScriptedPrompts prompts;
    int manualOpened = 0;
    // The flag tells whether point names may come from the file; the second test passes false and
    // finds the name boxes locked. The callback stands in for opening the manual and only counts
    // its calls.
    TextImportDialog dialog(settings, true, prompts, [&] { ++manualOpened; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры импорта"));
    EXPECT_TRUE(namedChild<QRadioButton>(dialog, "Option1_2")->isChecked());
    EXPECT_EQ(namedChild<QLineEdit>(dialog, "Text1")->text(), QStringLiteral(";"));
    EXPECT_TRUE(namedChild<QLineEdit>(dialog, "Text1")->isEnabled());
    EXPECT_FALSE(namedChild<QCheckBox>(dialog, "Check1_0")->isEnabled());
    // The radio buttons exclude one another, so choosing the first one also closes the free text
    // box and opens the check box beside it.
    namedChild<QRadioButton>(dialog, "Option1_0")->setChecked(true);
    EXPECT_TRUE(namedChild<QCheckBox>(dialog, "Check1_0")->isEnabled());
    EXPECT_FALSE(namedChild<QLineEdit>(dialog, "Text1")->isEnabled());
    namedChild<QCheckBox>(dialog, "Check2")->setChecked(false);
    EXPECT_FALSE(namedChild<QSpinBox>(dialog, "Text2_0")->isEnabled());
    EXPECT_EQ(namedChild<QSpinBox>(dialog, "Text2_1")->maximum(), 99);
    EXPECT_TRUE(dialog.grab().save(artifactPath(QStringLiteral("text_import_dialog.png"))));
    // The object name must match letter for letter, doubled м included, as the button is found by
    // it.
    namedChild<QPushButton>(dialog, "Комманда2")->click();
    EXPECT_EQ(manualOpened, 1);

    // 0 stands for no column, so OK must refuse it for Y.
    namedChild<QSpinBox>(dialog, "Text2_2")->setValue(0);
    answerOk(prompts);
    namedChild<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Не выбран столбец для ввода координаты Y."));
    EXPECT_FALSE(dialog.confirmed().has_value());
    // The first option is already chosen by now, so the old ";" shows that a refused OK writes
    // nothing.
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("sImT0")), QStringLiteral(";"));

    // The same dialog is used again, which shows that a refusal does not end it.
    namedChild<QSpinBox>(dialog, "Text2_2")->setValue(4);
    namedChild<QPushButton>(dialog, "OKButton")->click();
    ASSERT_TRUE(dialog.confirmed().has_value());
    // The space comes from the option chosen above and replaces the ";" read at the start.
    EXPECT_EQ(dialog.confirmed()->delimiter, QLatin1Char(' '));
    EXPECT_EQ(dialog.confirmed()->yColumn, 4);
    EXPECT_FALSE(dialog.confirmed()->nameColumnUsed);
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("bImTp00")), QStringLiteral("0"));
    // Numbers are kept as text: the Y column 4 taken from Text2_2 is stored as "4".
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("iImT20")), QStringLiteral("4"));
}

TEST(TextImportDialog, NamesNotFromTheFileLockTheNameBox) {
    MemorySettingsStore settings;
    // A name column is stored on purpose, to show that a locked box still displays the kept 3 and
    // is not reset.
    settings.setValue(QStringLiteral("User"), QStringLiteral("iImT00"), QStringLiteral("3"));
    ScriptedPrompts prompts;
    TextImportDialog dialog(settings, false, prompts, {});
    EXPECT_FALSE(namedChild<QCheckBox>(dialog, "Check2")->isEnabled());
    EXPECT_FALSE(namedChild<QCheckBox>(dialog, "Check2")->isChecked());
    EXPECT_FALSE(namedChild<QSpinBox>(dialog, "Text2_0")->isEnabled());
    EXPECT_EQ(namedChild<QSpinBox>(dialog, "Text2_0")->value(), 3);
    namedChild<QPushButton>(dialog, "CancelButton")->click();
    EXPECT_FALSE(dialog.confirmed().has_value());
    // The store held only iImT00 at the start, so finding sImT0 would mean that Cancel had written
    // the options.
    EXPECT_FALSE(settings.contains(QStringLiteral("User"), QStringLiteral("sImT0")));
}

}  // namespace
}  // namespace veredan::testing
