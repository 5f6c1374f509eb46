/*
 * Pins down the plain functions that turn texts and segments into what gets painted: labels, line
 * styles, arrow heads, parallel lines and point symbols. Text parsing is checked from tables,
 * where a failure names the offending text, and geometry against coordinates worked out by hand.
 * The tests share no state, so a table row can be added without touching the others.
 */
#include <gtest/gtest.h>

#include "drawing/drawing_styles.h"

namespace veredan {
namespace {

// With three colons a numeric last part is cut to begin at the third colon, while ЗУ1 in that
// place keeps the whole number; after a fourth colon ЗУ1 stays in the shortened text.
TEST(ShortenCadastralNumber, ShortensOnlyWhenAsked) {
    struct Case {
        const char* number;
        bool shorten;
        const char* label;
    };
    const Case cases[] = {
        {"12:34:5678:10", true, ":10"},
        {"12:34:5678:10:ЗУ1", true, ":10:ЗУ1"},
        {"12:34:5678:ЗУ1", true, "12:34:5678:ЗУ1"},  // three colons stay whole
        {"  участок 1 ", true, "участок 1"},
        {" 12:34:5678:10 ", false, "12:34:5678:10"},
        {"12:34:5678:10:зу1", true, ":10:зу1"},
    };
    for (const Case& c : cases) {
        QString number = QString::fromUtf8(c.number);
        EXPECT_EQ(ShortenCadastralNumber(number, c.shorten), QString::fromUtf8(c.label)) << c.number;
        EXPECT_EQ(number, QString::fromUtf8(c.number).trimmed()) << "the caller's text is trimmed in place";
    }
}

// A number is read as millimetres and turned into points, times 72 / 25.4, then rounded: 2 gives
// 5.67 and so 6. The width is held between 1 and 32767.
TEST(LineStyles, NamesAndWidths) {
    struct Case {
        const char* text;
        LineStyleKind kind;
        int width;
    };
    const Case cases[] = {
        {"", LineStyleKind::None, 1},           {"Нет", LineStyleKind::None, 1},
        {"пунктирная", LineStyleKind::Dotted, 1}, {"ДЛИН.ПУНКТИР", LineStyleKind::Dashed, 1},
        {"шир.пунктир", LineStyleKind::WideDotted, 1}, {"пунктир 1 т.", LineStyleKind::DashDot, 1},
        {"пунктир 2 т.", LineStyleKind::DashDotDot, 1}, {"двойная", LineStyleKind::Double, 1},
        {"дв.пунктир", LineStyleKind::DoubleDotted, 1}, {"стрелка влево", LineStyleKind::ArrowAtStart, 1},
        {"стрелка вправо", LineStyleKind::ArrowAtEnd, 1}, {"сплошная", LineStyleKind::Solid, 1},
        {"0,5", LineStyleKind::Solid, 1},   // 1.42 points
        {"2", LineStyleKind::Solid, 6},     // 5.67 points
        {" 1.0", LineStyleKind::Solid, 3},  // 2.83 points
        {"-3", LineStyleKind::Solid, 1},
        {"99999", LineStyleKind::Solid, 32767},
    };
    for (const Case& c : cases) {
        const LineStyle style = ParseLineStyle(QString::fromUtf8(c.text));
        EXPECT_EQ(style.kind, c.kind) << c.text;
        EXPECT_EQ(style.widthPixels, c.width) << c.text;
    }
}

TEST(ArrowHead, BaseOneMetreBackAlongTheLongerDirection) {
    // The base centre is (9, 4.5), the tip less (1, 0.5). That step turned by a right angle gives
    // the corner offsets (0.5, -1) and (-0.5, 1), hence p0 (9.5, 3.5) and p2 (8.5, 5.5).
    const ArrowHead right = ComputeArrowHead({{0, 0}, {10, 5}}, false);
    EXPECT_EQ(right.tip, (WorldPoint{10, 5}));
    EXPECT_DOUBLE_EQ(right.p0.x, 9.5);
    EXPECT_DOUBLE_EQ(right.p0.y, 3.5);
    EXPECT_DOUBLE_EQ(right.p2.x, 8.5);
    EXPECT_DOUBLE_EQ(right.p2.y, 5.5);

    const ArrowHead left = ComputeArrowHead({{0, 0}, {10, 5}}, true);
    EXPECT_EQ(left.tip, (WorldPoint{0, 0}));
    EXPECT_DOUBLE_EQ(left.p0.x, 0.5);
    EXPECT_DOUBLE_EQ(left.p0.y, 1.5);
}

TEST(ArrowHead, ZeroLengthLineShrinksToItsTip) {
    // Both directions are zero, so scaling by the longer one would divide zero by zero and give
    // NaN corners.
    const ArrowHead head = ComputeArrowHead({{3, 4}, {3, 4}}, false);
    EXPECT_EQ(head.p0, (WorldPoint{3, 4}));
    EXPECT_EQ(head.p2, (WorldPoint{3, 4}));
}

TEST(DoubleLine, ParallelsOnEitherSideWithTheLinesLength) {
    const double s = 2.0;
    // The offset is 0.7 * 2 = 1.4, at right angles to the line, with the positive y side first.
    const auto twins = ComputeDoubleLineOffsets({{0, 0}, {10, 0}}, 0.7 * s);  // due north
    EXPECT_NEAR(twins[0].start.y, 1.4, 1e-9);
    EXPECT_NEAR(twins[0].end.y, 1.4, 1e-9);
    EXPECT_NEAR(twins[1].start.y, -1.4, 1e-9);
    EXPECT_NEAR(twins[1].end.y, -1.4, 1e-9);
    for (const WorldSegment& twin : twins) {
        EXPECT_NEAR(twin.start.x, 0, 1e-9);
        EXPECT_NEAR(twin.end.x, 10, 1e-9);
    }
}

TEST(LengthLabel, BlankThenTwoDecimals) {
    EXPECT_EQ(LengthLabelText(12.3), " 12,30");
    EXPECT_EQ(LengthLabelText(0.5), " 0,50");
    // The fraction .125 is exact in binary, so this is a true tie, and it goes to ,12 and not ,13.
    EXPECT_EQ(LengthLabelText(1234567.125), " 1234567,12");
}

TEST(PointSymbols, ShapesSizesAndRadius) {
    struct Case {
        const char* text;
        SymbolShape shape;
        double size;
        double radius;
    };
    // A trailing number without мм is a radius in metres: "окружн. 5" keeps size 1 and gets radius
    // 5. A number before мм belongs to the symbol's name and leaves the radius 0.
    const Case cases[] = {
        {"окружн.", SymbolShape::Circle, 1, 0},
        {"окружн. 5", SymbolShape::Circle, 1, 5},
        {"5", SymbolShape::None, 0, 5},
        {"радиус 2,5", SymbolShape::None, 0, 2.5},
        {"окруж. 1 мм с точкой", SymbolShape::Circle, 2.0 / 3.0, 0},
        {"ОКРУЖ. 1 ММ С ТОЧКОЙ", SymbolShape::Circle, 2.0 / 3.0, 0},
        {"окруж. 1 мм с точкой 3", SymbolShape::Circle, 1, 3},
        {"окружн. зал.", SymbolShape::FilledCircle, 1, 0},
        {"окружн. зал. 3 мм", SymbolShape::FilledCircle, 2, 0},
        {"квадрат 2 мм", SymbolShape::Square, 1, 0},
        {"квадр. 2 мм с точкой", SymbolShape::Square, 1, 0},
        {"кв.зал. 2 мм", SymbolShape::FilledSquare, 1, 0},
        {"квадрат 3 мм", SymbolShape::Square, 1.5, 0},
        {"кв.зал. 3 мм", SymbolShape::FilledSquare, 1.5, 0},
        {"точка", SymbolShape::None, 0, 0},
        {"станция", SymbolShape::Station, 2, 0},
        {"квадрат пол.", SymbolShape::HalfSquare, 1.5, 0},
        {"треуг. вверх", SymbolShape::TriangleUp, 1.5, 0},
        {"треуг. 3 мм с точкой", SymbolShape::TriangleUp, 1.5, 0},
        {"треуг. вниз", SymbolShape::TriangleDown, 1.5, 0},
        {"", SymbolShape::None, 0, 0},
    };
    for (const Case& c : cases) {
        const PointSymbolDrawing symbol = PointSymbolOf(QString::fromUtf8(c.text));
        EXPECT_EQ(symbol.shape, c.shape) << c.text;
        EXPECT_DOUBLE_EQ(symbol.sizeInUnits, c.size) << c.text;
        EXPECT_DOUBLE_EQ(symbol.radiusMetres, c.radius) << c.text;
    }
}

}  // namespace
}  // namespace veredan
