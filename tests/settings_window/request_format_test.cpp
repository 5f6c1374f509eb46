/*
 * Fills request windows built from small template records and compares the XML that
 * BuildRequestDocument makes of them, character for character, with an expected string. Records
 * from fieldOf and columnOf describe the fields and table columns, RequestWindow turns them into
 * pages, setText or setRows enters the values, and build() hands the window's template and pages
 * to the builder. Because whole strings are compared, element order, escaping and the absence of
 * an element are checked along with the values. Tests that care about warnings, a failed password
 * or the list of neighbours also look into the RequestBuild result.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>

#include "document/document_state.h"
#include "request_window_fixture.h"
#include "settings_window/password_field.h"
#include "settings_window/request/request_document.h"
#include "settings_window/request/request_format.h"

namespace veredan::testing {
namespace {

// The parts of a field record that the cases vary. They are set by position, so {"A/X", "Текст",
// "1"} is a required text field, and whatever is left off stays empty; a new member belongs at the
// end, or the existing cases shift.
struct FieldSpec {
    QString key;
    QString kind = QStringLiteral("Текст");
    QString required = {};
    QString lengthRule = {};
    QString classifier = {};
    QString readOnly = {};
};

// Places the spec at the positions of a field record: counted from zero, the control kind is value
// 4, the read-only flag 7, the required flag 9, the length rule 11 and the classifier 12. The key
// fills two places in a row.
QString fieldOf(const QString& section, const FieldSpec& f) {
    return fieldRecord({section, f.key, f.key, "", f.kind, f.kind == "Таблица" ? "3" : "1", "", f.readOnly, "",
                        f.required, "", f.lengthRule, f.classifier});
}

// Its order differs from FieldSpec: here the length comes before the classifier and the required
// flag is last, so {"T/R/Kind", "10", "", "Виды"} skips the length to name a classifier.
struct ColumnSpec {
    QString key;
    QString kind = {};
    QString length = {};
    QString classifier = {};
    QString required = {};
};

QString columnOf(const QString& section, const QString& table, const ColumnSpec& c) {
    return columnRecord({section, table, c.key, c.key, "1000", c.kind, "", c.length, c.classifier, c.required});
}

// Runs the builder with a cipher that works and returns the text as UTF-8, which compares directly
// with the narrow literals of the cases. Pass out to see the warnings and flags as well; leaving
// declarant at its default builds without a declarant choice.
std::string build(const RequestWindow& w, DeclarantChoice declarant = {}, RequestBuild* out = nullptr) {
    FixedCipher cipher;
    RequestBuild result = BuildRequestDocument(w.window->settingsTemplate(), w.pages(), declarant, cipher);
    if (out) *out = result;
    return result.text.toStdString();
}

// One value per field, in template order; "" leaves the field empty.
struct FieldCase {
    const char* name;
    QString section;
    QList<FieldSpec> fields;
    // The fill loop indexes this list by field number without a check, so it must be as long as
    // fields.
    QStringList values;
    std::string expected;
};

TEST(RequestFormat, FieldsBecomeElementsAndAttributesAtTheirPaths) {
    // Both entries belong to the classifier "Виды", so the text "Второй" is written as its code
    // 002, while "Десятый" has no entry and its field leaves no element.
    const QString dictionary = templateRecord({"Виды", "001", "Первый", ""}, 4) +
                               templateRecord({"Виды", "002", "Второй", ""}, 4);
    // The same key is used in an unlocked and a locked case. The read-only flag alone does not
    // keep a field out: in the locked case "Requests_GZK_Realty/Other" carries the flag too and is
    // still written, while this key is dropped even though it is marked required.
    const QString organisationKey = "Requests_GZK_Realty/Paper";
    // A few results are easy to misread. A dash counts as no value, so a page holding nothing but
    // "" and "-" gives no text at all, not an empty root. The length rules "10=" and "3" both cut
    // in a field: twelve digits become ten and "abcdef" becomes "abc". In the Document case the
    // second field writes the text of the Document element itself, and the value "n" of the first
    // does not appear in the result.
    const FieldCase cases[] = {
        {"attribute then child of the same element", "A", {{"A/B/@c"}, {"A/B/D"}}, {"v", "w"},
         "<A><B c=\"v\"><D>w</D></B></A>"},
        {"alternatives write into both", "A", {{"A/X&A/Y"}}, {"v"}, "<A><X>v</X><Y>v</Y></A>"},
        {"each alternative names its own attribute", "A", {{"A/B/@c&A/D/@e"}}, {"v"},
         "<A><B c=\"v\"/><D e=\"v\"/></A>"},
        {"paths that end alike stay apart", "A", {{"A/X/Y"}, {"A/Z/X/Y"}}, {"1", "2"},
         "<A><X><Y>1</Y></X><Z><X><Y>2</Y></X></Z></A>"},
        {"empty page, nothing required: no text", "A", {{"A/X"}, {"A/Y"}}, {"", "-"}, ""},
        {"a required empty field gives an empty element", "A", {{"A/X", "Текст", "1"}, {"A/Y"}}, {"", ""},
         "<A><X/></A>"},
        {"text date in ISO form, a dash writes nothing", "A", {{"A/D", "ТекстДата"}, {"A/E", "ТекстДата"}},
         {"05.03.2012", "-"}, "<A><D>2012-03-05</D></A>"},
        {"length rules cut to their number", "A", {{"A/L", "Текст", "", "10="}, {"A/M", "Текст", "", "3"}},
         {"123456789012", "abcdef"}, "<A><L>1234567890</L><M>abc</M></A>"},
        {"a list value becomes its code; an unknown text nothing", "A",
         {{"A/K", "Комбо", "", "", "Виды"}, {"A/U", "Комбо", "", "", "Виды"}}, {"Второй", "Десятый"},
         "<A><K>002</K></A>"},
        {"cleaned text, line breaks kept", "A", {{"A/T"}}, {"  строка 1\r\nстрока 2 & <3>  \r\n"},
         "<A><T>строка 1\r\nстрока 2 &amp; &lt;3&gt;</T></A>"},
        {"the section's own step and the input-data steps are dropped", "Input_Data/Documents/Document",
         {{"Input_Data/Documents/Document/Name"}, {"Document"}}, {"n", "whole"}, "<Document>whole</Document>"},
        {"a password goes in as the Base64 of its cipher bytes", "A", {{"A/P", "Пароль"}}, {"секрет"},
         "<A><P>AAE8Jv8=</P></A>"},
        {"an unlocked organisation field is written", "Requests_GZK_Realty", {{organisationKey}}, {"бумага"},
         "<Requests_GZK_Realty><Paper>бумага</Paper></Requests_GZK_Realty>"},
        {"a locked organisation field never, required or not", "Requests_GZK_Realty",
         {{organisationKey, "Текст", "1", "", "", "1"}, {"Requests_GZK_Realty/Other", "Текст", "", "", "", "1"}},
         {"бумага", "x"}, "<Requests_GZK_Realty><Other>x</Other></Requests_GZK_Realty>"},
        {"printed fields and separators stay out", "A",
         {{"NotXML_Печать"}, {"A/S", "Разделитель"}, {"A/V"}}, {"печать", "", "v"}, "<A><V>v</V></A>"},
    };
    // Each case opens its own window, so no value or template record carries over from the case
    // before.
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList records;
        for (const FieldSpec& f : c.fields) records << fieldOf(c.section, f);
        RequestWindow w(c.section, records, {}, dictionary);
        // An empty value is not passed to setText at all; the field is built in the state in which
        // the window opened it.
        for (int i = 0; i < c.fields.size(); ++i)
            if (!c.values[i].isEmpty()) w.setText(c.fields[i].key, c.values[i]);
        EXPECT_EQ(build(w), c.expected);
    }
}

// Unlike an empty text field, an unticked box still writes its element, with "Нет". Both boxes are
// set by hand, so the result does not hang on the state their control kinds start in.
TEST(RequestFormat, CheckBoxesAndDatesHaveFixedForms) {
    RequestWindow w("A", {fieldOf("A", {"A/Yes", "ГалочкаДа"}), fieldOf("A", {"A/No", "ГалочкаНет"}),
                          fieldOf("A", {"A/Day", "Дата"})});
    w.pages().setFieldChecked(w.element("A/Yes"), true);
    w.pages().setFieldChecked(w.element("A/No"), false);
    w.pages().setFieldDate(w.element("A/Day"), QDate(2012, 3, 5));
    EXPECT_EQ(build(w), "<A><Yes>Да</Yes><No>Нет</No><Day>2012-03-05</Day></A>");
}

// The password field is marked required, and a required empty text field would give an empty
// element. Here the element is missing altogether, so a reader of the document cannot take a
// failed encryption for an empty password; passwordFailed carries the news to the caller. The
// other field is written as usual.
TEST(RequestFormat, APasswordThatCannotBeEncryptedIsLeftOutAndReported) {
    RequestWindow w("A", {fieldOf("A", {"A/P", "Пароль", "1"}), fieldOf("A", {"A/V"})});
    w.setText("A/P", "секрет");
    w.setText("A/V", "v");
    // build() makes its own working cipher, so the builder is called directly with one that is set
    // to fail.
    FixedCipher cipher;
    cipher.fails = true;
    const RequestBuild result = BuildRequestDocument(w.window->settingsTemplate(), w.pages(), {}, cipher);
    EXPECT_EQ(result.text, "<A><V>v</V></A>");
    EXPECT_TRUE(result.passwordFailed);
}

// The builder gets the previously saved text as its last argument and tells an untouched password
// from a typed one by the modified flag of the line edit. An untouched field copies its old record
// from that text, and when the text is empty or cannot be parsed the element is left out. A
// modified field is encrypted, or dropped if it was emptied, whatever was saved before.
TEST(RequestFormat, AnUntouchedPasswordKeepsTheRecordSavedBeforeAndATypedOneIsExactlyWhatWasTyped) {
    struct Case {
        const char* name;
        QString shown;
        // Becomes the modified flag of the line edit. It is what separates the first case from the
        // last: both show an empty field over a saved record, yet one keeps c3RhcnQ= and the other
        // loses the element.
        bool typed;
        QString previous;
        // The placeholder's words and "секрет" are expected to give the same cipher text, so
        // FixedCipher's output does not depend on the password here. The value proves that
        // something was encrypted rather than copied, not which words were.
        std::string expected;
    } cases[] = {
        {"untouched as loaded", "", false, "<A><Pw><P>c3RhcnQ=</P></Pw><V>v</V></A>",
         "<A><Pw><P>c3RhcnQ=</P></Pw><V>v</V></A>"},
        {"untouched, nothing saved before", "", false, "", "<A><V>v</V></A>"},
        {"untouched, the text before unreadable", "", false, "<A><Pw>", "<A><V>v</V></A>"},
        {"the placeholder's words typed are a password", kPasswordPlaceholderText, true,
         "<A><Pw><P>c3RhcnQ=</P></Pw></A>", "<A><Pw><P>AAE8Jv8=</P></Pw><V>v</V></A>"},
        {"a new password", "секрет", true, "<A><Pw><P>c3RhcnQ=</P></Pw></A>",
         "<A><Pw><P>AAE8Jv8=</P></Pw><V>v</V></A>"},
        {"emptied by the user", "", true, "<A><Pw><P>c3RhcnQ=</P></Pw></A>", "<A><V>v</V></A>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestWindow w("A", {fieldOf("A", {"A/Pw/P", "Пароль"}), fieldOf("A", {"A/V"})});
        // Puts the field into its loaded state first, as the window does for a saved password, so
        // that the text set next stands for what the user did afterwards.
        ShowLoadedPasswordField(w.pages(), w.element("A/Pw/P"), !c.previous.isEmpty());
        w.setText("A/Pw/P", c.shown);
        w.setText("A/V", "v");
        // Has to follow the text: QLineEdit::setText clears the modified flag, so setting it
        // earlier would turn the typed cases into untouched ones.
        qobject_cast<QLineEdit*>(w.pages().control(w.element("A/Pw/P"), kElementMain))->setModified(c.typed);
        FixedCipher cipher;
        EXPECT_EQ(BuildRequestDocument(w.window->settingsTemplate(), w.pages(), {}, cipher, c.previous).text.toStdString(),
                  c.expected);
    }
}

// Each field's value is its index in keys, so a digit in the output names the field it came from.
// With four kinds, kind 2 keeps the Governance field and the neutral Phone. With two kinds the
// split is coarser: kind 0 leaves the Person field alone and drops even Phone, while kind 2 drops
// the Person field and keeps the other four.
TEST(RequestFormat, DeclarantKindsKeepOnlyTheirOwnFields) {
    const QStringList keys = {"Declarant/GKN1:Person/Name", "Declarant/GKN1:Organization/Name",
                              "Declarant/GKN1:Governance/Name", "Declarant/GKN1:ForeignOrganization/Name",
                              "Declarant/Phone"};
    struct Case {
        bool fourKinds;
        int kind;
        std::string expected;
    } cases[] = {
        {true, 2, "<Declarant><GKN1:Governance><Name>2</Name></GKN1:Governance><Phone>4</Phone></Declarant>"},
        {true, 0, "<Declarant><GKN1:Person><Name>0</Name></GKN1:Person><Phone>4</Phone></Declarant>"},
        {true, 4, ""},  // nothing ticked among four kinds: no field
        {false, 0, "<Declarant><GKN1:Person><Name>0</Name></GKN1:Person></Declarant>"},
        {false, 2,
         "<Declarant><GKN1:Organization><Name>1</Name></GKN1:Organization><GKN1:Governance><Name>2</Name>"
         "</GKN1:Governance><GKN1:ForeignOrganization><Name>3</Name></GKN1:ForeignOrganization><Phone>4</Phone>"
         "</Declarant>"},
    };
    QStringList records;
    for (const QString& key : keys) records << fieldOf("Declarant", {key});
    // One window serves all cases, and the declarant choice passed to the builder is the sole
    // difference between them. That works as long as building leaves the pages and their values as
    // they were.
    RequestWindow w("Declarant", records);
    for (int i = 0; i < keys.size(); ++i) w.setText(keys[i], QString::number(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(build(w, {true, c.fourKinds, c.kind}), c.expected);
    }
}

// A fragment's root replaces the XMLTextNode step of the key, so a good fragment leaves no
// XMLTextNode behind, and an empty one in the output marks a fragment that could not be parsed.
// The entity in the DOCTYPE case is not expanded: its reference comes out as the plain text
// "&amp;x;", and this is not counted as a warning.
TEST(RequestFormat, FragmentsTakeTheirElementsPlaceOrLeaveItEmptyWithAWarning) {
    struct Case {
        const char* name;
        QString value;
        std::string expected;
        int warnings;
    } cases[] = {
        {"a fragment with a prefix of its own keeps its declaration",
         "<adrInp4:Address><adrInp4:Region>77</adrInp4:Region></adrInp4:Address>",
         "<A><Loc><adrInp4:Address xmlns:adrInp4=\"adrInp4\"><adrInp4:Region>77</adrInp4:Region></adrInp4:Address>"
         "</Loc></A>",
         0},
        // The parser reads the line break as XML does, as a line feed.
        {"the request's own prefixes lose theirs; <ENTER> is a line break",
         "<GKN1:Note>a<ENTER>b</GKN1:Note>", "<A><Loc><GKN1:Note>a\nb</GKN1:Note></Loc></A>", 0},
        {"an unparsable fragment leaves its element empty", "<Address><Region>77</Address>",
         "<A><Loc><XMLTextNode/></Loc></A>", 1},
        {"a DOCTYPE is never read", "<!DOCTYPE F [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><F>&x;</F>",
         "<A><Loc><F>&amp;x;</F></Loc></A>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestWindow w("A", {fieldOf("A", {"A/Loc/XMLTextNode", "Исправить", "", "", "Адрес"})});
        w.setText("A/Loc/XMLTextNode", c.value);
        RequestBuild result;
        EXPECT_EQ(build(w, {}, &result), c.expected);
        // Stops the test on a wrong count, because the next check reads the first warning by
        // index.
        ASSERT_EQ(result.fragmentWarnings.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(result.fragmentWarnings[0],
                      "Не удалось разобрать XML-фрагмент поля \"A/Loc/XMLTextNode\" в разделе \"A\": элемент "
                      "A/Loc/XMLTextNode сохранен пустым");
        }
    }
}

// Three rows go in and the one made of dashes is skipped in both cases. The template and rows are
// alike; the section decides the shape. In "A" each row opens its own R, while in "NewParcel" the
// cells of both rows follow one another in a single R as P, Q, P, Q.
TEST(RequestFormat, TableRowsBecomeRepeatedElements) {
    struct Case {
        const char* name;
        QString section;
        std::string expected;
    } cases[] = {
        {"a row element per row, the empty row skipped", "A",
         "<A><T><R><P>p1</P><Q>q1</Q></R><R><P>p3</P><Q>q3</Q></R></T></A>"},
        {"rows sharing one row element", "NewParcel",
         "<NewParcel><T><R><P>p1</P><Q>q1</Q><P>p3</P><Q>q3</Q></R></T></NewParcel>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The column keys begin with the last step of the table's key: the table "A/T" and the
        // column "T/R/P" meet at T, which gives A/T/R/P.
        RequestWindow w(c.section, {fieldOf(c.section, {c.section + "/T", "Таблица"})},
                        {columnOf(c.section, c.section + "/T", {"T/R/P"}),
                         columnOf(c.section, c.section + "/T", {"T/R/Q"})});
        w.setRows(c.section + "/T", {{"p1", "q1"}, {"-", "-"}, {"p3", "q3"}});
        EXPECT_EQ(build(w), c.expected);
    }
}

// Each column tries one rule on the first row. Kind "30" turns 05.03.2012 into 2012-03-05, and the
// classifier turns "Первый" into 001. Length "3" cuts to "abc", but "3=" leaves the cell whole,
// although the same form with an equals sign does cut in a single field. The NotXML_ column stays
// out, and the attribute lands on the row element though its column is last.
TEST(RequestFormat, CellValuesFollowTheirColumns) {
    const QString dictionary = templateRecord({"Виды", "001", "Первый", ""}, 4);
    RequestWindow w("ParcelNeighbours",
                    {fieldOf("ParcelNeighbours", {"ParcelNeighbours/ParcelNeighbour", "Таблица"})},
                    {columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour",
                              {"ParcelNeighbours/ParcelNeighbour/Cadastral_Number"}),
                     columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour", {"ParcelNeighbours/ParcelNeighbour/Date", "30"}),
                     columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour",
                              {"ParcelNeighbours/ParcelNeighbour/Kind", "10", "", "Виды"}),
                     columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour",
                              {"ParcelNeighbours/ParcelNeighbour/Short", "", "3"}),
                     columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour",
                              {"ParcelNeighbours/ParcelNeighbour/Long", "", "3="}),
                     columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour",
                              {"ParcelNeighbours/ParcelNeighbour/Must", "", "", "", "1"}),
                     columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour",
                              {"NotXML_ParcelNeighbours/ParcelNeighbour/Print"}),
                     columnOf("ParcelNeighbours", "ParcelNeighbours/ParcelNeighbour",
                              {"ParcelNeighbours/ParcelNeighbour/@n"})},
                    dictionary);
    // The second row fills just its number, so all its other cells vanish except the required one,
    // which still writes an empty Must.
    w.setRows("ParcelNeighbours/ParcelNeighbour",
              {{"50:1:1", "05.03.2012", "Первый", "abcdef", "abcdef", "", "печать", "1"},
               {"50:1:2", "", "", "", "", "", "", ""}});
    RequestBuild result;
    EXPECT_EQ(build(w, {}, &result),
              "<ParcelNeighbours><ParcelNeighbour n=\"1\"><Cadastral_Number>50:1:1</Cadastral_Number>"
              "<Date>2012-03-05</Date><Kind>001</Kind><Short>abc</Short><Long>abcdef</Long><Must/></ParcelNeighbour>"
              "<ParcelNeighbour><Cadastral_Number>50:1:2</Cadastral_Number><Must/></ParcelNeighbour>"
              "</ParcelNeighbours>");
    // The cadastral numbers are also collected in row order and joined with a comma and a space.
    EXPECT_EQ(result.neighbours, "50:1:1, 50:1:2");
}

// The text column is written twice in the first row: in its own element, where <ENTER> stays as
// escaped text, and inside the fragment, where it becomes a line break. In the second row the dash
// writes no XMLText, and the broken fragment leaves an empty element. In the third the left cell
// is empty, so the fragment keeps the XMLText it brought along.
TEST(RequestFormat, FragmentColumnsCarryTheTextOfTheColumnToTheirLeft) {
    const QString table = "A/Docs";
    // The order matters: the XMLText column has to stand directly left of the fragment column for
    // its text to be carried over.
    RequestWindow w("A", {fieldOf("A", {table, "Таблица"})},
                    {columnOf("A", table, {"Docs/Doc/Name"}), columnOf("A", table, {"Docs/Doc/XMLText"}),
                     columnOf("A", table, {"Docs/Doc/XMLTextNode", "", "", "NotXML_Документ"})});
    w.setRows(table, {{"n1", "текст<ENTER>дальше", "<DocI3:Ref a=\"1\"/>"},
                      {"n2", "-", "<Broken>"},
                      {"n3", "", "<Ref><XMLText>старый</XMLText></Ref>"}});
    RequestBuild result;
    EXPECT_EQ(build(w, {}, &result),
              "<A><Docs>"
              "<Doc><Name>n1</Name><XMLText>текст&lt;ENTER&gt;дальше</XMLText>"
              "<DocI3:Ref a=\"1\"><XMLText>текст\r\nдальше</XMLText></DocI3:Ref></Doc>"
              "<Doc><Name>n2</Name><XMLTextNode/></Doc>"
              "<Doc><Name>n3</Name><Ref><XMLText>старый</XMLText></Ref></Doc>"
              "</Docs></A>");
    // The warning counts data rows from one, so the second list passed to setRows is row 2.
    EXPECT_EQ(result.fragmentWarnings,
              QStringList{"Не удалось разобрать XML-фрагмент в графе \"Docs/Doc/XMLTextNode\" строки 2 таблицы "
                          "\"A/Docs\" в разделе \"A\": элемент Docs/Doc/XMLTextNode сохранен пустым"});
}

TEST(RequestFormat, EveryPresentCopyWritesIntoTheElementOfItsPath) {
    RequestWindow w("A", {fieldOf("A", {"A/V"})});
    DocumentState& state = w.pages().state();
    // Confirms that the copy counts as present before anything is typed, so a mismatch further
    // down points to the builder and not to the state of the pages.
    EXPECT_TRUE(state.copyPresent(0, 1));
    w.setText("A/V", "first");
    EXPECT_EQ(build(w), "<A><V>first</V></A>");
}

}  // namespace
}  // namespace veredan::testing
