/*
 * Checks how field values travel between the settings store and the controls of a document's
 * sections. Loading and storing both walk a run of fields from a first to a last key within one
 * section kind, and the list of tabs decides which copies take part. A fake set of controls stands
 * in for the pages: it holds texts by element number, says which copies are present and notes the
 * tables handed to it. Each test keeps one such object through several calls, so what an earlier
 * call wrote is still there for later checks.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "platform/settings_store.h"
#include "document/remembered_values.h"
#include "support/builtin_numbers.h"

namespace veredan {
namespace {

// Used bare, these numbers address copy 1 of a field; elementNumber() gives those of further
// copies. They have to agree with the built-in definition.
constexpr int kTitleTemplate = 17;  // ШБТитульный
constexpr int kPreparedBy = 10;     // ТЛПодготовилПлан
constexpr int kSignature = 12;      // ТЛРасшифровкаПодписи
constexpr int kPresentedBy = 13;    // ТЛКемПредставлен
constexpr int kDashes = 21;         // МППечататьПрочерки, first named field of Настройки
constexpr int kPlanFolder = 30;     // МППутьПлана
constexpr int kDrawingTemplate = 75;  // ШБЧертеж
using testing::kPoints;  // ЧТочки

class FakeControls final : public RememberedValuesTarget {
public:
    bool copyPresent(int kind, int copy) const override { return present.contains({kind, copy}); }
    // An element that was not set gives nullopt, which is not the same as an empty text.
    std::optional<QString> valueText(int element) const override {
        const auto it = values.find(element);
        return it == values.end() ? std::nullopt : std::optional<QString>(*it);
    }
    // Creates the entry if it is new, so values.contains() tells a test whether loading wrote to
    // that element.
    bool setValueText(int element, const QString& text) override {
        values[element] = text;
        return true;
    }
    // The interface makes this method const, so the list it appends to has to be mutable.
    void rememberTable(int element, const QString& fieldKey) const override { tables << qMakePair(element, fieldKey); }
    QList<QPair<int, int>> present;
    mutable QList<QPair<int, QString>> tables;
    QMap<int, QString> values;
};

TEST(RememberedValues, LoadIntoEveryTabOfTheSectionUpToTheLastKey) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    MemorySettingsStore store;
    store.setValue(kSettingsSection, "ТЛПодготовилПлан", "Иванов");
    store.setValue(kSettingsSection, "ТЛРасшифровкаПодписи", "И.И. Иванов");
    store.setValue(kSettingsSection, "ТЛКемПредставлен", "Администрация");
    store.setValue(kSettingsSection, "ТЛНомер", "");  // an empty value clears nothing
    store.setValue(kSettingsSection, "МППутьПлана", "/чужая/папка");
    store.setValue(kSettingsSection, "МППечататьПрочерки", "0");
    store.setValue(kSettingsSection, "ШБЧертеж", "шаблон.odt");
    const QList<SectionTab> tabs = {{"Титульный", "Титульный"}, {"Чертеж", "Чертеж 1"}, {"Чертеж", "Чертеж 2"},
                                    {"Настройки", "Настройки"}};
    FakeControls controls;
    controls.values[0] = "номер";
    // First and last key are equal, so the run is element 12 alone and its neighbours 10 and 13
    // get no entry.
    loadRememberedValues(definition, store, tabs, "Титульный", "ТЛРасшифровкаПодписи", "ТЛРасшифровкаПодписи", controls);
    EXPECT_EQ(controls.values.value(kSignature), "И.И. Иванов");
    EXPECT_FALSE(controls.values.contains(kPresentedBy));  // after the last key
    EXPECT_FALSE(controls.values.contains(kPreparedBy));   // before the first key

    loadRememberedValues(definition, store, tabs, "Титульный", "ТЛРасшифровкаПодписи", "ТЛНомер", controls);
    EXPECT_EQ(controls.values.value(kPresentedBy), "Администрация");  // the last key lies before: to the end
    EXPECT_EQ(controls.values.value(0), "номер");

    loadRememberedValues(definition, store, tabs, "Настройки", "СДПечататьСтр", kToLastField, controls);
    EXPECT_EQ(controls.values.value(kDashes), "0");  // unknown first key: from the first field
    // The store holds a folder under this key and the run goes to the last field, yet loading
    // leaves the folder out.
    EXPECT_FALSE(controls.values.contains(kPlanFolder));

    // One stored value fills both tabs of the kind: element 75 for copy 1 and elementNumber(2, 75)
    // for copy 2.
    loadRememberedValues(definition, store, tabs, "Чертеж", "ШБЧертеж", kToLastField, controls);
    EXPECT_EQ(controls.values.value(kDrawingTemplate), "шаблон.odt");
    EXPECT_EQ(controls.values.value(elementNumber(2, kDrawingTemplate)), "шаблон.odt");
}

TEST(RememberedValues, StoreCopyOneOnlyWhenATabShowsAPresentCopy) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    const QList<SectionTab> tabs = {{"Титульный", "Титульный"}, {"Чертеж", "Чертеж 2"}};
    FakeControls controls;
    controls.values[kTitleTemplate] = "титул.odt";
    controls.values[kPreparedBy] = "Иванов";
    controls.values[kSignature] = "подпись";
    controls.values[kPlanFolder] = "/папка";
    controls.values[kDrawingTemplate] = "чертёж 1";
    controls.values[elementNumber(2, kDrawingTemplate)] = "чертёж 2";
    // A text for a table element: if the table were handled like a plain field, this would end up
    // in the store under its key.
    controls.values[kPoints] = "таблица";

    MemorySettingsStore store;
    storeRememberedValues(definition, store, tabs, "Титульный", "ШБТитульный", kToLastField, controls);
    EXPECT_FALSE(store.contains(kSettingsSection, "ШБТитульный"));  // no present copy

    // Pairs of kind and copy: copy 1 of Титульный and copy 2 of Чертеж, matching the two tabs.
    controls.present = {{0, 1}, {2, 2}};
    storeRememberedValues(definition, store, tabs, "Титульный", "ТЛПодготовилПлан", "ТЛРасшифровкаПодписи", controls);
    EXPECT_EQ(store.value(kSettingsSection, "ТЛПодготовилПлан"), "Иванов");
    EXPECT_EQ(store.value(kSettingsSection, "ТЛРасшифровкаПодписи"), "подпись");
    EXPECT_FALSE(store.contains(kSettingsSection, "ШБТитульный"));

    // The same reversed order of keys makes loading run to the end of the section, but storing
    // writes nothing.
    storeRememberedValues(definition, store, tabs, "Титульный", "ТЛРасшифровкаПодписи", "ТЛПодготовилПлан", controls);
    EXPECT_FALSE(store.contains(kSettingsSection, "ТЛКемПредставлен"));  // last before first: nothing

    storeRememberedValues(definition, store, tabs, "Настройки", "", kToLastField, controls);
    EXPECT_FALSE(store.contains(kSettingsSection, "МППутьПлана"));  // Настройки has no tab

    // Copy 2 is the present one with a tab, which is enough to let the kind be stored. The field
    // has one key for all copies, and the value under it is read from copy 1.
    storeRememberedValues(definition, store, tabs, "Чертеж", "ЧТочки", kToLastField, controls);
    EXPECT_EQ(store.value(kSettingsSection, "ШБЧертеж"), "чертёж 1");  // copy 1's value
    EXPECT_FALSE(store.contains(kSettingsSection, "ЧТочки"));
    // Tables go to the target, copy 1's grid once per table of the run.
    ASSERT_FALSE(controls.tables.isEmpty());
    // The run begins at this table's key, so it is the first one handed over.
    EXPECT_EQ(controls.tables.first(), qMakePair(kPoints, QStringLiteral("ЧТочки")));
    for (const auto& [element, key] : controls.tables)
        EXPECT_EQ(definition.sFieldControlKinds.value(element), "Таблица") << key.toStdString();
}

}  // namespace
}  // namespace veredan
