#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "common/plane_geometry.h"

namespace veredan {
namespace {

PointRecord pt(double x, double y) {
    PointRecord p;
    p.x = x;
    p.y = y;
    return p;
}

// Appends a square ring with its corner at (x, y), given clockwise (north up),
// closed by repeating its first point unless told otherwise.
void appendSquare(std::vector<PointRecord>& points, double x, double y, double side, bool closed = true) {
    points.push_back(pt(x + side, y));
    points.push_back(pt(x + side, y + side));
    points.push_back(pt(x, y + side));
    points.push_back(pt(x, y));
    if (closed) points.push_back(pt(x + side, y));
}

TEST(PlaneGeometry, PiIsTheFourteenDecimalLiteral) {
    EXPECT_EQ(kPi, 3.14159265358979);
    EXPECT_NE(kPi, M_PI);
    EXPECT_EQ(kHalfPi, 1.570796326794895);
}

TEST(PlaneGeometry, DirectionAngleInEveryQuadrantAndOnEveryAxis) {
    struct Case {
        double toX, toY, angle;
    };
    const double quarter = std::atan(1.0);
    const double steep = std::atan(2.0);  // |arctan(dY/dX)| for a step of 5 north-south and 10 east-west
    const Case cases[] = {
        {10, 0, 0.0},                     // north
        {0, 10, kHalfPi},                 // east
        {-10, 0, kPi},                    // south
        {0, -10, kPi + kHalfPi},          // west
        {10, 10, quarter},                // north-east
        {-10, 10, kPi - quarter},         // south-east
        {-10, -10, kPi + quarter},        // south-west
        {10, -10, kTwoPi - quarter},      // north-west
        {5, 10, steep},                   // north-east, nearer east
        {-5, 10, kPi - steep},            // south-east, nearer east
        {-5, -10, kPi + steep},           // south-west, nearer west
        {5, -10, kTwoPi - steep},         // north-west, nearer west
        {0, 0, kHalfPi},                  // coincident points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.toX << ", " << c.toY << ")");
        EXPECT_DOUBLE_EQ(ComputePointDirectionAngle(pt(0, 0), pt(c.toX, c.toY)), c.angle);
        const CoordinateArray coordinates{std::vector<double>{0, c.toX}, std::vector<double>{0, c.toY}};
        EXPECT_DOUBLE_EQ(ComputeDirectionAngle(coordinates, 0, 1), c.angle);
    }
    // The axes give the literal's own multiples exactly.
    EXPECT_EQ(ComputePointDirectionAngle(pt(0, 0), pt(-10, 0)), kPi);
    EXPECT_EQ(ComputePointDirectionAngle(pt(0, 0), pt(0, -10)), kPi + kHalfPi);
}

TEST(PlaneGeometry, DirectionAngleFromTheArrayIgnoresIndexesOutsideIt) {
    const CoordinateArray coordinates{std::vector<double>{0, 10}, std::vector<double>{0, 0}};
    EXPECT_EQ(ComputeDirectionAngle(coordinates, 0, 1), 0.0);
    EXPECT_EQ(ComputeDirectionAngle(coordinates, 0, 2), kHalfPi);
    EXPECT_EQ(ComputeDirectionAngle(coordinates, -1, 1), kHalfPi);
}

TEST(PlaneGeometry, DistancesAreRoundedToCentimetresHalfToEven) {
    struct Case {
        double x1, y1, x2, y2, distance;
    };
    const Case cases[] = {
        {0, 0, 3, 4, 5.0},
        {0, 0, 1, 1, 1.41},
        {1, 1, 1, 1, 0.0},
        {0, 0, 0.125, 0, 0.12},  // a half cent goes to the even neighbour
        {0, 0, 0.375, 0, 0.38},
        {-2, -3, 1, 1, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_DOUBLE_EQ(ComputeDistance(c.x1, c.y1, c.x2, c.y2), c.distance);
    }
    LineRecord line;
    line.x1 = 0;
    line.y1 = 0;
    line.x2 = 1;
    line.y2 = 1;
    EXPECT_DOUBLE_EQ(ComputeLineLength(line), 1.41);
}

TEST(PlaneGeometry, PointToSegmentDistanceThroughTheFootOfThePerpendicular) {
    struct Case {
        double x1, y1, x2, y2, px, py, distance;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 5, 5, 5.0},                   // segment along X, foot inside
        {0, 0, 4, 0, 5, 5, kNoSegmentDistance},     // foot beyond the end
        {0, 0, 10, 10, 5, 5, 0.0},                  // point on a slanting segment
        {0, 0, 10, 10, 0, 10, std::sqrt(50.0)},     // foot at the middle
        {0, 0, 10, 10, 20, 21, kNoSegmentDistance}, // foot beyond a slanting segment
        {0, 0, 0, 10, 3, 4, 3.0},                   // segment along Y
        {0, 0, 0, 10, 3, -1, kNoSegmentDistance},
        {10, 10, 0, 0, 5, 5, 0.0},                  // ends in either order
        {2, 3, 2, 3, 7, 3, 5.0},                    // zero length, same Y: |X1 - P.X|
        {2, 3, 2, 3, 7, 4, kNoSegmentDistance},     // zero length, other Y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "segment " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2
                                        << " point " << c.px << "," << c.py);
        EXPECT_NEAR(ComputePointToSegmentDistance(c.x1, c.y1, c.x2, c.y2, pt(c.px, c.py)), c.distance, 1e-9);
        LineRecord line;
        line.x1 = c.x1;
        line.y1 = c.y1;
        line.x2 = c.x2;
        line.y2 = c.y2;
        EXPECT_NEAR(ComputePointToLineDistance(line, pt(c.px, c.py)), c.distance, 1e-9);
    }
}

TEST(PlaneGeometry, RingClosureIsTheFirstRepeatOfTheStartPoint) {
    std::vector<PointRecord> points;
    appendSquare(points, 0, 0, 10);
    appendSquare(points, 0, 0, 10);
    std::int32_t closing = -7;
    EXPECT_TRUE(FindRingClosure(points, 0, 9, closing));
    EXPECT_EQ(closing, 4);
    EXPECT_FALSE(FindRingClosure(points, 1, 3, closing));
    EXPECT_EQ(closing, 4);  // last + 1
    EXPECT_FALSE(FindRingClosure(points, 12, 20, closing));  // start beyond the list
    EXPECT_EQ(closing, 21);
    EXPECT_TRUE(FindRingClosure(points, 5, 1000, closing));  // last beyond the list is cut to it
    EXPECT_EQ(closing, 9);
}

TEST(PlaneGeometry, RingAreaDoesNotDependOnClosureOrDirection) {
    std::vector<PointRecord> closed;
    appendSquare(closed, 0, 0, 10);
    EXPECT_DOUBLE_EQ(ComputeRingArea(closed, 0, 4), 100.0);
    std::vector<PointRecord> open;
    appendSquare(open, 0, 0, 10, false);
    EXPECT_DOUBLE_EQ(ComputeRingArea(open, 0, 3), 100.0);
    const std::vector<PointRecord> reversed(closed.rbegin(), closed.rend());
    EXPECT_DOUBLE_EQ(ComputeRingArea(reversed, 0, 4), 100.0);

    // The square of side 10 without its 6 x 6 north-east corner.
    const std::vector<PointRecord> lShape{pt(0, 0), pt(10, 0), pt(10, 4), pt(4, 4), pt(4, 10), pt(0, 10), pt(0, 0)};
    EXPECT_DOUBLE_EQ(ComputeRingArea(lShape, 0, 6), 64.0);

    EXPECT_DOUBLE_EQ(ComputeRingArea(closed, 0, 1), 0.0);   // two points
    EXPECT_DOUBLE_EQ(ComputeRingArea(closed, 3, 1), 0.0);   // empty range
    EXPECT_DOUBLE_EQ(ComputeRingArea(closed, 0, 50), 100.0);  // last cut to the list
}

TEST(PlaneGeometry, PointInRingCountsTheBoundaryAsInside) {
    std::vector<PointRecord> square;
    appendSquare(square, 0, 0, 10);
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {5, 5, true}, {15, 5, false}, {-1, -1, false}, {10, 5, true}, {5, 0, true}, {0, 0, true}, {10, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(IsPointInRing(square, pt(c.x, c.y), 0, 4), c.inside);
        EXPECT_EQ(IsPointInRing(square, pt(c.x, c.y), 0, 3), c.inside);  // the ring without its closing entry
    }
    EXPECT_FALSE(IsPointInRing(square, pt(5, 5), 4, 2));  // empty range
}

// The answer is the sum of the angles each edge subtends seen from the
// point, as the program has always decided it (boundary inside). Checked over
// random rings (self-crossing ones included) at survey-sized coordinates, with
// points on the edges, at the vertices, a hair off an edge and anywhere.
TEST(PlaneGeometry, PointInRingAgreesWithTheSumOfAngles) {
    const auto angleSum = [](const std::vector<PointRecord>& ring, const PointRecord& p) {
        double winding = 0.0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const PointRecord& a = ring[i];
            const PointRecord& b = ring[(i + 1) % ring.size()];
            const double paX = a.x - p.x, paY = a.y - p.y, pbX = b.x - p.x, pbY = b.y - p.y;
            const double abX = b.x - a.x, abY = b.y - a.y;
            const double u = pbX * paY - paX * pbY;
            if (u == 0.0) continue;
            winding += std::atan((abX * paX + abY * paY) / u) - std::atan((abX * pbX + abY * pbY) / u);
        }
        return std::fabs(winding) > 0.0001;
    };
    std::mt19937 random(7);
    const auto coordinate = [&random](double centre, double spread) {
        return centre + std::round(std::uniform_real_distribution<double>(-spread, spread)(random) * 100.0) / 100.0;
    };
    int insideAnswers = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<PointRecord> ring;
        const int corners = 3 + trial % 7;
        for (int i = 0; i < corners; ++i) ring.push_back(pt(coordinate(500000.0, 50.0), coordinate(2200000.0, 50.0)));
        std::vector<PointRecord> probes;
        for (int k = 0; k < 20; ++k) probes.push_back(pt(coordinate(500000.0, 60.0), coordinate(2200000.0, 60.0)));
        for (int i = 0; i < corners; ++i) {
            const PointRecord& a = ring[std::size_t(i)];
            const PointRecord& b = ring[std::size_t((i + 1) % corners)];
            probes.push_back(a);                                                // a vertex
            probes.push_back(pt((a.x + b.x) / 2.0, (a.y + b.y) / 2.0));         // on an edge
            probes.push_back(pt((a.x + b.x) / 2.0 + 1e-7, (a.y + b.y) / 2.0));  // a hair off it
            probes.push_back(pt(2 * a.x - b.x, 2 * a.y - b.y));                 // on the edge's line, outside
        }
        const auto last = static_cast<std::int32_t>(ring.size()) - 1;
        for (const PointRecord& p : probes) {
            const bool expected = angleSum(ring, p);
            ASSERT_EQ(IsPointInRing(ring, p, 0, last), expected)
                << "trial " << trial << " at " << p.x << "," << p.y;
            insideAnswers += expected;
        }
    }
    EXPECT_GT(insideAnswers, 0);
    // Coordinates that are no numbers answer as before: outside.
    std::vector<PointRecord> square;
    appendSquare(square, 0, 0, 10);
    EXPECT_FALSE(IsPointInRing(square, pt(std::nan(""), 5), 0, 4));
    square[2].x = std::numeric_limits<double>::infinity();
    EXPECT_EQ(IsPointInRing(square, pt(5, 5), 0, 4), angleSum(square, pt(5, 5)));
}

