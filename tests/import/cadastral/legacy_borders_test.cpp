// The main window's path-steered import of boundary segments and its two
// small node tests.

#include <gtest/gtest.h>

#include "import/cadastral/legacy_border_import.h"
#include "import/cadastral/legacy_path_reader.h"
#include "legacy_fakes.h"

namespace veredan::testing {
namespace {

const QString kContourPoints =
    QStringLiteral("Region_Cadastr/Parcels/Parcel/Contours/Contour/Entity_Spatial/Spatial_Element");
const QString kContourBorders = QStringLiteral("Region_Cadastr/Parcels/Parcel/Contours/Contour/Entity_Spatial/Borders");
const QString kOwnPoints = QStringLiteral("Region_Cadastr/Parcels/Parcel/Entity_Spatial/Spatial_Element");
const QString kOwnBorders = QStringLiteral("Region_Cadastr/Parcels/Parcel/Entity_Spatial/Borders");

// A ring of points "н<number>" with ordinals 1.. at "x|y" places.
QString ring(int firstNumber, const QStringList& places) {
    // The number in the point's name and its ordinal are deliberately different. With firstNumber
    // 11 the first point is called н11 but has ordinal 1, so a test can see which of the two a
    // segment was matched by.
    QString xml = QStringLiteral("<Spatial_Element>");
    for (int i = 0; i < places.size(); ++i) {
        const QStringList xy = places[i].split(u'|');
        xml += QStringLiteral("<U><P Point_Pref=\"н\" Num_Geopoint=\"%1\" Ord_Nmb=\"%2\" X=\"%3\" Y=\"%4\"/></U>")
                   .arg(firstNumber + i)
                   .arg(i + 1)
                   .arg(xy.value(0), xy.value(1));
    }
    return xml + QStringLiteral("</Spatial_Element>");
}

// The ends are ordinals within the ring, not the numbers in point names: segment(1, 1, 2) on a
// ring that starts at 11 joins н11 and н12.
QString segment(int ring, int from, int to, const QString& edge = QStringLiteral("<Edge><Length>5</Length></Edge>")) {
    return QStringLiteral("<Border Spatial=\"%1\" Point1=\"%2\" Point2=\"%3\">%4</Border>")
        .arg(ring)
        .arg(from)
        .arg(to)
        .arg(edge);
}

// The segments (1,2), (2,3) ... (n,1) of a ring of n points.
QString segmentsRound(int ring, int count) {
    QString xml;
    // The remainder closes the ring: with four points, i = 3 leads to 4 and i = 4 leads back to 1.
    for (int i = 1; i <= count; ++i) xml += segment(ring, i, i % count + 1);
    return xml;
}

// A square listed clockwise from its north-west corner, or counter-clockwise.
const QStringList kClockwise = {"10|0", "10|10", "0|10", "0|0"};
// X grows to the north and Y to the east, so "10|0" is the north-west corner and the step to "0|0"
// goes south. Both lists start at the same corner, which lets the tests see that a reversal keeps
// the first point.
const QStringList kCounterClockwise = {"10|0", "0|0", "0|10", "10|10"};
const QStringList kHole = {"6|4", "4|4", "4|6"};  // counter-clockwise as well

// Every contour restarts its ring at 1 and its ordinals at 1, so two contours differ only in point
// numbers and places. The attribute text must bring its own leading blank, as it is put directly
// behind the tag name.
QString contour(const QString& numberAttribute, int firstNumber, const QStringList& places = kClockwise) {
    return QStringLiteral("<Contour%1><Entity_Spatial>%2<Borders>%3</Borders></Entity_Spatial></Contour>")
        .arg(numberAttribute, ring(firstNumber, places), segmentsRound(1, int(places.size())));
}

// import() reaches the parcel as the first child of the root's first child, so nothing may be put
// before Parcels or Parcel here.
QString file(const QString& parcelBody) {
    return QStringLiteral(
               "<Region_Cadastr><Parcels><Parcel CadastralNumber=\"P\">%1</Parcel></Parcels></Region_Cadastr>")
        .arg(parcelBody);
}

// Fixture that runs the two import steps on one parcel, with the points and the segments going to
// separate grids. The definition is handed to the host on construction, so a derived fixture can
// use a changed one.
struct LegacyBordersTest : ::testing::Test {
    explicit LegacyBordersTest(DocumentDefinition definition = DocumentDefinition::buildBuiltin())
        : host(std::move(definition)) {}

