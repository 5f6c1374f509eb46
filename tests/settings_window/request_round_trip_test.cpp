/*
 * Checks that a request document survives a round trip through the settings window. Each test
 * fills one window, builds the document text from its pages, lets that window close, and opens a
 * second one on the text. It then compares what the second window holds with what was typed, and
 * builds the text again to see that it comes out the same. Fields, check boxes and dates, table
 * rows and the declarant kind take this path in turn.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "document/dictionary_lookup.h"
#include "document/document_pages.h"
#include "platform/grid_model.h"
#include "request_load_fixture.h"
#include "request_window_fixture.h"
#include "settings_window/request/request_format.h"
#include "settings_window/settings_declarant_menus.h"

namespace veredan::testing {
namespace {

// Two entries of one classifier, codes 001 and 002. The tests fetch an entry's text by its code,
// so they do not depend on how the template words it.
const QString kKinds = templateRecord({"Виды", "001", "Первый", ""}, 4) + templateRecord({"Виды", "002", "Второй", ""}, 4);

// Works straight from the window's template and pages, without the save command, so no question or
// check of a save comes between. Each call has its own cipher, so one build cannot affect the
// next.
QString built(const SettingsWindow& window, const DeclarantChoice& declarant = {}) {
    FixedCipher cipher;
    return BuildRequestDocument(window.settingsTemplate(), window.pages(), declarant, cipher).text;
}

QString column(const QString& section, const QString& table, const QString& key, const QString& kind = {},
               const QString& classifier = {}) {
    return columnRecord({section, table, key, key, "1000", kind, "", "", classifier});
}

// Joins the cells of a row with a bar: p1 and q1 give "p1|q1". Row 0 and column 0 are left out. A
// row with no text at all is dropped, while one filled cell keeps the whole row, empty cells
// included, as in "2||". If the key has no grid, the list is empty.
QStringList gridRows(const SettingsWindow& window, const QString& key) {
    QStringList rows;
    const GridModel* grid = window.pages().grid(window.elementOfKey(key));
    for (int r = 1; grid && r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid->cols(); ++c) cells << grid->textMatrix(r, c);
        if (!cells.join(QString()).isEmpty()) rows << cells.join('|');
    }
    return rows;
}

// One page of fields: the values the user typed, the text they make, and the
// values a second window reads back from that text.
struct FieldsCase {
    const char* name;
    QString section;
    QList<QStringList> fields;  // key, control kind, classifier
    QStringList typed;
    QStringList shown;  // "" : the same as typed
};

TEST(RequestRoundTrip, EveryFieldKeyFormReadsBackWhatWasWritten) {
    const QString address = "<adrInp4:Address><adrInp4:Region>77</adrInp4:Region></adrInp4:Address>";
    const std::vector<FieldsCase> cases = {
        {"element", "A", {{"A/V", "Текст"}}, {"значение"}, {}},
        {"attribute then child of the same element", "A", {{"A/B/@c", "Текст"}, {"A/B/D", "Текст"}}, {"v", "w"}, {}},
        {"alternatives", "A", {{"A/X&A/Y", "Текст"}}, {"оба"}, {}},
        {"alternatives with attributes", "A", {{"A/B/@c&A/D/@e", "Текст"}}, {"v"}, {}},
        {"paths that end alike", "A", {{"A/X/Y", "Текст"}, {"A/Z/X/Y", "Текст"}}, {"1", "2"}, {}},
        {"a path that does not begin with the root", "A", {{"Inner/Deep", "Текст"}}, {"глубоко"}, {}},
        {"the documents folder", "Input_Data/Documents/Document", {{"Input_Data/Documents/Document/Name", "Текст"}},
         {"имя"}, {}},
        {"a text date", "A", {{"A/D", "ТекстДата"}}, {"05.03.2012"}, {}},
        {"a list field keeps its entry", "A", {{"A/K", "Комбо", "Виды"}}, {"Второй"}, {}},
        {"characters XML escapes", "A", {{"A/T", "Текст"}}, {"строка 1 & <2>"}, {}},
        {"a structured field", "A", {{"A/Loc/Kind", "Текст"}, {"A/Loc/XMLTextNode", "Исправить", "Адрес"}},
         {"1", address},
         {"1", "<adrInp4:Address xmlns:adrInp4=\"adrInp4\"><adrInp4:Region>77</adrInp4:Region></adrInp4:Address>"}},
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList records;
        for (const QStringList& f : c.fields) records << requestField(c.section, f[0], f[1], {}, f.value(2));
        QString text;
        QStringList expected = c.shown.isEmpty() ? c.typed : c.shown;
        {
            // The typing window and its owner close before the reading one opens on the same caption.
            RequestWindow typed(c.section, records, {}, kKinds);
            for (int i = 0; i < c.fields.size(); ++i) {
                QString value = c.typed[i];
                // The case says "Второй", but the field gets the text the template yields for code
                // 002. That same text replaces the expectation, which is why expected is a copy
                // and not a reference to the case.
                if (c.fields[i].value(2) == "Виды") {
                    value = ClassifierTextOfCode(typed.pages().definition(), "002", "Виды");
                    expected[i] = value;
                }
                typed.setText(c.fields[i][0], value);
            }
            text = built(*typed.window);
        }
        // An empty text would leave the second window nothing to read. The assertion leaves the
        // whole test, so the cases after this one do not run either.
        ASSERT_FALSE(text.isEmpty());

        RequestWindowFixture r;
        auto read = r.openOnField(c.section, records.join(QString()), text, {}, kKinds);
        for (int i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(shownText(*read, c.fields[i][0]), expected[i]) << c.fields[i][0].toStdString();
        // The shown values alone would not reveal an element or attribute that moved within the
        // document; the rebuilt text does.
        EXPECT_EQ(built(*read), text);
        EXPECT_TRUE(r.fx.prompts.asked.isEmpty());
    }
}

TEST(RequestRoundTrip, CheckBoxesAndDatePickers) {
    const QStringList records = {requestField("A", "A/Yes", "ГалочкаДа"), requestField("A", "A/No", "ГалочкаНет"),
                                 requestField("A", "A/Day", "Дата")};
    QString text;
    {
        RequestWindow typed("A", records);
        // The boxes get opposite states, so reading that always gave the same state would fail on
        // one of them.
        typed.pages().setFieldChecked(typed.element("A/Yes"), true);
        typed.pages().setFieldChecked(typed.element("A/No"), false);
        typed.pages().setFieldDate(typed.element("A/Day"), QDate(2012, 3, 5));
        text = built(*typed.window);
    }
    RequestWindowFixture r;
    auto read = r.openOnField("A", records.join(QString()), text);
    EXPECT_EQ(read->pages().fieldChecked(read->elementOfKey("A/Yes")), true);
    EXPECT_EQ(read->pages().fieldChecked(read->elementOfKey("A/No")), false);
    EXPECT_EQ(read->pages().fieldDate(read->elementOfKey("A/Day")), QDate(2012, 3, 5));
    EXPECT_EQ(built(*read), text);
}

struct TableCase {
    const char* name;
    QString section;
    QList<QStringList> columns;  // key, kind, classifier
    QList<QStringList> typed;
    QStringList shown;
};

// The dashed case types three rows and expects two, since a row of dashes does not reach the
// document. In the fragment case the text to the left goes into the fragment as an XMLText
// element, so the first row reads back longer than typed; the second row has no such text and its
// fragment returns unchanged.
TEST(RequestRoundTrip, EveryTableReadsBackItsRows) {
    const std::vector<TableCase> cases = {
        {"T/R/P under root A, the dashed row left out", "A", {{"T/R/P"}, {"T/R/Q"}},
         {{"p1", "q1"}, {"-", "-"}, {"p3", "q3"}}, {"p1|q1", "p3|q3"}},
        {"rows sharing one row element", "NewParcel", {{"T/R/P"}, {"T/R/Q"}}, {{"p1", "q1"}, {"p2", "q2"}},
         {"p1|q1", "p2|q2"}},
        {"attribute, date and list columns", "A", {{"T/R/@n"}, {"T/R/D", "30"}, {"T/R/K", "10", "Виды"}},
         {{"1", "05.03.2012", "Первый"}, {"2", "", ""}}, {}},
        {"a fragment column with its text to the left", "A",
         {{"Docs/Doc/Name"}, {"Docs/Doc/XMLText"}, {"Docs/Doc/XMLTextNode", "", "NotXML_Документ"}},
         {{"n1", "текст", "<DocI3:Ref a=\"1\"/>"}, {"n2", "", "<Ref><Kind>2</Kind></Ref>"}},
         {"n1|текст|<DocI3:Ref a=\"1\"><XMLText>текст</XMLText></DocI3:Ref>", "n2||<Ref><Kind>2</Kind></Ref>"}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table's key is the section plus the first step of the first column's key: "A" and
        // "Docs/Doc/Name" give "A/Docs". A new case must therefore start its column keys with the
        // table's own name and leave the section out.
        const QString table = c.section + "/" + c.columns[0][0].section('/', 0, 0);
        QStringList columns;
        for (const QStringList& col : c.columns) columns << column(c.section, table, col[0], col.value(1), col.value(2));
        const QString fields = requestField(c.section, table, "Таблица");
        QList<QStringList> rows = c.typed;
        QString text;
        {
            RequestWindow typed(c.section, {fields}, columns, kKinds);
            for (QStringList& row : rows)
                for (int i = 0; i < row.size(); ++i)
                    if (c.columns[i].value(2) == "Виды" && !row[i].isEmpty())
                        row[i] = ClassifierTextOfCode(typed.pages().definition(), "001", "Виды");
            typed.setRows(table, rows);
            text = built(*typed.window);
        }
        ASSERT_FALSE(text.isEmpty());

        RequestWindowFixture r;
        auto read = r.openOnField(c.section, fields, text, columns.join(QString()), kKinds);
        QStringList expected = c.shown;
        // Built from the rows after the classifier swap, not from the case, so the list cell is
        // expected as the full entry text. Empty list cells are not swapped: the second row stays
        // "2||".
        if (expected.isEmpty())
            for (const QStringList& row : rows) expected << row.join('|');
        EXPECT_EQ(gridRows(*read, table), expected);
        EXPECT_EQ(built(*read), text);
    }
}

TEST(RequestRoundTrip, TheDeclarantKindReadsBack) {
    const QStringList keys = {"Declarant/GKN1:Person/Name", "Declarant/GKN1:Organization/Name",
                              "Declarant/GKN1:Governance/Name", "Declarant/Phone"};
    struct Case {
        const char* kind;
        int declarant;
    } cases[] = {{"Declarant", 1}, {"Declarant", 0}, {"Declarant03", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QString fields;
        for (const QString& key : keys) fields += requestField(c.kind, key, "Текст");
        const bool four = QString(c.kind) == "Declarant03";
        QString text;
        {
            RequestWindow typed(c.kind, {fields});
            // Every key gets a value, also those of the kinds not chosen. Which fields are filled
            // therefore says nothing about the kind, and only the choice passed to the build
            // decides it.
            for (int i = 0; i < keys.size(); ++i) typed.setText(keys[i], QString::number(i));
            text = built(*typed.window, {true, four, c.declarant});
        }
        RequestWindowFixture r;
        auto read = r.openOnField(c.kind, fields, text);
        ASSERT_NE(read->declarantMenus(), nullptr);
        EXPECT_EQ(read->declarantMenus()->checkedKind(), c.declarant);
        // The kind comes from the menus here, not from the case, so what was read back must itself
        // be enough to reproduce the text.
        EXPECT_EQ(built(*read, {true, four, read->declarantMenus()->checkedKind()}), text);
    }
}

}  // namespace
}  // namespace veredan::testing
