#pragma once

#include <QString>

#include <array>

namespace veredan {

// How the drawing shows lines and points: the pure part of the line styles,
// arrow heads, double lines, point symbols and label texts. Coordinates are
// world metres, X north and Y east.

struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

struct WorldSegment {
    WorldPoint start;
    WorldPoint end;
};

enum class LineStyleKind {
    None,          // "нет" or empty: nothing drawn
    Dotted,        // "пунктирная"
    Dashed,        // "длин.пунктир"
    WideDotted,    // "шир.пунктир": dotted twice, the twin one twip off
    DashDot,       // "пунктир 1 т."
    DashDotDot,    // "пунктир 2 т."
    Double,        // "двойная": two solid parallels
    DoubleDotted,  // "дв.пунктир": two dotted parallels
    ArrowAtStart,  // "стрелка влево"
    ArrowAtEnd,    // "стрелка вправо"
    Solid,         // anything else, with a width read from the text
};

struct LineStyle {
    LineStyleKind kind = LineStyleKind::Solid;
    int widthPixels = 1;
};

// The style of a line-style text, compared upper-cased. A text that is no
// style name is a width in millimetres: above 0 it gives the pen width
// (millimetres to points, two decimals, 1..32767, halves to even), else 1.
LineStyle ParseLineStyle(const QString& styleText);

// Pen width in pixels of a width in millimetres typed as text ("0,5", "2").
int LineWidthPixels(const QString& widthText);

// The arrow head of a line: apex at the tip, base one metre back along the
// larger coordinate direction (fixed in metres). A zero-length line gives a
// head shrunk to its tip.
struct ArrowHead {
    WorldPoint p0;
    WorldPoint tip;
    WorldPoint p2;
};
ArrowHead ComputeArrowHead(const WorldSegment& line, bool atStart);

// The two parallels of a double line, offset on either side, each as long as
// the line. A zero-length line gives two copies of its point.
std::array<WorldSegment, 2> ComputeDoubleLineOffsets(const WorldSegment& line, double offset);

// The length label: a blank, then the length with two decimals and ",".
QString LengthLabelText(double length);

// Trims the number in place; with shorten set and a ":" in it, answers the
// tail from the last ":" (from the second-to-last for a "…:ЗУn" number with
// exactly four colons), else the trimmed number.
QString ShortenCadastralNumber(QString& number, bool shorten);

enum class SymbolShape {
    None,
    Circle,
    FilledCircle,
    Square,
    FilledSquare,
    Station,
    HalfSquare,
    TriangleUp,
    TriangleDown,
};

// The symbol of a point: its shape, its size in symbol units S (radius of a
// circle, half side of a square or triangle) and its radius circle in metres
// (0 for none).
struct PointSymbolDrawing {
    SymbolShape shape = SymbolShape::None;
    double sizeInUnits = 0.0;
    double radiusMetres = 0.0;
    friend bool operator==(const PointSymbolDrawing&, const PointSymbolDrawing&) = default;
};
PointSymbolDrawing PointSymbolOf(const QString& symbolText);

}  // namespace veredan
