/*
 * Runs cadastral XML snippets through the import code and checks the records it leaves in
 * ImportState. Most tests parse a snippet, call ReadSpatialElements on a spatial node and compare
 * the points and border segments collected. The ordering tests go on to list the contour starts,
 * normalise the points and call OrderBordersByPoints, in that order, because the segments are
 * arranged to follow the points as they then stand. Number parsing, the boundary table and the
 * area text are tested directly, without that chain.
 */
#include <gtest/gtest.h>

#include "common/contour_geometry.h"
#include "driver_fakes.h"
#include "import/cadastral/area_text.h"
#include "import/cadastral/border_records.h"
#include "import/cadastral/import_numbers.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/spatial_element_reader.h"
#include "platform/grid_model.h"
#include "platform/xml/xml_document.h"

namespace veredan::testing {
namespace {

// Uses EXPECT and not ASSERT because an ASSERT can only return from a void function; a failed load
// is reported with its XML and the document is still returned. Callers hold the pointer while they
// walk its nodes.
std::unique_ptr<XmlDocument> parsed(const QString& xml) {
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->loadBytes(xml.toUtf8()).ok()) << xml.toStdString();
    return document;
}

// Designations of the points as "name@x,y#ordinal".
QStringList describe(const std::vector<PointRecord>& points) {
    QStringList out;
    for (const PointRecord& p : points) {
        // QString::arg prints a double with six significant digits by default, so this form suits
        // the small coordinates used here. A value such as 410333.47 would lose its fraction and
        // is compared as a double instead.
        out << QStringLiteral("%1@%2,%3#%4").arg(p.pointName).arg(p.x).arg(p.y).arg(p.ordinal);
    }
    return out;
}

TEST(ImportNumbers, CoordinatesTellNoNumberFromZeroAndOrdinalsRoundHalfToEven) {
    // A comma serves as decimal mark and spaces inside the number are dropped, so "41 03 33.5"
    // reads as 410333.5. Digits before the mark may be missing.
    EXPECT_DOUBLE_EQ(*ReadCoordinateText(QStringLiteral("410333,47")), 410333.47);
    EXPECT_DOUBLE_EQ(*ReadCoordinateText(QStringLiteral("41 03 33.5")), 410333.5);
    EXPECT_DOUBLE_EQ(*ReadCoordinateText(QStringLiteral("0")), 0.0);
    EXPECT_DOUBLE_EQ(*ReadCoordinateText(QStringLiteral("-,5")), -0.5);
    // No number must stay distinct from zero: the reader skips an ordinate without a readable
    // coordinate but keeps a point that lies at 0,0.
    for (const char* none : {"", " ", "abc", "-", ",", "x1"}) EXPECT_FALSE(ReadCoordinateText(QString::fromUtf8(none))) << none;

    // Halves go to the even neighbour: 2,5 gives 2 while 3.5 gives 4. The result must fit 32
    // signed bits, so 2147483647 passes and 2147483648 gives nothing instead of wrapping. Trailing
    // letters and a digit outside ASCII also make the text no number.
    const std::vector<std::pair<const char*, std::optional<std::int32_t>>> ordinals{
        {"7", 7}, {" 7 ", 7}, {"2,5", 2}, {"3.5", 4}, {"2.4", 2}, {"", std::nullopt}, {"a", std::nullopt},
        {"1e20", std::nullopt}, {"12a", std::nullopt}, {"0", 0}, {"007", 7}, {"999999999", 999999999},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"+5", 5}, {"٣", std::nullopt}};
    for (const auto& [text, expected] : ordinals) EXPECT_EQ(ReadWholeNumberText(QString::fromUtf8(text)), expected) << text;
}

