// The main window's path-steered reader of contour points.

#include "import/cadastral/legacy_path_reader.h"

#include <gtest/gtest.h>

#include "legacy_fakes.h"

namespace veredan::testing {
namespace {

// A path names the elements from the root down to the ring element, separated by slashes. The
// second one has the steps Contours and Contour between the parcel and Entity_Spatial, which
// decides where the points are looked for.
const QString kParcelPath = QStringLiteral("Region_Cadastr/Parcels/Parcel/Entity_Spatial/Spatial_Element");
const QString kContoursPath =
    QStringLiteral("Region_Cadastr/Parcels/Parcel/Contours/Contour/Entity_Spatial/Spatial_Element");

QString pathParcelFile(const QString& parcelBody) {
    return QStringLiteral(
               "<Region_Cadastr><Parcels><Parcel CadastralNumber=\"50:1\">%1</Parcel></Parcels>"
               "</Region_Cadastr>")
        .arg(parcelBody);
}

// "name ring element ordinal x y" of every record.
QStringList pathSummary(const std::vector<PointRecord>& points) {
    QStringList out;
    for (const PointRecord& p : points) {
        // For example, "н5 1 0 5 2 2" is point н5 in ring 1, spatial element 0, with ordinal 5, at
        // x 2 and y 2.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(p.pointName)
                   .arg(p.ringIndex)
                   .arg(p.spatialElement)
                   .arg(p.ordinal)
                   .arg(p.x)
                   .arg(p.y);
    }
    return out;
}

XmlNode parcelOf(const XmlDocument& document) { return document.rootElement().firstChild().firstChild(); }

TEST(LegacyPathPlace, APathAppliesWhenItRunsThroughTheParcelsParent) {
    const auto document = ParseXml(pathParcelFile(QStringLiteral("<Entity_Spatial>%1</Entity_Spatial><Contours><Contour>"
                                                       "<Entity_Spatial>%1</Entity_Spatial></Contour></Contours>")
                                            .arg(OrdinateRing({"1|0|0"}, QStringLiteral("н")))));
    ASSERT_TRUE(document);
    const XmlNode parcel = parcelOf(*document);
    struct Case {
        const char* name;
        QString path;
        bool applies;
        QString contoursPath;
    };
    // The step before the parcel has to name its parent, and steps with a prefix do not match
    // elements without one. A lone "Parcel" names no parent and is refused, while nothing needs to
    // follow the parcel. contoursPath is filled when the path goes through Contours, and it ends
    // at that step.
    const Case cases[] = {
        {"own description", kParcelPath, true, QString()},
        {"contours", kContoursPath, true, QStringLiteral("Region_Cadastr/Parcels/Parcel/Contours")},
        {"ending at the parcel", QStringLiteral("Region_Cadastr/Parcels/Parcel"), true, QString()},
        {"another parent", QStringLiteral("Region_Cadastr/Other/Parcel/Entity_Spatial/Spatial_Element"), false,
         QString()},
        {"one step", QStringLiteral("Parcel"), false, QString()},
        {"prefixed steps", QStringLiteral("r:Region_Cadastr/r:Parcels/r:Parcel/r:Entity_Spatial"), false, QString()},
        {"nothing", QString(), false, QString()},
    };
    for (const Case& c : cases) {
        const LegacyPathPlace place = LocateParcelOnPath(parcel, c.path);
        EXPECT_EQ(place.applies, c.applies) << c.name;
        EXPECT_EQ(place.contoursPath, c.contoursPath) << c.name;
    }
    // A contours path found earlier stays when a path passes none.
    EXPECT_EQ(LocateParcelOnPath(parcel, kParcelPath, QStringLiteral("kept")).contoursPath, QStringLiteral("kept"));
}

TEST(LegacyPathPlace, AContoursPathDoesNotApplyToAParcelWithoutContours) {
    const auto document = ParseXml(
        pathParcelFile(QStringLiteral("<Entity_Spatial>%1</Entity_Spatial>").arg(OrdinateRing({"1|0|0"}, QStringLiteral("н")))));
    ASSERT_TRUE(document);
    EXPECT_FALSE(LocateParcelOnPath(parcelOf(*document), kContoursPath).applies);
}

TEST(LegacyPathReader, RingsOfOneDescription) {
    struct Case {
        const char* name;
        QString rings;  // children of Entity_Spatial
        bool inContour;
        QStringList expected;
    };
    const QString outer = OrdinateRing({"1|0|0", "2|0|10", "3|10|10", "4|10|0"}, QStringLiteral("н"));
    const QString hole = OrdinateRing({"5|2|2", "6|2|4", "7|4|4"}, QStringLiteral("н"));
    // Rings are numbered in file order and an empty one uses up its number: the ring after it
    // carries 2. Closing is judged by coordinates, not by name: н9 at 0, 0 closes the ring begun
    // by н1. A closing point that has to be added is a copy of the first, ordinal included.
    const Case cases[] = {
        {"outer ring and hole, each closed by a copy of its first point",
         outer + hole,
         false,
         {"н1 0 0 1 0 0", "н2 0 0 2 0 10", "н3 0 0 3 10 10", "н4 0 0 4 10 0", "н1 0 0 1 0 0", "н5 1 0 5 2 2",
          "н6 1 0 6 2 4", "н7 1 0 7 4 4", "н5 1 0 5 2 2"}},
        {"an empty ring still counts",
         OrdinateRing({"1|0|0", "2|0|1", "3|1|1"}, QStringLiteral("н")) + QStringLiteral("<Spatial_Element/>") +
             OrdinateRing({"4|5|5", "5|5|6"}, QStringLiteral("н")),
         false,
         {"н1 0 0 1 0 0", "н2 0 0 2 0 1", "н3 0 0 3 1 1", "н1 0 0 1 0 0", "н4 2 0 4 5 5", "н5 2 0 5 5 6",
          "н4 2 0 4 5 5"}},
        {"a ring closed in the file gets no second closing point",
         OrdinateRing({"1|0|0", "2|0|1", "3|1|1", "9|0|0"}, QStringLiteral("н")),
         false,
         {"н1 0 0 1 0 0", "н2 0 0 2 0 1", "н3 0 0 3 1 1", "н9 0 0 9 0 0"}},
        {"one point is no ring to close", OrdinateRing({"1|3|4"}, QStringLiteral("н")), false, {"н1 0 0 1 3 4"}},
        {"points of a contour carry its counter",
         OrdinateRing({"1|0|0", "2|0|1", "3|1|1"}, QStringLiteral("н")),
         true,
         {"н1 0 3 1 0 0", "н2 0 3 2 0 1", "н3 0 3 3 1 1", "н1 0 3 1 0 0"}},
    };
    for (const Case& c : cases) {
        const auto document = ParseXml(pathParcelFile(QStringLiteral("<Entity_Spatial>%1</Entity_Spatial>").arg(c.rings)));
        ASSERT_TRUE(document) << c.name;
        LegacyWriteFixture f;
        // Set to 3 so that the cases can be told apart: points read with inContour get 3 as their
        // spatialElement, the others 0.
        f.legacy.lLegacyContourIndex = 3;
        const XmlNode spatial = parcelOf(*document).firstChild();
        ReadLegacyRings(f.state, f.legacy, spatial, kParcelPath, c.inContour);
        EXPECT_EQ(pathSummary(f.state.pointRecords), c.expected) << c.name;
        EXPECT_EQ(f.legacy.lLegacyPointCount, int(c.expected.size())) << c.name;
    }
}

TEST(LegacyPathReader, PointFields) {
    struct Case {
        const char* name;
        QString attributes;
        QString pointName;
        int ordinal;
        double x;
        double accuracy;
        QString monument;
    };
    // The name is the prefix followed by Num_Geopoint, or by Ord_Nmb if that is absent; the
    // ordinal comes from Ord_Nmb in both cases. Numbers are read leniently: " 1 2.5m" loses its
    // blanks and its tail and gives 12.5, while "abc" gives 0. Ordinal "2.5" is rounded to the
    // even 2, but the name keeps the text. Attribute names are case-sensitive, so point_pref adds
    // no prefix.
    const Case cases[] = {
        {"prefix and number", "Point_Pref=\"н\" Num_Geopoint=\"12\" X=\"1\"", "н12", 0, 1, 0, ""},
        {"prefix and ordinal", "Point_Pref=\"н\" Ord_Nmb=\"7\"", "н7", 7, 0, 0, ""},
        {"prefix alone", "Point_Pref=\"н\"", "н", 0, 0, 0, ""},
        {"number alone", "Num_Geopoint=\"12\"", "12", 0, 0, 0, ""},
        {"number before ordinal", "Point_Pref=\"н\" Num_Geopoint=\"12\" Ord_Nmb=\"7\"", "н12", 7, 0, 0, ""},
        {"decimal comma read whole", "X=\"123,45\" Delta_Geopoint=\"0,1\"", "", 0, 123.45, 0.1, ""},
        {"blanks and a tail", "X=\" 1 2.5m\" Delta_Geopoint=\"abc\"", "", 0, 12.5, 0, ""},
        {"ordinal half to even", "Ord_Nmb=\"2.5\"", "2.5", 2, 0, 0, ""},
        {"monument", "Geopoint_Zacrep=\"труба\" point_pref=\"x\"", "", 0, 0, 0, "труба"},
    };
    for (const Case& c : cases) {
        const auto document = ParseXml(
            pathParcelFile(QStringLiteral("<Entity_Spatial><Spatial_Element><U><P %1/></U></Spatial_Element></Entity_Spatial>")
                     .arg(c.attributes)));
        ASSERT_TRUE(document) << c.name;
        LegacyWriteFixture f;
        // The point element is called P here, not Ordinate, and is read all the same.
        ReadLegacyRings(f.state, f.legacy, parcelOf(*document).firstChild(), kParcelPath, false);
        ASSERT_EQ(f.state.pointRecords.size(), 1u) << c.name;
        const PointRecord& p = f.state.pointRecords[0];
        EXPECT_EQ(p.pointName, c.pointName) << c.name;
        EXPECT_EQ(p.ordinal, c.ordinal) << c.name;
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(p.accuracyValue, c.accuracy) << c.name;
        EXPECT_EQ(p.monumentText, c.monument) << c.name;
        // This reader leaves the designation empty, although the parcel in the file has a
        // CadastralNumber.
        EXPECT_TRUE(p.parcelName.isEmpty()) << c.name;
    }
}

TEST(LegacyPathReader, TextBetweenUnitsIsNoPoint) {
    // Text stands inside the unit before the point and again after the unit; neither may add a
    // record or hide the point.
    const auto document = ParseXml(pathParcelFile(QStringLiteral(
        "<Entity_Spatial><Spatial_Element><U>text<P X=\"1\"/></U>more</Spatial_Element></Entity_Spatial>")));
    ASSERT_TRUE(document);
    LegacyWriteFixture f;
    ReadLegacyRings(f.state, f.legacy, parcelOf(*document).firstChild(), kParcelPath, false);
    EXPECT_EQ(f.state.pointRecords.size(), 1u);
}

// Goes the whole way from XML over point records to grid rows. f holds the state shared by reading
// and writing, while points and grid() lead to the same table. host is declared before points
// because points is set up from it.
struct ContourPointsTest : ::testing::Test {
    void SetUp() override {
        // Normalising is turned off so that the rows follow the order in the file; the test of the
        // run's options turns it on again.
        f.options.bStartNorthWest = false;
        f.options.bClockwise = false;
        f.options.iNumberingMode = 0;
    }
    GridModel& grid() { return *host.grid(host.element(QStringLiteral("ЧТочки"))); }
    // Columns are given in the order X, Y, name, accuracy, monument: 3, 4, 2, 9 and 10 by default.
    PointWriteResult read(const QString& parcelBody, const QString& paths,
                          LegacyPointColumns columns = {3, 4, 2, 9, 10}) {
        document = ParseXml(pathParcelFile(parcelBody));
        EXPECT_TRUE(document);
        return ReadLegacyContourPoints(f.state, f.legacy, host, f.links, parcelOf(*document), paths,
                                       host.element(QStringLiteral("ЧТочки")), columns);
    }

