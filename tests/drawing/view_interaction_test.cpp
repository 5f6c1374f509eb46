/*
 * Checks the arithmetic behind pointing, panning, stepping and the coordinate panel with plain
 * numbers, without opening a view. A selection is a pair: a point index, or -1, and a line index,
 * or -1. Line indexes cover two kinds in one range: below the number of points they name the
 * contour segment starting at that point, and from there on the separate lines. HitTestDrawing and
 * NextPanelSelection have to agree on this numbering, since the result of one can be the start of
 * the other.
 */
#include <gtest/gtest.h>

#include "drawing/view_interaction.h"

namespace veredan {
namespace {

// The partner is the index of the point that the segment from this one runs to; -1 draws no
// segment.
PointRecord at(double x, double y, int partner = -1) {
    PointRecord p;
    p.x = x;
    p.y = y;
    p.linkIndex = partner;
    return p;
}

// Takes X before Y like the records, while HitTestDrawing takes the picture's x first: line(50, 0,
// 50, 200) lies level at picture y 50.
StyledLine line(double x1, double y1, double x2, double y2) {
    StyledLine l;
    l.segment = {{x1, y1}, {x2, y2}};
    return l;
}

TEST(HitTolerance, IsThe280thPartOfTheScreenInPictureUnits) {
    // 1000 m across a 500-pixel picture on a 1400-pixel screen: 2 m a pixel, 5 pixels.
    EXPECT_DOUBLE_EQ(HitTolerance(1000, 500, 1400), 10.0);
    EXPECT_DOUBLE_EQ(HitTolerance(-1000, 500, 1400), 10.0) << "a window read right to left";
    // A picture without width gives no tolerance instead of a division by zero.
    EXPECT_EQ(HitTolerance(1000, 0, 1400), 0.0);
}

TEST(HitTestDrawing, PointsBeforeLinesBeforeSegmentsLowerIndexFirst) {
    // Picture x is east (Y), picture y north (X). A contour 0-1-2 along X = 0
    // from Y = 0 to Y = 200, a separate line over its first segment.
    const std::vector<PointRecord> contour{at(0, 0, 1), at(0, 100, 2), at(0, 200, -1)};
    const std::vector<StyledLine> lines{line(0, 20, 0, 80), line(50, 0, 50, 200)};
    const double t = 2.0;
    struct Case {
        const char* what;
        std::vector<PointRecord> points;
        double x, y;
        ViewSelection expected;
    };
    const Case cases[] = {
        {"on a point", contour, 100, 0, {1, -1}},
        {"exactly t away east: strict, nothing", {at(0, 0)}, 2.0, 0, {-1, -1}},
        {"half of t away", {at(0, 0)}, 1.0, 0, {0, -1}},
        {"two points within t: the lower index", {at(0, 0), at(0.5, 0.5)}, 0.4, 0.4, {0, -1}},
        {"a separate line over a contour segment wins", contour, 50, 1, {-1, 3}},
        {"the contour segment where no line lies", contour, 150, -1, {-1, 1}},
        {"the second separate line", contour, 10, 49, {-1, 4}},
        {"past a segment's end, beyond the perpendicular band", contour, 203, 0, {-1, -1}},
        {"a point without partner draws no segment",
         {at(0, 0, -1), at(0, 100, -1)}, 50, 0.5, {-1, -1}},
        {"a partner index out of the list", {at(0, 0, 7), at(0, 100, -1)}, 50, 0.5, {-1, -1}},
        {"nothing at all", {}, 0, 0, {-1, -1}},
    };
    // Just the cases with three points get the separate lines, so a new case with another three
    // points would be tested against them too.
    for (const Case& c : cases) {
        const std::span<const StyledLine> separate =
            c.points.size() == 3 ? std::span<const StyledLine>(lines) : std::span<const StyledLine>();
        EXPECT_EQ(HitTestDrawing(HitPointsOf(c.points), separate, c.x, c.y, t), c.expected) << c.what;
    }
}

TEST(PanBarValue, ThePictureFollowsThePointerWithinTheRange) {
    struct Case {
        const char* what;
        int value;
        double from, to, span;
        bool horizontal;
        int expected;
    };
    // span: the world span between the bar's middle and end; the visible
    // width at zoom 1 equals it.
    const Case cases[] = {
        {"a quarter of the width to the right", 0, 0, 25, 100, true, -250},
        {"a quarter to the left", 0, 25, 0, 100, true, 250},
        {"a drag upward raises the vertical bar's value", 0, 0, 10, 100, false, 100},
        {"from where it was", 300, 0, 10, 100, true, 200},
        {"past the range stops at its end", -900, 0, 50, 100, true, -1000},
        {"and at the other end", 900, 0, 50, 100, false, 1000},
        {"a half step to the even neighbour", 0, 0, 0.25, 100, true, -2},
        {"no span, no move", 40, 0, 50, 0, true, 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanBarValue(c.value, -1000, 1000, c.from, c.to, c.span, c.horizontal), c.expected) << c.what;
    }
}

TEST(NextPanelSelection, StepsThroughPointsLinesAndDrawnSegments) {
    // Points 0, 2 and 3 have partners, so the drawn segments are 0, 2 and 3, and stepping on from
    // segment 0 skips 1. Two separate lines take 5 and 6; without points the first one is 0.
    std::vector<PointRecord> five{at(0, 0, 1), at(0, 1, -1), at(0, 2, 3), at(0, 3, 4), at(0, 4, -1)};
    struct Case {
        const char* what;
        std::vector<PointRecord> points;
        std::size_t lines;
        ViewSelection from, to;
    };
    const Case cases[] = {
        {"the next point", five, 0, {1, -1}, {2, -1}},
        {"after the last point the first", five, 0, {4, -1}, {0, -1}},
        {"nothing selected: the first point", five, 2, {-1, -1}, {0, -1}},
        {"a separate line: the next one", five, 2, {-1, 5}, {-1, 6}},
        {"the last separate line: the first", five, 2, {-1, 6}, {-1, 5}},
        {"a segment: the next point that starts a line", five, 0, {-1, 0}, {-1, 2}},
        {"from the last drawn segment around to the first", five, 0, {-1, 3}, {-1, 0}},
        {"no points: the first separate line", {}, 3, {-1, -1}, {-1, 0}},
        {"nothing to select", {}, 0, {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(NextPanelSelection(c.from, c.points, c.lines), c.to) << c.what;
}

TEST(PointerPanelText, RoundsToTwoDecimalsWithTheUnit) {
    // 5000.125 is exact in binary, so this is a true half and goes to the even digit, 12 and not
    // 13. Trailing zeros are dropped and the decimal mark is a comma; the last argument picks
    // pixels instead of metres.
    EXPECT_EQ(PointerPanelText("X", 5000.125, false), "X = 5000,12 м");
    EXPECT_EQ(PointerPanelText("X", 412.5, true), "X = 412,5 пиксел");
    EXPECT_EQ(PointerPanelText("Y", -3, false), "Y = -3 м");
}

}  // namespace
}  // namespace veredan
