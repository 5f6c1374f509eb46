/*
 * Feeds small XML texts and hand-built grids to the readers of later cadastral schemas and
 * compares the exact texts, records and rows that come out. XML goes through parsed(), and the
 * function under test gets the root element. The table tests build their input with grid() and
 * flatten the result with rowsOf(), so one string stands for one grid row. Two chains are covered
 * end to end: ReadSpatialElements fills the point records from which ListContourStarts recovers
 * the contours, and EntryNeighbourGroups yields the groups that WriteNeighbourGroups puts into a
 * table.
 */
#include <gtest/gtest.h>

#include "common/contour_geometry.h"
#include "import/cadastral/area_text.h"
#include "import/cadastral/composite_parcel.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/neighbour_tables.h"
#include "import/cadastral/single_land_use.h"
#include "import/cadastral/spatial_element_reader.h"
#include "platform/grid_model.h"
#include "platform/xml/xml_document.h"

namespace veredan::testing {
namespace {

// A parse failure is recorded with the XML that caused it but does not stop the test, because
// EXPECT_TRUE lets the function go on and return the document it has.
std::unique_ptr<XmlDocument> parsed(const QString& xml) {
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->loadBytes(xml.toUtf8()).ok()) << xml.toStdString();
    return document;
}

TEST(LaterSchemaAreaText, NewestAndSecondGenerationAreaElements) {
    enum class Formatter { Newest, Second };
    struct Case {
        const char* what;
        Formatter formatter;
        const char* xml;
        bool readUnit;
        bool valueOnly;
        const char* expected;
    };
    // The expected texts are built as value, blank, unit, then " ± " and the inaccuracy with the
    // same unit. An unknown unit leaves its place empty but keeps the blank before it, so value 7
    // with inaccuracy 1 becomes "7  ± 1 " with two blanks in the middle and one at the end. These
    // blanks are part of the contract and must not be trimmed from the table.
    const std::vector<Case> cases{
        {"newest: value, unit, inaccuracy", Formatter::Newest,
         "<Area><Area>1200</Area><Unit>055</Unit><Inaccuracy>12</Inaccuracy></Area>", true, false,
         "1200 кв.м ± 12 кв.м"},
        {"newest: value only", Formatter::Newest,
         "<Area><Area>1200</Area><Unit>055</Unit><Inaccuracy>12</Inaccuracy></Area>", true, true, "1200 кв.м"},
        {"newest: the older spelling Innccuracy", Formatter::Newest,
         "<Area><Area>1200</Area><Unit>055</Unit><Innccuracy>12</Innccuracy></Area>", true, false,
         "1200 кв.м ± 12 кв.м"},
        {"newest: no inaccuracy shows none", Formatter::Newest, "<Area><Area>1200</Area><Unit>055</Unit></Area>", true,
         false, "1200 кв.м"},
        {"newest: hectares with a decimal comma", Formatter::Newest, "<Area><Area>0,35</Area><Unit>059</Unit></Area>",
         true, false, "0,35 га"},
        {"newest: unknown unit", Formatter::Newest,
         "<Area><Area>7</Area><Unit>050</Unit><Inaccuracy>1</Inaccuracy></Area>", true, false, "7  ± 1 "},
        {"newest: unit not read", Formatter::Newest, "<Area><Area>7</Area><Unit>055</Unit></Area>", false, false, "7 "},
        {"newest: the value after Unit and AreaCode", Formatter::Newest,
         "<Area><Unit>055</Unit><AreaCode>009</AreaCode><Area>5</Area></Area>", true, false, "5 кв.м"},
        {"newest: nothing recognised", Formatter::Newest, "<Area><Other>3</Other></Area>", true, false, "0 "},
        {"newest: prefixed children", Formatter::Newest,
         "<Area xmlns:a=\"urn:a\"><a:Area>10</a:Area><a:Unit>055</a:Unit></Area>", true, false, "10 кв.м"},
        {"second: inaccuracy always shown", Formatter::Second, "<Area><Area>1200,5</Area><Unit>055</Unit></Area>",
         true, false, "1200,5 кв.м ± 0 кв.м"},
        {"second: Inaccuracy is not its spelling", Formatter::Second,
         "<Area><Area>3</Area><Inaccuracy>9</Inaccuracy></Area>", true, false, "3  ± 0 "},
        {"second: value only", Formatter::Second,
         "<Area><Area>1200.5</Area><Unit>059</Unit><Innccuracy>12</Innccuracy></Area>", true, true, "1200,5 га"},
        {"second: only unit and inaccuracy", Formatter::Second,
         "<Area><Unit>055</Unit><Innccuracy>2</Innccuracy></Area>", true, false, "0 кв.м ± 2 кв.м"},
        {"second: only a text", Formatter::Second, "<Area>12</Area>", true, false, "0  ± 0 "},
        {"second: no child node", Formatter::Second, "<Area/>", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = parsed(QString::fromUtf8(c.xml));
        const QString text = c.formatter == Formatter::Newest
                                 ? FormatAreaText2015(doc->rootElement(), c.readUnit, c.valueOnly)
                                 : FormatAreaTextNew(doc->rootElement(), c.readUnit, c.valueOnly);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    }
    // A null node gives an empty text, whereas an element with children but no recognised value
    // gives "0 ". Callers can therefore tell a missing area from an unreadable one.
    EXPECT_EQ(FormatAreaText2015(XmlNode(), true, false), QString());
    EXPECT_EQ(FormatAreaTextNew(XmlNode(), true, false), QString());
}

TEST(SingleLandUse, TheAttributeDecidesAloneElseTheFirstNameChild) {
    // When the attribute is present its value settles the answer, so Name="01" wins over a child
    // holding 02. Without it only the first Name child counts, by local name, which is why p:Name
    // matches and Names does not.
    const std::vector<std::pair<const char*, bool>> cases{
        {"<Parcel Name=\"02\"/>", true},
        {"<Parcel Name=\"2\"/>", false},
        {"<Parcel Name=\"01\"><Name>02</Name></Parcel>", false},
        {"<Parcel><Area/><Name>02</Name></Parcel>", true},
        {"<Parcel><Name>01</Name><Name>02</Name></Parcel>", false},
        {"<Parcel xmlns:p=\"urn:p\"><p:Name>02</p:Name></Parcel>", true},
        {"<Parcel><Names>02</Names></Parcel>", false},
        // The whole text of the element counts, however it is split.
        {"<Parcel><Name><b>0</b><![CDATA[2]]></Name></Parcel>", true},
        {"<Parcel><Name>0<![CDATA[2]]>3</Name></Parcel>", false},
        {"<Parcel><Name><![CDATA[0]]></Name></Parcel>", false},
        {"<Parcel/>", false},
    };
    for (const auto& [xml, expected] : cases) {
        const auto doc = parsed(QString::fromUtf8(xml));
        EXPECT_EQ(IsSingleLandUseParcel(doc->rootElement()), expected) << xml;
    }
}

TEST(LaterSchemaSpatialReader, CircleCentresAndRingsClosedUnderAnotherNumberKeepEveryContourApart) {
    // A circle's centre, a ring whose last point repeats the first under
    // another number, then an open ring: three closed contours.
    const auto doc = parsed(QStringLiteral(
        "<EntitySpatial>"
        "<SpatialElement><SpelementUnit TypeUnit=\"Окружность\" SuNmb=\"1\"><Ordinate X=\"5,5\" Y=\"5\"/><R>2</R>"
        "</SpelementUnit></SpatialElement>"
        "<SpatialElement><U SuNmb=\"2\"><Ordinate X=\"10\" Y=\"10\"/></U><U SuNmb=\"3\"><Ordinate X=\"10\" Y=\"20\"/></U>"
        "<U SuNmb=\"4\"><Ordinate X=\"0\" Y=\"20\"/></U><U SuNmb=\"9\"><Ordinate X=\"10\" Y=\"10\"/></U></SpatialElement>"
        "<SpatialElement><U SuNmb=\"5\"><Ordinate X=\"30\" Y=\"30\"/></U><U SuNmb=\"6\"><Ordinate X=\"40\" Y=\"30\"/></U>"
        "<U SuNmb=\"7\"><Ordinate X=\"40\" Y=\"40\"/></U></SpatialElement>"
        "</EntitySpatial>"));
    ImportState state;
    // The flag is set before reading because the same state is used again below with it off.
    state.bImportToGraphic = true;
    ReadSpatialElements(state, doc->rootElement(), QStringLiteral("N"));
    QStringList names;
    for (const PointRecord& p : state.pointRecords) names << p.pointName;
    // The circle gives its centre twice (1, 1). In the second ring the last point, number 9, lies
    // at 10, 10 like point 2 and therefore takes the name 2. The open ring 5, 6, 7 gets a copy of
    // 5 at its end. Together that is ten records, and in each contour the last name equals the
    // first.
    EXPECT_EQ(names, (QStringList{"1", "1", "2", "3", "4", "2", "5", "6", "7", "5"}));
    // The ordinate is written "5,5", so this also checks that a decimal comma is accepted.
    EXPECT_DOUBLE_EQ(state.pointRecords[0].x, 5.5);
    std::vector<std::int32_t> starts;
    ListContourStarts(state.pointRecords, starts);
    // The contours hold 2, 4 and 4 records, hence starts at 0, 2 and 6. Had the second ring kept
    // the name 9 at its end, its end could not be recognised by name.
    EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 2, 6}));

    // No spatial description adds nothing and keeps the counters.
    state.lImportedPointCount = 3;
    state.bImportToGraphic = false;
    ReadSpatialElements(state, XmlNode(), QStringLiteral("N"));
    EXPECT_EQ(state.pointRecords.size(), 10u);
    EXPECT_EQ(state.lImportedPointCount, 3);
    EXPECT_EQ(state.lSpatialElementCount, 0);
}