    FakeImportHost host;
    GridModel& points = host.addGrid(QStringLiteral("ЧТочки"));
    LegacyWriteFixture f;
    std::unique_ptr<XmlDocument> document;
};

TEST_F(ContourPointsTest, ContoursAreCountedAndWrittenWithTheirValues) {
    // %1 is the number in the first point's name, %2 the X of the first two points and %3 that of
    // the third. Other inside the contour and Note between the contours are there to be passed
    // over.
    const QString contour = QStringLiteral(
        "<Contour><Entity_Spatial><Spatial_Element><U><P Point_Pref=\"н\" Num_Geopoint=\"%1\" X=\"%2\" "
        "Y=\"0\" Delta_Geopoint=\"0.1\" Geopoint_Zacrep=\"штырь\"/></U><U><P X=\"%2\" Y=\"5\" "
        "Num_Geopoint=\"b\"/></U><U><P X=\"%3\" Y=\"5\" Num_Geopoint=\"c\"/></U></Spatial_Element>"
        "</Entity_Spatial><Other/></Contour>");
    const PointWriteResult written = read(QStringLiteral("<Contours>%1<Note/>%2</Contours>")
                                              .arg(contour.arg(1).arg(0).arg(5), contour.arg(2).arg(20).arg(25)),
                                          kContoursPath);
    // Four points per contour with the closing one. The blank row between contours is not counted
    // here, though it takes a row and a row number: the grid has nine.
    EXPECT_EQ(written.pointsWritten, 8);
    QStringList elements;
    for (const PointRecord& p : f.state.pointRecords) elements << QString::number(p.spatialElement);
    EXPECT_EQ(elements, (QStringList{"0", "0", "0", "0", "1", "1", "1", "1"}));
    EXPECT_EQ(f.legacy.lLegacyContourIndex, 2);
    // A blank row between contours, as the run's options ask.
    EXPECT_EQ(GridColumn(grid(), 2), (QStringList{"н1", "b", "c", "н1", "", "н2", "b", "c", "н2"}));
    EXPECT_EQ(GridColumn(grid(), 3), (QStringList{"0", "0", "5", "0", "", "20", "20", "25", "20"}));
    EXPECT_EQ(GridColumn(grid(), 9).first(), QStringLiteral("0.1"));
    EXPECT_EQ(GridColumn(grid(), 10).first(), QStringLiteral("штырь"));
    EXPECT_EQ(GridColumn(grid(), 0).join(u' '), QStringLiteral("1 2 3 4 5 6 7 8 9"));
    EXPECT_EQ(GridColumn(grid(), 1), QStringList(9, QString()));
}

TEST_F(ContourPointsTest, PathListsChooseWhatIsRead) {
    const QString own = QStringLiteral("<Entity_Spatial>%1</Entity_Spatial>")
                            .arg(OrdinateRing({"1|0|0", "2|0|1", "3|1|1"}, QStringLiteral("н")));
    struct Case {
        const char* name;
        QString paths;
        int points;
    };
    // Paths are separated by blanks and taken in turn. One that does not apply adds nothing and
    // does not stop the next; a repeated one is read again. The description has three points and
    // gets a closing one, so a single reading gives 4 records.
    const Case cases[] = {
        {"a contours path the parcel lacks, then its own description", kContoursPath + QLatin1Char(' ') + kParcelPath,
         4},
        {"blanks around and between", QStringLiteral("  ") + kParcelPath + QStringLiteral("   "), 4},
        {"a path that misses the parcel's parent",
         QStringLiteral("Region_Cadastr/Other/Parcel/Entity_Spatial/Spatial_Element"), 0},
        {"the same path twice reads the description twice", kParcelPath + QLatin1Char(' ') + kParcelPath, 8},
        {"no path", QString(), 0},
    };
    f.options.bBlankRowAfterContour = false;
    for (const Case& c : cases) {
        // Going down to the heading row and back to two rows drops the old data and leaves one
        // empty row.
        points.setRows(1);
        points.setRows(2);
        read(own, c.paths);
        // f is shared by the cases, so the count also shows that a read starts the list afresh:
        // after 4 records, the path that misses gives 0.
        EXPECT_EQ(int(f.state.pointRecords.size()), c.points) << c.name;
        EXPECT_EQ(points.rows() - 1, std::max(1, c.points)) << c.name;
    }
}

TEST_F(ContourPointsTest, NothingReadLeavesTheGridAsItWas) {
    grid().setTextMatrix(1, 2, QStringLiteral("old"));
    // The path applies and the ring element is found, but it holds no points; the row already in
    // the table must then survive.
    read(QStringLiteral("<Entity_Spatial><Spatial_Element/></Entity_Spatial>"), kParcelPath);
    EXPECT_TRUE(f.state.pointRecords.empty());
    EXPECT_EQ(grid().rows(), 2);
    EXPECT_EQ(grid().textMatrix(1, 2), QStringLiteral("old"));
}

TEST_F(ContourPointsTest, ColumnsGivenAsZeroAreNotWritten) {
    const QString own = QStringLiteral(
        "<Entity_Spatial><Spatial_Element><U><P Point_Pref=\"н\" Num_Geopoint=\"1\" "
        "X=\"1\" Y=\"2\" Delta_Geopoint=\"0.5\" Geopoint_Zacrep=\"m\"/></U>"
        "</Spatial_Element></Entity_Spatial>");
    read(own, kParcelPath, {3, 4, 0, 0, 0});
    EXPECT_EQ(grid().textMatrix(1, 3), QStringLiteral("1"));
    for (const int col : {2, 9, 10}) EXPECT_TRUE(grid().textMatrix(1, col).isEmpty()) << col;
}

TEST_F(ContourPointsTest, TheRunsOptionsSwapAndNormalise) {
    // With X to the north and Y to the east, swapping gives н1 (0, 10), н2 (10, 10), н3 (10, 0)
    // and н4 (0, 0). н3 is then the north-west corner, and going clockwise from it means н2, н1,
    // н4, against the file's order.
    f.options.bSwapXY = true;
    f.options.bStartNorthWest = true;
    f.options.bClockwise = true;
    // Listed counter-clockwise from the south-east corner.
    read(QStringLiteral("<Entity_Spatial>%1</Entity_Spatial>")
             .arg(OrdinateRing({"1|10|0", "2|10|10", "3|0|10", "4|0|0"}, QStringLiteral("н"))),
         kParcelPath);
    // Swapped: X is the old Y. North-west start and clockwise.
    EXPECT_EQ(GridColumn(grid(), 2), (QStringList{"н3", "н2", "н1", "н4", "н3"}));
    EXPECT_EQ(f.state.bContoursReversed, std::vector<bool>{true});
}

}  // namespace
}  // namespace veredan::testing