    // Reads the points and then the segments of the parcel.
    void import(const QString& parcelBody, const QString& pointPaths, const QString& borderPaths,
                bool numbers = false) {
        document = ParseXml(file(parcelBody));
        // A failed assertion leaves only this function; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(document);
        const XmlNode parcel = document->rootElement().firstChild().firstChild();
        // The points have to be read first, since the segments name their ends by ordinal and are
        // resolved through the points left in the shared state.
        ReadLegacyContourPoints(f.state, f.legacy, host, f.links, parcel, pointPaths,
                                host.element(QStringLiteral("ЧТочки")), {3, 4, 2, 0, 0});
        // Both grids carry the same field name, and the 2 selects the one that was added with that
        // index, the boundary grid.
        ImportLegacyBorders(f.state, f.legacy, host, parcel, borderPaths, host.element(QStringLiteral("ЧТочки"), 2), 1,
                            numbers);
    }
    // Cutting the grids to the heading drops their data, and the second call gives back one blank
    // row to write into. The import state in f is not reset, so later cases of a loop also run
    // over what the previous import left there.
    void emptyGrids() {
        for (GridModel* grid : {&points, &boundary}) {
            grid->setRows(1);
            grid->setRows(2);
        }
    }
    // "point1-point2" of every row of the boundary grid, or the label alone.
    QStringList rows() const {
        QStringList out;
        for (int row = 1; row < boundary.rows(); ++row) {
            const QString second = boundary.textMatrix(row, 2);
            // A row without a second point is taken for a contour label, so an empty label shows
            // up as an empty string in the list.
            out << (second.isEmpty() ? boundary.textMatrix(row, 1) : boundary.textMatrix(row, 1) + u'-' + second);
        }
        return out;
    }