TEST(SpatialElementReader, RingsAreClosedByTheRulesOfTheFile) {
    struct Case {
        const char* what;
        QStringList ring;
        QStringList expected;
    };
    // Ring entries read "designation:X:Y". Closure is judged by position, not by designation:
    // point 4 at 10,10 lies on point 1, so it takes the name 1 but keeps ordinal 4, while a second
    // "1" at 0,20 closes nothing. An added copy has ordinal 0, which tells it from a point of the
    // file.
    const std::vector<Case> cases{
        {"last repeats the first spot under another number: it takes the first designation",
         {"1:10:10", "2:10:20", "3:0:20", "4:10:10"},
         {"1@10,10#1", "2@10,20#2", "3@0,20#3", "1@10,10#4"}},
        {"listed without its closing point: a copy of the first with ordinal 0",
         {"1:10:10", "2:10:20", "3:0:20"},
         {"1@10,10#1", "2@10,20#2", "3@0,20#3", "1@10,10#0"}},
        {"last bears the first designation elsewhere: the copy is still added",
         {"1:10:10", "2:10:20", "1:0:20"},
         {"1@10,10#1", "2@10,20#2", "1@0,20#1", "1@10,10#0"}},
        {"one point (a circle's centre): a closing copy, so later rings stay apart", {"5:1:1"}, {"5@1,1#5", "5@1,1#0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = parsed(QStringLiteral("<Entity_Spatial>") + OldFormRing(c.ring) + QStringLiteral("</Entity_Spatial>"));
        ImportState state;
        state.bImportToGraphic = true;
        ReadSpatialElements(state, doc->rootElement(), QStringLiteral("P"));
        EXPECT_EQ(describe(state.pointRecords), c.expected);
        // The count includes the closing copy, so the ring listed with three points gives 4.
        EXPECT_EQ(state.lImportedPointCount, c.expected.size());
        for (const PointRecord& p : state.pointRecords) EXPECT_EQ(p.parcelName, QStringLiteral("P"));
    }
}

TEST(SpatialElementReader, DesignationsComeFromEitherNameFormWithPrefixesAndPrefixedElements) {
    struct Case {
        const char* what;
        QString unit;
        QString expected;
        std::int32_t ordinal;
    };
    // Name and ordinal have separate sources. Num_Geopoint supplies the name 5 but leaves the
    // ordinal 0, whereas SuNmb, Su_Nmb and Ord_Nmb supply both. A prefix joins the name only, so
    // "н" with 12 gives "н12" and ordinal 12; "2,5" stays as written in the name and is rounded
    // only for the ordinal.
    const std::vector<Case> cases{
        {"older number wins over newer", QStringLiteral("<U><Ordinate X=\"1\" Y=\"2\" Num_Geopoint=\"5\" NumGeopoint=\"6\"/></U>"), QStringLiteral("5"), 0},
        {"SuNmb with PointPref", QStringLiteral("<U SuNmb=\"12\"><Ordinate X=\"1\" Y=\"2\" PointPref=\"н\"/></U>"), QStringLiteral("н12"), 12},
        {"Ord_Nmb with Point_Pref", QStringLiteral("<U><Ordinate X=\"1\" Y=\"2\" Ord_Nmb=\"3\" Point_Pref=\"н\"/></U>"), QStringLiteral("н3"), 3},
        {"no number attribute", QStringLiteral("<U><Ordinate X=\"1\" Y=\"2\"/></U>"), QString(), 0},
        {"ordinal with a decimal comma rounds half to even", QStringLiteral("<U Su_Nmb=\"2,5\"><Ordinate X=\"1\" Y=\"2\"/></U>"), QStringLiteral("2,5"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs twice, since a namespace prefix on the elements must not change what is
        // found.
        for (const bool prefixed : {false, true}) {
            QString body = QStringLiteral("<Entity_Spatial><SpatialElement>") + c.unit +
                           QStringLiteral("</SpatialElement></Entity_Spatial>");
            if (prefixed) {
                // The prefix is declared on the root, which the parser needs before it can accept
                // the prefixed elements inside.
                body.replace(QStringLiteral("<Entity_Spatial>"), QStringLiteral("<s:Entity_Spatial xmlns:s=\"urn:s\">"));
                body.replace(QStringLiteral("</Entity_Spatial>"), QStringLiteral("</s:Entity_Spatial>"));
                // The search text has no opening bracket, so one replacement covers both the start
                // tag and the end tag. Entity_Spatial does not contain it and is left as it is.
                body.replace(QStringLiteral("SpatialElement>"), QStringLiteral("s:SpatialElement>"));
                body.replace(QStringLiteral("<Ordinate"), QStringLiteral("<s:Ordinate"));
            }
            const auto doc = parsed(body);
            ImportState state;
            state.bImportToGraphic = true;
            ReadSpatialElements(state, doc->rootElement(), QString());
            // Stops the test here on a wrong size, because the next lines index into the vector.
            ASSERT_EQ(state.pointRecords.size(), 2u);  // the point and its closing copy
            EXPECT_EQ(state.pointRecords[0].pointName, c.expected);
            EXPECT_EQ(state.pointRecords[0].ordinal, c.ordinal);
        }
    }
}

TEST(SpatialElementReader, MonumentAccuracyRingsElementsAndAppending) {
    // Note takes child position 0, so the two rings get the indexes 1 and 2. The first ring has
    // two units with one Ordinate each, the second has one unit with two Ordinates; neither is
    // closed in the text, so each yields two points and a closing copy.
    const auto doc = parsed(QStringLiteral(
        "<EntitySpatial><Note/><SpatialElement><U SuNmb=\"1\"><Ordinate X=\"410333,47\" Y=\"2\" GeopointZacrep=\"new\" "
        "Geopoint_Zacrep=\"old\" Delta_Geopoint=\"0.1\"/></U><U SuNmb=\"2\"><Ordinate X=\"3\" Y=\"4\"/></U></SpatialElement>"
        "<SpatialElement><U SuNmb=\"3\"><Ordinate X=\"5\" Y=\"6\"/><Ordinate X=\"7\" Y=\"8\"/></U></SpatialElement>"
        "</EntitySpatial>"));
    ImportState state;
    state.bImportToGraphic = false;
    state.pointRecords.resize(3);
    state.lImportedPointCount = 2;  // the first two stay, the third is dropped
    ReadSpatialElements(state, doc->rootElement(), QStringLiteral("C"));
    // New records start at the imported count, not at the vector's old end: 2 kept, then 3 for
    // each ring. The first new record is therefore at index 2 and the second ring starts at index
    // 5.
    ASSERT_EQ(state.pointRecords.size(), 2u + 3u + 3u);
    const PointRecord& first = state.pointRecords[2];
    EXPECT_DOUBLE_EQ(first.x, 410333.47);
    // For the monument text the newer attribute spelling wins over the older one, the reverse of
    // the order used for point numbers.
    EXPECT_EQ(first.monumentText, QStringLiteral("new"));
    EXPECT_EQ(first.accuracyText, QStringLiteral("0.1"));
    EXPECT_EQ(first.ringIndex, 1);  // position among all children
    EXPECT_EQ(state.pointRecords[5].ringIndex, 2);
    EXPECT_EQ(state.pointRecords[6].ordinal, 3);  // several Ordinates share the unit
    // One call on one spatial node raises the count by one, although the node holds two rings.
    EXPECT_EQ(state.lSpatialElementCount, 1);
    EXPECT_EQ(state.spatialPointRecords.size(), 6u);

    // A graphic target leaves the element count alone.
    ImportState graphic;
    graphic.bImportToGraphic = true;
    ReadSpatialElements(graphic, doc->rootElement(), QStringLiteral("C"));
    // A second read appends to the first: six records each time, 12 in all.
    ReadSpatialElements(graphic, doc->rootElement(), QStringLiteral("C"));
    EXPECT_EQ(graphic.lSpatialElementCount, 0);
    EXPECT_EQ(graphic.pointRecords.size(), 12u);
}

TEST(SpatialElementReader, OrdinatesWithoutReadableCoordinatesAreSkippedAndCounted) {
    const auto doc = parsed(QStringLiteral(
        "<Entity_Spatial><Spatial_Element><U Su_Nmb=\"1\"><Ordinate X=\"1\" Y=\"1\"/></U><U Su_Nmb=\"2\"><Ordinate X=\"\" Y=\"5\"/></U>"
        "<U Su_Nmb=\"3\"><Ordinate Y=\"5\"/></U><U Su_Nmb=\"4\"><Ordinate X=\"abc\" Y=\"5\"/></U><U Su_Nmb=\"5\"><Ordinate X=\"0\" Y=\"0\"/></U>"
        "</Spatial_Element></Entity_Spatial>"));
    ImportState state;
    state.bImportToGraphic = true;
    ReadSpatialElements(state, doc->rootElement(), QString());
    // The ring closes on its first readable point. Point 5 at 0,0 is kept, because zero is a valid
    // coordinate.
    EXPECT_EQ(describe(state.pointRecords), (QStringList{"1@1,1#1", "5@0,0#5", "1@1,1#0"}));
    // Counts the empty X of point 2, the missing X of point 3 and the "abc" of point 4.
    EXPECT_EQ(state.lSkippedOrdinates, 3);
}

// A square ring 1-2-3-4 closed by a repeated 1, its four segments, read for a
// text target.
struct BorderFixture {
    // Building the fixture also performs the read, so a test starts with filled records. The hole
    // goes in after the outer ring and the extra segments after the four standard ones, which
    // fixes their indexes: the first extra segment that is kept lands at 4.
    explicit BorderFixture(const QString& extraSegments = {}, const QString& hole = {},
                           const QStringList& ring = {"1:10:0", "2:10:10", "3:0:10", "4:0:0", "1:10:0"}) {
        QString xml = QStringLiteral("<Entity_Spatial>") + OldFormRing(ring) + hole +
                      QStringLiteral("<Borders>");
        for (const auto& [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {4, 1}}) {
            // Each arg call replaces every occurrence of its marker, so the length repeats the two
            // ends: segment 1-2 gets the length "12", which lets a test tell whose length it
            // reads.
            xml += QStringLiteral("<Border Spatial=\"1\" Point1=\"%1\" Point2=\"%2\"><Edge><Length>%1%2</Length></Edge></Border>")
                       .arg(a)
                       .arg(b);
        }
        xml += extraSegments + QStringLiteral("</Borders></Entity_Spatial>");
        document = parsed(xml);
        state.bImportToGraphic = false;
        ReadSpatialElements(state, document->rootElement(), QStringLiteral("P"));
    }
    // Lists the segments in stored order and direction, so that a reordering and a swap of ends
    // both show up in a comparison.
    QStringList segments() const {
        QStringList out;
        for (const BorderRecord& b : state.borderRecords) out << b.sPoint1 + u'-' + b.sPoint2;
        return out;
    }
    std::unique_ptr<XmlDocument> document;
    ImportState state;
};

TEST(BorderReader, SegmentsMatchTheirEndsOnce) {
    // Three of these six extra segments are dropped: the one of ring 2, the one ending at the
    // absent point 9 and the one with the end "x". The segment 3-3 is kept, since its single point
    // satisfies both ends.
    BorderFixture f(QStringLiteral(
        "<Border Spatial=\"2\" Point1=\"1\" Point2=\"2\"/>"                    // no such ring
        "<Border Spatial=\"1\" Point1=\"3\" Point2=\"3\"/>"                    // both ends one point
        "<Border Spatial=\"1,0\" Point1=\"1\" Point2=\"9\"/>"                  // repeated 1 does not complete it
        "<Border Spatial=\"1\" Point1=\"x\" Point2=\"2\"/>"                    // an end that is no number
        "<Border Spatial=\"1\" Point1=\"4\" Point2=\"1\"><Edge><Definition>забор</Definition>"
        "<Direction_Angle><Degree>12</Degree><Minute>30</Minute></Direction_Angle>"
        "<Neighbours><N>A</N><N>B</N><N>C</N></Neighbours></Edge></Border>"
        "<Border Spatial=\"1\" Point1=\"1\" Point2=\"2\"><Edge><Neighbours/></Edge></Border>"));
    // Repeats of 4-1 and 1-2 stay as records of their own; the reader does not merge segments with
    // equal ends.
    EXPECT_EQ(f.segments(), (QStringList{"1-2", "2-3", "3-4", "4-1", "3-3", "4-1", "1-2"}));
    EXPECT_EQ(f.state.lBorderCount, 7);
    // Index 5 is the repeated 4-1, after the four standard segments and 3-3.
    const BorderRecord& full = f.state.borderRecords[5];
    EXPECT_EQ(full.sNeighbours, QStringLiteral("A,B,C"));
    EXPECT_EQ(full.sDefinition, QStringLiteral("забор"));
    EXPECT_EQ(full.sDegrees, QStringLiteral("12"));
    EXPECT_EQ(full.sMinutes, QStringLiteral("30"));
    EXPECT_EQ(f.state.borderRecords[6].sNeighbours, QString());
    EXPECT_EQ(f.state.borderRecords[0].sLength, QStringLiteral("12"));
}

// The starts must be listed first, because the normaliser takes them as input. It fills
// bContoursReversed with one entry per contour, which OrderBordersByPoints needs to know the
// direction of each.
void normalise(ImportState& state, bool clockwise) {
    ListContourStarts(state.pointRecords, state.lContourStarts);
    NormalizeContours(state.pointRecords, state.lContourStarts, {true, clockwise}, state.bContoursReversed);
}

TEST(BorderOrdering, SegmentsFollowThePointsAsNormalised) {
    {
        SCOPED_TRACE("start moved to point 3 (north-west is 1 here, so rotate by hand)");
        BorderFixture f;
        // Turn the ring to start at point 3: 3,4,1,2,3.
        std::vector<PointRecord>& p = f.state.pointRecords;
        // Index 4, the old closing repeat of point 1, is left out and point 3 is repeated at the
        // end instead, so the turned ring is closed again.
        std::vector<PointRecord> turned{p[2], p[3], p[0], p[1], p[2]};
        p = turned;
        ListContourStarts(p, f.state.lContourStarts);
        // The normaliser does not run in this block, so its result is supplied by hand: one
        // contour, not reversed.
        f.state.bContoursReversed = {false};
        OrderBordersByPoints(f.state);
        EXPECT_EQ(f.segments(), (QStringList{"3-4", "4-1", "1-2", "2-3"}));
        EXPECT_EQ(f.state.sMarkedPointNames, QStringList{"P"});
    }
    {
        SCOPED_TRACE("reversed ring 1-4-3-2");
        // The same segments on a ring listed counter-clockwise: the normaliser reverses it.
        BorderFixture f({}, {}, {"1:10:0", "2:0:0", "3:0:10", "4:10:10", "1:10:0"});
        normalise(f.state, true);
        ASSERT_EQ(f.state.bContoursReversed, std::vector<bool>{true});
        OrderBordersByPoints(f.state);
        // A reversed ring changes both the order of the segments and their ends: the stored 4-1
        // becomes 1-4 and moves to the front.
        EXPECT_EQ(f.segments(), (QStringList{"1-4", "4-3", "3-2", "2-1"}));
        EXPECT_TRUE(f.state.bContourReversed);
    }
}

TEST(BorderOrdering, HolesFollowTheOuterRingAndTheirOwnOrientation) {
    // A hole 5-6-7 (ring 1, counter-clockwise as written) with its segments.
    const QString hole = OldFormRing({"5:6:4", "6:4:4", "7:4:6"}).replace(QStringLiteral("Spatial_Element"), QStringLiteral("Spatial_Element"));
    // Spatial counts rings from 1, so the hole, ring 1 counted from 0, is addressed as 2.
    const QString holeSegments = QStringLiteral(
        "<Border Spatial=\"2\" Point1=\"5\" Point2=\"6\"/><Border Spatial=\"2\" Point1=\"6\" Point2=\"7\"/>"
        "<Border Spatial=\"2\" Point1=\"7\" Point2=\"5\"/>");
    BorderFixture f(holeSegments, hole);
    // Holes first in reading order, to show the ordering puts them after the outer ring.
    std::rotate(f.state.borderRecords.begin(), f.state.borderRecords.begin() + 4, f.state.borderRecords.end());
    normalise(f.state, true);
    ASSERT_EQ(f.state.bContoursReversed.size(), 2u);
    OrderBordersByPoints(f.state);
    QStringList expected{"1-2", "2-3", "3-4", "4-1"};
    // Takes the hole's direction from the normaliser's answer, so this test checks only that the
    // segments agree with the points, whichever way holes are turned.
    const bool holeReversed = f.state.bContoursReversed[1];
    expected << (holeReversed ? QStringList{"5-7", "7-6", "6-5"} : QStringList{"5-6", "6-7", "7-5"});
    EXPECT_EQ(f.segments(), expected);
    EXPECT_FALSE(f.state.bContoursReversed[0]);
}

TEST(BorderOrdering, TwoContoursAndUnreachedRings) {
    // Two contours read as two spatial nodes of one parcel.
    const auto doc = parsed(QStringLiteral("<R><Entity_Spatial>") + OldFormRing({"1:10:0", "2:10:10", "3:0:10", "1:10:0"}) +
                             QStringLiteral("<Borders><B Spatial=\"1\" Point1=\"1\" Point2=\"2\"/><B Spatial=\"1\" Point1=\"2\" Point2=\"3\"/>"
                                            "<B Spatial=\"1\" Point1=\"3\" Point2=\"1\"/></Borders></Entity_Spatial><Entity_Spatial>") +
                             OldFormRing({"1:30:0", "2:30:10", "3:20:10", "1:30:0"}) +
                             QStringLiteral("<Borders><B Spatial=\"1\" Point1=\"1\" Point2=\"2\"/><B Spatial=\"1\" Point1=\"2\" Point2=\"3\"/>"
                                            "<B Spatial=\"1\" Point1=\"3\" Point2=\"1\"/></Borders></Entity_Spatial></R>"));
    ImportState state;
    state.bImportToGraphic = false;
    // Both nodes use the designations 1 to 3, so the segments can be told apart only by the
    // spatial element they were read with.
    const XmlNode first = doc->rootElement().firstChild();
    ReadSpatialElements(state, first, QStringLiteral("P(1)"));
    ReadSpatialElements(state, first.nextSibling(), QStringLiteral("P(2)"));
    ASSERT_EQ(state.borderRecords.size(), 6u);
    // A segment whose ring no point starts: dropped, a blank record keeps the length.
    BorderRecord stray;
    stray.sPoint1 = QStringLiteral("9");
    stray.iRing = 4;
    // Placed in front, the stray would come out first if the ordering merely kept what it could
    // not match.
    state.borderRecords.insert(state.borderRecords.begin(), stray);
    normalise(state, true);
    OrderBordersByPoints(state);
    EXPECT_EQ(state.sMarkedPointNames, (QStringList{"P(1)", "P(2)"}));
    ASSERT_EQ(state.borderRecords.size(), 7u);
    EXPECT_EQ(state.borderRecords[0].lElement, 0);
    // Three segments belong to each contour, so index 3 is the first one of the second.
    EXPECT_EQ(state.borderRecords[3].lElement, 1);
    EXPECT_TRUE(state.borderRecords[6].sPoint1.isEmpty());
}

TEST(BorderOrdering, LargeRingsAreReadAndOrderedInLinearTime) {
    // No time is measured. Searching the whole ring for each segment would take some ten thousand
    // million steps at this size, and the test would appear to hang.
    const int n = 100000;
    QString xml = QStringLiteral("<Entity_Spatial><Spatial_Element>");
    for (int i = 1; i <= n; ++i) {
        // X changes sign from point to point, as in 3,3 and then -4,4, so neighbouring points lie
        // far apart.
        xml += QStringLiteral("<U Su_Nmb=\"%1\"><Ordinate X=\"%2\" Y=\"%3\"/></U>").arg(i).arg(i % 2 ? i : -i).arg(i);
    }
    xml += QStringLiteral("</Spatial_Element><Borders>");
    // The remainder closes the ring: segment 99999 ends at 100000 and segment 100000 ends at 1.
    for (int i = 1; i <= n; ++i) xml += QStringLiteral("<B Spatial=\"1\" Point1=\"%1\" Point2=\"%2\"/>").arg(i).arg(i % n + 1);
    xml += QStringLiteral("</Borders></Entity_Spatial>");
    const auto doc = parsed(xml);
    ImportState state;
    ReadSpatialElements(state, doc->rootElement(), QStringLiteral("P"));
    ASSERT_EQ(state.borderRecords.size(), std::size_t(n));
    normalise(state, true);
    OrderBordersByPoints(state);
    EXPECT_EQ(state.borderRecords.size(), std::size_t(n));
    // Unplaced segments leave blank records at the end, so a filled last record shows that none
    // was lost.
    EXPECT_FALSE(state.borderRecords.back().sPoint1.isEmpty());
}

TEST(BoundaryRows, HeadingsSegmentsAndRingJumps) {
    std::vector<BorderRecord> records(3);
    records[0].sPoint1 = QStringLiteral("1");
    records[0].sPoint2 = QStringLiteral("2");
    records[0].sNeighbours = QStringLiteral("A,B");
    records[1].sPoint1 = QStringLiteral("3");
    records[1].iRing = 2;  // two above the previous ring
    records[2].sPoint1 = QStringLiteral("5");
    records[2].lElement = 1;
    for (const bool blank : {false, true}) {
        GridModel grid;
        grid.setCols(8);
        grid.setFixedRows(1);
        // The grid starts with the heading row and a single empty row; the writer has to add the
        // rest.
        grid.setRows(2);
        // A ring jump counts as a marked entry too, so the second element's heading is the third entry.
        WriteBoundaryRows(grid, records, {QStringLiteral("P(1)"), QStringLiteral("-"), QStringLiteral("P(2)")}, blank);
        QStringList column1;
        for (int r = 1; r < grid.rows(); ++r) column1 << grid.textMatrix(r, 1);
        // The jump from ring 0 to ring 2 gives one blank row at most, not one for each ring
        // passed, and none when the option is off.
        QStringList expected{"P(1)", "1"};
        if (blank) expected << QString();
        expected << "3" << "P(2)" << "5";
        EXPECT_EQ(column1, expected) << blank;
        EXPECT_EQ(grid.textMatrix(2, 5), QStringLiteral("A,B"));
    }
}

TEST(AreaText, RanksUnitsAndForms) {
    const auto entry = [](const char* code, const char* value, const char* unit = "055", const char* error = "12") {
        QString e = QStringLiteral("<Area>");
        // A null code leaves the element out altogether, which the formatter treats differently
        // from an unknown code.
        if (code) e += QStringLiteral("<AreaCode>%1</AreaCode>").arg(QString::fromUtf8(code));
        e += QStringLiteral("<Area>%1</Area><Unit>%2</Unit><Innccuracy>%3</Innccuracy></Area>")
                 .arg(QString::fromUtf8(value), QString::fromUtf8(unit), QString::fromUtf8(error));
        return e;
    };
    struct Case {
        QString entries;
        bool readUnit;
        bool valueOnly;
        QString expected;
    };
    // The entry with the best rank wins and the first one wins a tie. Code 009 beats 002, 002
    // beats 008, and an entry without a code ranks level with 009. An unknown unit leaves its text
    // empty but keeps the space before it, hence "1234 "; with readUnit false the same happens
    // after the value and after the inaccuracy.
    const std::vector<Case> cases{
        {entry("002", "1") + entry("009", "2"), true, true, QStringLiteral("2 кв.м")},
        {entry(nullptr, "1") + entry("009", "2"), true, true, QStringLiteral("1 кв.м")},
        {entry("009", "2") + entry(nullptr, "1"), true, true, QStringLiteral("2 кв.м")},
        {entry("008", "1") + entry("002", "2"), true, true, QStringLiteral("2 кв.м")},
        {entry("111", "1") + entry("222", "2"), true, true, QStringLiteral("1 кв.м")},
        {entry("009", "1234.5"), true, false, QStringLiteral("1234,5 кв.м \u00B1 12 кв.м")},
        {entry("009", "1 234,56", "059"), true, true, QStringLiteral("1234,56 га")},
        {entry("009", "1234", "999"), true, true, QStringLiteral("1234 ")},
        {entry("009", "1234.5"), false, false, QStringLiteral("1234,5  \u00B1 12 ")},
    };
    for (const Case& c : cases) {
        const auto doc = parsed(QStringLiteral("<Areas>") + c.entries + QStringLiteral("</Areas>"));
        EXPECT_EQ(FormatAreaText(doc->rootElement(), c.readUnit, c.valueOnly), c.expected) << c.entries.toStdString();
    }
    // A null node gives an empty text, without a stray unit or sign.
    EXPECT_EQ(FormatAreaText(XmlNode(), true, false), QString());
}

}  // namespace
}  // namespace veredan::testing