namespace veredan::testing {
namespace {

// Deep and wide files go through one walk each, without recursion.
TEST(LegacyPathReader, DeepAndWideFiles) {
    // The ring lies 100000 elements below the description handed to the reader and is still found,
    // so the search does not stop at direct children.
    constexpr int kDepth = 100000;
    QString deep = QStringLiteral("<Entity_Spatial>") + QStringLiteral("<D>").repeated(kDepth) +
                   QStringLiteral("<Entity_Spatial>%1</Entity_Spatial>").arg(OrdinateRing({"1|0|0", "2|0|1", "3|1|1"})) +
                   QStringLiteral("</D>").repeated(kDepth) + QStringLiteral("</Entity_Spatial>");
    auto document = ParseXml(pathParcelFile(deep));
    ASSERT_TRUE(document);
    LegacyWriteFixture f;
    const XmlNode parcel = parcelOf(*document);
    EXPECT_TRUE(LocateParcelOnPath(parcel, kParcelPath).applies);
    ReadLegacyRings(f.state, f.legacy, parcel.firstChild(), kParcelPath, false);
    EXPECT_EQ(f.state.pointRecords.size(), 4u);

    constexpr int kRings = 20000;
    QString wide;
    for (int i = 0; i < kRings; ++i) wide += OrdinateRing({"1|0|0", "2|0|1", "3|1|1"});
    document = ParseXml(pathParcelFile(EntitySpatial(wide)));
    ASSERT_TRUE(document);
    // The earlier document has been replaced, so the parcel is looked up again. f is kept, so
    // these records follow the 4 of the first read: 20000 rings of four points bring the list to
    // 80004.
    ReadLegacyRings(f.state, f.legacy, parcelOf(*document).firstChild(), kParcelPath, false);
    EXPECT_EQ(f.state.pointRecords.size(), 4u * kRings + 4u);
    // Ring numbers start at 0 again in the second call; counting on would have ended at 20000
    // instead of 19999.
    EXPECT_EQ(f.state.pointRecords.back().ringIndex, kRings - 1);
}

}  // namespace
}  // namespace veredan::testing
