/*
 * Gives short XML texts to the functions that read a saved request and checks their results
 * without opening a window. A text is first parsed into an XmlDocument, and fields, structured
 * fields and tables are then looked up in it by the same keys the template uses. ReadRequestTable
 * also needs the template's columns and a grid, which it fills and lengthens as required. The
 * fragment functions take a text directly and parse it themselves.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/grid_model.h"
#include "platform/text_file.h"
#include "platform/xml/xml_document.h"
#include "settings_window/request/request_fragment_text.h"
#include "settings_window/request/request_read_paths.h"
#include "settings_window/request/request_reader.h"
#include "settings_window/request/request_xml_text.h"
#include "settings_window/settings_template.h"

namespace veredan {
namespace {

// Uses EXPECT and not ASSERT, since gtest's fatal checks work only in functions that return void.
// After a failed parse the test goes on with the document as it is, so the message with the text
// is the first one to look at.
XmlDocument& parsed(XmlDocument& document, const QString& text) {
    EXPECT_TRUE(ParseRequestXml(text, document)) << text.toStdString();
    return document;
}

// The key is cut at "&" first and then split at "@", so "A/B/@c&A/D/@e" gives the element A/B and
// the attribute c. The folder steps are dropped in both spellings, Input_Data and InputData. A
// bare "@c" has an empty element path.
TEST(RequestReadPaths, KeysReadTheirFirstAlternativeWithoutTheDocumentsFolder) {
    struct Case {
        const char* key;
        const char* element;
        const char* attribute;  // nullptr: the element's text
    };
    const std::vector<Case> cases = {
        {"Declarant/GKN1:Person/Name", "Declarant/GKN1:Person/Name", nullptr},
        {"Input_Data/Documents/Document/Name", "Document/Name", nullptr},
        {"InputData/Documents/Document/Name", "Document/Name", nullptr},
        {"A/X&A/Y", "A/X", nullptr},
        {"A/B/@c", "A/B", "c"},
        // The attribute of the first alternative, not the rest of the key.
        {"A/B/@c&A/D/@e", "A/B", "c"},
        {"@c", "", "c"},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        const RequestReadAddress a = RequestFieldAddress(QString::fromUtf8(c.key));
        EXPECT_EQ(a.elementPath, QString::fromUtf8(c.element)) << c.key;
        // A null attribute in the case means an address without one, and its name must then be
        // empty as well.
        EXPECT_EQ(a.isAttribute, c.attribute != nullptr) << c.key;
        EXPECT_EQ(a.attributeName, QString::fromUtf8(c.attribute ? c.attribute : "")) << c.key;
    }
    // Each mark becomes CR LF, also the one at the very end.
    EXPECT_EQ(WithRequestLineBreaks("a<ENTER>b<ENTER>"), QStringLiteral("a\r\nb\r\n"));
}

// With two kinds, the names count with or without the GKN1 prefix, and Governance is not known, so
// it gives 0. With four kinds the same element gives 2. Since 0 is both the person and the answer
// when nothing matches, a result of 0 does not prove that the document names a person.
TEST(RequestReader, DeclarantKindFromTheDocumentText) {
    struct Case {
        const char* xml;
        bool fourKinds;
        int kind;
    };
    const std::vector<Case> cases = {
        {"<Declarant><GKN1:Person/></Declarant>", false, 0},
        {"<Declarant><GKN1:Organization/></Declarant>", false, 1},
        // Two kinds: a person anywhere wins over an organisation.
        {"<Declarant><Organization/><Person/></Declarant>", false, 0},
        {"<Declarant><GKN1:Governance/></Declarant>", false, 0},
        {"<Declarant/>", false, 0},
        {"<Declarant><GKN1:Organization/><GKN1:Governance/></Declarant>", true, 1},
        {"<Declarant><GKN1:Governance/></Declarant>", true, 2},
        {"<Declarant><GKN1:ForeignOrganization/></Declarant>", true, 3},
        {"<Declarant><GKN1:Person/></Declarant>", true, 0},
        // Four kinds compare the prefixed names only.
        {"<Declarant><Organization/></Declarant>", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeclarantKindOfRequest(QString::fromUtf8(c.xml), c.fourKinds), c.kind) << c.xml << c.fourKinds;
}

// A ticking value has to match as a whole: "11" does not tick though it contains "1". Letter case
// is ignored for "Да" but not for "true", as "True" clears the box.
TEST(RequestReader, CheckBoxAndDateValues) {
    for (const char* ticking : {"1", "true", "Да", "ДА", "да"})
        EXPECT_TRUE(IsTickingRequestValue(QString::fromUtf8(ticking))) << ticking;
    for (const char* clearing : {"True", "0", "Нет", "", "yes", "11"})
        EXPECT_FALSE(IsTickingRequestValue(QString::fromUtf8(clearing))) << clearing;

    struct Case {
        const char* value;
        const char* shown;
    };
    // Both date forms end as day.month.year. Text that is no date passes through unchanged, so the
    // user sees what the document holds instead of an empty field.
    const std::vector<Case> dates = {
        {"2015-03-01", "01.03.2015"},
        {"01.03.2015", "01.03.2015"},
        {"2015-02-30", "2015-02-30"},  // no such day: shown as it stands
        {"март", "март"},
        {"", ""},
    };
    for (const Case& c : dates)
        EXPECT_EQ(RequestDateText(QString::fromUtf8(c.value)), QString::fromUtf8(c.shown)) << c.value;
    // Here the result is a date or nothing. Both known forms give one, and a form with slashes
    // gives none rather than a guess at which number is the month.
    EXPECT_EQ(ReadRequestDate("2012-03-05"), QDate(2012, 3, 5));
    EXPECT_EQ(ReadRequestDate("05.03.2012"), QDate(2012, 3, 5));
    EXPECT_FALSE(ReadRequestDate("03/05/2012"));
}

// Covers the three ways to address a value: an element's text, an attribute, and the first of
// several alternatives. "Inner/Deep" is found although it leaves out the root, but "Deep" alone is
// not, so a path has to start at the root or directly below it and is not searched for at any
// depth.
TEST(RequestReader, FieldValuesByPath) {
    XmlDocument document;
    parsed(document,
           "<Declarant><GKN1:Person><Name>Иван <b>Петрович</b></Name></GKN1:Person>"
           "<Address Kind=\"2\">Улица</Address><X>первый</X><Y>второй</Y>"
           "<Zon2:Zone>зона</Zon2:Zone><Inner><Deep>глубоко</Deep></Inner></Declarant>");
    struct Case {
        const char* key;
        // Speaks of the element, not of the value: Address without the attribute Missing is found
        // with an empty text, while a missing element is not found. Code that needs to tell the
        // two apart has to look at this flag.
        bool found;
        const char* text;
    };
    const std::vector<Case> cases = {
        // An element's text is all the text below it.
        {"Declarant/GKN1:Person/Name", true, "Иван Петрович"},
        {"Declarant/Address/@Kind", true, "2"},
        {"Declarant/Address/@Missing", true, ""},
        {"Declarant/X&Declarant/Y", true, "первый"},
        {"Declarant/Y&Declarant/X", true, "второй"},
        {"Input_Data/Documents/Declarant/X", true, "первый"},
        // A path that does not begin with the root is read below it, where the save puts it.
        {"Inner/Deep", true, "глубоко"},
        {"Declarant/Missing", false, ""},
        {"Deep", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // The last argument turns on the search by the last step of a key, which would blur the
        // cases that expect nothing; ACopyOfAMapPlanFindsItsFieldsByTheLastStep covers it.
        const RequestFieldValue v = ReadRequestField(document, QString::fromUtf8(c.key), false);
        EXPECT_EQ(v.found, c.found) << c.key;
        EXPECT_EQ(v.text, QString::fromUtf8(c.text)) << c.key;
    }
    // Unlike text, elementXml keeps the markup below the element, here the inner b.
    EXPECT_EQ(ReadRequestField(document, "Declarant/GKN1:Person", false).elementXml,
              QStringLiteral("<GKN1:Person><Name>Иван <b>Петрович</b></Name></GKN1:Person>"));
}

TEST(RequestReader, TheZon1PrefixIsReadAsZon2AndTheDoc2DeclarationLeavesTheFieldText) {
    XmlDocument document;
    parsed(document,
           "<Request><Zon1:Zone>зона</Zon1:Zone><Doc2:Document><Doc2:Name>акт</Doc2:Name></Doc2:Document>"
           "</Request>");
    EXPECT_EQ(ReadRequestField(document, "Request/Zon2:Zone", false).text, QStringLiteral("зона"));
    // The reading works one way: once the document's Zon1 counts as Zon2, a key that still says
    // Zon1 finds nothing.
    EXPECT_FALSE(ReadRequestField(document, "Request/Zon1:Zone", false).found);
    // A structured field shows the element's XML; the Doc2 placeholder is not part of it.
    XmlDocument fragmentRoot;
    parsed(fragmentRoot, "<Doc2:Document><Doc2:Name>акт</Doc2:Name></Doc2:Document>");
    EXPECT_EQ(ReadRequestField(fragmentRoot, "Doc2:Document", false).elementXml,
              QStringLiteral("<Doc2:Document><Doc2:Name>акт</Doc2:Name></Doc2:Document>"));
}

// The flag alone is not enough for the looser search. In the first document MapPlan allows it, and
// Other/Scale finds 500 although there is no Other. In the second there is no MapPlan, so the same
// key fails, and it works again once the key itself contains ZoneToGKN.
TEST(RequestReader, ACopyOfAMapPlanFindsItsFieldsByTheLastStep) {
    XmlDocument document;
    parsed(document, "<Plan><MapPlan><Scale>500</Scale></MapPlan></Plan>");
    EXPECT_FALSE(ReadRequestField(document, "Other/Scale", false).found);
    EXPECT_EQ(ReadRequestField(document, "Other/Scale", true).text, QStringLiteral("500"));
    XmlDocument plain;
    parsed(plain, "<Plan><Sheet><Scale>500</Scale></Sheet></Plan>");
    EXPECT_FALSE(ReadRequestField(plain, "Other/Scale", true).found);
    EXPECT_TRUE(ReadRequestField(plain, "Other/ZoneToGKN/Scale", true).found);
}

TEST(RequestReader, UnparsableDamagedAndHostileTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secretPath = dir.filePath("secret.txt");
    ASSERT_TRUE(writeFileBytes(secretPath, QStringLiteral("СЕКРЕТ").toUtf8()).ok);
    const QString doctype = QStringLiteral(
                                "<!DOCTYPE Request [<!ENTITY s SYSTEM \"file://%1\">]>"
                                "<Request><Name>&s;</Name></Request>")
                                .arg(secretPath);
    XmlDocument document;
    // Two outcomes are accepted: the parser may refuse the text, or it may read it without the
    // file's content. Both forms of the value are searched, since the content could turn up in
    // either.
    if (ParseRequestXml(doctype, document)) {
        const RequestFieldValue v = ReadRequestField(document, "Request/Name", false);
        EXPECT_FALSE(v.text.contains(QStringLiteral("СЕКРЕТ")));
        EXPECT_FALSE(v.elementXml.contains(QStringLiteral("СЕКРЕТ")));
    }
    // Text cut short, text without any markup, mismatched tags and an empty text all have to be
    // refused, so a caller may take a true result to mean that there is a document to read.
    for (const char* bad : {"<Request><Name>", "просто текст", "<a></b>", ""}) {
        XmlDocument d;
        EXPECT_FALSE(ParseRequestXml(QString::fromUtf8(bad), d)) << bad;
    }
    // A text that names another encoding is still read as the characters it holds.
    XmlDocument declared;
    parsed(declared, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Request><Name>Ёж</Name></Request>");
    EXPECT_EQ(ReadRequestField(declared, "Request/Name", false).text, QStringLiteral("Ёж"));
}

// Both functions join the pieces with a comma and a space and skip a dash, so x, -, y becomes "x,
// y". They part when nothing is left: the description says "добавлены сведения" for any non-empty
// fragment without usable text, even one that cannot be parsed, while the collected text is empty.
// An XMLTextNode child is hidden from the description just directly below the root; one level
// deeper it is described like other elements.
TEST(RequestFragments, DescribeAndCollect) {
    struct Case {
        const char* fragment;
        const char* described;
        const char* collected;
    };
    const std::vector<Case> cases = {
        {"", "", ""},
        {"<a><b>", "добавлены сведения", ""},
        {"<r><c>x</c><c>-</c><c>y</c></r>", "x, y", "x, y"},
        {"<r>только текст</r>", "только текст", "только текст"},
        {"<r/>", "добавлены сведения", ""},
        {"<r>-</r>", "добавлены сведения", ""},
        // Nested elements: the texts of the elements that hold text directly, in order.
        {"<r><g><a>1</a><b><c>2</c></b></g><d>3</d><e/></r>", "1, 2, 3", "1, 2, 3"},
        // An element whose text comes first keeps all its text as one piece.
        {"<r><a>x<b>y</b></a></r>", "xy", "xy"},
        // The root's XMLTextNode children are left out of the description only.
        {"<r><XMLTextNode>скрыто</XMLTextNode><a>видно</a></r>", "видно", "скрыто, видно"},
        {"<r><Doc2:XMLTextNode>скрыто</Doc2:XMLTextNode></r>", "добавлены сведения", "скрыто"},
        {"<r><a><XMLTextNode>вложено</XMLTextNode></a></r>", "вложено", "вложено"},
        // Undeclared schema prefixes and cell line breaks (which XML reads as one LF).
        {"<Doc2:Doc><Doc2:Name>акт<ENTER>№1</Doc2:Name></Doc2:Doc>", "акт\n№1", "акт\n№1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeRequestFragment(QString::fromUtf8(c.fragment)), QString::fromUtf8(c.described)) << c.fragment;
        EXPECT_EQ(CollectFragmentText(QString::fromUtf8(c.fragment)), QString::fromUtf8(c.collected)) << c.fragment;
    }
}

// The text lies under 100000 nested elements. A function calling itself once per level could use
// up the stack here, so a rewrite of either function has to keep its own list of elements to
// visit.
TEST(RequestFragments, DeepFragmentsAreWalkedWithoutRecursion) {
    QString deep;
    for (int i = 0; i < 100000; ++i) deep += QStringLiteral("<e>");
    deep += QStringLiteral("дно");
    for (int i = 0; i < 100000; ++i) deep += QStringLiteral("</e>");
    EXPECT_EQ(CollectFragmentText(deep), QStringLiteral("дно"));
    EXPECT_EQ(DescribeRequestFragment(deep), QStringLiteral("дно"));
}

// A template with one table "T" whose columns are given as (key, kind, classifier).
SettingsTemplate tableTemplate(const QList<QStringList>& columns) {
    SettingsTemplate t;
    DocumentDefinition& d = t.definition;
    // A column of another table comes first, so the reader must pick columns by table name and
    // count from the first of "T". Using the list index as the grid column would put each value
    // one column too far to the right.
    d.sColumnTables << "Другая";
    d.sColumnKeys << "Z/z";
    d.sColumnKinds << "";
    t.idCSTM << "";
    for (const QStringList& c : columns) {
        d.sColumnTables << "T";
        // value() gives an empty string for a part that is left out, so {"T/R/P"} is a plain
        // column without kind or classifier.
        d.sColumnKeys << c.value(0);
        d.sColumnKinds << c.value(1);
        t.idCSTM << c.value(2);
    }
    // The classifiers are held in two places, and both get the same list so that they cannot
    // disagree.
    d.sColumnDictionaries = t.idCSTM;
    return t;
}

// Renders the data part of the grid, without row 0 and column 0, one string per row. An empty last
// column shows as a trailing "|".
QStringList gridRows(const GridModel& grid) {
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid.cols(); ++c) cells << grid.textMatrix(r, c);
        rows << cells.join('|');
    }
    return rows;
}

// Checks which grid row each value lands in. Values are matched through their row element and not
// by counting within a column: when the first R has just Q and the second just P, p2 goes to row 2
// and the P cell of row 1 is left alone. Where several leaves share one R, the first P and Q form
// row 1 and the next pair row 2.
TEST(RequestTableReader, RowElementsFillGridRowsInDocumentOrder) {
    // The fifth column has an empty key and is not filled from the document.
    const SettingsTemplate t = tableTemplate({{"T/R/P"}, {"T/R/Q"}, {"T/R/@n"}, {"T/R/D", "30"}, {""}});
    struct Case {
        const char* name;
        const char* xml;
        int gridRows;  // data rows before reading
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"three rows added to a grid of one",
         "<A><T><R n='1'><P>p1</P><Q>q1</Q><D>2015-03-01</D></R><R n='2'><P>p2</P><Q>q2</Q></R>"
         "<R><P>p3</P><D>01.02.2020</D></R></T></A>",
         1,
         {"p1|q1|1|01.03.2015|", "p2|q2|2|keep|", "p3|keep|keep|01.02.2020|"}},
        {"rows are found wherever the table sits, not only below the root",
         "<A><Sub><Deeper><T><R><P>p1</P></R><R><P>p2</P></R></T></Deeper></Sub></A>",
         3,
         {"p1|keep|keep|keep|", "p2|keep|keep|keep|", "keep|keep|keep|keep|"}},
        {"leaves under one shared row element fill consecutive rows",
         "<A><T><R><P>p1</P><Q>q1</Q><P>p2</P><Q>q2</Q></R></T></A>",
         1,
         {"p1|q1|keep|keep|", "p2|q2|keep|keep|"}},
        {"a row element without a column's element keeps that cell and the later rows' order",
         "<A><T><R><Q>q1</Q></R><R><P>p2</P></R></T></A>",
         2,
         {"keep|q1|keep|keep|", "p2|keep|keep|keep|"}},
    };
    for (const Case& c : cases) {
        GridModel grid(c.gridRows + 1, 6);
        // The mark shows which cells the reader leaves untouched. It covers the four columns with
        // a key; the fifth stays empty, hence the "|" at the end of each expected row.
        for (int r = 1; r <= c.gridRows; ++r)
            for (int col = 1; col < 5; ++col) grid.setTextMatrix(r, col, "keep");
        XmlDocument document;
        parsed(document, QString::fromUtf8(c.xml));
        ReadRequestTable(document, t, "T", grid);
        QStringList expected = c.rows;
        // Rows added by the reader start empty rather than "keep".
        QStringList actual = gridRows(grid);
        // The expected list counts from 0, so index gridRows is the first added row. With one row
        // to begin with, "p2|q2|2|keep|" becomes "p2|q2|2||".
        for (int r = c.gridRows; r < actual.size(); ++r) expected[r].replace("keep", "");
        EXPECT_EQ(actual, expected) << c.name;
        // Added rows also get their own number in column 0.
        for (int r = c.gridRows + 1; r < grid.rows(); ++r)
            EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r)) << c.name;
    }
}

// Starts from one data row and has to reach 20000, plus row 0. The first and last cells show that
// neither end was skipped or shifted.
TEST(RequestTableReader, ALargeSharedRowElementFillsEveryRow) {
    const SettingsTemplate t = tableTemplate({{"T/R/P"}});
    QString xml = QStringLiteral("<A><T><R>");
    for (int i = 1; i <= 20000; ++i) xml += QStringLiteral("<P>%1</P>").arg(i);
    xml += QStringLiteral("</R></T></A>");
    XmlDocument document;
    parsed(document, xml);
    GridModel grid(2, 2);
    ReadRequestTable(document, t, "T", grid);
    ASSERT_EQ(grid.rows(), 20001);
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.textMatrix(20000, 1), QStringLiteral("20000"));
}

TEST(RequestTableReader, ClassifierCadastralAndFragmentColumns) {
    // The last step of this key repeats within a single parent, so each CadastralNumber gets a row
    // of its own and the grid grows from one data row to two.
    SettingsTemplate t = tableTemplate({{"ObjectRealty/InnerCadastralNumbers/CadastralNumber"}});
    {
        GridModel grid(2, 2);
        XmlDocument document;
        parsed(document,
               "<A><ObjectRealty><InnerCadastralNumbers><CadastralNumber>1:1</CadastralNumber>"
               "<CadastralNumber>1:2</CadastralNumber></InnerCadastralNumbers></ObjectRealty></A>");
        ReadRequestTable(document, t, "T", grid);
        EXPECT_EQ(gridRows(grid), (QStringList{"1:1", "1:2"}));
    }
    // A classifier column shows the classifier's text of the code; an unknown code as it stands.
    t = tableTemplate({{"T/R/Kind", "10", "dKind"}, {"T/R/Other", "", "dVibrat"}});
    // These lists are parallel too: the entry at index 0 is the code 01 of dKind with the text
    // "Договор". Nothing is entered for dVibrat, which is why the Other column keeps its 01.
    t.definition.sDictionaryNames = {"dKind"};
    t.definition.sDictionaryCodes = {"01"};
    t.definition.sDictionaryTexts = {"Договор"};
    t.definition.sDictionaryFlags = {""};
    {
        GridModel grid(2, 3);
        XmlDocument document;
        parsed(document, "<A><T><R><Kind>01</Kind><Other>01</Other></R><R><Kind>99</Kind></R></T></A>");
        ReadRequestTable(document, t, "T", grid);
        const QStringList rows = gridRows(grid);
        ASSERT_EQ(rows.size(), 2);
        // Checks that the text is contained, not equal, so the way the cell combines text and code
        // is left open here.
        EXPECT_TRUE(rows[0].contains(QStringLiteral("Договор"))) << rows[0].toStdString();
        EXPECT_TRUE(rows[0].endsWith(QStringLiteral("|01"))) << rows[0].toStdString();
        // 99 is not in the classifier and stays as it is; the row has no Other element, so its
        // second cell is empty.
        EXPECT_EQ(rows[1], QStringLiteral("99|"));
    }
    // A fragment table: the summary column describes each row's fragment; an
    // "XMLText" column left of the fragment takes the fragment's own XMLText.
    t = tableTemplate({{"NotXML_Summary", "20"}, {"T/R/XMLText"}, {"T/R/XMLTextNode", "", "NotXML_Doc"}});
    {
        GridModel grid(2, 4);
        // Set before reading, to tell a summary that was already there from one the reader makes.
        // Row 2 is added by the reader, has no summary, and gets the description of its fragment,
        // "план".
        grid.setTextMatrix(1, 1, "своя сводка");
        XmlDocument document;
        parsed(document,
               "<A><T><R><XMLTextNode><Doc2:Name>акт</Doc2:Name><XMLText>примечание</XMLText></XMLTextNode>"
               "</R><R><XMLTextNode><Doc2:Name>план</Doc2:Name></XMLTextNode></R></T></A>");
        ReadRequestTable(document, t, "T", grid);
        EXPECT_EQ(grid.textMatrix(1, 3),
                  QStringLiteral("<XMLTextNode><Doc2:Name>акт</Doc2:Name><XMLText>примечание</XMLText></XMLTextNode>"));
        // Comes from inside the fragment, as the row element has no XMLText of its own; the
        // fragment column still keeps its full XML, including that element.
        EXPECT_EQ(grid.textMatrix(1, 2), QStringLiteral("примечание"));
        EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("своя сводка"));  // a summary the row had stays
        EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("план"));
        EXPECT_EQ(grid.textMatrix(2, 3), QStringLiteral("<XMLTextNode><Doc2:Name>план</Doc2:Name></XMLTextNode>"));
    }
    // The save puts a fragment's own root in the place of the column's element:
    // it is the row element's child that no other column names, and a row
    // without one keeps its cell.
    t = tableTemplate({{"Docs/Doc/Name"}, {"Docs/Doc/XMLText"}, {"Docs/Doc/XMLTextNode", "", "NotXML_Doc"}});
    {
        GridModel grid(2, 4);
        XmlDocument document;
        parsed(document, "<A><Docs><Doc><Name>n1</Name><XMLText>т</XMLText><DocI3:Ref a=\"1\"><XMLText>т</XMLText>"
                         "</DocI3:Ref></Doc><Doc><Name>n2</Name></Doc><Doc><Name>n3</Name><Ref/></Doc></Docs></A>");
        ReadRequestTable(document, t, "T", grid);
        // In the first row Name and XMLText belong to other columns, which leaves DocI3:Ref as the
        // fragment. The second row has no child left over and its cell stays empty. The third
        // shows that an empty root still counts as a fragment.
        EXPECT_EQ(gridRows(grid), (QStringList{"n1|т|<DocI3:Ref a=\"1\"><XMLText>т</XMLText></DocI3:Ref>", "n2||",
                                              "n3||<Ref/>"}));
    }
}

// The single-field counterpart of the table rule: when nothing stands at the path itself, the
// parent's child that no other key names is taken. Loc holds Kind, which has a key, so the address
// is the one that remains. A parent without children, or no parent at all, gives nothing.
TEST(RequestReader, AStructuredFieldFindsTheFragmentThatTookItsElementsPlace) {
    XmlDocument document;
    parsed(document, "<A><Loc><Kind>1</Kind><adrInp4:Address><adrInp4:Region>77</adrInp4:Region></adrInp4:Address>"
                     "</Loc><Empty/></A>");
    // All keys of the page are needed. Without "A/Loc/Kind" in the list nothing would mark Kind as
    // another field's element, and it comes before the address.
    const QStringList keys = {"A/Loc/Kind", "A/Loc/XMLTextNode", "A/Empty/XMLTextNode"};
    const RequestFieldValue v = ReadRequestFragmentField(document, "A/Loc/XMLTextNode", keys);
    EXPECT_TRUE(v.found);
    EXPECT_EQ(v.elementXml,
              QStringLiteral("<adrInp4:Address><adrInp4:Region>77</adrInp4:Region></adrInp4:Address>"));
    EXPECT_FALSE(ReadRequestFragmentField(document, "A/Empty/XMLTextNode", keys).found);
    EXPECT_FALSE(ReadRequestFragmentField(document, "A/Missing/XMLTextNode", keys).found);
    // An element at the path itself is read as it is.
    XmlDocument named;
    parsed(named, "<A><Loc><XMLTextNode><x>1</x></XMLTextNode></Loc></A>");
    // The element's own tag is part of the value, as it is for a fragment with another root.
    EXPECT_EQ(ReadRequestFragmentField(named, "A/Loc/XMLTextNode", keys).elementXml,
              QStringLiteral("<XMLTextNode><x>1</x></XMLTextNode>"));
}

}  // namespace
}  // namespace veredan
