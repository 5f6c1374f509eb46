/*
 * Checks functions that work on contours held in a flat list of PointRecord, where x grows to the
 * north and y to the east. A contour is a range between a first and a last index, and it is closed
 * when its last entry repeats the coordinates of its first. The last index goes in as a variable:
 * -1 stands for the end of the list and is overwritten with the real index. Bounds, starts, boxes,
 * rotation, reversal and orientation are tested one by one before NormalizeContours, which joins
 * the choice of start and direction for a whole list.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "common/contour_geometry.h"

namespace veredan {
namespace {

// Fields not set here keep the defaults of PointRecord, and a point given without a symbol carries
// a null QString.
PointRecord pt(double x, double y, const QString& symbol = QString()) {
    PointRecord p;
    p.x = x;
    p.y = y;
    p.symbol = symbol;
    return p;
}

struct XY {
    double x, y;
    // Coordinates are compared exactly, with no tolerance, so a point that is moved within a list
    // must keep its very values.
    bool operator==(const XY&) const = default;
};

// Drops symbols and flags, so a comparison of two results sees only the places and their order.
std::vector<XY> coordinates(const std::vector<PointRecord>& points) {
    std::vector<XY> result;
    for (const PointRecord& p : points) result.push_back({p.x, p.y});
    return result;
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of XY;
// without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const XY& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

// The corners of a square of side 10 with its south-west corner at (0, 0).
const XY kNW{10, 0}, kNE{10, 10}, kSE{0, 10}, kSW{0, 0};

// Takes the corners as given and adds no closing entry: a closed contour has to repeat its first
// corner, as in {kNW, kNE, kSE, kSW, kNW}.
std::vector<PointRecord> ring(std::initializer_list<XY> corners) {
    std::vector<PointRecord> points;
    for (const XY& c : corners) points.push_back(pt(c.x, c.y));
    return points;
}

TEST(ContourGeometry, UpperBoundsOfEmptyAndFilledLists) {
    // An upper bound is the last valid index, one less than the size, which makes it -1 for an
    // empty list.
    EXPECT_EQ(GetPointListUpperBound({}), -1);
    EXPECT_EQ(GetDrawingPointsUpperBound(ring({kNW, kNE})), 1);
    EXPECT_EQ(GetDrawingLinesUpperBound({}), -1);
    EXPECT_EQ(GetDrawingLinesUpperBound(std::vector<LineRecord>(3)), 2);
}

TEST(ContourGeometry, ContourStartsListOnlyClosedContours) {
    // Filled beforehand to show that old contents are replaced and not appended to.
    std::vector<std::int32_t> starts{7, 8, 9};
    // Two closed contours, then three loose points that become the tail of the second.
    std::vector<PointRecord> points = ring({kNW, kNE, kSE, kNW, kSW, kSE, kNE, kSW});
    points.push_back(pt(1, 1));
    points.push_back(pt(2, 2));
    points.push_back(pt(3, 3));
    ListContourStarts(points, starts);
    // Entry 3 repeats entry 0 and closes the first contour, so the next begins at 4 and closes at
    // 7. Entries 8 to 10 never return to (1, 1) and therefore add no start of their own.
    EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 4}));

    ListContourStarts(ring({kNW, kNE, kSE}), starts);
    // A list without any closed contour still gets the single start 0, and so does an empty list
    // below; a caller can't take a start as proof that a point exists.
    EXPECT_EQ(starts, std::vector<std::int32_t>{0});
    ListContourStarts({}, starts);
    EXPECT_EQ(starts, std::vector<std::int32_t>{0});
}

TEST(ContourGeometry, BoundingBoxWidensByRadiiButNotByDigitsOfNames) {
    const std::vector<PointRecord> points{pt(0, 0, QStringLiteral("квадрат 3 мм")), pt(10, 20),
                                          pt(5, 5, QStringLiteral("окружн. 5"))};
    // Both indices are 0, so only the first point counts. The 3 in its name would make the box
    // reach from -3 to 3 if it were read as a radius.
    std::int32_t last = 0;
    BoundingBox box = ComputeBoundingBox(points, 0, last);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxX, 0);
    EXPECT_EQ(box.minY, 0);
    EXPECT_EQ(box.maxY, 0);

    // The whole list is measured now. The circle at (5, 5) covers 0 to 10 both ways, which lies
    // inside the box of the other two points and changes nothing.
    last = -1;
    box = ComputeBoundingBox(points, 0, last);
    EXPECT_EQ(last, 2);  // -1 resolved and written back
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxX, 10);
    EXPECT_EQ(box.minY, 0);
    EXPECT_EQ(box.maxY, 20);

    last = 2;
    box = ComputeBoundingBox(points, 2, last);  // the circle of radius 5 alone
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxX, 10);
    EXPECT_EQ(box.minY, 0);
    EXPECT_EQ(box.maxY, 10);

    // No point is visited, so each minimum stays above its maximum; that is how an empty range can
    // be told from a box of zero size.
    last = 0;
    box = ComputeBoundingBox(points, 1, last);  // first beyond last keeps the sentinels
    EXPECT_EQ(box.minX, 1e15);
    EXPECT_EQ(box.maxX, -1e15);
    EXPECT_EQ(box.minY, 1e15);
    EXPECT_EQ(box.maxY, -1e15);
}

TEST(ContourGeometry, NorthWestStartTieRules) {
    struct Case {
        const char* name;
        std::vector<PointRecord> points;
        std::int32_t expected;
    };
    // Distances are measured from the north-west corner of the bounding box, which need not be a
    // point of the contour. In the second case the corner (10, 0) is unoccupied, and (9, 1) at
    // about 1.41 beats kSW and kNE, both at 10.
    const Case cases[] = {
        // The corner is (10, 0); the first point of a closed contour wins over its closing entry.
        {"closed square", ring({kNW, kNE, kSE, kSW, kNW}), 0},
        {"nearest point wins", ring({kSE, kSW, kNE, {9, 1}}), 3},
        // (10, 1) and (9.4, 0.8) are both 1 m from the corner; the second lies nearer the diagonal
        // from (10, 0) to (0, 10) and wins although it comes later and lies further west.
        {"nearer the diagonal wins", {pt(0, 10), pt(0, 0), pt(10, 1), pt(9.4, 0.8)}, 3},
        // (10, 1) and (9, 0) are mirror images across the diagonal: the easternmost wins.
        {"mirror images: easternmost wins", {pt(0, 10), pt(9, 0), pt(10, 1)}, 2},
        {"mirror images, other order", {pt(10, 1), pt(9, 0), pt(0, 10)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t last = -1;
        EXPECT_EQ(FindNorthWestStart(c.points, 0, last), c.expected);
        EXPECT_EQ(last, static_cast<std::int32_t>(c.points.size()) - 1);
    }
}

TEST(ContourGeometry, NorthWestStartOfAnEmptyOrOutsideRangeIsZero) {
    // The range starts at 2 and ends at 1, so it holds no point. The 0 returned is also an
    // ordinary result, as for a square that already starts in its corner, and does not mark an
    // empty range.
    const std::vector<PointRecord> points = ring({kSE, kNW, kSW});
    std::int32_t last = 1;
    EXPECT_EQ(FindNorthWestStart(points, 2, last), 0);
    last = 10;
    EXPECT_EQ(FindNorthWestStart(points, 5, last), 0);
    last = 10;  // a last index beyond the list reads only up to its end
    EXPECT_EQ(FindNorthWestStart(points, 0, last), 1);
}

TEST(ContourGeometry, RotationKeepsClosedContoursClosedAndOpenOnesOpen) {
    std::vector<PointRecord> closed = ring({kSE, kNE, kNW, kSW, kSE});
    std::int32_t last = -1;
    // Arguments are the new start, then the first and last index of the range. The closed contour
    // still has five entries afterwards: the duplicate of the old start goes and the new start is
    // repeated at the end.
    RotateContourStart(closed, 2, 0, last);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(coordinates(closed), (std::vector<XY>{kNW, kSW, kSE, kNE, kNW}));

    std::vector<PointRecord> open = ring({kSE, kNE, kNW, kSW});
    last = 3;
    // With no closing entry to look after, this is a plain cyclic shift and no point is repeated.
    RotateContourStart(open, 2, 0, last);
    EXPECT_EQ(coordinates(open), (std::vector<XY>{kNW, kSW, kSE, kNE}));

    // Only the range moves; the points around it stay.
    std::vector<PointRecord> inner = ring({{1, 1}, kSE, kNE, kNW, kSE, {2, 2}});
    last = 4;
    // The new start is an index into the whole list, not an offset into the range: entry 3 is kNW,
    // which moves to the front of the range at entry 1.
    RotateContourStart(inner, 3, 1, last);
    EXPECT_EQ(coordinates(inner), (std::vector<XY>{{1, 1}, kNW, kSE, kNE, kNW, {2, 2}}));
}

TEST(ContourGeometry, RotationToAStartOutsideTheRangeChangesNothing) {
    const std::vector<PointRecord> original = ring({{1, 1}, kSE, kNE, kNW, kSE, {2, 2}});
    // With the range 1 to 4, the starts 0 and 5 are valid entries of the list just outside the
    // range, while -1 and 100 are outside the list as well.
    for (const std::int32_t newStart : {0, 5, -1, 100}) {
        SCOPED_TRACE(newStart);
        std::vector<PointRecord> points = original;
        std::int32_t last = 4;
        RotateContourStart(points, newStart, 1, last);
        EXPECT_EQ(coordinates(points), coordinates(original));
    }
    std::vector<PointRecord> points = original;
    // Here 30 does lie between 1 and 40, so a check against the range alone would let it through;
    // the six entries of the list are the limit that counts.
    std::int32_t last = 40;  // the range itself reaches past the list
    RotateContourStart(points, 30, 1, last);
    EXPECT_EQ(coordinates(points), coordinates(original));
}

TEST(ContourGeometry, ReversalKeepsTheFirstPointFirst) {
    std::vector<PointRecord> closed = ring({kNW, kSW, kSE, kNE, kNW});
    std::int32_t last = -1;
    ReverseContour(closed, 0, last);
    EXPECT_EQ(coordinates(closed), (std::vector<XY>{kNW, kNE, kSE, kSW, kNW}));

    // An open contour keeps its first entry and turns round only the rest: kSW, kSE, kNE become
    // kNE, kSE, kSW. Reversing the whole list would move the start to kNE.
    std::vector<PointRecord> open = ring({kNW, kSW, kSE, kNE});
    last = 3;
    ReverseContour(open, 0, last);
    EXPECT_EQ(coordinates(open), (std::vector<XY>{kNW, kNE, kSE, kSW}));

    std::vector<PointRecord> two = ring({kNW, kNW});
    last = 1;
    ReverseContour(two, 0, last);
    EXPECT_EQ(coordinates(two), (std::vector<XY>{kNW, kNW}));

    std::vector<PointRecord> one = ring({kNW});
    last = 0;
    ReverseContour(one, 0, last);
    EXPECT_EQ(coordinates(one), std::vector<XY>{kNW});
}

TEST(ContourGeometry, OrientationAtTheWestmostPoint) {
    struct Case {
        const char* name;
        std::vector<PointRecord> points;
        bool clockwise;
    };
    // Neighbours are taken around the end of the list: in the open case with the west point last,
    // kNW lies between kNE and the first entry, kSE. Contours with only two distinct points have
    // no turn and count as clockwise.
    const Case cases[] = {
        {"clockwise closed", ring({kNW, kNE, kSE, kSW, kNW}), true},
        {"counter-clockwise closed", ring({kNW, kSW, kSE, kNE, kNW}), false},
        {"clockwise open", ring({kNE, kSE, kSW, kNW}), true},
        {"counter-clockwise open, west point last", ring({kSE, kNE, kNW}), false},
        {"two points", ring({kNW, kSE}), true},
        {"three entries on two points", ring({kNW, kSE, kNW}), true},
        // A radius on the westmost point moves the box west of every point; the
        // orientation still follows the points themselves.
        {"counter-clockwise, westmost point with a radius",
         {pt(0, 10), pt(10, 10), pt(10, 0, QStringLiteral("окружн. 2")), pt(0, 0, QStringLiteral("3")), pt(0, 10)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t last = -1;
        EXPECT_EQ(IsContourClockwise(c.points, 0, last), c.clockwise);
    }
}

// The ratio is the longer side of the box over the shorter, whichever way it lies, so 10 by 20
// gives 2 in both directions. A box without width gives 0 instead of a division by zero.
TEST(ContourGeometry, BoxAspectRatio) {
    struct Case {
        const char* name;
        std::vector<PointRecord> points;
        double ratio;
    };
    const Case cases[] = {
        {"north-south line", ring({{0, 5}, {10, 5}, {20, 5}}), 0.0},
        {"square", ring({kNW, kSE}), 1.0},
        {"twice as long east as north", ring({{0, 0}, {10, 20}}), 2.0},
        {"twice as long north as east", ring({{0, 0}, {20, 10}}), 2.0},
        {"radius widens the box", {pt(0, 0, QStringLiteral("5"))}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t last = -1;
        EXPECT_DOUBLE_EQ(ComputeBoxAspectRatio(c.points, 0, last), c.ratio);
    }
}

TEST(ContourGeometry, NormalisationStartsNorthWestAndRunsClockwise) {
    // Counter-clockwise, starting at the south-east corner; every record carries
    // its own symbol so the test sees whole records move.
    std::vector<PointRecord> points{pt(0, 10, QStringLiteral("a")), pt(10, 10, QStringLiteral("b")),
                                    pt(10, 0, QStringLiteral("c")), pt(0, 0, QStringLiteral("d")),
                                    pt(0, 10, QStringLiteral("e"))};
    // Three old flags go in and one comes out, since the result holds one flag for each contour
    // start.
    std::vector<bool> reversed{false, true, true};
    // Rotation to the corner turns a b c d e into c d e b c, and reversal then gives c b e d c.
    // The order of the two steps shows in the records: reversing first would end with c b a d c,
    // though the coordinates would be the same.
    NormalizeContours(points, {0}, ContourOptions{}, reversed);
    EXPECT_EQ(coordinates(points), (std::vector<XY>{kNW, kNE, kSE, kSW, kNW}));
    QStringList symbols;
    for (const PointRecord& p : points) symbols << p.symbol;
    // Rotation keeps the old closing entry and drops the old first record; the
    // new closing entry is a copy of the new first.
    EXPECT_EQ(symbols.join(QLatin1Char(' ')), QStringLiteral("c b e d c"));
    EXPECT_EQ(reversed, std::vector<bool>{true});
}

TEST(ContourGeometry, NormalisationFollowsTheOptions) {
    const std::vector<PointRecord> counterClockwise = ring({kSE, kNE, kNW, kSW, kSE});
    struct Case {
        const char* name;
        ContourOptions options;
        std::vector<XY> expected;
        bool reversed;
    };
    // The first option moves the start to the north-west, the second makes the contour clockwise.
    // With only the second on, kSE stays first because reversal keeps the first point. The flag
    // reports a change of direction alone, so rotation by itself leaves it false.
    const Case cases[] = {
        {"both on", {true, true}, {kNW, kNE, kSE, kSW, kNW}, true},
        {"north-west only", {true, false}, {kNW, kSW, kSE, kNE, kNW}, false},
        {"clockwise only", {false, true}, {kSE, kSW, kNW, kNE, kSE}, true},
        {"both off", {false, false}, {kSE, kNE, kNW, kSW, kSE}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PointRecord> points = counterClockwise;
        std::vector<bool> reversed;
        NormalizeContours(points, {0}, c.options, reversed);
        EXPECT_EQ(coordinates(points), c.expected);
        EXPECT_EQ(reversed, std::vector<bool>{c.reversed});
    }
}

TEST(ContourGeometry, NormalisationOfSeveralContours) {
    // A clockwise square already in form, an excluded counter-clockwise one,
    // and a counter-clockwise one whose westmost point carries a radius.
    std::vector<PointRecord> points = ring({kNW, kNE, kSE, kSW, kNW});
    const std::vector<PointRecord> excluded = ring({kSE, kNE, kNW, kSW, kSE});
    points.insert(points.end(), excluded.begin(), excluded.end());
    // The flag on the first record of a contour exempts all of it, here entries 5 to 9, and its
    // reversed flag stays false.
    points[5].excludeFromNormalizing = true;
    points.push_back(pt(0, 10));
    points.push_back(pt(10, 10));
    // The radius of 2 moves the corner of the box to (12, -2). This point is still the nearest to
    // it, at about 2.83, and becomes the start.
    points.push_back(pt(10, 0, QStringLiteral("окружн. 2")));
    points.push_back(pt(0, 0));
    points.push_back(pt(0, 10));

    std::vector<bool> reversed;
    // Each contour ends just before the next start and the last one at the end of the list, giving
    // 0 to 4, 5 to 9 and 10 to 14.
    NormalizeContours(points, {0, 5, 10}, ContourOptions{}, reversed);
    EXPECT_EQ(coordinates(points), (std::vector<XY>{kNW, kNE, kSE, kSW, kNW,       //
                                                    kSE, kNE, kNW, kSW, kSE,       //
                                                    kNW, kNE, kSE, kSW, kNW}));
    EXPECT_EQ(reversed, (std::vector<bool>{false, false, true}));
    // The closing entry is a copy of the whole first record, so the radius has to appear at both
    // ends of the contour.
    EXPECT_EQ(points[10].symbol, QStringLiteral("окружн. 2"));
    EXPECT_EQ(points[14].symbol, QStringLiteral("окружн. 2"));
}

TEST(ContourGeometry, NormalisationStaysInsideTheListWhateverTheStarts) {
    const std::vector<PointRecord> original = ring({kSE, kNE, kNW, kSW, kSE});
    struct Case {
        const char* name;
        std::vector<std::int32_t> starts;
    };
    // With decreasing starts the contour from 3 would end at 0, the entry before the next start,
    // and so before it begins.
    const Case cases[] = {
        {"start beyond the list", {0, 100}},
        {"negative start", {-3}},
        {"decreasing starts", {3, 1}},
        {"no starts", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PointRecord> points = original;
        std::vector<bool> reversed;
        NormalizeContours(points, c.starts, ContourOptions{}, reversed);
        // Only the sizes are fixed for such starts, not the order of the points; every start still
        // gets its flag, even one that names no entry.
        EXPECT_EQ(points.size(), original.size());
        EXPECT_EQ(reversed.size(), c.starts.size());
    }
    std::vector<PointRecord> none;
    std::vector<bool> reversed{true};
    NormalizeContours(none, {0}, ContourOptions{}, reversed);
    EXPECT_EQ(reversed, std::vector<bool>{true});  // an empty list is left alone entirely
}

}  // namespace
}  // namespace veredan