TEST(PlaneGeometry, FigureAreaSubtractsHolesAndKeepsIslands) {
    struct Case {
        const char* name;
        std::vector<PointRecord> points;
        double area;
    };
    std::vector<Case> cases;
    {
        Case c{"square closed", {}, 100};
        appendSquare(c.points, 0, 0, 10);
        cases.push_back(c);
    }
    {
        Case c{"square open", {}, 100};
        appendSquare(c.points, 0, 0, 10, false);
        cases.push_back(c);
    }
    {
        Case c{"square with a hole", {}, 96};
        appendSquare(c.points, 0, 0, 10);
        appendSquare(c.points, 4, 4, 2);
        cases.push_back(c);
    }
    {
        Case c{"nested squares", {}, 68};
        appendSquare(c.points, 0, 0, 10);
        appendSquare(c.points, 2, 2, 6);
        appendSquare(c.points, 4, 4, 2);
        cases.push_back(c);
    }
    {
        Case c{"hole last and open", {}, 96};
        appendSquare(c.points, 0, 0, 10);
        appendSquare(c.points, 4, 4, 2, false);
        cases.push_back(c);
    }
    {
        Case c{"stray point after the last ring", {}, 100};
        appendSquare(c.points, 0, 0, 10);
        c.points.push_back(pt(50, 50));
        cases.push_back(c);
    }
    {
        Case c{"two separate squares", {}, 104};
        appendSquare(c.points, 0, 0, 10);
        appendSquare(c.points, 20, 20, 2);
        cases.push_back(c);
    }
    {
        Case c{"two points", {pt(0, 0), pt(1, 1)}, 0};
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ComputeFigureArea(c.points, static_cast<std::int32_t>(c.points.size()) - 1), c.area);
        // A last index beyond the list reads no further than its end.
        EXPECT_DOUBLE_EQ(ComputeFigureArea(c.points, 1000), c.area);
    }
    EXPECT_DOUBLE_EQ(ComputeFigureArea({}, -1), 0.0);
}

