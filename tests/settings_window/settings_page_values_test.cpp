#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>

#include "document/default_tables.h"
#include "platform/password_cipher.h"
#include "settings_editing_fixture.h"

namespace veredan::testing {
namespace {

// One field of every kind a run meets, then a field after the run's usual end.
SettingsTemplateTexts pageTemplate() {
    return TemplateTexts{}
        .field("Логин", "Текст")
        .field("Пароль", "Пароль")
        .field("Флаг", "ГалочкаНет")
        .field("Дата", "Дата")
        .field("Город", "Комбо")
        .field("МППутьПлана", "Обзор")
        .field("Тбл", "Таблица", "4")
        .column("Тбл", "А", "0", "50")
        .column("Тбл", "Б", "0", "50")
        .field("Последнее", "Текст")
        .texts;
}

struct PageWindow : EditingWindow {
    PageWindow() : EditingWindow(pageTemplate()) {}
    QCheckBox* flag() const { return qobject_cast<QCheckBox*>(control("Флаг")); }
    QDateEdit* date() const { return qobject_cast<QDateEdit*>(control("Дата")); }
    QString stored(const QString& key) const { return f.settings.value(kSettingsSection, key, "<none>"); }
    void fill(const QString& suffix) const {
        line("Логин")->setText("архитектор" + suffix);
        line("Пароль")->setText("тайна" + suffix);
        flag()->setChecked(suffix.isEmpty());
        date()->setDate(suffix.isEmpty() ? QDate(2015, 3, 1) : QDate(2020, 12, 31));
        pages().setFieldText(element("Город"), "Тверь" + suffix);
        line("МППутьПлана")->setText("/планы" + suffix);
        line("Последнее")->setText("хвост" + suffix);
    }
};

// A stored run comes back into the fields it was taken from: texts, a check
// box as "0"/"1", a date as dd.MM.yyyy. The password is neither stored nor
// restored, so the encrypted record of the settings stays as it was, and the
// plan folder is skipped both ways.
TEST(SettingsPageValues, AStoredRunComesBackExceptThePasswordAndThePlanFolder) {
    PageWindow w;
    AesPasswordCipher cipher(QStringLiteral("phrase for tests"));
    const QByteArray record = *cipher.encrypt(QStringLiteral("сохранённый"));
    w.f.settings.setBytesValue(kSettingsSection, "Пароль", record);

    w.fill({});
    w.window->СохранитьЛист("Настройки", "Логин", "-1");
    EXPECT_EQ(w.stored("Логин"), "архитектор");
    EXPECT_EQ(w.stored("Флаг"), "1");
    EXPECT_EQ(w.stored("Дата"), "01.03.2015");
    EXPECT_EQ(w.stored("Город"), "Тверь");
    EXPECT_EQ(w.stored("Последнее"), "хвост");
    EXPECT_EQ(w.stored("МППутьПлана"), "<none>");
    EXPECT_EQ(w.stored("Тбл"), "<none>");
    EXPECT_EQ(w.stored("Пароль"), "<none>");
    EXPECT_EQ(w.f.settings.bytesValue(kSettingsSection, "Пароль"), record);
    for (const char* key : {"Логин", "Флаг", "Дата", "Город", "Последнее"})
        EXPECT_FALSE(w.stored(QString::fromUtf8(key)).contains("тайна")) << key;

    w.fill("-2");
    w.window->ЗагрузитьЛист("Настройки", "Логин", "-1");
    EXPECT_EQ(w.line("Логин")->text(), "архитектор");
    EXPECT_TRUE(w.flag()->isChecked());
    EXPECT_EQ(w.date()->date(), QDate(2015, 3, 1));
    EXPECT_EQ(w.pages().fieldText(w.element("Город")), "Тверь");
    EXPECT_EQ(w.line("Последнее")->text(), "хвост");
    EXPECT_EQ(w.line("Пароль")->text(), "тайна-2");
    EXPECT_EQ(w.line("МППутьПлана")->text(), "/планы-2");
}

// The run ends at its last key; an empty record leaves its field alone; a
// run whose first key the template lacks starts at the first field.
TEST(SettingsPageValues, TheRunEndsAtItsLastKeyAndEmptyRecordsChangeNothing) {
    PageWindow w;
    w.fill({});
    w.window->СохранитьЛист("Настройки", "Логин", "Флаг");
    EXPECT_EQ(w.stored("Логин"), "архитектор");
    EXPECT_EQ(w.stored("Флаг"), "1");
    EXPECT_EQ(w.stored("Дата"), "<none>");

    w.window->СохранитьЛист("Другой", "Логин", "-1");  // no tab of that section
    EXPECT_EQ(w.stored("Последнее"), "<none>");

    w.f.settings.setValue(kSettingsSection, "Логин", "");
    w.f.settings.setValue(kSettingsSection, "Последнее", "из настроек");
    w.fill("-2");
    w.window->ЗагрузитьЛист("Настройки", "Нет такого", "Флаг");
    EXPECT_EQ(w.line("Логин")->text(), "архитектор-2");
    EXPECT_TRUE(w.flag()->isChecked());
    EXPECT_EQ(w.line("Последнее")->text(), "хвост-2");
    w.window->ЗагрузитьЛист("Настройки", "Нет такого", "-1");
    EXPECT_EQ(w.line("Последнее")->text(), "из настроек");
}

// A table is never a record: each store of a table with data adds its block
// to the page-values text, which reads back as the table's rows; an empty
// table adds nothing.
TEST(SettingsPageValues, TablesGoToThePageValuesTextNotToTheSettings) {
    PageWindow w;
    w.window->СохранитьЛист("Настройки", "Тбл", "Тбл");
    EXPECT_EQ(w.window->pageValuesText(), "");

    GridModel* grid = w.grid("Тбл");
    ASSERT_TRUE(grid);
    grid->setRows(3);
    grid->setTextMatrix(1, 1, "a");
    grid->setTextMatrix(2, 2, "b, c");
    w.window->СохранитьЛист("Настройки", "Тбл", "Тбл");
    w.window->СохранитьЛист("Настройки", "Логин", "-1");
    EXPECT_EQ(w.stored("Тбл"), "<none>");
    const QList<DefaultTableRows> tables = parseDefaultTables(w.window->pageValuesText());
    const DefaultTableRows expected{QStringLiteral("Тбл"), {{"a", ""}, {"", "b, c"}}};
    EXPECT_EQ(tables, QList<DefaultTableRows>({expected, expected}));
}

}  // namespace
}  // namespace veredan::testing
