#include <gtest/gtest.h>

#include "document/document_definition.h"

namespace veredan {
namespace {

class KeyLookup : public ::testing::Test {
protected:
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
};

TEST_F(KeyLookup, FieldKeysIgnoreLetterCase) {
    struct Case { const char* key; int field; };
    const Case cases[] = {
        {"ТЛНомер", 0}, {"тлномер", 0}, {"ЧТОЧКИ", 58}, {"чЛинии", 60},
        {"РЗУДок", 121}, {"ИНФСвед", 99}, {"МПДокументыPDF", 26}, {"мпдокументыpdf", 26},
        {"НетТакогоПоля", -1}, {"ТЛНомер ", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.НомерЗакладки(QString::fromUtf8(c.key)), c.field) << c.key;
}

// A lookup keeps nothing between calls: the answer to a key does not depend
// on what was asked before. Unnamed fields share the empty key, so the field
// the empty key finds would show a search that starts where the last ended.
TEST_F(KeyLookup, AnswersDoNotDependOnEarlierLookups) {
    const char* const earlier[] = {"", "ЧТочки", "ШБРазделение", "ДОКСНаимРеш", "нет"};
    for (const char* before : earlier) {
        d.НомерЗакладки(QString::fromUtf8(before));
        d.НомерНачальныйТаблицы(QString::fromUtf8(before));
        d.НомерРаздела(QString::fromUtf8(before));
        EXPECT_EQ(d.НомерЗакладки(""), 2) << before;
        EXPECT_EQ(d.НомерЗакладки("ТЛНомер"), 0) << before;
    }
    d.НомерРаздела("Разделение");
    EXPECT_EQ(d.НомерРаздела("Титульный"), 0);
    d.НомерНачальныйТаблицы("РазмОбКапСтрНР");
    EXPECT_EQ(d.НомерНачальныйТаблицы("ЧТочки"), 0);
}

TEST_F(KeyLookup, TableFirstRowsIgnoreLetterCase) {
    struct Case { const char* table; std::optional<int> row; };
    const Case cases[] = {
        {"ЧТочки", 0}, {"РазмОбКапСтрНР", 27}, {"чточки", 0}, {"ЧЛинии", 11},
        {"РАЗМОБКАПСТР", 17}, {"ТЛНомер", std::nullopt}, {"", std::nullopt}, {"ЧЛинии", 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.НомерНачальныйТаблицы(QString::fromUtf8(c.table)), c.row) << c.table;
}

TEST_F(KeyLookup, GridColumnNumbers) {
    struct Case { const char* table; const char* column; int gridColumn; };
    const Case cases[] = {
        {"ЧТочки", "ППX", 3},
        {"ЧТочки", "ППНомерЗемУч", 1},
        {"ЧТочки", "ПППримечание", 11},
        {"ЧЛинии", "ППX", 0},
        {"ЧЛинии", "ППЛПримечание", 6},
        {"РазмОбКапСтрНР", "ИНФОхрЗЗУНР", 6},
        {"РазмОбКапСтрНР", "ИНФДлЗУР", 0},   // a column of another table
        {"РазмОбКапСтр", "ИНФКадНомЗУУ", 11}, // the walk runs on into the next table's first row
        {"ЧТочки", "ппx", 0},                 // column keys are compared exactly
        {"НетТаблицы", "ППX", 0},
        {"", "", 0},
        // Another letter case finds the table, but only its first column.
        {"чточки", "ППНомерЗемУч", 1},
        {"чточки", "ППX", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.НомерГрафы(QString::fromUtf8(c.table), QString::fromUtf8(c.column)), c.gridColumn)
            << c.table << " " << c.column;
}

TEST_F(KeyLookup, SectionKindsIgnoreLetterCase) {
    struct Case { const char* key; int kind; };
    const Case cases[] = {
        {"Разделение", 5}, {"Титульный", 0}, {"окс", 4}, {"ЧЕРТЕЖ", 2},
        {"Участок", 3}, {"Настройки", 1}, {"Титульный лист", -1}, {"", -1}, {"ОКС", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.НомерРаздела(QString::fromUtf8(c.key)), c.kind) << c.key;
}

TEST(KeyLookupOnEmptyLists, FindNothing) {
    const DocumentDefinition empty;
    EXPECT_EQ(empty.НомерЗакладки("ТЛНомер"), -1);
    EXPECT_EQ(empty.НомерЗакладки(""), -1);
    EXPECT_EQ(empty.НомерНачальныйТаблицы("ЧТочки"), std::nullopt);
    EXPECT_EQ(empty.НомерГрафы("ЧТочки", "ППX"), 0);
    EXPECT_EQ(empty.НомерРаздела("ОКС"), -1);
}

}  // namespace
}  // namespace veredan
