/*
 * Checks how BuildSettingsTemplate turns apostrophe-separated texts into parallel lists of fields
 * and table columns, and how lines of iniMvrd.txt in the home folder change row counts and column
 * widths. Tests take the builtin texts or compose records with field(). The file has to be written
 * before the template is built, since the stored sizes are already in the result. The searches by
 * key then run on the finished definition.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "common/cyrillic_codepages.h"
#include "settings_window/settings_template.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::TempHome;
using testing::writeBytes;

// A field record of 17 values from its first six; the rest empty.
QString field(const QString& kind, const QString& key, const QString& control, const QString& rows = "1") {
    QStringList values{kind, key, QStringLiteral("Подпись ") + key, QString(), control, rows};
    while (values.size() < 17) values << QString();
    // The closing apostrophe ends the 17th value. Without it that value would not count, the
    // record would be incomplete, and the next record's first value would run into it.
    return values.join('\'') + '\'';
}

void writeSettingsFile(const TempHome& home, const QString& text) {
    writeBytes(QDir(home.path()).filePath("iniMvrd.txt"), encodeWindows1251(text).bytes);
}

TEST(SettingsTemplate, BuiltinTemplateHasFiveFieldsOfOneRequiredKind) {
    const SettingsTemplate t = BuildSettingsTemplate(SettingsTemplateTexts::builtin(), QString());
    const DocumentDefinition& d = t.definition;
    EXPECT_EQ(d.sSectionKindKeys, QStringList{"Настройки"});
    EXPECT_EQ(d.bRequiredSectionKinds, QList<bool>{true});
    EXPECT_EQ(d.bMultiCopySectionKinds, QList<bool>{false});
    EXPECT_EQ(d.sFieldKeys, (QStringList{"МПТаврелОбновление", "МПТаймаутСайт", "", "МПЛогин", "МППароль"}));
    EXPECT_EQ(d.sFieldControlKinds, (QStringList{"Текст", "Текст", "Разделитель", "Текст", "Пароль"}));
    // Entry k is the first field of kind k and entry k + 1 the end of its range, so {0, 5} gives
    // kind 0 the fields 0 to 4.
    EXPECT_EQ(d.lSectionKindFirstFields.mid(0, 2), (QList<int>{0, 5}));
    EXPECT_EQ(d.sFieldSizes, QStringList(5, "1"));
    EXPECT_EQ(d.sFieldDefaultSizes, QStringList(5, "1"));
    EXPECT_EQ(d.lFieldFirstColumns, QList<int>(5, -1));
    EXPECT_EQ(d.columnCount(), 0);
    EXPECT_TRUE(d.sDictionaryNames.isEmpty());
    // Only the address is read-only, only the time-out has a number format, nothing is highlighted.
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(t.isReadOnly(f), f == 0) << f;
        EXPECT_EQ(t.sOkrM[f], f == 1 ? "-2" : "") << f;
        EXPECT_EQ(d.sFieldHighlightFlags[f], "") << f;
    }
    // Our captions name no web site.
    for (const QString& text : d.sFieldCaptions + d.sFieldNotes) EXPECT_FALSE(text.contains("http")) << text.toStdString();
}

TEST(SettingsTemplate, RowCountsFromTheTableSettingsFile) {
    struct Case {
        const char* line;
        QString loginRows;
    };
    const Case cases[] = {
        {"\"Размер\",\"МПЛогин\",\"3\"", "3"},
        {"\"Размер\",\"мплогин\",\"2\"", "2"},       // the key in any letter case
        {"\"Размер\",\"МПЛогин\",\"2.5\"", "2"},     // halves to even
        {"\"Размер\",\"МПЛогин\",\"3.5\"", "4"},
        {"\"Размер\",\"МПЛогин\",\"abc\"", "0"},
        {"\"Размер\",\"МПНетТакого\",\"3\"", "1"},   // an unknown key
        {"\"Размер\",\"МПЛогин\"", "1"},             // two fields
        {"\"Таблица\",\"Графа\",\"40\"", "1"},       // a column-width line
        {"\"Размер\",\"МПЛогин\",\"-3\"", "1"},      // bounded as the main window's sizes
        {"\"Размер\",\"МПЛогин\",\"99999999\"", "1"},
    };
    for (const Case& c : cases) {
        TempHome home;
        writeSettingsFile(home, QString::fromUtf8(c.line) + "\r\n");
        const SettingsTemplate t = BuildSettingsTemplate(SettingsTemplateTexts::builtin(), home.path());
        EXPECT_EQ(t.definition.sFieldSizes[3], c.loginRows) << c.line;
        // Index 3 is МПЛогин. A stored row count goes into sFieldSizes alone; the default and
        // layout sizes keep the template's 1, so the two can still be told apart.
        EXPECT_EQ(t.definition.sFieldDefaultSizes[3], "1") << c.line;
        EXPECT_EQ(t.definition.sFieldLayoutSizes[3], "1") << c.line;
    }
}

TEST(SettingsTemplate, RecordsOfAnotherKindAreDroppedWholeEvenWhenOnlyTheLetterCaseDiffers) {
    SettingsTemplateTexts texts;
    texts.fields = field("Настройки", "Первое", "Текст") + field("настройки", "Чужое", "Текст") +
                   field("Настройки", "Второе", "Пароль");
    const SettingsTemplate t = BuildSettingsTemplate(texts, QString());
    EXPECT_EQ(t.definition.sFieldKeys, (QStringList{"Первое", "Второе"}));
    // The dropped record leaves no gap: "Второе" moves up to index 1 and the range ends at 2. The
    // lists beside the keys must shrink with them, or their indexes would no longer match.
    EXPECT_EQ(t.definition.lSectionKindFirstFields.mid(0, 2), (QList<int>{0, 2}));
    EXPECT_EQ(t.kolSimvM.size(), 2);
}

TEST(SettingsTemplate, TextsAreCutAtApostrophesIntoWholeRecords) {
    EXPECT_EQ(templateRecords("a'b'c'd'", 2), (QList<QStringList>{{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(templateRecords("a'b'c'", 2), (QList<QStringList>{{"a", "b"}}));  // a broken record is dropped
    EXPECT_EQ(templateRecords(" a 'b'", 2), (QList<QStringList>{{" a ", "b"}}));  // values as they stand
    EXPECT_TRUE(templateRecords("", 4).isEmpty());
    // A value counts once its apostrophe is reached, so this text holds no value at all, and thus
    // no record even of length 1.
    EXPECT_TRUE(templateRecords("no apostrophe", 1).isEmpty());
}

TEST(SettingsTemplate, TableFieldsFindTheirColumnsAndStoredWidths) {
    SettingsTemplateTexts texts;
    texts.fields = field("Настройки", "Т1", "Таблица", "5") + field("Настройки", "Т2", "Таблица", "5");
    auto column = [](const QString& table, const QString& key, const QString& width) {
        QStringList v{"Настройки", table, key, "Графа " + key, width};
        while (v.size() < 11) v << QString();
        return v.join('\'') + '\'';
    };
    // Column indexes follow this order: А 0, Б 1, В 2, Г 3. Т2 starts at 0; Т1 starts at 2,
    // because "т1" already matches it when letter case is ignored.
    texts.gridColumns = column("Т2", "А", "50") + column("Т2", "Б", "50") + column("т1", "В", "100") +
                        column("Т1", "Г", "-1");
    TempHome home;
    writeSettingsFile(home, "\"Настройки\",\"Т2\",\"Б\",\"30\"\r\n\"Настройки\",\"Т1\",\"Г\",\"20\"\r\n");
    const SettingsTemplate t = BuildSettingsTemplate(texts, home.path());
    const DocumentDefinition& d = t.definition;
    // The table start ignores letter case; the column search compares exactly.
    EXPECT_EQ(d.lFieldFirstColumns, (QList<int>{2, 0}));
    // The number counts from 1 within the table: Б has index 1, the table starts at 0, so 1 - 0 +
    // 1 = 2. Zero is thus free to mean "not found".
    EXPECT_EQ(d.НомерГрафы("Т2", "Б"), 2);
    EXPECT_EQ(d.НомерГрафы("Т2", "Г"), 0);  // a column of another table
    EXPECT_EQ(d.НомерГрафы("Т9", "А"), 0);
    // The file changes Б from 50 to 30, but the -1 of Г stays although the file offers 20 for it.
    EXPECT_EQ(d.sColumnWidths, (QStringList{"50", "30", "100", "-1"}));
    EXPECT_EQ(d.sColumnDefaultWidths, (QStringList{"50", "50", "100", "-1"}));
}

TEST(SettingsTemplate, FieldSearchStartsAtTheFirstFieldEveryTime) {
    SettingsTemplateTexts texts;
    texts.fields = field("Настройки", "", "Разделитель") + field("Настройки", "А", "Текст") +
                   field("Настройки", "", "Разделитель") + field("Настройки", "Б", "Текст");
    const SettingsTemplate t = BuildSettingsTemplate(texts, QString());
    EXPECT_EQ(t.definition.НомерЗакладки("б"), 3);
    EXPECT_EQ(t.definition.НомерЗакладки(""), 0);  // not the separator after the last hit
    // Field and section searches return indexes from 0, so a miss has to be -1 here, unlike the 0
    // of the column search.
    EXPECT_EQ(t.definition.НомерЗакладки("нет"), -1);
    EXPECT_EQ(t.definition.НомерРаздела("НАСТРОЙКИ"), 0);
    EXPECT_EQ(t.definition.НомерРаздела("Другое"), -1);
}

}  // namespace
}  // namespace veredan
