/*
 * Checks how classifier entries get into combo boxes, first through direct calls on definitions
 * built by hand and then through whole settings windows. The direct tests fill the four parallel
 * dictionary lists, run the fill on a bare combo box and read its items back. The window tests
 * build template records instead, so the same fill runs as part of opening a window. The last test
 * covers the question asked when an optional section is absent.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "document/document_definition.h"
#include "settings_document_fixture.h"
#include "settings_window/settings_classifier_lists.h"
#include "settings_window_fixture.h"

namespace veredan::testing {
namespace {

// Adds one item to each of the four lists per entry, because an entry is the set of items at one
// index. Codes restart at 1 on each call, so two calls with one id repeat codes.
void addEntries(DocumentDefinition& d, const QString& id, int count, const QString& flag) {
    for (int i = 1; i <= count; ++i) {
        d.sDictionaryNames << id;
        d.sDictionaryCodes << QString::number(i);
        d.sDictionaryTexts << QStringLiteral("вид %1").arg(i);
        d.sDictionaryFlags << flag;
    }
}

QStringList items(const QComboBox& combo) {
    QStringList list;
    for (int i = 0; i < combo.count(); ++i) list << combo.itemText(i);
    return list;
}

TEST(SettingsClassifierLists, SearchEntryOnlyForMoreThanSevenUnflaggedEntries) {
    struct Case {
        const char* name;
        int unflagged;
        int flagged;
        bool searchEntry;
    };
    // Seven is the last count without the search entry and eight the first with it. The third case
    // shows ten entries in all, so it would gain a search entry if flagged ones counted.
    const Case cases[] = {
        {"seven", 7, 0, false},
        {"eight", 8, 0, true},
        {"seven and flagged ones", 7, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentDefinition d;
        addEntries(d, "dOther", 20, "0");  // another classifier counts for nothing
        addEntries(d, "dKind", c.unflagged, "0");
        addEntries(d, "dKind", c.flagged, "1");
        QComboBox combo;
        // An item left from before: if the fill did not clear the combo box first, the count below
        // would be one too high.
        combo.addItem("старое");
        ЗаполнитьСправочник(&combo, d, "dKind");
        ASSERT_EQ(combo.count(), c.unflagged + c.flagged + (c.searchEntry ? 1 : 0));
        // Compares two truth values, so it also fails when the search entry shows up at the top
        // without being expected.
        EXPECT_EQ(combo.itemText(0) == "Найти...", c.searchEntry);
    }
}

// A flagged entry shows as "code - text" and an unflagged one as its text alone. Under
// dAllDocuments_1 the form is "text (code)" whatever the flag.
TEST(SettingsClassifierLists, EntriesShowInTheirThreeForms) {
    DocumentDefinition d;
    d.sDictionaryNames = {"dKind", "dKind", "dAllDocuments_1", "dAllDocuments_1"};
    d.sDictionaryCodes = {"01", "02", "008001", "008002"};
    d.sDictionaryTexts = {"Здание", "Сооружение", "Паспорт", "Свидетельство"};
    d.sDictionaryFlags = {"1", "0", "1", "0"};
    QComboBox combo;
    ЗаполнитьСправочник(&combo, d, "dKind");
    EXPECT_EQ(items(combo), (QStringList{"01 - Здание", "Сооружение"}));
    // The same combo box is filled again, so the expected list also proves that the two dKind
    // items are gone.
    ЗаполнитьСправочник(&combo, d, "dAllDocuments_1");
    EXPECT_EQ(items(combo), (QStringList{"Паспорт (008001)", "Свидетельство (008002)"}));
    // No classifier at all: the list ends empty.
    ЗаполнитьСправочник(&combo, DocumentDefinition{}, "dKind");
    EXPECT_EQ(combo.count(), 0);
    // There is no result to check: the test passes if the call returns with a null combo box.
    ЗаполнитьСправочник(nullptr, d, "dKind");
}

// Keys match without regard to case, so "ВИД" fits rows 0 and 1. Row 0 has an empty classifier and
// is passed over, which gives 1; a key that fits no row gives -1.
TEST(SettingsClassifierLists, TheColumnClassifierRowSkipsAColumnWithoutOne) {
    DocumentDefinition d;
    d.sColumnKeys = {"Вид", "вид", "Код"};
    d.sColumnDictionaries = {"", "dKind", "dCode"};
    EXPECT_EQ(FindColumnClassifierRow(d, "ВИД"), 1);
    EXPECT_EQ(FindColumnClassifierRow(d, "Код"), 2);
    EXPECT_EQ(FindColumnClassifierRow(d, "Нет"), -1);
}

TEST(SettingsClassifierLists, AWindowFillsItsClassifierFieldsAndKeepsTheirTexts) {
    SettingsWindowFixture fx;
    SettingsTemplateTexts texts = oneKindTexts(
        true, false,
        {fieldRecord({"RequestGRP", "Вид", "Вид", "", "Комбо", "1", "", "", "", "", "", "", "dKind"}),
         fieldRecord({"RequestGRP", "Прочее", "Прочее", "", "Комбо", "1"})});
    // Eight unflagged entries are just enough for the search entry, hence the nine items expected
    // below.
    for (int i = 1; i <= 8; ++i) texts.dictionary += templateRecord({"dKind", QString::number(i), "вид", "0"}, 4);
    auto window = fx.open(requestOpening(), texts);
    auto* kind = qobject_cast<QComboBox*>(window->pages().control(window->elementOfKey("Вид"), kElementMain));
    auto* other = qobject_cast<QComboBox*>(window->pages().control(window->elementOfKey("Прочее"), kElementMain));
    ASSERT_TRUE(kind && other);
    EXPECT_EQ(kind->count(), 9);
    EXPECT_EQ(kind->itemText(0), "Найти...");
    EXPECT_EQ(kind->currentText(), "Вид value");  // loaded after the fill
    EXPECT_EQ(other->count(), 0);
}

// Yes adds the section, while No and Cancel leave it absent. Cancel alone also turns the question
// off by storing "0" in QNewPart.
TEST(SettingsClassifierLists, TheOptionalSectionQuestionOnOpeningAnAbsentCopy) {
    struct Case {
        Answer answer;
        bool added;
        QString storedQuestionSetting;
    };
    for (const Case& c : {Case{Answer::Yes, true, "1"}, Case{Answer::No, false, "1"}, Case{Answer::Cancel, false, "0"}}) {
        // A new fixture for each answer keeps the "0" stored by Cancel out of the other cases.
        SettingsWindowFixture fx;
        fx.prompts.answers = {c.answer};
        auto window = fx.open(requestOpening(), oneKindTexts(false, true, {fieldRecord({"RequestGRP", "Номер", "Номер",
                                                                                          "", "Текст", "1"})}));
        ASSERT_EQ(fx.prompts.asked.size(), 1);
        EXPECT_TRUE(fx.prompts.asked[0].startsWith("Этот раздел не является обязательным в документе"));
        EXPECT_EQ(window->pages().state().copyPresent(0, 1), c.added);
        // The default "1" means that a setting never written counts as the question still being
        // on.
        EXPECT_EQ(fx.settings.value("User", "QNewPart", "1"), c.storedQuestionSetting);
        EXPECT_EQ(window->pages().tabStrip()->tabToolTip(0), "RequestGRP (заголовок)");
    }
}

}  // namespace
}  // namespace veredan::testing
