/*
 * Checks how the import finds an element by a slash-separated path and how it turns a dictionary
 * code into text. The path tests parse small documents, search them and mostly recognise the
 * result by its id attribute. Besides the main search they call its subtree worker directly, to
 * show how the running match count passes from one call to the next. The dictionary test needs
 * only the built-in definition.
 */
#include <gtest/gtest.h>

#include "document/document_definition.h"
#include "import/cadastral/import_lookups.h"

namespace veredan {
namespace {

struct PathCase {
    const char* label;
    QByteArray xml;
    QString path;
    int occurrence;
    QString expectedId;  // attribute "id" of the element found; "" for no element
};

TEST(FindImportElementByPath, MatchesTheLastTwoStepsByLocalName) {
    const QByteArray parcels =
        "<Region_Cadastr><Parcels>"
        "<Parcel id='p1' CadastralNumber='1'><Area id='a1'/></Parcel>"
        "<Parcel id='p2'><Area id='a2'/></Parcel>"
        "<Parcel id='p3' CadastralNumber='3'/>"
        "</Parcels></Region_Cadastr>";
    const QByteArray prefixed =
        "<ns:Region_Cadastr xmlns:ns='urn:x' id='root'><ns:Parcels>"
        "<ns:Parcel id='p1' ns:CadastralNumber='1'><ns:Area id='a1'/></ns:Parcel>"
        "</ns:Parcels></ns:Region_Cadastr>";
    // Occurrences count from 0 and only over matches: p2 has no CadastralNumber, so occurrence 0
    // gives p1, occurrence 1 gives p3 and occurrence 2 nothing.
    const std::vector<PathCase> cases = {
        {"attribute yields the carrying element", parcels, "Region_Cadastr/Parcels/Parcel/@CadastralNumber", 0,
         "p1"},
        {"second attribute match", parcels, "Parcels/Parcel/@CadastralNumber", 1, "p3"},
        {"no third attribute match", parcels, "Parcel/@CadastralNumber", 2, ""},
        {"every @ is dropped", parcels, "Parcel/@@CadastralNumber", 0, "p1"},
        {"attribute of an element named otherwise", parcels, "Parcels/@CadastralNumber", 0, ""},
        {"earlier steps are ignored", parcels, "Nowhere/Else/Parcel/Area", 0, "a1"},
        {"occurrence 1 is the second parcel's area", parcels, "Parcel/Area", 1, "a2"},
        {"parent step must match", parcels, "Parcels/Area", 0, ""},
        {"prefixes are ignored", prefixed, "Parcels/Parcel/@CadastralNumber", 0, "p1"},
        {"prefixed elements by local name", prefixed, "Parcel/Area", 0, "a1"},
        {"one step matches the document element", prefixed, "Region_Cadastr", 0, "root"},
        {"one step never matches deeper", "<r id='r'><Region_Cadastr id='deep'/></r>", "Region_Cadastr", 0, ""},
        {"inside of a match is not searched",
         "<r><Parcel><Area id='outer'><Parcel><Area id='inner'/></Parcel></Area></Parcel></r>", "Parcel/Area", 1,
         ""},
        {"names are case-sensitive", parcels, "parcel/area", 0, ""},
        {"empty path", parcels, "", 0, ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument document;
        ASSERT_TRUE(document.loadBytes(c.xml).ok());
        const XmlNode found = FindImportElementByPath(document.documentNode(), c.path, c.occurrence);
        if (c.expectedId.isEmpty()) {
            EXPECT_TRUE(found.isNull()) << found.name().toStdString();
        } else {
            // An element without an id reads as an empty text here, which cannot equal the
            // expected id, so a wrong element fails too.
            EXPECT_EQ(found.attribute(QStringLiteral("id")).value_or(QString()), c.expectedId);
        }
    }
}

TEST(FindImportElementByPath, StartNodeIsTestedFirstAndNoNodeFindsNothing) {
    XmlDocument document;
    ASSERT_TRUE(document.loadBytes("<r><Parcel><Area id='a'/></Parcel></r>").ok());
    const XmlNode area = FindImportElementByPath(document.rootElement(), QStringLiteral("Parcel/Area"), 0);
    ASSERT_FALSE(area.isNull());
    // Searching from the area returns the area itself: the parent step is matched against the
    // Parcel above the start node, outside the searched subtree.
    EXPECT_EQ(FindImportElementByPath(area, QStringLiteral("Parcel/Area"), 0), area);
    EXPECT_TRUE(FindImportElementByPath(XmlNode(), QStringLiteral("Parcel/Area"), 0).isNull());
}

TEST(FindImportElementByPath, WorkerContinuesTheCallersCount) {
    XmlDocument document;
    ASSERT_TRUE(document.loadBytes("<r><Parcel><Area/><Area/></Parcel><Parcel><Area id='third'/></Parcel></r>").ok());
    const XmlNode first = document.rootElement().firstChild();
    // The count is carried from call to call and must start at 0. Occurrence 2 means the third
    // match: the first parcel brings the count to 2 without a result, and the second parcel's area
    // is then the one wanted.
    int matches = 0;
    EXPECT_TRUE(FindImportElementInSubtree(first, "Area", "Parcel", 2, matches).isNull());
    EXPECT_EQ(matches, 2);
    EXPECT_EQ(FindImportElementInSubtree(first.nextSibling(), "Area", "Parcel", 2, matches)
                  .attribute(QStringLiteral("id")),
              QStringLiteral("third"));
}

// Parsing and searching must both cope with this depth; a function calling itself once per level
// could exhaust the stack.
TEST(FindImportElementByPath, ParcelNestedOneHundredThousandLevelsDeep) {
    QByteArray xml;
    constexpr int kDepth = 100000;
    for (int i = 0; i < kDepth; ++i) xml += "<Parcel>";
    xml += "<Area id='deepest'/>";
    for (int i = 0; i < kDepth; ++i) xml += "</Parcel>";
    XmlDocument document;
    ASSERT_TRUE(document.loadBytes(xml).ok());
    EXPECT_EQ(FindImportElementByPath(document.documentNode(), QStringLiteral("Parcel/Area"), 0)
                  .attribute(QStringLiteral("id")),
              QStringLiteral("deepest"));
    // With no match to stop at, the search has to go through the whole chain before it can answer.
    EXPECT_TRUE(FindImportElementByPath(document.documentNode(), QStringLiteral("Parcel/Missing"), 0).isNull());
}

TEST(LookupDictionaryText, TrimsBlanksButKeepsLetterCase) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    struct Case {
        const char* code;
        const char* dictionary;
        QString expected;
    };
    // Blanks go from both ends of code and dictionary name, so " 99 " is found, while the blank
    // inside "9 8" stays and finds nothing. A dictionary name in other letter case or cut short
    // finds nothing either.
    const std::vector<Case> cases = {
        {"98", "dRegionsRF", QStringLiteral("Неопределено")},
        {" 99 ", "  dRegionsRF ", QStringLiteral("Значение отсутствует")},
        {"98", "dregionsrf", QString()},
        {"98", "dRegions", QString()},
        {"", "dRegionsRF", QString()},
        {"9 8", "dRegionsRF", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " in " + c.dictionary);
        // QString() equals any empty text, so the cases without a result do not tell a null string
        // from an empty one.
        EXPECT_EQ(LookupDictionaryText(definition, QString::fromUtf8(c.code), QString::fromUtf8(c.dictionary)),
                  c.expected);
    }
}

}  // namespace
}  // namespace veredan
