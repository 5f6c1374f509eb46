/*
 * Checks how drawing exchange files become plan points: a list that gathers points into contours,
 * and the DXF and MIF readers, which answer with the same content type. The tests build a file in
 * memory from small helpers or load a fixture, read it, and compare the contours written out as
 * text with an expected string. In both formats the file's x is the plan's east, so a file point
 * 10 20 is expected as 20,10. Damaged input must come back as a refusal with a line number and no
 * points, while object kinds that are not read must leave the other figures intact.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "common/cyrillic_codepages.h"
#include "import/coordinates/dxf_reader.h"
#include "import/coordinates/figure_points.h"
#include "import/coordinates/mif_reader.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// The contours of a content as text: contours joined by " | ", points by
// blanks, each point "X,Y"; a "!" after a contour's first point when that
// contour keeps its start, direction and open end.
// decimals < 0: each coordinate as QString::arg writes it; else with that many decimals.
QString contoursOf(const CoordinateFileContent& content, int decimals = -1) {
    // The default form keeps six significant digits, which suits the small numbers of the
    // hand-made cases: 2.5 stays 2.5. A coordinate such as 2212345.12 would come out as
    // 2.21235e+06 and hide a wrong last digit, so tests on real plan coordinates ask for fixed
    // decimals.
    const auto coordinate = [decimals](double value) {
        return decimals < 0 ? QStringLiteral("%1").arg(value) : QString::number(value, 'f', decimals);
    };
    QStringList contours;
    const auto& starts = content.contourStarts;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // A contour has no stored end: it runs up to the start of the next one, and the last runs
        // to the end of the points. With starts {0, 3} and five points the contours are points 0
        // to 2 and points 3 to 4.
        const std::size_t end = k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1]) : content.points.size();
        QStringList points;
        for (auto i = static_cast<std::size_t>(starts[k]); i < end; ++i) {
            const PointRecord& p = content.points[i];
            QString text = coordinate(p.x) + QLatin1Char(',') + coordinate(p.y);
            // The flag is looked at on the first point alone, so a reader that set it on a later
            // point of the contour would not show up in the text.
            if (i == static_cast<std::size_t>(starts[k]) && p.excludeFromNormalizing) text += QLatin1Char('!');
            points << text;
        }
        contours << points.join(QLatin1Char(' '));
    }
    return contours.join(QStringLiteral(" | "));
}

QStringList fieldOf(const CoordinateFileContent& content, QString PointRecord::*field) {
    // The member pointer lets one helper collect any text field. The values stand in the order of
    // content.points across all contours, so an expected list has one entry for each point,
    // closing points included.
    QStringList values;
    for (const PointRecord& p : content.points) values << p.*field;
    return values;
}

// --- shared figure points ---------------------------------------------------

FigurePoint at(double north, double east, QString name = {}) {
    FigurePoint point;
    // North comes back as PointRecord::x, which the table point test below compares directly.
    // Swapping the two here would mirror the expectations of the tests that use this helper.
    point.north = north;
    point.east = east;
    point.pointName = std::move(name);
    return point;
}

// A dropped repeat still answers true from add, because false is reserved for a point that may not
// be taken at all. A caller can therefore stop on false without mistaking a doubled vertex for a
// failure.
TEST(FigurePoints, RepeatsWithinAContourAreDroppedAcrossContoursKept) {
    FigurePointList list{FigurePointSettings{}};
    list.startContour();
    EXPECT_TRUE(list.add(at(1, 1), 1));
    EXPECT_TRUE(list.add(at(1, 1), 2));
    EXPECT_TRUE(list.add(at(2, 2), 3));
    list.startContour();
    EXPECT_TRUE(list.add(at(2, 2), 4));
    list.startContour();  // a figure that gets no point leaves no contour
    list.startContour();
    EXPECT_TRUE(list.add(at(3, 3), 5));
    // The answer holds positions in the gathered list, not the numbers passed to add. The repeat
    // of 1,1 took no position, so the two points at 2,2 sit at 1 and 2 although they were added
    // with 3 and 4.
    EXPECT_EQ(list.pointsAt(2, 2), (std::vector<std::int32_t>{1, 2}));
    // Coordinates that no point has give an empty list, not an error.
    EXPECT_EQ(list.pointsAt(-0.0, 5), std::vector<std::int32_t>{});
    EXPECT_EQ(contoursOf(list.take()), QStringLiteral("1,1 2,2 | 2,2 | 3,3"));
}

TEST(FigurePoints, TablePointsGiveTheirDesignationAtCentimetresOnlyWhenAsked) {
    struct Case {
        const char* what;
        bool oneNumber;
        double north;
        double east;
        QString expected;
    };
    // The lookup rounds both coordinates to two decimals first. 100.004 and 199.996 become 100.00
    // and 200.00 and meet the table point; 100.005 lies halfway and goes to the even 100.00, so it
    // meets it too; 100.006 becomes 100.01 and keeps its own name. The last case lies exactly on
    // the table point and shows that the option alone decides whether the table is asked.
    const std::vector<Case> cases{
        {"rounded onto the table point", true, 100.004, 199.996, QStringLiteral("5")},
        {"a half goes to the even neighbour", true, 100.005, 200.0, QStringLiteral("5")},
        {"off the centimetre", true, 100.006, 200.0, QStringLiteral("own")},
        {"option off", false, 100.0, 200.0, QStringLiteral("own")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigurePointSettings settings;
        settings.oneNumberForSamePoints = c.oneNumber;
        // Two table points share one place under different designations. The expected 5 shows that
        // the first of them wins, so the order of the table matters.
        settings.tablePoints = {{100.0, 200.0, QStringLiteral("5")}, {100.0, 200.0, QStringLiteral("6")}};
        FigurePointList list(settings);
        list.startContour();
        ASSERT_TRUE(list.add(at(c.north, c.east, QStringLiteral("own")), 1));
        const CoordinateFileContent content = list.take();
        EXPECT_EQ(content.points[0].pointName, c.expected);
        EXPECT_EQ(content.points[0].x, c.north);  // the coordinates stay unrounded
    }
}

TEST(FigurePoints, AppendedPointsBecomeTablePointsAndRadiiNeedAColumn) {
    FigurePointSettings settings;
    settings.oneNumberForSamePoints = true;
    FigurePointList list(settings);
    list.startContour();
    FigurePoint circle = at(1, 1, QStringLiteral("7"));
    // The radius is written with a decimal comma, 2.5 as 2,5, whatever the locale of the machine
    // that runs the test.
    circle.radius = 2.5;
    ASSERT_TRUE(list.add(circle, 1));
    FigurePoint none = at(2, 2);
    // A negative radius stands for none and must leave the text empty, not print as -1.
    none.radius = -1;
    ASSERT_TRUE(list.add(none, 2));
    list.startContour();
    ASSERT_TRUE(list.add(at(1.001, 1, QStringLiteral("8")), 3));  // rounds onto the first point
    // The settings gave no table points here, so 7 can be found only because the list registered
    // its own first point as one. That is also why the third point, given as 8, ends up as 7.
    EXPECT_EQ(list.designatedTablePointAt(1, 1), QStringLiteral("7"));
    const CoordinateFileContent content = list.take();
    EXPECT_EQ(fieldOf(content, &PointRecord::radiusText), (QStringList{"2,5", "", ""}));
    EXPECT_EQ(fieldOf(content, &PointRecord::pointName), (QStringList{"7", "", "7"}));

    // The same circle goes into a list whose radius column is switched off: the point is still
    // accepted and only its radius text is left out.
    settings.radiusColumn = false;
    FigurePointList withoutColumn(settings);
    withoutColumn.startContour();
    ASSERT_TRUE(withoutColumn.add(circle, 1));
    EXPECT_EQ(withoutColumn.take().points[0].radiusText, QString());
}

// With a limit of two the third add answers false, and take then gives up the first two points as
// well. A file over the limit thus never yields a partial import that could pass for a whole one.
TEST(FigurePoints, ThePointLimitRefusesTheFile) {
    FigurePointSettings settings;
    settings.maxPoints = 2;
    FigurePointList list(settings);
    list.startContour();
    EXPECT_TRUE(list.add(at(1, 1), 1));
    EXPECT_TRUE(list.add(at(2, 2), 2));
    EXPECT_FALSE(list.add(at(3, 3), 3));
    const CoordinateFileContent content = list.take();
    EXPECT_EQ(content.refusal, CoordinateFileContent::Refusal::TooManyPoints);
    EXPECT_TRUE(content.points.empty());
}

// --- DXF ------------------------------------------------------------------

struct Group {
    int code;
    // The text is borrowed, not copied, so whatever is passed must outlive the group. The tables
    // in these tests use string literals.
    const char* value;
};

// A text DXF: group codes right-aligned in three characters as AutoCAD
// writes them, an ENTITIES section holding the groups.
QByteArray dxf(const std::vector<Group>& entities, const char* lineEnd = "\r\n") {
    QByteArray text;
    // Each group takes two lines, the code and then its value. Code 0 is written as two blanks and
    // 0, code 10 as one blank and 10, code 100 without blanks. Some tests search for exactly these
    // padded forms in order to damage or unpad a file.
    const auto add = [&](int code, const char* value) {
        text += QByteArray::number(code).rightJustified(3, ' ') + lineEnd + value + lineEnd;
    };
    add(0, "SECTION");
    add(2, "HEADER");
    add(9, "$ACADVER");
    add(1, "AC1009");
    add(0, "ENDSEC");
    add(0, "SECTION");
    add(2, "ENTITIES");
    for (const Group& g : entities) add(g.code, g.value);
    add(0, "ENDSEC");
    add(0, "EOF");
    return text;
}

const std::vector<Group> kLwSquare(const char* flags) {
    // The corners in file order, x before y, are 0 0, 0 10, 10 10 and 10 0. Read as north and east
    // they give 0,0 10,0 10,10 0,10, the text the cases expect.
    std::vector<Group> groups{{0, "LWPOLYLINE"}, {8, "0"}, {100, "AcDbPolyline"}, {90, "4"}};
    // A null pointer leaves group 70 out altogether, which the cases expect to read like flags 0:
    // an open contour.
    if (flags) groups.push_back({70, flags});
    for (const Group& g : std::vector<Group>{{10, "0"}, {20, "0"}, {10, "0"}, {20, "10"}, {10, "10"}, {20, "10"},
                                             {10, "10"}, {20, "0"}}) {
        groups.push_back(g);
    }
    return groups;
}

std::vector<Group> joined(std::initializer_list<std::vector<Group>> parts) {
    std::vector<Group> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<Group> kThreeVertices(const char* flags) {
    // Two things here can mislead a reader. The polyline carries a point of its own, 0 0, before
    // its first vertex, and the second vertex carries a group 70 of its own with 0. With flags 1
    // the result must still be closed, so a vertex's flags may not replace those of the polyline.
    return {{0, "POLYLINE"}, {66, "1"},  {10, "0"},      {20, "0"},  {70, flags}, {0, "VERTEX"}, {10, "1"},
            {20, "2"},       {0, "VERTEX"}, {10, "3"},   {20, "4"},  {70, "0"},   {0, "VERTEX"}, {10, "5"},
            {20, "6"},       {0, "SEQEND"}};
}

TEST(DxfReader, FiguresOfTheEntitiesSection) {
    struct Case {
        const char* what;
        std::vector<Group> groups;
        QString contours;
    };
    // Only the lowest bit of the flags closes a polyline: 129 is 128 + 1 and closed, 128 has the
    // bit clear and is open. An exclamation mark in the expected text means that the contour stays
    // as drawn; a closed contour has none and may later be given another start or direction. The
    // file's vertex 1 2 appears as 2,1.
    const std::vector<Case> cases{
        {"three vertices and SEQEND, the polyline's own point left out", kThreeVertices("0"), "2,1! 4,3 6,5"},
        {"a closed polyline is normalised", kThreeVertices("1"), "2,1 4,3 6,5"},
        {"129 is closed", kThreeVertices("129"), "2,1 4,3 6,5"},
        {"128 is open", kThreeVertices("128"), "2,1! 4,3 6,5"},
        {"a closed light polyline", kLwSquare("     1"), "0,0 10,0 10,10 0,10"},
        {"flags without right alignment", kLwSquare("1"), "0,0 10,0 10,10 0,10"},
        {"light polyline 129 closed", kLwSquare("129"), "0,0 10,0 10,10 0,10"},
        {"light polyline 128 open", kLwSquare("128"), "0,0! 10,0 10,10 0,10"},
        {"light polyline 0 open", kLwSquare("0"), "0,0! 10,0 10,10 0,10"},
        {"light polylines without flags are contours of their own",
         joined({kLwSquare(nullptr), kLwSquare(nullptr)}), "0,0! 10,0 10,10 0,10 | 0,0! 10,0 10,10 0,10"},
        {"a light polyline then a POLYLINE", joined({kLwSquare("1"), kThreeVertices("0")}),
         "0,0 10,0 10,10 0,10 | 2,1! 4,3 6,5"},
        {"a text's point joins no polyline",
         joined({{{0, "TEXT"}, {10, "99"}, {20, "98"}, {1, "надпись"}}, kLwSquare("1")}), "0,0 10,0 10,10 0,10"},
        {"a line", {{0, "LINE"}, {10, "10"}, {20, "20"}, {30, "0"}, {11, "30"}, {21, "40"}}, "20,10! 40,30"},
        {"a point and a circle's centre",
         {{0, "POINT"}, {10, "1.5"}, {20, "2.5"}, {0, "CIRCLE"}, {10, "3"}, {20, "4"}, {40, "7"}}, "2.5,1.5! | 4,3!"},
        {"repeated vertices collapse",
         {{0, "LWPOLYLINE"}, {70, "1"}, {10, "1"}, {20, "1"}, {10, "1"}, {20, "1"}, {10, "2"}, {20, "2"}},
         "1,1 2,2"},
        {"an arc and a solid give nothing", {{0, "ARC"}, {10, "1"}, {20, "1"}, {0, "SOLID"}, {10, "2"}, {20, "2"}}, ""},
        {"keywords and values padded with blanks", {{0, " LINE "}, {10, " 1"}, {20, "2 "}, {11, "3"}, {21, "4"}},
         "2,1! 4,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadDxfFile(dxf(c.groups), {});
        ASSERT_FALSE(content.refused()) << content.message.toStdString();
        EXPECT_EQ(contoursOf(content), c.contours);
    }
}

TEST(DxfReader, OnlyTheEntitiesSectionCountsWhateverTheLineEnds) {
    // The block is named ENTITIES by a group 2, the same code that names a section. A reader that
    // took any such group for a section name would import the line of this block definition.
    const QByteArray blocks =
        "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n2\n 11\n3\n 21\n4\n"
        "  0\nENDBLK\n  0\nENDSEC\n  0\nEOF\n";
    const CoordinateFileContent fromBlocks = ReadDxfFile(blocks, {});
    EXPECT_FALSE(fromBlocks.refused());
    EXPECT_TRUE(fromBlocks.points.empty());

    const std::vector<Group> line{{0, "LINE"}, {10, "10"}, {20, "20"}, {11, "30"}, {21, "40"}};
    for (const char* end : {"\n", "\r", "\r\n"}) {
        EXPECT_EQ(contoursOf(ReadDxfFile(dxf(line, end), {})), QStringLiteral("20,10! 40,30"));
    }
    QByteArray unpadded = dxf(line);
    // Only the codes 10 and 0 lose their padding, so padded and bare codes stand side by side in
    // one file. The leading blank in the pattern keeps the coordinate value 10, which follows a
    // line end, from being matched.
    unpadded.replace(" 10\r\n", "10\r\n").replace("  0\r\n", "0\r\n");
    EXPECT_EQ(contoursOf(ReadDxfFile(unpadded, {})), QStringLiteral("20,10! 40,30"));
}

TEST(DxfReader, DamagedFilesAreRefusedNamingTheLine) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qsizetype line;
        const char* messagePart;
    };
    QByteArray badCode = dxf({{0, "LINE"}, {10, "1"}, {20, "2"}});
    badCode.replace(" 20\r\n", "2O\r\n");
    QByteArray truncated = dxf({{0, "LWPOLYLINE"}, {70, "1"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}});
    truncated.truncate(truncated.lastIndexOf("  0\r\nENDSEC"));
    const std::vector<Case> cases{
        {"binary", QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22) + QByteArray(100, '\x01'), 0, "двоичной"},
        {"a group code that is no integer", badCode, 19, "2O"},
        {"cut off inside the entities", truncated, 26, "ENTITIES"},
        {"the end of file marker inside the entities", dxf({}).replace("  0\r\nENDSEC\r\n  0\r\nEOF", "  0\r\nEOF"), 16,
         "ENTITIES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadDxfFile(c.bytes, {});
        EXPECT_EQ(content.refusal, CoordinateFileContent::Refusal::Format);
        EXPECT_EQ(content.refusalLine, c.line);
        EXPECT_TRUE(content.message.contains(QString::fromUtf8(c.messagePart))) << content.message.toStdString();
        EXPECT_TRUE(content.points.empty());
    }
    // A value missing after the last group code is passed over.
    EXPECT_FALSE(ReadDxfFile(dxf({}).replace("  0\r\nEOF\r\n", "  0"), {}).refused());
}

// The contours of a content to the centimetre, marked as contoursOf marks them.
QString contoursInCentimetres(const CoordinateFileContent& content) {
    return contoursOf(content, 2);
}

QByteArray coordinateFixture(const char* name) {
    // The folder macro must expand to a string literal, because the compiler joins it with the
    // rest of the path.
    return testing::readBytes(QStringLiteral(VEREDAN_FIXTURES_DIR "/coordinate_files/") + QString::fromUtf8(name));
}

TEST(DxfReader, PolygonsAsOtherProgramsWriteThemAreClosedContours) {
    // The polygon written as x y: 2212345.12 412345.67, 2212380.5 412350.1, 2212375 412310.25, 2212340 412305;
    // plan X is the file's y.
    const QString ring = QStringLiteral(
        "412345.67,2212345.12 412350.10,2212380.50 412310.25,2212375.00 412305.00,2212340.00");
    // Some writers close a ring by writing its first vertex once more. That fifth point is kept,
    // as it is not next to its twin, and the contour still counts as closed: the expected text has
    // no exclamation mark even for polylines.
    const QString repeated = ring + QStringLiteral(" 412345.67,2212345.12");
    // A square with a square hole, each ring closed by its first vertex.
    const QString withHole = QStringLiteral(
        "412300.00,2212300.00 412400.00,2212300.00 412400.00,2212400.00 412300.00,2212400.00 412300.00,2212300.00 | "
        "412330.00,2212330.00 412330.00,2212360.00 412360.00,2212360.00 412360.00,2212330.00 412330.00,2212330.00");
    const struct {
        const char* file;
        QString contours;
    } cases[] = {
        {"ogr2ogr_polygon_hatch.dxf", repeated},
        {"ogr2ogr_polygon_with_hole_hatch.dxf", withHole},
        {"ogr2ogr_rings_as_polylines.dxf", withHole},
        {"ezdxf_r12_polyline_closed_by_repeat.dxf", repeated},
        {"ezdxf_lwpolyline_closed_by_repeat.dxf", repeated},
        {"ezdxf_hatch_polyline_path.dxf", ring},
        {"ezdxf_hatch_line_edges.dxf", ring},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CoordinateFileContent content = ReadDxfFile(coordinateFixture(c.file), {});
        ASSERT_FALSE(content.refused()) << content.message.toStdString();
        EXPECT_EQ(contoursInCentimetres(content), c.contours);
        EXPECT_TRUE(content.passedOverKinds.isEmpty()) << content.passedOverKinds.join(' ').toStdString();
    }
}

TEST(DxfReader, HatchBoundariesOnlyAndKindsNotReadAreNamed) {
    // The boundary proper is 1 1, 2 1, 2 2, expected as 1,1 1,2 2,2. The point 0 0 before it and 5
    // 5 after it use the same codes 10 and 20, so a reader has to know where in the hatch it
    // stands and cannot simply gather coordinates.
    const std::vector<Group> polylinePath{{0, "HATCH"},  {10, "0"},  {20, "0"},  {2, "SOLID"}, {70, "1"}, {91, "1"},
                                          {92, "2"},     {72, "0"},  {73, "1"},  {93, "3"},    {10, "1"}, {20, "1"},
                                          {10, "2"},     {20, "1"},  {42, "0.5"}, {10, "2"},   {20, "2"}, {97, "0"},
                                          {75, "0"},     {76, "1"},  {98, "1"},  {10, "5"},    {20, "5"}};
    // A straight edge comes before the arc. It must not be kept alone, since half a boundary would
    // look like a real contour, so the whole hatch is passed over and named with the reason.
    const std::vector<Group> arcEdge{{0, "HATCH"}, {91, "1"}, {92, "1"},  {93, "2"},  {72, "1"}, {10, "0"},
                                     {20, "0"},    {11, "2"}, {21, "0"},  {72, "2"},  {10, "1"}, {20, "0"},
                                     {40, "1"},    {50, "0"}, {51, "180"}, {73, "1"}, {97, "0"}};
    const struct {
        const char* what;
        std::vector<Group> groups;
        QString contours;
        QStringList passedOver;
    } cases[] = {
        {"the hatch's own point and its seed points are no vertices", polylinePath, "1,1 1,2 2,2", {}},
        {"a boundary with an arc is not read", arcEdge, "", {"HATCH (граница из дуг или сплайнов)"}},
        {"a light polyline back at its first vertex over three points is closed",
         {{0, "LWPOLYLINE"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}, {10, "0"}, {20, "0"}}, "0,0 0,5 0,0",
         {}},
        {"kinds not read are named once each",
         joined({{{0, "SPLINE"}, {10, "1"}, {20, "1"}, {0, "TEXT"}, {10, "2"}, {20, "2"}, {0, "SPLINE"}}, kLwSquare("1")}),
         "0,0 10,0 10,10 0,10", {"SPLINE", "TEXT"}},
    };
    // Passed over kinds are compared as an ordered list: SPLINE occurs twice around a TEXT and is
    // expected once, at the place where it was first met.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadDxfFile(dxf(c.groups), {});
        ASSERT_FALSE(content.refused()) << content.message.toStdString();
        EXPECT_EQ(contoursOf(content), c.contours);
        EXPECT_EQ(content.passedOverKinds, c.passedOver);
    }
    const CoordinateFileContent drawing = ReadDxfFile(coordinateFixture("ezdxf_spline_and_text.dxf"), {});
    EXPECT_TRUE(drawing.points.empty());
    EXPECT_EQ(drawing.passedOverKinds, (QStringList{"SPLINE", "TEXT"}));
}

// --- MapInfo interchange files -----------------------------------------------

QByteArray mif(const QByteArray& objects, const QByteArray& header = "Delimiter \",\"\nColumns 3\n  Name Char(10)\n"
                                                                    "  Parcel Char(10)\n  Note Char(20)\n") {
    return "Version 300\nCharset \"WindowsCyrillic\"\n" + header + "Data\n\n" + objects;
}

MifColumnChoice columns(const char* point, const char* contour, const char* note) {
    // Columns are chosen by their number, written as text and counted from 1. The tests pass 0 for
    // a column they do not want.
    return {QString::fromUtf8(point), QString::fromUtf8(contour), QString::fromUtf8(note), false};
}

TEST(MifReader, FiguresBecomeContours) {
    struct Case {
        const char* what;
        QByteArray objects;
        QString contours;
    };
    // A rectangle runs north first and repeats its start: 0 0 10 20 gives 0,0 20,0 20,10 0,10 0,0.
    // It is marked as keeping its start, while a region and a polyline whose ends meet are not. An
    // ellipse in the box 0 0 10 4 has its centre at x 5, y 2, hence 2,5. The text object holds the
    // words Region 1 in quotes, which must not be taken for a figure.
    const std::vector<Case> cases{
        {"a rectangle", "Rect 0 0 10 20\n    Pen (1,2,0)\n", "0,0! 20,0 20,10 0,10 0,0"},
        {"a round rectangle, its corner radius on the next line", "Roundrect 0 0 10 20\n 3\n",
         "0,0! 20,0 20,10 0,10 0,0"},
        {"an ellipse becomes its centre", "Ellipse 0 0 10 4\n", "2,5!"},
        {"a line", "Line 10 20 30 40\n", "20,10! 40,30"},
        {"a closed polyline is normalised", "Pline 4\n0 0\n0 10\n10 10\n0 0\n", "0,0 10,0 10,10 0,0"},
        {"an open polyline keeps its ends", "Pline 3\n0 0\n0 10\n10 10\n", "0,0! 10,0 10,10"},
        {"a polyline's count on the next line", "PLINE\n  3\n0 0\n0 10\n10 10\n", "0,0! 10,0 10,10"},
        {"two sections judged each by its ends", "Pline Multiple 2\n  3\n0 0\n0 1\n0 0\n  2\n5 5\n6 6\n",
         "0,0 1,0 0,0 | 5,5! 6,6"},
        {"a region of two polygons", "Region 2\n  4\n0 0\n0 10\n10 0\n0 0\n 3\n1 1\n2 1\n1 1\n",
         "0,0 10,0 0,10 0,0 | 1,1 1,2 1,1"},
        {"a region without a count, tabs and decimal commas", "REGION\n\t3\n\t1,5\t2,5\n3 4\n1,5 2,5\n",
         "2.5,1.5 4,3 2.5,1.5"},
        {"an arc, a text and a multipoint give nothing",
         "Arc 0 0 1 1\n 0 90\nText\n  \"Region 1\"\n  0 0 1 1\nMultipoint 2\n 1 1\n 2 2\n", ""},
        {"a collection's parts", "Collection 2\n Region 1\n  3\n 0 0\n 1 0\n 0 0\n Pline 2\n 5 5\n 6 6\n",
         "0,0 0,1 0,0 | 5,5! 6,6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadMifFile(mif(c.objects), {}, {}, {});
        ASSERT_FALSE(content.refused()) << content.message.toStdString();
        EXPECT_EQ(contoursOf(content), c.contours);
    }
}

TEST(MifReader, TheEllipseRadiusIsItsLargerHalfAxis) {
    const CoordinateFileContent content =
        ReadMifFile(mif("Ellipse 0 0 10 4\nEllipse 0 0 3 3.01\n"), "\"c1\",,\n\"c2\",,\n", columns("1", "0", "0"), {});
    EXPECT_EQ(fieldOf(content, &PointRecord::radiusText), (QStringList{"5", "1,5"}));
    EXPECT_EQ(fieldOf(content, &PointRecord::pointName), (QStringList{"c1", "c2"}));
}

TEST(MifReader, EveryObjectTakesItsOwnDataRow) {
    // A text object and an arc between the figures take rows 2 and 3: the
    // last region reads row 4, not another figure's.
    const QByteArray objects = "Region 1\n 3\n0 0\n1 0\n0 0\nText\n \"a\"\n 0 0 1 1\nArc 0 0 1 1\n 0 90\n"
                               "Region 1\n 3\n5 5\n6 5\n5 5\n";
    const QByteArray mid = "1,\"ЗУ1\",\"первый\"\n2,\"текст\",\"\"\n3,\"дуга\",\"\"\n4,\"ЗУ2\",\"второй\"\n";
    // The header declares a Cyrillic Windows charset, so the data rows are encoded to match it.
    // The row's parcel and note go to all three points of a region, the closing one included.
    const CoordinateFileContent content =
        ReadMifFile(mif(objects), encodeWindows1251(QString::fromUtf8(mid)).bytes, columns("0", "2", "3"), {});
    EXPECT_EQ(fieldOf(content, &PointRecord::parcelName),
              (QStringList{"ЗУ1", "ЗУ1", "ЗУ1", "ЗУ2", "ЗУ2", "ЗУ2"}));
    EXPECT_EQ(fieldOf(content, &PointRecord::note),
              (QStringList{"первый", "первый", "первый", "второй", "второй", "второй"}));
}

TEST(MifReader, DataRowsAreCutOutsideQuotes) {
    struct Case {
        const char* what;
        QByteArray header;
        QByteArray row;
        QStringList values;  // point, contour and note of columns 1, 2, 3
    };
    const QByteArray comma = "Delimiter \",\"\n";
    const std::vector<Case> cases{
        {"a quoted comma stays in its text", comma, "\"5, 6\",\"ЗУ\",\"note\"", {"5, 6", "ЗУ", "note"}},
        {"a doubled quote is one quote", comma, "\"a \"\"b\"\", c\",2,3", {"a \"b\", c", "2", "3"}},
        {"an empty quoted note is empty", comma, "1,2,\"\"", {"1", "2", ""}},
        {"fields past the row are empty", comma, "1", {"1", "", ""}},
        {"no delimiter clause means TAB", "", "1\t2\t3", {"1", "2", "3"}},
        {"a declared TAB", "Delimiter \"\t\"\n", "1 a\t2\t3", {"1 a", "2", "3"}},
        {"a delimiter after the data clause is no clause", "", "1;2\t3\t4", {"1;2", "3", "4"}},
    };
    // In each case the ellipse yields the single point that carries the first row. The text object
    // behind it quotes a delimiter clause of its own; if that were obeyed, 1;2 in the last case
    // would be split at the semicolon.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadMifFile(mif("Ellipse 0 0 2 2\nText \"Delimiter \\\";\\\"\"\n", c.header),
                                                          c.row + "\n", columns("1", "2", "3"), {});
        ASSERT_EQ(content.points.size(), 1u);
        const PointRecord& p = content.points[0];
        EXPECT_EQ((QStringList{p.pointName, p.parcelName, p.note}), c.values);
    }
}

TEST(MifReader, PointObjectsOnVertices) {
    // Point objects on the region's first (and closing) vertex, on another
    // vertex and elsewhere; they are read after the region wherever they stand.
    const QByteArray objects = "Point 0 0\nRegion 1\n 4\n0 0\n10 0\n0 10\n0 0\nPoint 10 0\nPoint 7 7\n";
    const QByteArray mid = "\"1\",\"\",\"начало\"\n\"\",\"ЗУ\",\"\"\n\"5\",\"\",\"угол\"\n\"8\",\"\",\"\"\n";
    struct Case {
        bool skipVertexPoints;
        QString contours;
        QStringList names;
        QStringList notes;
    };
    // With skipping on, a point object on a vertex hands over its name and note and leaves no
    // contour. The point at 0 0 marks both the first and the closing vertex, so 1 and its note
    // appear twice. With skipping off the vertices still take the names but not the notes, and
    // each point object also becomes a contour behind the region, although the first of them
    // stands before it in the file.
    const std::vector<Case> cases{
        {true, "0,0 0,10 10,0 0,0 | 7,7!", {"1", "5", "", "1", "8"}, {"начало", "угол", "", "начало", ""}},
        {false, "0,0 0,10 10,0 0,0 | 0,0! | 0,10! | 7,7!", {"1", "5", "", "1", "1", "5", "8"},
         {"", "", "", "", "начало", "угол", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skipVertexPoints);
        MifReadSettings settings;
        settings.skipVertexPoints = c.skipVertexPoints;
        const CoordinateFileContent content = ReadMifFile(mif(objects), mid, columns("1", "0", "3"), settings);
        EXPECT_EQ(contoursOf(content), c.contours);
        EXPECT_EQ(fieldOf(content, &PointRecord::pointName), c.names);
        EXPECT_EQ(fieldOf(content, &PointRecord::note), c.notes);
    }
}

TEST(MifReader, NotesOfPointsOnAVertexJoinWithSemicolons) {
    const QByteArray objects = "Region 1\n 3\n0 0\n1 0\n0 0\nPoint 0 0\nPoint 0 0\n";
    MifReadSettings settings;
    settings.skipVertexPoints = true;
    const CoordinateFileContent content =
        ReadMifFile(mif(objects), "\"ЗУ\",\"граница\"\n\"\",\"столб\"\n\"\",\"знак\"\n", columns("0", "1", "2"), settings);
    // The region's own note comes first, then those of the points in file order. The middle vertex
    // has no point object on it and keeps the plain note.
    EXPECT_EQ(fieldOf(content, &PointRecord::note),
              (QStringList{"граница; столб; знак", "граница", "граница; столб; знак"}));
}

TEST(MifReader, ADesignationOnAVertexDefersToTheTablesWhenAsked) {
    MifReadSettings settings;
    settings.skipVertexPoints = true;
    settings.figures.oneNumberForSamePoints = true;
    settings.figures.tablePoints = {{1.0, 0.0, QStringLiteral("12")}};
    // The empty first row belongs to the region. The point 0 1 lies at north 1, east 0, where the
    // table knows 12, so its own 5 gives way. No table point lies at 2 2, so 6 is kept.
    const CoordinateFileContent content =
        ReadMifFile(mif("Region 1\n 3\n0 0\n0 1\n2 2\nPoint 0 1\nPoint 2 2\n"), "\n\"5\"\n\"6\"\n",
                    columns("1", "0", "0"), settings);
    EXPECT_EQ(fieldOf(content, &PointRecord::pointName), (QStringList{"", "12", "6"}));
}

TEST(MifReader, DamagedFilesAreRefusedNamingTheLine) {
    struct Case {
        const char* what;
        QByteArray objects;
        qsizetype line;  // of the whole file: the header takes 9 lines
    };
    const std::vector<Case> cases{
        {"a point line with one number", "Region 1\n 3\n0 0\n1\n", 13},
        {"a point line of words", "Pline 2\n0 0\nPen (1,2,0)\n", 12},
        {"a count that is no number", "Region 1\n three\n", 11},
        {"a negative count", "Pline -2\n", 10},
        {"a region count that is no number", "Region x\n", 10},
        {"a line with three numbers", "Line 1 2 3\n", 10},
        {"a point without its y", "Point 1\n", 10},
        {"a file cut inside a region", "Region 2\n 3\n0 0\n1 0\n0 0\n 3\n0 0\n", 16},
        {"a file cut before a count", "Pline Multiple 2\n 1\n 0 0\n", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadMifFile(mif(c.objects), {}, {}, {});
        EXPECT_EQ(content.refusal, CoordinateFileContent::Refusal::Format);
        EXPECT_EQ(content.refusalLine, c.line) << content.message.toStdString();
        // In the cut region the first ring was complete, yet it is not handed out: a refusal
        // always comes with an empty list here.
        EXPECT_TRUE(content.points.empty());
    }
    // Without a data clause there is nothing to read, and nothing to refuse.
    const CoordinateFileContent headerOnly = ReadMifFile("Version 300\nColumns 1\n a Char(1)\n", {}, {}, {});
    EXPECT_FALSE(headerOnly.refused());
    EXPECT_TRUE(headerOnly.points.empty());
}

TEST(MifReader, ColumnEntriesFromTheDeclaredNames) {
    struct Case {
        const char* what;
        QByteArray header;
        QByteArray mid;
        QStringList entries;
    };
    QByteArray wide;
    // The row has more than a thousand fields, all holding 1. The last entry offered is
    // nevertheless 1000, which shows that an undeclared column is offered under its number and not
    // under the value found in it.
    for (int i = 0; i < 1500; ++i) wide += "1,";
    const std::vector<Case> cases{
        {"names of the declared columns", "Delimiter \",\"\nColumns 3\n  Номер Integer\n\tУчасток Char(10)\n  Прим Char(9)\n",
         "1,\"a, b\",3\n", {"Номер", "Участок", "Прим"}},
        {"more fields than declared columns", "Delimiter \",\"\nColumns 1\n  Номер Integer\n", "1,2,3\n",
         {"Номер", "2", "3"}},
        {"no columns clause", "Delimiter \";\"\n", "1;2\n", {"1", "2"}},
        {"at most a thousand columns", "Delimiter \",\"\n", wide, {}},
        {"an empty data file offers nothing", "Columns 1\n a Char(1)\n", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList entries =
            MifColumnEntries(mif("", c.header), encodeWindows1251(QString::fromUtf8(c.mid)).bytes);
        // This case checks the size and the last entry instead of a written-out list of a thousand
        // numbers.
        if (QByteArray(c.what).startsWith("at most")) {
            EXPECT_EQ(entries.size(), kMaxOfferedMifColumns);
            EXPECT_EQ(entries.back(), QStringLiteral("1000"));
        } else {
            EXPECT_EQ(entries, c.entries);
        }
    }
}

TEST(MifReader, TheCharsetClauseDecidesUtf8ForBothFiles) {
    const QString name = QStringLiteral("Ёлка");
    const QByteArray objects = "Ellipse 0 0 2 2\n";
    const QByteArray utf8Header = "Charset \"UTF-8\"\nDelimiter \",\"\nColumns 1\n  " + name.toUtf8() + " Char(9)\n";
    // The column name comes from the header file and the value read below from the data file, so
    // the two checks together show that the clause reaches both.
    EXPECT_EQ(MifColumnEntries("Version 300\n" + utf8Header + "Data\n" + objects, "\"x\"\n"), QStringList{name});
    const CoordinateFileContent utf8 = ReadMifFile("Version 300\n" + utf8Header + "Data\n" + objects,
                                                   "\"" + name.toUtf8() + "\"\n", columns("1", "0", "0"), {});
    EXPECT_EQ(utf8.points[0].pointName, name);
    const CoordinateFileContent cp1251 =
        ReadMifFile(mif(objects, "Delimiter \",\"\n"), encodeWindows1251("\"" + name + "\"\n").bytes,
                    columns("1", "0", "0"), {});
    EXPECT_EQ(cp1251.points[0].pointName, name);
    // The clause governs the data file too: Windows-1251 bytes under it are no Cyrillic.
    const CoordinateFileContent mixed = ReadMifFile("Version 300\n" + utf8Header + "Data\n" + objects,
                                                    encodeWindows1251("\"" + name + "\"\n").bytes,
                                                    columns("1", "0", "0"), {});
    EXPECT_NE(mixed.points[0].pointName, name);
}

TEST(VectorReadersHostileInput, NoCrashNoHangAndBoundedCounts) {
    // The inputs include counts too large for any integer, counts written as powers of ten, a file
    // of line ends alone and a single line of a megabyte. The same bytes serve as figures and as
    // data rows, and go to both readers. Refusal or an empty result are both acceptable, so only
    // the number of points is checked.
    const std::vector<QByteArray> inputs{
        QByteArray(),
        QByteArray(4096, '\xff'),
        QByteArray(1 << 20, '\r'),
        "Data\nRegion 99999999999999999999\n 1e300\n0 0\n",
        "Data\nPline Multiple 99999999999999999999999\n 0\n 0\n",
        "Data\nCollection 1e30\nRegion 1\n 1\n 0 0\n",
        "Data\n" + QByteArray(1 << 20, 'x') + "\n",
        "  0\nSECTION\n  2\nENTITIES\n" + QByteArray(1 << 20, '\n'),
    };
    for (const QByteArray& bytes : inputs) {
        const CoordinateFileContent asMif = ReadMifFile(bytes, bytes, columns("1", "2", "3"), {});
        EXPECT_LE(asMif.points.size(), static_cast<std::size_t>(kMaxImportedPoints));
        const CoordinateFileContent asDxf = ReadDxfFile(bytes, {});
        EXPECT_LE(asDxf.points.size(), static_cast<std::size_t>(kMaxImportedPoints));
    }
    // Thousands of point objects on one vertex shared by thousands of
    // contours stop at a bound instead of growing notes without end.
    QByteArray piled = "Data\n";
    // Without a bound each of the 3000 contours starting at 0 0 would collect the notes of 3000
    // points: nine million notes of twenty characters, some 180 megabytes. The expected outcome is
    // a refusal of the file.
    for (int i = 0; i < 3000; ++i) piled += "Line 0 0 1 1\n";
    for (int i = 0; i < 3000; ++i) piled += "Point 0 0\n";
    QByteArray notes;
    // One row for each object, lines and points alike, so that every point really has a note to
    // add.
    for (int i = 0; i < 6000; ++i) notes += "\"" + QByteArray(20, 'n') + "\"\n";
    MifReadSettings settings;
    settings.skipVertexPoints = true;
    const CoordinateFileContent content = ReadMifFile(piled, notes, columns("0", "0", "1"), settings);
    EXPECT_EQ(content.refusal, CoordinateFileContent::Refusal::Format);
}

}  // namespace
}  // namespace veredan
