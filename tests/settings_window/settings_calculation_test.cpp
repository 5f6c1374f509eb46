/*
 * Checks the calculations that fill a field from other fields and table cells of a settings
 * window, and the conversion of a location's XML into address parts. CalculationWindow opens a
 * window on a template with fields, a classifier combo box and a table. A test fills the sources,
 * passes the target field's control to Расчет, then reads the target back along with the questions
 * recorded by the prompts. The last test calls АдресИзXML directly and needs no window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>

#include "document/document_definition.h"
#include "platform/grid_model.h"
#include "settings_document_fixture.h"
#include "settings_window/settings_calculation.h"
#include "settings_window/settings_window_editing.h"
#include "settings_window_fixture.h"
#include "settings_window/request_kind.h"

namespace veredan::testing {
namespace {


// A request kind with a document's fields, a classifier field and a table.
struct CalculationWindow {
    SettingsWindowFixture fx;
    FakeOwner owner;
    QWidget ownerWindow;
    std::unique_ptr<SettingsWindow> window;

    // The kind is a parameter because the general composition words table rows differently for
    // "ObjectRealty". All fields end up empty, so a result holds only what a test has put in.
    explicit CalculationWindow(const QString& kind = kRequestKind) {
        attachOwnerWindow(ownerWindow, owner);
        SettingsTemplateTexts texts;
        texts.sectionKinds = kindRecord(kind);
        const QStringList fields = {
            fieldRecord({kind, "NotXML_ИДДРеквДокумента", "Реквизиты", "", "Текст", "1"}),
            fieldRecord({kind, "NotXML_ИДДНаимДокумента", "Наименование и реквизиты", "", "Текст", "1"}),
            fieldRecord({kind, "NotXML_Итог", "Итог", "", "Текст", "1", "1"}),
            fieldRecord({kind, "NotXML_Прочее", "Прочее", "", "Текст", "1"}),
            fieldRecord({kind, "Input_Data/Documents/Document/Name", "Наименование", "", "Текст", "1"}),
            fieldRecord({kind, "Номер", "Номер", "", "Текст", "1"}),
            fieldRecord({kind, "Дата", "Дата", "", "Текст", "1"}),
            fieldRecord({kind, "Document/IssueOrgan&Document/DocI3:IssueOrgan", "Кем выдан", "", "Текст", "1"}),
            fieldRecord({kind, "Вид", "Вид", "", "Комбо", "1", "", "", "", "", "", "", "dAllDocuments"}),
            fieldRecord({kind, "Объекты", "Объекты", "", "Таблица", "3"}),
        };
        texts.fields = fields.join(QString());
        // Only the first two columns may reach a composed text. The third has width 0 and the
        // fourth is for printing only, and both are filled in the tests to show that they are left
        // out.
        texts.gridColumns = columnRecord({kind, "Объекты", "Вид", "Вид", "1000", "0"}) +
                            columnRecord({kind, "Объекты", "Номер", "Номер", "1000", "0"}) +
                            columnRecord({kind, "Объекты", "Скрытая", "Скрытая", "0", "0"}) +
                            columnRecord({kind, "Объекты", "Печать", "Печать", "1000", "0", "", "", "NotXML_x"});
        SettingsWindowOpening opening = requestOpening(kind);
        opening.isOwner = owner.caption();
        window = fx.open(opening, texts);
        EXPECT_FALSE(window->unloaded());
        for (int f = 0; f < pages().definition().fieldCount(); ++f) pages().setFieldText(f, QString());
    }
    DocumentPages& pages() const { return window->pages(); }
    int element(const QString& key) const { return pages().definition().НомерЗакладки(key); }
    void set(const QString& key, const QString& text) { pages().setFieldText(element(key), text); }
    // A field without a text reads as "?", so a wrong key cannot pass for an empty field.
    QString text(const QString& key) const { return pages().fieldText(element(key)).value_or("?"); }
    GridModel& grid() const { return *pages().grid(element("Объекты")); }
    void calculate(const QString& key) {
        // The calculation is told its target by a control, not by a key, which is what lets a
        // later test pass it a widget that belongs to no field.
        window->editing()->calculation().Расчет(pages().control(element(key), kElementMain));
    }
};

// The two targets pick different sources: the requisites join number, date and issuer, while the
// name joins document name, number and date without the issuer. The other filled fields enter
// neither result. Both targets start empty, so no question is asked.
TEST(SettingsCalculation, DocumentRequisitesAndNameCompositions) {
    CalculationWindow w;
    w.set("Input_Data/Documents/Document/Name", "Свидетельство");
    w.set("Номер", "12");
    w.set("Дата", "01.02.2003");
    w.set("Document/IssueOrgan&Document/DocI3:IssueOrgan", "Росреестр");
    w.set("Вид", "Паспорт (008001)");
    w.set("NotXML_Прочее", "не входит");
    w.calculate("NotXML_ИДДРеквДокумента");
    EXPECT_EQ(w.text("NotXML_ИДДРеквДокумента"), "12, 01.02.2003, Росреестр");
    w.calculate("NotXML_ИДДНаимДокумента");
    EXPECT_EQ(w.text("NotXML_ИДДНаимДокумента"), "Свидетельство, 12, 01.02.2003");
    EXPECT_TRUE(w.window->modified());
    EXPECT_TRUE(w.fx.prompts.asked.isEmpty());
}

// The total takes the filled fields in template order and then the table's rows. For the plain
// request kind each cell is a separate part, giving "Здание, 1"; for "ObjectRealty" a row is one
// part with a small first letter, giving "здание 1".
TEST(SettingsCalculation, GeneralCompositionReadsFieldsAndVisibleTableCells) {
    struct Case {
        QString kind;
        QStringList rows;  // "вид|номер"
        QString expected;
    };
    const Case cases[] = {
        {kRequestKind, {"Здание|1", "Помещение|2"}, "12, Паспорт, Здание, 1, Помещение, 2"},
        {"ObjectRealty", {"Здание|1", "Помещение|2"}, "12, Паспорт, здание 1, помещение 2"},
        {"ObjectRealty", {}, "12, Паспорт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        CalculationWindow w(c.kind);
        w.set("Номер", "12");
        w.set("Вид", "Паспорт (008001)");  // cut at its last "("
        GridModel& g = w.grid();
        // One row is added for the heading. The case without rows therefore leaves the heading
        // alone, and the result ends after the fields.
        g.setRows(int(c.rows.size()) + 1);
        for (int r = 0; r < c.rows.size(); ++r) {
            const QStringList cells = c.rows[r].split('|');
            g.setTextMatrix(r + 1, 1, cells[0]);
            g.setTextMatrix(r + 1, 2, cells[1]);
            g.setTextMatrix(r + 1, 3, "скрыто");  // a column of width 0
            g.setTextMatrix(r + 1, 4, "печать");  // a printed-only column
        }
        w.calculate("NotXML_Итог");
        EXPECT_EQ(w.text("NotXML_Итог"), c.expected);
    }
    // ObjectRealty's first row in the result keeps its case only when nothing comes before it.
    CalculationWindow w("ObjectRealty");
    // No field is filled here, so the first table row opens the result and stays "Здание 1", while
    // the second still becomes "помещение 2".
    w.grid().setRows(3);
    w.grid().setTextMatrix(1, 1, "Здание");
    w.grid().setTextMatrix(1, 2, "1");
    w.grid().setTextMatrix(2, 1, "Помещение");
    w.grid().setTextMatrix(2, 2, "2");
    w.calculate("NotXML_Итог");
    EXPECT_EQ(w.text("NotXML_Итог"), "Здание 1, помещение 2");
}

// Covers what happens before a value is written: refusal without a suitable target, and the
// question asked when the target already holds text. Each case lists the answers to give, the
// messages expected and the field's final text.
TEST(SettingsCalculation, RefusalsAndTheFilledFieldQuestion) {
    struct Case {
        const char* name;
        QString field;  // "" no field active
        QString before;
        QList<Answer> answers;
        QStringList asked;
        QString after;
    };
    const Case cases[] = {
        {"no field", "", "", {}, {"Сначала выберите показатель для расчета."}, ""},
        {"a field without a calculation", "NotXML_Прочее", "", {},
         {"К сожалению, расчет для данного реквизита не предусмотрен."}, ""},
        {"a dash is overwritten without asking", "NotXML_Итог", "-", {}, {}, "12"},
        {"filled, Cancel", "NotXML_Итог", "старое", {Answer::Cancel}, {"Поле уже заполнено. Продолжить?"}, "старое"},
        {"filled, OK", "NotXML_Итог", "старое", {Answer::Ok}, {"Поле уже заполнено. Продолжить?"}, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalculationWindow w;
        w.set("Номер", "12");
        // The answers must be in place before the calculation starts, since it asks its question
        // during the call.
        w.fx.prompts.answers = c.answers;
        if (c.field.isEmpty()) {
            // The status bar is a widget of the window but not a field, so this stands for having
            // no field selected. The refusal is both shown as a prompt and noted in the status
            // bar.
            w.window->editing()->calculation().Расчет(w.window->statusBar());
            EXPECT_EQ(w.window->statusBar()->currentMessage(), "Расчет не выполнен.");
        } else {
            w.set(c.field, c.before);
            w.calculate(c.field);
            // Only the number is filled, so a calculation that goes ahead writes "12". Cancel and
            // the unsupported field must leave the earlier text as it was.
            EXPECT_EQ(w.text(c.field), c.after);
        }
        EXPECT_EQ(w.fx.prompts.asked, c.asked);
    }
}

TEST(SettingsCalculation, AnEmptyCompositionEmptiesTheField) {
    CalculationWindow w;
    // The dash makes the result visible: with no source filled, the empty composition is still
    // written and replaces it. Starting from an empty field would not show whether anything was
    // written.
    w.set("NotXML_Итог", "-");
    w.calculate("NotXML_Итог");
    EXPECT_EQ(w.text("NotXML_Итог"), "");
}

TEST(SettingsCalculation, AddressPartsFromALocationFragment) {
    // The four lists run in parallel, one position per entry, so code "59" of dRegionsRF stands
    // for "Пермский край". The region case needs this entry to turn the code in the XML into a
    // name.
    DocumentDefinition classifiers;
    classifiers.sDictionaryNames = {"dRegionsRF"};
    classifiers.sDictionaryCodes = {"59"};
    classifiers.sDictionaryTexts = {"Пермский край"};
    classifiers.sDictionaryFlags = {"0"};
    // Builds the expected text of 16 parts joined by quotes, with only the given positions filled.
    // Positions count from 0, so {7, "Ленина ул"} is the eighth part, preceded by seven quotes and
    // followed by eight.
    auto parts = [](std::initializer_list<std::pair<int, QString>> set) {
        QStringList p(16);
        for (const auto& [i, v] : set) p[i] = v;
        return p.join('\'');
    };
    struct Case {
        const char* name;
        QString xml;
        QString expected;
    };
    // In the filled cases a name or value comes before its type, as in "5 д", and the spaces
    // around "рядом" are trimmed. A different root, a dash or broken XML gives an empty string and
    // not 16 empty parts.
    const Case cases[] = {
        {"a street alone is the eighth part", "<Location><Street Name=\"Ленина\" Type=\"ул\"/></Location>",
         parts({{7, "Ленина ул"}})},
        {"region by classifier, codes, value attribute",
         "<Location><Code_KLADR>590000</Code_KLADR><Region>59</Region><Level1 Type=\"д\" Value=\"5\"/>"
         "<Other> рядом </Other></Location>",
         parts({{0, "590000"}, {3, "Пермский край"}, {8, "5 д"}, {15, "рядом"}})},
        {"another root", "<Address><Street Name=\"Ленина\"/></Address>", ""},
        {"empty", "-", ""},
        {"malformed", "<Location><Street>", ""},
        {"an entity is never expanded",
         "<!DOCTYPE Location [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Location><Note>&e;</Note></Location>",
         parts({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = АдресИзXML(c.xml, classifiers);
        // This case is judged by what must be absent from the result, so its expected value is not
        // compared.
        if (QString(c.name) == "an entity is never expanded") {
            EXPECT_FALSE(result.contains("root:"));
            continue;
        }
        EXPECT_EQ(result, c.expected);
    }
    // A hundred thousand opened and unclosed elements make the XML both malformed and very deep.
    // The call must still return, with the same empty result as the short malformed case.
    QString deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    EXPECT_EQ(АдресИзXML("<Location>" + deep + "</Location>", classifiers), "");
}

}  // namespace
}  // namespace veredan::testing