    // The host must stay above the two grid references, because members are initialised in order
    // of declaration and addGrid needs a finished host.
    FakeImportHost host;
    GridModel& points = host.addGrid(QStringLiteral("ЧТочки"));
    GridModel& boundary = host.addGrid(QStringLiteral("ЧТочки"), 12, 2);
    LegacyWriteFixture f;
    std::unique_ptr<XmlDocument> document;
};

TEST_F(LegacyBordersTest, ContourLabelsBeforeTheirSegments) {
    struct Case {
        const char* name;
        QString first;
        QString second;
        QStringList rows;
    };
    const QStringList one = {"н11-н12", "н12-н13", "н13-н14", "н14-н11"};
    const QStringList two = {"н21-н22", "н22-н23", "н23-н24", "н24-н21"};
    // One numbered contour is enough to give each contour a label row. In the third case the first
    // contour therefore gets an empty label, making ten rows, while without any number there are
    // only the eight segments.
    const Case cases[] = {
        {"both numbered", " Number_PP=\"1\"", " Number_PP=\"2\"", QStringList{"(1)"} + one + QStringList{"(2)"} + two},
        {"neither numbered", "", "", one + two},
        {"only the second numbered", "", " Number_PP=\"2\"", QStringList{""} + one + QStringList{"(2)"} + two},
        {"an empty number counts as none", " Number_PP=\"\"", "", one + two},
    };
    for (const Case& c : cases) {
        emptyGrids();
        import(QStringLiteral("<Contours>%1%2</Contours>").arg(contour(c.first, 11), contour(c.second, 21)),
               kContourPoints, kContourBorders);
        EXPECT_EQ(rows(), c.rows) << c.name;
        QStringList numbers;
        for (int i = 1; i <= c.rows.size(); ++i) numbers << QString::number(i);
        // Column 0 counts the label rows along with the segments, so with two labels it runs from
        // 1 to 10.
        EXPECT_EQ(GridColumn(boundary, 0), numbers) << c.name;
    }
}

TEST_F(LegacyBordersTest, EdgeTextsGoIntoTheirColumns) {
    // The degree is prefixed on purpose: inside Direction_Angle it is still read, unlike the
    // prefixed children directly under Edge in the next text.
    const QString edge = QStringLiteral(
        "<Edge><Length>12.5</Length><Definition>забор</Definition><Direction_Angle><k:Degree xmlns:k=\"urn:k\">90"
        "</k:Degree><Minute>15</Minute></Direction_Angle><Neighbours><N>A</N><N>B</N><N>C</N></Neighbours></Edge>");
    const QString prefixed = QStringLiteral(
        "<Edge xmlns:k=\"urn:k\"><k:Length>7</k:Length><k:Neighbours><N>X</N>"
        "</k:Neighbours></Edge>");
    import(QStringLiteral("<Entity_Spatial>%1<Borders>%2%3%4%5</Borders></Entity_Spatial>")
               .arg(ring(1, kClockwise), segment(1, 1, 2, edge), segment(1, 2, 3, prefixed), segment(1, 3, 4),
                    segment(1, 4, 1, QStringLiteral("<Edge><Neighbours/></Edge>"))),
           kOwnPoints, kOwnBorders);
    ASSERT_EQ(boundary.rows(), 5);
    QStringList first;
    for (int col = 1; col <= 7; ++col) first << boundary.textMatrix(1, col);
    EXPECT_EQ(first, (QStringList{"н1", "н2", "12.5", "забор", "A,B,C", "90", "15"}));
    // Children named with a prefix are not the edge's texts.
    EXPECT_EQ(boundary.textMatrix(2, 3), QString());
    EXPECT_EQ(boundary.textMatrix(2, 5), QString());
    // The third segment uses the default edge, whose length shows that the rows after the prefixed
    // edge are filled again.
    EXPECT_EQ(boundary.textMatrix(3, 3), QStringLiteral("5"));
    EXPECT_EQ(boundary.textMatrix(4, 5), QString());
    // Without contours the records count their element from 1 and carry the ring as written.
    ASSERT_EQ(f.state.borderRecords.size(), 4u);
    EXPECT_EQ(f.state.borderRecords[0].lElement, 1);
    EXPECT_EQ(f.state.borderRecords[0].iRing, 1);
    EXPECT_TRUE(f.state.sMarkedPointNames.isEmpty());
}

TEST_F(LegacyBordersTest, OrderFollowsTheNormalisedPoints) {
    struct Case {
        const char* name;
        QString body;
        QStringList rows;
    };
    // The counter-clockwise square 1, 2, 3, 4 is normalised to 1, 4, 3, 2. The segment read last,
    // 4 to 1, then comes first and is written as н1-н4. The hole 5, 6, 7 likewise becomes 5, 7, 6.
    // In the last case ordinal 9 does not exist, and ring 2 does not either, although ring 1 has
    // points 2 and 3; both segments are dropped.
    const Case cases[] = {
        {"reversed: segments in the opposite order with their ends exchanged",
         QStringLiteral("<Entity_Spatial>%1<Borders>%2</Borders></Entity_Spatial>")
             .arg(ring(1, kCounterClockwise), segmentsRound(1, 4)),
         {"н1-н4", "н4-н3", "н3-н2", "н2-н1"}},
        {"reversed with a hole reversed as well",
         QStringLiteral("<Entity_Spatial>%1%2<Borders>%3%4</Borders></Entity_Spatial>")
             .arg(ring(1, kCounterClockwise), ring(5, kHole), segmentsRound(1, 4), segmentsRound(2, 3)),
         {"н1-н4", "н4-н3", "н3-н2", "н2-н1", "н5-н7", "н7-н6", "н6-н5"}},
        {"segments read in another order start at the ring's first point",
         QStringLiteral("<Entity_Spatial>%1<Borders>%2%3%4%5</Borders></Entity_Spatial>")
             .arg(ring(1, kClockwise), segment(1, 3, 4), segment(1, 4, 1), segment(1, 1, 2), segment(1, 2, 3)),
         {"н1-н2", "н2-н3", "н3-н4", "н4-н1"}},
        {"an end no point of that ring carries: no record, no row",
         QStringLiteral("<Entity_Spatial>%1<Borders>%2%3%4</Borders></Entity_Spatial>")
             .arg(ring(1, kClockwise), segment(1, 1, 2), segment(1, 2, 9), segment(2, 2, 3)),
         {"н1-н2"}},
    };
    for (const Case& c : cases) {
        emptyGrids();
        import(c.body, kOwnPoints, kOwnBorders);
        EXPECT_EQ(rows(), c.rows) << c.name;
    }
}

TEST_F(LegacyBordersTest, EndsAreLookedForInTheSegmentsOwnContour) {
    // Both contours number their points 1 to 4.
    import(
        QStringLiteral("<Contours>%1%2</Contours>")
            .arg(contour(" Number_PP=\"1\"", 11), contour(" Number_PP=\"2\"", 21, {"30|0", "30|10", "20|10", "20|0"})),
        kContourPoints, kContourBorders);
    // A search by ordinal over all points would find the first contour's н11 and н12 for the
    // second contour's first segment. Getting н21-н22 shows that the search stays within the
    // contour.
    EXPECT_EQ(rows(), (QStringList{"(1)", "н11-н12", "н12-н13", "н13-н14", "н14-н11", "(2)", "н21-н22", "н22-н23",
                                   "н23-н24", "н24-н21"}));
    EXPECT_EQ(f.legacy.sLegacyContourNumbers, (QStringList{"1", "2"}));
}

TEST_F(LegacyBordersTest, TheLastRowIsWrittenOnlyWhenItsFirstColumnIsEmpty) {
    const QString body = QStringLiteral("<Entity_Spatial>%1<Borders>%2</Borders></Entity_Spatial>")
                             .arg(ring(1, kClockwise), segment(1, 1, 2));
    // Text in another column does not make the row occupied: the first column is empty, so the
    // segment goes into this row and no row is added.
    boundary.setTextMatrix(1, 3, QStringLiteral("kept"));
    import(body, kOwnPoints, kOwnBorders);
    EXPECT_EQ(rows(), (QStringList{"н1-н2"}));

    // Now the first column is filled, so the same import has to append a row and leave "old"
    // untouched.
    boundary.setTextMatrix(1, 1, QStringLiteral("old"));
    boundary.setTextMatrix(1, 2, QString());
    import(body, kOwnPoints, kOwnBorders);
    EXPECT_EQ(rows(), (QStringList{"old", "н1-н2"}));
}

TEST_F(LegacyBordersTest, NothingMatchedOrNothingReadLeavesTheGridAlone) {
    // The marker in column 3 would reveal a row that was cleared or replaced even if the row count
    // stayed at 2.
    boundary.setTextMatrix(1, 3, QStringLiteral("kept"));
    // Two ways to get no segments: here the path matches but Borders is empty, and in the second
    // import the path matches nothing.
    const QString body = QStringLiteral("<Entity_Spatial>%1<Borders/></Entity_Spatial>").arg(ring(1, kClockwise));
    import(body, kOwnPoints, kOwnBorders);
    import(body, kOwnPoints, QStringLiteral("Region_Cadastr/Other/Parcel/Entity_Spatial/Borders"));
    EXPECT_EQ(boundary.rows(), 2);
    EXPECT_EQ(boundary.textMatrix(1, 3), QStringLiteral("kept"));
}

TEST_F(LegacyBordersTest, TheBuiltInDefinitionHasNoTableOfContourNumbers) {
    GridModel& lines = host.addGrid(QStringLiteral("ЧЛинии"));
    import(QStringLiteral("<Contours>%1</Contours>").arg(contour(" Number_PP=\"4\"", 11)), kContourPoints,
           kContourBorders, true);
    // The number is still collected and still labels the segments; only the table of numbers is
    // left out, and the line grid keeps its single empty cell.
    EXPECT_EQ(f.legacy.sLegacyContourNumbers, QStringList{"4"});
    EXPECT_EQ(rows(), (QStringList{"(4)", "н11-н12", "н12-н13", "н13-н14", "н14-н11"}));
    EXPECT_EQ(GridColumn(lines, 1), QStringList{QString()});
}

// Replaces one field key so that the definition knows a table of contour numbers. The definition
// has to go through the base constructor, because the host is built there before this grid is
// added to it.
struct ContourNumbersTest : LegacyBordersTest {
    ContourNumbersTest()
        : LegacyBordersTest(DefinitionWithKeys({{QStringLiteral("ЧЛинии"), QStringLiteral("УУТочкиКонтуры")}})) {}
    GridModel& numbers = host.addGrid(QStringLiteral("УУТочкиКонтуры"), 4);
};

TEST_F(ContourNumbersTest, NumbersOfTheContoursFillBothColumns) {
    numbers.setTextMatrix(1, 1, QStringLiteral("7"));
    numbers.setTextMatrix(1, 2, QStringLiteral("7"));
    import(QStringLiteral("<Contours>%1%2%3</Contours>")
               .arg(contour("", 11), contour(" Number_PP=\"2\"", 21, {"30|0", "30|10", "20|10", "20|0"}),
                    contour(" Number_PP=\"3\"", 31, {"50|0", "50|10", "40|10", "40|0"})),
           kContourPoints, kContourBorders, true);
    // The first row is occupied by 7, so the contours are added below it. The contour without a
    // number gets an empty row of its own, which the next contour does not reuse, so the rows stay
    // in step with the contours.
    EXPECT_EQ(GridColumn(numbers, 1), (QStringList{"7", "", "2", "3"}));
    EXPECT_EQ(GridColumn(numbers, 2), (QStringList{"7", "", "2", "3"}));
    EXPECT_EQ(GridColumn(numbers, 0), (QStringList{"1", "2", "3", "4"}));
}

TEST(LegacyNodeTests, SamePointAndParent) {
    // Element A has its points as first and third child, B has one without a prefix as second
    // child, and C starts with a text node. The cases below depend on these positions.
    const auto document = ParseXml(QStringLiteral(
        "<Root><A><P Point_Pref=\"н\" Num_Geopoint=\"5\"/><Q/><R Point_Pref=\"н\" Num_Geopoint=\"9\"/></A>"
        "<B><Q/><P Num_Geopoint=\"7\"/></B><C>text<P Num_Geopoint=\"8\"/></C></Root>"));
    ASSERT_TRUE(document);
    const XmlNode a = document->rootElement().firstChild();
    const XmlNode b = a.nextSibling();
    const XmlNode c = b.nextSibling();
    GridModel grid(3, 4);
    struct Case {
        const char* name;
        QString column1;
        QString column2;
        QString column3;
        XmlNode node;
        int row;
        bool same;
    };
    // A point's name is its prefix and number joined, compared with columns 1 and 2 after
    // trimming. Only the first two children are tried. For B with an empty column 1 the match
    // comes from Q, whose missing attributes give an empty name.
    const Case cases[] = {
        {"н5 between blanks in column 2", "x", "  н5 ", "", a, 1, true},
        {"н5 only in column 3", "x", "y", "н5", a, 1, false},
        {"in column 1", "н5", "", "", a, 1, true},
        {"the third child is not looked at", "н9", "н9", "", a, 1, false},
        {"no attributes match an empty column", "", "y", "", b, 1, true},
        {"the second child", "7", "y", "", b, 1, true},
        {"a text first child takes a place", "8", "y", "", c, 1, true},
        {"a row the grid lacks", "н5", "н5", "", a, 7, false},
        {"no node", "", "", "", XmlNode(), 1, false},
    };
    for (const Case& t : cases) {
        // The grid is shared by the cases, so all three columns are set each time, always in row
        // 1. The case with row 7 thus asks for a row beyond the grid although its texts would
        // match.
        grid.setTextMatrix(1, 1, t.column1);
        grid.setTextMatrix(1, 2, t.column2);
        grid.setTextMatrix(1, 3, t.column3);
        EXPECT_EQ(проверкаТаЖеТочка(grid, t.row, t.node), t.same) << t.name;
    }

    const XmlNode p = a.firstChild();
    // Only the direct parent counts: the root also contains this point, but one level higher, and
    // is refused. A null child has no parent to match.
    EXPECT_TRUE(IsLegacyParentNode(a, p));
    EXPECT_FALSE(IsLegacyParentNode(document->rootElement(), p));
    EXPECT_FALSE(IsLegacyParentNode(a, XmlNode()));
}

}  // namespace
}  // namespace veredan::testing
