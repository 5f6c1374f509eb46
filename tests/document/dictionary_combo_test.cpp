/*
 * Checks filling a combo box from one named list of a DocumentDefinition's dictionary entries. The
 * tests fill a combo and compare its items with the expected texts, and refill the same combo to
 * show that earlier items are gone. An optional code prefix narrows the entries, and the entry's
 * flag and the list's name decide whether and where the code is shown.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "document/dictionary_combo.h"
#include "document/document_definition.h"

namespace veredan {
namespace {

QStringList items(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

TEST(DictionaryCombo, FillsTheTextsOfOneListInRowOrderReplacingOldItems) {
    const DocumentDefinition d = DocumentDefinition::buildBuiltin();
    QComboBox combo;
    // Items and typed text are put in first, so a fill that appended would count 89 items instead
    // of 87.
    combo.addItems({"старое", "значение"});
    combo.setEditable(true);
    combo.setEditText("ввод");

    FillDictionaryCombo(&combo, d, "dRegionsRF", "");
    ASSERT_EQ(combo.count(), 87);
    EXPECT_EQ(combo.itemText(0), "Республика Адыгея (Адыгея)");
    EXPECT_EQ(combo.itemText(86), "Значение отсутствует");
    // This list's entries lie together at rows 2 to 88 of the built-in dictionary.
    EXPECT_EQ(items(combo), d.sDictionaryTexts.mid(2, 87));

    FillDictionaryCombo(&combo, d, "psTipPict", "");
    EXPECT_EQ(items(combo), (QStringList{"JPEG", "PNG", "BMP", "WMF"}));
}

TEST(DictionaryCombo, NamesAreExactAndThePrefixNarrowsTheCodes) {
    const DocumentDefinition d = DocumentDefinition::buildBuiltin();
    QComboBox combo;
    FillDictionaryCombo(&combo, d, "dregionsrf", "");
    EXPECT_EQ(combo.count(), 0);
    FillDictionaryCombo(&combo, d, "dRegionsRF", "7");
    ASSERT_EQ(combo.count(), 10);  // codes 70 to 79
    EXPECT_EQ(combo.itemText(0), "Томская область");
    EXPECT_EQ(combo.itemText(9), "Еврейская автономная область");
    FillDictionaryCombo(nullptr, d, "dRegionsRF", "");  // nothing to fill
}

TEST(DictionaryCombo, ShowsCodesByFlagAndForDocumentLists) {
    DocumentDefinition d;
    d.sDictionaryNames = {"Список", "Список", "dAllDocumentsA", "Другой"};
    d.sDictionaryCodes = {"01", "02", "Д1", "99"};
    d.sDictionaryTexts = {"Первый", "Второй", "Акт", "Чужой"};
    d.sDictionaryFlags = {"1", "", "1", "1"};
    QComboBox combo;
    FillDictionaryCombo(&combo, d, "Список", "");
    EXPECT_EQ(items(combo), (QStringList{"01 - Первый", "Второй"}));
    // The flag is 1 here too, yet the code follows the text in brackets: for this list the name
    // decides the form, not the flag.
    FillDictionaryCombo(&combo, d, "dAllDocumentsA", "");
    EXPECT_EQ(items(combo), (QStringList{"Акт (Д1)"}));

    // Without entries the combo still loses the item it held.
    const DocumentDefinition empty;
    FillDictionaryCombo(&combo, empty, "Список", "");
    EXPECT_EQ(combo.count(), 0);
}

}  // namespace
}  // namespace veredan
