/*
 * Checks the rules that decide which request fields get a finding, using a real settings window
 * built from template text. ValidationWindow opens the window, empties its fields and starts a
 * protocol; the tests then fill single fields and compare the finding texts. Most checks go
 * through findings(), which makes a new validator for each call and returns its messages. The last
 * test keeps one validator instead and calls ValidateElement, so that the error count, the order
 * in the protocol text and the remembered tab name can be followed over several elements.
 */
#include <gtest/gtest.h>

#include <QCheckBox>

#include "output/protocol/protocol.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "settings_document_fixture.h"
#include "settings_window/request_validation.h"
#include "settings_window_fixture.h"
#include "settings_window/request_kind.h"

namespace veredan::testing {
namespace {


// A request page whose rules look at other fields: the land plot's check box
// and its data, the four document quantities, a zone's XML-text kind with its
// attached file, and a clients table.
struct ValidationWindow {
    // Must stay the first member: the protocol's initializer reads fx.home and the window is
    // opened through fx. Members are destroyed in reverse order, so the fixture also outlives both
    // of them.
    SettingsWindowFixture fx;
    std::unique_ptr<SettingsWindow> window;
    Protocol protocol{fx.home.path()};

    // Opens the window from the template records, then brings it to a known state: every field
    // empty and the protocol started in saving mode, before a test validates anything.
    ValidationWindow() {
        SettingsTemplateTexts texts;
        texts.sectionKinds = kindRecord(kRequestKind, true, true);
        const QStringList fields = {
            fieldRecord({kRequestKind, "NewParcel/XMLTextNode", "Сведения об участке", "", "ГалочкаДа", "1"}),
            fieldRecord({kRequestKind, "NewParcel/Utilization/@ByDoc", "Использование", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "NewParcel/TerritorialZone/NameZone", "Зона", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "Applied_Document/Quantity/@Original", "Количество документов", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "Applied_Document/Quantity/@Original_Sheet", "Количество листов", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "Applied_Document/Quantity/@Copy", "Количество копий", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "Applied_Document/Quantity/@Copy_Sheet", "Листов в копии", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "Document/MapPlan/XMLTextNode&Document/ZoneToGKN/XMLTextNode", "Вид сведений", "",
                         "Комбо", "1", "", "", "", "", "", "", "dXML"}),
            fieldRecord({kRequestKind, "Document/ZoneToGKN/DocI3:AppliedFile/@Name", "Имя файла", "", "Текст", "1", "", "",
                         "", "1"}),
            fieldRecord({kRequestKind, "Clients", "Клиенты", "", "Таблица", "3", "", "", "", "1"}),
        };
        texts.fields = fields.join(QString());
        texts.gridColumns =
            columnRecord({kRequestKind, "Clients", "Clients/Organization/Name", "Наименование", "1000", "0", "", "", "", "1"}) +
            columnRecord({kRequestKind, "Clients", "Clients/Organization/INN", "ИНН", "1000", "0", "", "10"});
        // The zone kind's combo box draws on this dictionary: code 1 is "План" and code 2 is
        // "Файл". The rules test enters these values as text alone, as code with text, and as code
        // alone.
        texts.dictionary = templateRecord({"dXML", "1", "План", "0"}, 4) + templateRecord({"dXML", "2", "Файл", "0"}, 4);
        window = fx.open(requestOpening(kRequestKind), texts);
        EXPECT_FALSE(window->unloaded());
        // A field index serves directly as the element number here, because elements of copy 1 are
        // numbered from 0. Emptying the fields means that each finding in a test comes from what
        // that test sets or leaves out.
        for (int f = 0; f < pages().definition().fieldCount(); ++f) pages().setFieldText(f, QString());
        protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Запрос")));
    }
    DocumentPages& pages() const { return window->pages(); }
    int element(const QString& key) const { return pages().definition().НомерЗакладки(key); }
    // ASSERT_TRUE returns only from this helper. After a failure the calling test goes on with the
    // old field value, so the key is printed to show which later mismatches follow from it.
    void set(const QString& key, const QString& text) { ASSERT_TRUE(pages().setFieldText(element(key), text)) << key.toStdString(); }
    // Collects the message texts for one element. The key gives the field index and copy selects
    // the page, so copy 2 of field 8 is element 1008. The new validator on each call keeps a
    // remembered tab from passing between checks.
    QStringList findings(const QString& key, int copy = 1) {
        RequestValidator validator(window->settingsTemplate(), pages(), protocol);
        QStringList texts;
        for (const FieldFinding& f : validator.findingsOf(elementNumber(copy, element(key))).findings) texts << f.message;
        return texts;
    }
};

// Walks through three dependent rules on one window, so each step starts from the field values
// left by the step before it.
TEST(RequestValidation, RulesReadTheFieldsTheyDependOn) {
    ValidationWindow w;
    const QString plot = QStringLiteral(
        "Не заполнено обязательное поле \"Использование\" на вкладке \"RequestGRP\". Данное поле является "
        "обязательным при заполнении сведений о земельном участке. При необходимости снимите галочку \"Сведения об "
        "участке\"");
    // The check box swaps the two requirements: ticked, the plot's use is required and the zone
    // name is not; unticked, it is the other way round.
    ASSERT_TRUE(w.pages().setFieldChecked(w.element("NewParcel/XMLTextNode"), true));
    EXPECT_EQ(w.findings("NewParcel/Utilization/@ByDoc"), QStringList{plot});
    EXPECT_TRUE(w.findings("NewParcel/TerritorialZone/NameZone").isEmpty());
    ASSERT_TRUE(w.pages().setFieldChecked(w.element("NewParcel/XMLTextNode"), false));
    EXPECT_TRUE(w.findings("NewParcel/Utilization/@ByDoc").isEmpty());
    EXPECT_EQ(w.findings("NewParcel/TerritorialZone/NameZone").size(), 1);

    // The four quantities are judged together, and this field is the one that carries the finding.
    // With all four empty there is one finding, not four.
    const QString quantities = QStringLiteral("Applied_Document/Quantity/@Copy_Sheet");
    EXPECT_EQ(w.findings(quantities).size(), 1);
    // A lone dash counts as not filled, so the finding stays. The next step shows that a real
    // number in any one checked place is enough: "2" originals clear it while the other three
    // quantities are still empty.
    w.set("Applied_Document/Quantity/@Original", "-");
    EXPECT_EQ(w.findings(quantities).size(), 1);
    w.set("Applied_Document/Quantity/@Original", "2");
    EXPECT_TRUE(w.findings(quantities).isEmpty());

    const QString fileName = QStringLiteral("Document/ZoneToGKN/DocI3:AppliedFile/@Name");
    const QString zoneXml = QStringLiteral("Document/MapPlan/XMLTextNode&Document/ZoneToGKN/XMLTextNode");
    // The file name is accepted as empty when the kind is "Файл", whether given by its text or,
    // further down, by its code 2. With "1 - План" or no kind at all, the same empty name is
    // reported.
    w.set(zoneXml, "Файл");
    EXPECT_TRUE(w.findings(fileName).isEmpty());
    w.set(zoneXml, "1 - План");
    EXPECT_EQ(w.findings(fileName),
              QStringList{"Не заполнено обязательное поле \"Имя файла\" на вкладке \"RequestGRP\""});
    // The other fields are read from copy 1 whatever copy is checked; a later copy names itself.
    w.set(zoneXml, "2");
    // set() wrote the kind to copy 1, yet the check of copy 2 sees it and finds nothing.
    EXPECT_TRUE(w.findings(fileName, 2).isEmpty());
    w.set(zoneXml, "");
    EXPECT_EQ(w.findings(fileName, 2),
              QStringList{"Не заполнено обязательное поле \"Имя файла\" на вкладке \"RequestGRP(2)\""});
}

// Follows a required table from empty, through a row with a bad cell, to a disabled grid. Each
// state gives a different result for the same element.
TEST(RequestValidation, TablesAreCheckedThroughTheirGridAndColumns) {
    ValidationWindow w;
    const QString table = QStringLiteral("Clients");
    EXPECT_EQ(w.findings(table),
              QStringList{"Не заполнена обязательная таблица \"Клиенты\" на вкладке \"RequestGRP\""});
    GridModel& grid = *w.pages().grid(w.element(table));
    // Row 0 and column 0 are headings and row numbers, so the two template columns need at least
    // three grid columns. Without them the cell writes below would have no proper target.
    ASSERT_GE(grid.cols(), 3);
    grid.setTextMatrix(1, 1, "Ромашка");
    // The INN column asks for 10 digits and this value has 8. The table is no longer empty, so the
    // finding changes from a missing table to a wrong cell, naming row 1 and the column.
    grid.setTextMatrix(1, 2, "59021234");
    EXPECT_EQ(w.findings(table), QStringList{"Некорректно заполнена таблица \"Клиенты\" на вкладке \"RequestGRP\". В "
                                             "строке 1 некорректно заполнено обязательное поле \"ИНН\". Введите 10 "
                                             "цифр без разделителей"});
    // A disabled grid is left alone, even a required empty one.
    w.pages().gridView(w.element(table))->setEnabled(false);
    EXPECT_TRUE(w.findings(table).isEmpty());
}

TEST(RequestValidation, FindingsGoToTheProtocolAndTheLastTabIsKept) {
    ValidationWindow w;
    // One validator is used for the whole test because the current tab name lives in it and is
    // read after later calls.
    RequestValidator validator(w.window->settingsTemplate(), w.pages(), w.protocol);
    validator.ValidateElement(elementNumber(1, w.element("Applied_Document/Quantity/@Copy_Sheet")));
    validator.ValidateElement(elementNumber(3, w.element("Clients")));  // a copy without controls: nothing to read
    validator.ValidateElement(elementNumber(1, w.element("Document/ZoneToGKN/DocI3:AppliedFile/@Name")));
    // One error comes from the empty quantities and one from the empty file name; the table in
    // copy 3 adds none.
    EXPECT_EQ(w.protocol.lProtocolErrors(), 2);
    EXPECT_EQ(w.protocol.lProtocolWarnings(), 0);
    EXPECT_EQ(validator.sCurrentTabName(), "RequestGRP");
    w.protocol.appendSavingSummary();  // as the save does before it shows the protocol
    const QString text = w.protocol.sProtocolText();
    const qsizetype quantities = text.indexOf("! Количество представленных документов");
    const qsizetype file = text.indexOf("\"Имя файла\"");
    EXPECT_GE(quantities, 0);
    // The protocol keeps the order of validation: the quantities were checked first, so their text
    // must stand before the file name's.
    EXPECT_GT(file, quantities);

    // Checking the box in copy 2 moves the remembered tab although it adds no error, as the
    // unchanged count of 2 at the end shows.
    validator.ValidateElement(elementNumber(2, w.element("NewParcel/XMLTextNode")));
    EXPECT_EQ(validator.sCurrentTabName(), "RequestGRP(2)");
    // A number that is no element of the template changes nothing.
    validator.ValidateElement(elementNumber(1, 999));
    EXPECT_EQ(w.protocol.lProtocolErrors(), 2);
}

}  // namespace
}  // namespace veredan::testing
