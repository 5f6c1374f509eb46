/*
 * Checks how an exchange file is turned into candidates, points and closed rings, without any
 * document pages. Points are read first and given to the boundary reader, which follows the
 * polylines named by a boundary and appends each ring to a shared point list, noting where the
 * ring starts. A separate finder leads from a parcel candidate to the element that holds its
 * boundaries. Part of the tests use the fixture file; the others build small XML texts in which
 * one detail differs from case to case.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "import/cadastral/exchange_file_reader.h"
#include "import/cadastral/xml_selections.h"

namespace veredan {
namespace {

// A missing file fails the expectation here and returns empty bytes, which then fail the load in
// SetUp as well.
QByteArray FixtureBytes() {
    QFile file(QStringLiteral(VEREDAN_FIXTURES_DIR "/exchange_file.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// One ring as "designation caption" texts, for compact comparisons.
QStringList Rows(const std::vector<PointRecord>& points) {
    QStringList rows;
    // Coordinates are left out, so a comparison shows just the order of the points and the ring
    // they belong to.
    for (const PointRecord& point : points) rows << point.pointName + QLatin1Char(' ') + point.parcelName;
    return rows;
}

class ExchangeFileReader : public ::testing::Test {
protected:
    // The selections below are created over a document that is still empty, and this step loads
    // it. Queries therefore belong in the test bodies, which run after SetUp.
    void SetUp() override { ASSERT_TRUE(document.loadBytes(FixtureBytes()).ok()); }
    XmlDocument document;
    XmlSelections selections{document};
};

TEST_F(ExchangeFileReader, CandidatesListZonesAndParcelsOfEveryQuarter) {
    const ExchangeFileCandidates candidates = ReadExchangeFileCandidates(selections);
    EXPECT_EQ(candidates.zoneCaptions, (std::vector<QString>{QStringLiteral("12 А"),
                                                             QStringLiteral("Территориальная зона 2")}));
    ASSERT_EQ(candidates.parcels.size(), 4u);
    // Parcel positions start again at zero in each quarter, so ЗУ 1 and ЗУ 2 occur twice. Only
    // zone, quarter and parcel position together tell the four candidates apart.
    const int parcelPositions[] = {0, 1, 0, 1};
    const int quarterPositions[] = {0, 0, 1, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(candidates.parcels[i].sZoneCaption, QStringLiteral(" K N"));
        EXPECT_EQ(candidates.parcels[i].sParcelCaption, QStringLiteral("ЗУ %1").arg(parcelPositions[i] + 1));
        EXPECT_EQ(candidates.parcels[i].lZoneIndex, 0);
        EXPECT_EQ(candidates.parcels[i].lParcelIndex, parcelPositions[i]);
        EXPECT_EQ(candidates.parcels[i].lQuarterIndex, quarterPositions[i]);
    }
    EXPECT_EQ(JoinSelectionList(candidates.zoneCaptions), QStringLiteral("/*/12 А/*/Территориальная зона 2"));
    EXPECT_EQ(SplitSelectionList(JoinSelectionList(candidates.zoneCaptions)), candidates.zoneCaptions);
    EXPECT_TRUE(SplitSelectionList(QString()).empty());
}

TEST(ExchangeFileCandidatesTest, ZoneWithoutNumberAndCadastralZoneWithoutCaptionFallBack) {
    XmlDocument document;
    // The zone has no number and the cadastral zone no caption, so both get a default caption with
    // their position counted from one, although the stored indexes count from zero.
    ASSERT_TRUE(document.loadBytes("<U><CadastralZoneInfo><CadastralQuarters><Q><Parcels><P/></Parcels></Q>"
                                   "</CadastralQuarters></CadastralZoneInfo><TerritorialZoneInfo/></U>")
                    .ok());
    XmlSelections selections(document);
    const ExchangeFileCandidates candidates = ReadExchangeFileCandidates(selections);
    EXPECT_EQ(candidates.zoneCaptions, std::vector<QString>{QStringLiteral("Территориальная зона 1")});
    ASSERT_EQ(candidates.parcels.size(), 1u);
    EXPECT_EQ(candidates.parcels[0].sZoneCaption, QStringLiteral("Кадастровая зона 1"));
}

TEST_F(ExchangeFileReader, PointsReadWithDecimalCommasAndTheirAttributes) {
    const std::vector<PointRecord> points = ReadExchangePoints(selections);
    // The size is asserted first, because the checks below index as far as point 9.
    ASSERT_EQ(points.size(), 14u);
    EXPECT_EQ(points[0].pointName, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(points[0].x, 100.5);
    EXPECT_DOUBLE_EQ(points[0].y, 200.25);
    EXPECT_EQ(points[0].ukrPointId, 1);
    // An id that is no number becomes 0, but the point is kept along with its note and its
    // monument text.
    EXPECT_EQ(points[9].ukrPointId, 0);  // "x" is no number
    EXPECT_EQ(points[9].note, QStringLiteral("межевой знак"));
    EXPECT_EQ(points[9].monumentText, QStringLiteral("труба"));
}

TEST(ExchangeFilePointsTest, PointIdOutside32BitsIsZero) {
    struct Case {
        const char* text;
        std::int32_t id;
    };
    // The largest 32-bit value is kept and one above it gives 0, not a wrapped number. Spaces
    // around the digits are allowed, while an exponent form such as 1e3 gives 0. The smallest
    // value is written with LL because its digits without the sign do not fit into 32 bits.
    const Case cases[] = {{"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483648LL},
                          {" 17 ", 17}, {"", 0}, {"1e3", 0}};
    for (const Case& c : cases) {
        XmlDocument document;
        // The tag has a namespace prefix, and its value has to be found all the same.
        ASSERT_TRUE(document.loadBytes(QByteArray("<U><PointInfo><Point><p:PN xmlns:p=\"u\">") + c.text +
                                       "</p:PN></Point></PointInfo></U>")
                        .ok());
        XmlSelections selections(document);
        const std::vector<PointRecord> points = ReadExchangePoints(selections);
        // The point is counted whatever its id turns out to be, so an unusable id never removes a
        // point.
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].ukrPointId, c.id) << c.text;
    }
}

TEST_F(ExchangeFileReader, EveryBoundaryBecomesItsOwnClosedRing) {
    const std::vector<PointRecord> filePoints = ReadExchangePoints(selections);
    const ExchangeBoundaryReader reader(selections, filePoints);
    // Both lists are shared by all the calls below. Each call appends to them, so the start
    // positions refer to the combined list and not to a single object.
    std::vector<PointRecord> points;
    std::vector<std::int32_t> starts;

    const auto& zones = selections.select(QStringLiteral("//TerritorialZoneInfo"));
    // The result is true as long as the point limit was not reached. The caption passed in goes
    // onto every point, and inner rings add their number to it.
    ASSERT_TRUE(reader.appendBoundaries(zones[0].element, QStringLiteral("З"), points, starts));
    ASSERT_TRUE(reader.appendBoundaries(zones[1].element, QStringLiteral("Т2"), points, starts));
    const ExchangeFileCandidates candidates = ReadExchangeFileCandidates(selections);
    ExchangeParcelFinder finder(selections);
    for (const UkrParcelRecord& parcel : candidates.parcels) {
        // The parcels of the second quarter have no ParcelMetricInfo, so the finder returns an
        // empty node for them and just two of the four candidates add a ring.
        const XmlNode metric = finder.metricInfo(parcel);
        if (metric) reader.appendBoundaries(metric, parcel.sParcelCaption, points, starts);
    }

    // The outer ring drops the shared end 3 of A and B and ends at its first
    // point; the unknown polyline of the second inner boundary and the unknown
    // point key 99 are passed over; the first polyline "A" wins over the
    // second; parcel 2 takes line J reversed (it meets the ring with its last
    // point); points 3, 4 and 11 stand in every ring that reaches them.
    EXPECT_EQ(Rows(points), (QStringList{
                                "1 З", "2 З", "3 З", "4 З", "1 З",
                                "5 З(0)", "6 З(0)", "7 З(0)", "5 З(0)",
                                "5 З(1)", "6 З(1)", "7 З(1)", "5 З(1)",
                                "8 Т2", "9 Т2", "10 Т2", "8 Т2",
                                "4 ЗУ 1", "3 ЗУ 1", "11 ЗУ 1", "12 ЗУ 1", "4 ЗУ 1",
                                "3 ЗУ 2", "13 ЗУ 2", "14 ЗУ 2", "11 ЗУ 2", "3 ЗУ 2",
                            }));
    // The rings have 5, 4, 4, 4, 5 and 5 points with the closing point counted, so they start at
    // 0, 5, 9, 13, 17 and 22, and the whole list holds 27.
    EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 5, 9, 13, 17, 22}));
    EXPECT_DOUBLE_EQ(points[0].x, 100.5);
}

TEST_F(ExchangeFileReader, MissingQuarterParcelOrMetricInfoFindsNothing) {
    // Asked out of document order too: the finder walks again from the start.
    ExchangeParcelFinder finder(selections);
    // The three numbers are the zone, the parcel and the quarter, in that order; the parcel comes
    // before the quarter.
    const UkrParcelRecord present{QString(), QString(), 0, 1, 0};
    EXPECT_TRUE(finder.metricInfo(present));
    // Each record is wrong in one respect: a position past the end, a parcel without boundaries,
    // or a negative index. All of them must give an empty node.
    const UkrParcelRecord missing[] = {
        {QString(), QString(), 1, 0, 0},  // no second cadastral zone
        {QString(), QString(), 0, 0, 2},  // no third quarter
        {QString(), QString(), 0, 2, 0},  // no third parcel
        {QString(), QString(), 0, 1, 1},  // a parcel without ParcelMetricInfo
        {QString(), QString(), -1, 0, 0},
        {QString(), QString(), 0, -1, 0},
    };
    for (const UkrParcelRecord& record : missing) {
        EXPECT_FALSE(finder.metricInfo(record))
            << record.lZoneIndex << " " << record.lQuarterIndex << " " << record.lParcelIndex;
    }
    // A failed search must not spoil the finder. The first parcel is asked for after the second,
    // which means going back in the document.
    EXPECT_TRUE(finder.metricInfo(present));
    EXPECT_TRUE(finder.metricInfo({QString(), QString(), 0, 0, 0}));
}

// Boundaries over a small file of points 1..4 at the corners of a square.
std::vector<PointRecord> RingOf(const QByteArray& polylines, const QByteArray& lines) {
    // The key 1 is listed twice, first at 0,0 and last at 9,9, so the x of point 1 in a ring tells
    // which of the two was taken.
    XmlDocument document;
    EXPECT_TRUE(document.loadBytes("<U><PointInfo>"
                                   "<P><UIDP>1</UIDP><X>0</X><Y>0</Y></P><P><UIDP>2</UIDP><X>1</X><Y>0</Y></P>"
                                   "<P><UIDP>3</UIDP><X>1</X><Y>1</Y></P><P><UIDP>4</UIDP><X>0</X><Y>1</Y></P>"
                                   "<P><UIDP>1</UIDP><X>9</X><Y>9</Y></P>"
                                   "</PointInfo><Polyline>" +
                                   polylines + "</Polyline><Z><Externals><Boundary><L>" + lines +
                                   "</L></Boundary></Externals></Z></U>")
                    .ok());
    XmlSelections selections(document);
    const std::vector<PointRecord> filePoints = ReadExchangePoints(selections);
    const ExchangeBoundaryReader reader(selections, filePoints);
    std::vector<PointRecord> points;
    std::vector<std::int32_t> starts;
    reader.appendBoundaries(selections.first(QStringLiteral("//Z")).element, QStringLiteral("c"), points, starts);
    // The records are returned by value and can still be read after the document of this helper is
    // gone.
    return points;
}

QString Names(const std::vector<PointRecord>& points) {
    // The names alone show the order and direction of a ring, as in "1,2,3,4,1".
    QStringList names;
    for (const PointRecord& point : points) names << point.pointName;
    return names.join(QLatin1Char(','));
}

TEST(ExchangeBoundaryRings, PolylinesAreOrientedAlongTheRing) {
    struct Case {
        const char* name;
        QByteArray polylines;
        QByteArray lines;
        QString ring;
    };
    // A later polyline is turned so that it continues from the current end. After 1,2 the polyline
    // 4,3,2 touches with its last point, so it is read as 2,3,4; the shared 2 is kept once and the
    // ring is closed with 1. The first polyline has nothing before it and is judged by the next
    // one: 2,1 followed by 2,3,4 is turned to 1,2.
    const Case cases[] = {
        {"consecutive polylines share their ends",
         "<L><ULID>a</ULID><Points><i>1</i><i>2</i></Points></L><L><ULID>b</ULID><Points><i>2</i><i>3</i><i>4</i></Points></L>",
         "<l><ULID>a</ULID></l><l><ULID>b</ULID></l>", "1,2,3,4,1"},
        {"a later polyline listed against the ring is reversed",
         "<L><ULID>a</ULID><Points><i>1</i><i>2</i></Points></L><L><ULID>b</ULID><Points><i>4</i><i>3</i><i>2</i></Points></L>",
         "<l><ULID>a</ULID></l><l><ULID>b</ULID></l>", "1,2,3,4,1"},
        {"the first polyline listed against the ring is reversed",
         "<L><ULID>a</ULID><Points><i>2</i><i>1</i></Points></L><L><ULID>b</ULID><Points><i>2</i><i>3</i><i>4</i></Points></L>",
         "<l><ULID>a</ULID></l><l><ULID>b</ULID></l>", "1,2,3,4,1"},
        {"a closed polyline keeps its one closing point",
         "<L><ULID>a</ULID><Points><i>1</i><i>2</i><i>3</i><i>1</i></Points></L>", "<l><ULID>a</ULID></l>", "1,2,3,1"},
        {"points before the key's ULID are not taken; the first point with a key wins",
         "<L><Points><i>3</i></Points><ULID>a</ULID><Points><i>1</i><i>2</i></Points></L>", "<l><ULID>a</ULID></l>",
         "1,2,1"},
        {"a ring of one point is still closed", "<L><ULID>a</ULID><Points><i>4</i><i>4</i></Points></L>",
         "<l><ULID>a</ULID></l>", "4,4"},
        {"no polyline, no ring", "", "<l><ULID>a</ULID></l>", ""},
        {"lines without keys, no ring", "<L><ULID>a</ULID><Points><i>1</i></Points></L>", "<l/><l><X/></l>", ""},
    };
    for (const Case& c : cases) {
        const std::vector<PointRecord> ring = RingOf(c.polylines, c.lines);
        // Keys that lead nowhere, or lines that hold no key, give an empty list without any stray
        // closing point.
        EXPECT_EQ(Names(ring), c.ring) << c.name;
        for (const PointRecord& point : ring) {
            if (point.pointName == QLatin1String("1")) {
                // An x of 0 shows that the first entry for key 1 was used and not the later one at
                // 9,9.
                EXPECT_DOUBLE_EQ(point.x, 0.0) << c.name;
            }
        }
    }
}

// An inner boundary is read whether its element holds the list of lines
// itself or wraps it in a "Boundary" of its own, as some writers do; so is
// an outer boundary wrapped once more.
TEST(ExchangeBoundaryRings, BoundariesAreReadAtEitherDepth) {
    // The opening part is the same for all cases and stops inside the element Z, so that each case
    // can add its own boundaries before the tags are closed.
    const QByteArray head = "<U><PointInfo>"
                            "<P><UIDP>1</UIDP><X>0</X><Y>0</Y></P><P><UIDP>2</UIDP><X>1</X><Y>0</Y></P>"
                            "<P><UIDP>3</UIDP><X>1</X><Y>1</Y></P></PointInfo>"
                            "<Polyline><L><ULID>a</ULID><Points><i>1</i><i>2</i><i>3</i></Points></L></Polyline><Z>";
    // The list is named Lines and Line here but L and l in the helper above, and both are read, so
    // these names do not decide whether a boundary is found.
    const QByteArray lines = "<Lines><Line><ULID>a</ULID></Line></Lines>";
    struct Case {
        const char* name;
        QByteArray externals;
        QString captions;
    };
    // The expected captions list one entry per ring. A missing outer boundary does not hold back
    // the inner ones, and inner rings are numbered from zero even when one is wrapped and the next
    // is not.
    const Case cases[] = {
        {"inner list directly", "<Internals><Internal>" + lines + "</Internal></Internals>", "c(0)"},
        {"inner boundary wrapped", "<Internals><Internal><Boundary>" + lines + "</Boundary></Internal></Internals>",
         "c(0)"},
        {"outer boundary wrapped", "<Boundary><Boundary>" + lines + "</Boundary></Boundary>", "c"},
        {"both, two inner", "<Boundary>" + lines + "</Boundary><Internals><Internal><Boundary>" + lines +
                                "</Boundary></Internal><Internal>" + lines + "</Internal></Internals>",
         "c,c(0),c(1)"},
    };
    for (const Case& c : cases) {
        XmlDocument document;
        ASSERT_TRUE(document.loadBytes(head + "<Externals>" + c.externals + "</Externals></Z></U>").ok()) << c.name;
        XmlSelections selections(document);
        const std::vector<PointRecord> filePoints = ReadExchangePoints(selections);
        const ExchangeBoundaryReader reader(selections, filePoints);
        std::vector<PointRecord> points;
        std::vector<std::int32_t> starts;
        ASSERT_TRUE(reader.appendBoundaries(selections.first(QStringLiteral("//Z")).element, QStringLiteral("c"), points,
                                            starts));
        QStringList captions;
        // Each start is the position of a ring's first point, so the caption found there stands
        // for the whole ring.
        for (const std::int32_t start : starts) captions << points[std::size_t(start)].parcelName;
        EXPECT_EQ(captions.join(u','), c.captions) << c.name;
        // Every ring here has the same four points, so the total also shows that no points lie
        // outside the rings that were noted.
        EXPECT_EQ(points.size(), starts.size() * 4) << c.name;  // 1,2,3 and 1 again
    }
}

// One polyline of many points named by many lines would multiply into more
// points than memory holds: the reader stops at its limit and says so.
TEST(ExchangeBoundaryRings, AHostileFileIsCutAtThePointLimit) {
    QByteArray points = "<PointInfo>";
    QByteArray polyline = "<L><ULID>a</ULID><Points>";
    // The polyline names all 2000 points in one order, and its two ends are different points.
    for (int i = 0; i < 2000; ++i) {
        points += "<P><UIDP>" + QByteArray::number(i) + "</UIDP><X>" + QByteArray::number(i) + "</X><Y>0</Y></P>";
        polyline += "<i>" + QByteArray::number(i) + "</i>";
    }
    points += "</PointInfo>";
    polyline += "</Points></L>";
    QByteArray lines;
    // The same polyline is named 200 times. Followed without a limit, that would be about 200 *
    // 2000 = 400,000 points from a small file.
    for (int i = 0; i < 200; ++i) lines += "<l><ULID>a</ULID></l>";
    XmlDocument document;
    ASSERT_TRUE(document.loadBytes("<U>" + points + "<Polyline>" + polyline +
                                   "</Polyline><Z><Externals><Boundary><L>" + lines +
                                   "</L></Boundary></Externals></Z></U>")
                    .ok());
    XmlSelections selections(document);
    const std::vector<PointRecord> filePoints = ReadExchangePoints(selections);
    const ExchangeBoundaryReader reader(selections, filePoints);
    std::vector<PointRecord> out;
    std::vector<std::int32_t> starts;
    // False tells the caller that the limit was reached, so the result has to be checked before
    // the rings are taken as complete.
    EXPECT_FALSE(reader.appendBoundaries(selections.first(QStringLiteral("//Z")).element, QStringLiteral("c"), out,
                                         starts));
    // The list is checked as well as the result, because growing past the limit first and
    // reporting it afterwards would still use the memory.
    EXPECT_LE(out.size(), ExchangeBoundaryReader::pointLimit);
}

}  // namespace
}  // namespace veredan
