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

template <typename T>
T* child(QWidget& dialog, const char* name) {
    return namedChild<T>(dialog, name);
}

#if !defined(__clang__)  // clang knows no such warning
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::noinline]] void answerOk(ScriptedPrompts& prompts) { prompts.then(Answer::Ok); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(TextImportDialog, RulesWhileOpenAndTheMissingColumnKeepsItOpen) {
    MemorySettingsStore settings;
    settings.setValue(QStringLiteral("User"), QStringLiteral("sImT0"), QStringLiteral(";"));
    ScriptedPrompts prompts;
    int manualOpened = 0;
    TextImportDialog dialog(settings, true, prompts, [&] { ++manualOpened; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры импорта"));
    EXPECT_TRUE(child<QRadioButton>(dialog, "Option1_2")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dialog, "Text1")->text(), QStringLiteral(";"));
    EXPECT_TRUE(child<QLineEdit>(dialog, "Text1")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dialog, "Check1_0")->isEnabled());
    child<QRadioButton>(dialog, "Option1_0")->setChecked(true);
    EXPECT_TRUE(child<QCheckBox>(dialog, "Check1_0")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(dialog, "Text1")->isEnabled());
    child<QCheckBox>(dialog, "Check2")->setChecked(false);
    EXPECT_FALSE(child<QSpinBox>(dialog, "Text2_0")->isEnabled());
    EXPECT_EQ(child<QSpinBox>(dialog, "Text2_1")->maximum(), 99);
    EXPECT_TRUE(dialog.grab().save(artifactPath(QStringLiteral("text_import_dialog.png"))));
    child<QPushButton>(dialog, "Комманда2")->click();
    EXPECT_EQ(manualOpened, 1);

    child<QSpinBox>(dialog, "Text2_2")->setValue(0);
    answerOk(prompts);
    child<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Не выбран столбец для ввода координаты Y."));
    EXPECT_FALSE(dialog.confirmed().has_value());
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("sImT0")), QStringLiteral(";"));

    child<QSpinBox>(dialog, "Text2_2")->setValue(4);
    child<QPushButton>(dialog, "OKButton")->click();
    ASSERT_TRUE(dialog.confirmed().has_value());
    EXPECT_EQ(dialog.confirmed()->delimiter, QLatin1Char(' '));
    EXPECT_EQ(dialog.confirmed()->yColumn, 4);
    EXPECT_FALSE(dialog.confirmed()->nameColumnUsed);
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("bImTp00")), QStringLiteral("0"));
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("iImT20")), QStringLiteral("4"));
}

TEST(TextImportDialog, NamesNotFromTheFileLockTheNameBox) {
    MemorySettingsStore settings;
    settings.setValue(QStringLiteral("User"), QStringLiteral("iImT00"), QStringLiteral("3"));
    ScriptedPrompts prompts;
    TextImportDialog dialog(settings, false, prompts, {});
    EXPECT_FALSE(child<QCheckBox>(dialog, "Check2")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dialog, "Check2")->isChecked());
    EXPECT_FALSE(child<QSpinBox>(dialog, "Text2_0")->isEnabled());
    EXPECT_EQ(child<QSpinBox>(dialog, "Text2_0")->value(), 3);
    child<QPushButton>(dialog, "CancelButton")->click();
    EXPECT_FALSE(dialog.confirmed().has_value());
    EXPECT_FALSE(settings.contains(QStringLiteral("User"), QStringLiteral("sImT0")));
}

}  // namespace
}  // namespace veredan::testing