// Lists of bare coordinates give the answers that point records give, rings
// closed or open, holes and islands, points inside, outside and on edges.
TEST(PlaneGeometry, PlanePointsGiveTheAnswersOfPointRecords) {
    std::vector<PointRecord> records;
    appendSquare(records, 0, 0, 10);
    appendSquare(records, 2, 2, 6);
    appendSquare(records, 4, 4, 2, false);
    std::vector<PlanePoint> plane;
    for (const PointRecord& p : records) plane.push_back({p.x, p.y});
    const auto last = static_cast<std::int32_t>(records.size()) - 1;

    EXPECT_DOUBLE_EQ(ComputeFigureArea(plane, last), 68.0);
    EXPECT_DOUBLE_EQ(ComputeFigureArea(plane, last), ComputeFigureArea(records, last));
    for (std::int32_t start : {0, 5, 10, 12}) {
        std::int32_t fromRecords = 0, fromPlane = 0;
        EXPECT_EQ(FindRingClosure(plane, start, last, fromPlane), FindRingClosure(records, start, last, fromRecords));
        EXPECT_EQ(fromPlane, fromRecords) << start;
        EXPECT_DOUBLE_EQ(ComputeRingArea(plane, start, start + 3), ComputeRingArea(records, start, start + 3));
    }
    for (double x = -1; x <= 11; x += 0.5) {
        for (double y = -1; y <= 11; y += 0.5) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(IsPointInRing(plane, PlanePoint{x, y}, 5, 9), IsPointInRing(records, pt(x, y), 5, 9));
            EXPECT_EQ(ComputePointToSegmentDistance(2, 2, 8, 6, PlanePoint{x, y}),
                      ComputePointToSegmentDistance(2, 2, 8, 6, pt(x, y)));
        }
    }
}

}  // namespace
}  // namespace veredan