// Rows of a grid from "a|b|c..." texts, row 0 a heading.
std::unique_ptr<GridModel> grid(int cols, const QStringList& rows) {
    // One row more than the texts, for the heading.
    auto g = std::make_unique<GridModel>(int(rows.size()) + 1, cols);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(QLatin1Char('|'));
        // Cells start at column 1, leaving column 0 for the row number. Empty parts survive the
        // split, so "1|2|||N" puts N into column 5 and "|" gives a row of two empty cells.
        for (int c = 0; c < cells.size(); ++c) g->setTextMatrix(r + 1, c + 1, cells[c]);
    }
    return g;
}

// Both column bounds are inclusive, and the heading row is skipped. Starting from column 0 brings
// the row numbers into the text.
QStringList rowsOf(const GridModel& g, int fromCol, int toCol) {
    QStringList out;
    for (int r = 1; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = fromCol; c <= toCol; ++c) cells << g.textMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

TEST(NeighbourTables, BoundaryRowsMergeIntoNeighbourRows) {
    struct Case {
        const char* what;
        QStringList borders;     // "first|second|||neighbours"
        QStringList neighbours;  // "segments|number"
        QStringList expected;
    };
    // In the trimmed case the list "A, B" is split: B matches the second row, which gets 1-2,
    // while b stays as it is. A is listed nowhere, so a new row is added that carries the whole
    // list "A, B", not just A. In the substring case 1-2 occurs inside 11-2 and so counts as
    // already present.
    const std::vector<Case> cases{
        {"two segments of one neighbour fill an empty row, then append",
         {"1|2|||N", "2|3|||N"}, {"|"}, {"1-2,2-3|N"}},
        {"neighbours compared trimmed and case-sensitively", {"1|2|||A, B"}, {"|b", "|B"}, {"|b", "1-2|B", "1-2|A, B"}},
        {"a segment already there by substring is not appended", {"1|2|||N"}, {"11-2|N"}, {"11-2|N"}},
        {"an empty second point: nothing for a listed neighbour", {"1||||N"}, {"5-6|N"}, {"5-6|N"}},
        {"an empty second point: a new row for an unlisted one", {"1||||M"}, {"5-6|N"}, {"5-6|N", "1-|M"}},
        {"a row without neighbours contributes nothing", {"1|2|||"}, {"|"}, {"|"}},
        {"every row that lists the neighbour gets the segment", {"1|2|||N"}, {"|N", "|K,N"}, {"1-2|N", "1-2|K,N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto borders = grid(8, c.borders);
        auto neighbours = grid(5, c.neighbours);
        MergeBorderNeighbours(borders.get(), neighbours.get());
        EXPECT_EQ(rowsOf(*neighbours, 1, 2), c.expected);
    }
    MergeBorderNeighbours(nullptr, grid(5, {"|"}).get());  // no table: nothing
}

TEST(NeighbourTables, FragmentsAreEscapedXml) {
    // Column 1 holds the segments, column 2 the number, and the fragment goes into column 4. An
    // empty source column drops its element, and a row with both empty gets no fragment at all.
    auto neighbours = grid(5, {"1-2|77:01:1", "|77:01:2", "a<b & \"c\"|", "|", "x|y|z|old"});
    WriteParcelNeighboursFragments(neighbours.get());
    EXPECT_EQ(neighbours->textMatrix(1, 4),
              QStringLiteral("<ParcelNeighbours><Definition>1-2</Definition><ParcelNeighbour><Cadastral_Number>77:01:1"
                             "</Cadastral_Number></ParcelNeighbour></ParcelNeighbours>"));
    EXPECT_EQ(neighbours->textMatrix(2, 4),
              QStringLiteral("<ParcelNeighbours><ParcelNeighbour><Cadastral_Number>77:01:2</Cadastral_Number>"
                             "</ParcelNeighbour></ParcelNeighbours>"));
    EXPECT_EQ(neighbours->textMatrix(3, 4), QStringLiteral("<ParcelNeighbours><Definition>a&lt;b &amp; &quot;c&quot;"
                                                           "</Definition></ParcelNeighbours>"));
    EXPECT_EQ(neighbours->textMatrix(4, 4), QString());
    // Parsing the fragment again shows that the escaping is undone to exactly the text that was in
    // the grid.
    const auto reparsed = parsed(neighbours->textMatrix(3, 4));
    EXPECT_EQ(reparsed->rootElement().firstChild().text(), QStringLiteral("a<b & \"c\""));
}

TEST(CompositeParcel, NeighbourGroupsAndBlockNumbers) {
    const auto doc = parsed(QStringLiteral(
        "<Entry><EntitySpatial><Borders>"
        "<Border Point1=\"1\" Point2=\"2\"><Edge><Neighbours><CadastralNumber>N</CadastralNumber></Neighbours></Edge></Border>"
        "<Border Point1=\"2\" Point2=\"3\"><Edge><Neighbours><CadastralNumber>N</CadastralNumber></Neighbours></Edge></Border>"
        "<Border Point1=\"1\" Point2=\"2\"><Edge><Neighbours><CadastralNumber>N</CadastralNumber></Neighbours></Edge></Border>"
        "<Border Point1=\"\" Point2=\"3\"><Edge><Neighbours><CadastralNumber>M</CadastralNumber><CadastralNumber>K"
        "</CadastralNumber></Neighbours></Edge></Border>"
        "<Border Point1=\"3\" Point2=\"3\"><Edge><Neighbours><CadastralNumber>M</CadastralNumber><CadastralNumber>K"
        "</CadastralNumber></Neighbours></Edge></Border>"
        "<Border Point1=\"4\" Point2=\"5\"><Edge/></Border>"
        "</Borders></EntitySpatial></Entry>"));
    // Borders are grouped by their joined neighbour list, in order of first appearance. For N the
    // third border brings 1-2 again, but the text so far is "1-2,2-3", which is not equal to it,
    // so it is appended. For M,K the empty first point leaves just "3", without a dash. The border
    // 4 to 5 has no neighbours and forms no group.
    const std::vector<NeighbourGroup> groups = EntryNeighbourGroups(doc->rootElement());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].neighbours, QStringLiteral("N"));
    EXPECT_EQ(groups[0].segments, QStringLiteral("1-2,2-3,1-2"));  // a repeat only stops an equal whole text
    EXPECT_EQ(groups[1].neighbours, QStringLiteral("M,K"));
    EXPECT_EQ(groups[1].segments, QStringLiteral("3,3-3"));

    // The table starts with a heading and a single data row, so writing two groups has to add a
    // row.
    GridModel table(2, 4);
    WriteNeighbourGroups(table, groups);
    EXPECT_EQ(rowsOf(table, 0, 2), (QStringList{"1|1-2,2-3,1-2|N", "2|3,3-3|M,K"}));

    // Many borders with distinct neighbours are grouped in one pass.
    QString many = QStringLiteral("<Entry><EntitySpatial><Borders>");
    // Each border has its own neighbour, so the groups are as many as the borders. Searching all
    // earlier groups for each border would take about five billion comparisons here; a lookup by
    // key keeps the test short.
    for (int i = 0; i < 100000; ++i) {
        many += QStringLiteral("<Border Point1=\"%1\" Point2=\"%2\"><Edge><Neighbours><N>n%1</N></Neighbours></Edge>"
                               "</Border>").arg(i).arg(i + 1);
    }
    many += QStringLiteral("</Borders></EntitySpatial></Entry>");
    const auto large = parsed(many);
    EXPECT_EQ(EntryNeighbourGroups(large->rootElement()).size(), 100000u);

    // The last part is dropped only from a number of four parts; one of three parts, or a
    // designation without colons, is returned whole after trimming.
    const std::vector<std::pair<const char*, const char*>> blocks{
        {"77:01:0001:15", "77:01:0001"}, {"77:01:0001", "77:01:0001"}, {"ЗУ1", "ЗУ1"}, {"   ", ""}, {" 1:2 ", "1:2"}};
    for (const auto& [designation, block] : blocks) {
        EXPECT_EQ(CadastralBlockOf(QString::fromUtf8(designation)), QString::fromUtf8(block)) << designation;
    }
}

}  // namespace
}  // namespace veredan::testing
