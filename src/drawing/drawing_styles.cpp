/*
 * Turns the style texts stored with points and lines into drawing parameters, and works out the
 * small geometry and label texts that go with them. Texts are matched by their upper-case form,
 * and one that matches no name still gives a usable result instead of an error. The geometry works
 * in world coordinates, with x along north and y along east. Nothing is kept between calls except
 * a constant table of style names.
 */
#include "drawing/drawing_styles.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/plane_geometry.h"
#include "common/style_tables.h"
#include "common/text_helpers.h"

namespace veredan {

namespace {

int signOf(double value) { return (value > 0) - (value < 0); }

// A point moved by `offset` in the direction angle (clockwise from north).
WorldPoint moved(const WorldPoint& point, double angle, double offset) {
    // The cosine goes to x because angles start at north: angle 0 raises x, a quarter turn raises
    // y.
    return {point.x + offset * std::cos(angle), point.y + offset * std::sin(angle)};
}

// Corrects by a single turn, which is enough for a direction within one turn plus or minus a
// quarter turn.
double wrapAngle(double angle) {
    if (angle > kTwoPi) return angle - kTwoPi;
    if (angle < 0) return angle + kTwoPi;
    return angle;
}

}  // namespace

int LineWidthPixels(const QString& widthText) {
    // The leading zero gives the number reader a digit even when the text is empty or starts with
    // a letter, so such texts end up at width 1.
    const double millimetres = ReadLeadingNumberAcceptingComma(QStringLiteral("0") + TrimBlanks(widthText));
    // Written as a negated comparison so that NaN also takes this exit.
    if (!(millimetres > 0)) return 1;
    // Rounding happens twice, first to hundredths of a point and then to whole ones, and this can
    // change the result: 0.528 mm is 1.497 points, becomes 1.50 and then 2, where a single
    // rounding would give 1.
    const double points = std::clamp(RoundHalfEven(millimetres / 25.4 * 72.0, 2), 1.0, 32767.0);
    return static_cast<int>(RoundHalfEven(points, 0));
}

LineStyle ParseLineStyle(const QString& styleText) {
    const QString upper = styleText.toUpper();
    static const std::array<std::pair<QString, LineStyleKind>, 10> kNamed{{
        {QStringLiteral("НЕТ"), LineStyleKind::None},
        {QStringLiteral("ПУНКТИРНАЯ"), LineStyleKind::Dotted},
        {QStringLiteral("ДЛИН.ПУНКТИР"), LineStyleKind::Dashed},
        {QStringLiteral("ШИР.ПУНКТИР"), LineStyleKind::WideDotted},
        {QStringLiteral("ПУНКТИР 1 Т."), LineStyleKind::DashDot},
        {QStringLiteral("ПУНКТИР 2 Т."), LineStyleKind::DashDotDot},
        {QStringLiteral("ДВОЙНАЯ"), LineStyleKind::Double},
        {QStringLiteral("ДВ.ПУНКТИР"), LineStyleKind::DoubleDotted},
        {QStringLiteral("СТРЕЛКА ВЛЕВО"), LineStyleKind::ArrowAtStart},
        {QStringLiteral("СТРЕЛКА ВПРАВО"), LineStyleKind::ArrowAtEnd},
    }};
    // Only a truly empty text means no line; blanks alone fall through to a solid line of width 1.
    if (upper.isEmpty()) return {LineStyleKind::None, 1};
    for (const auto& [name, kind] : kNamed) {
        if (upper == name) return {kind, 1};
    }
    // Any other text is read as a width in millimetres, so an unknown name draws as a solid line.
    return {LineStyleKind::Solid, LineWidthPixels(styleText)};
}

// The head's size doesn't depend on the line's length. For a line from (0, 0) to (4, 2) with the
// head at its end, the direction is (1, 0.5) and the barbs end at (3.5, 0.5) and (2.5, 2.5).
ArrowHead ComputeArrowHead(const WorldSegment& line, bool atStart) {
    const WorldPoint tip = atStart ? line.start : line.end;
    const double dX = atStart ? line.start.x - line.end.x : line.end.x - line.start.x;
    const double dY = atStart ? line.start.y - line.end.y : line.end.y - line.start.y;
    double sx = signOf(dX);
    double sy = signOf(dY);
    // The longer component becomes ±1; a zero-length line keeps 0 and 0, so
    // its head shrinks to the tip instead of dividing by zero.
    if (dX != 0 || dY != 0) {
        // Dividing by the longer component keeps the divisor away from zero for vertical and
        // horizontal lines.
        if (std::abs(dY) >= std::abs(dX)) {
            sx = sy * dX / dY;
        } else {
            sy = sx * dY / dX;
        }
    }
    constexpr double a = 1.0;
    constexpr double b = 1.0;
    return {{tip.x - a * sx + b * sy, tip.y - a * sy - b * sx}, tip, {tip.x - a * sx - b * sy, tip.y - a * sy + b * sx}};
}

std::array<WorldSegment, 2> ComputeDoubleLineOffsets(const WorldSegment& line, double offset) {
    // Coinciding ends have no direction to offset from, so both copies stay on the line.
    if (line.start == line.end) return {line, line};
    const double forward = DirectionAngle(line.start.x, line.start.y, line.end.x, line.end.y);
    const double backward = DirectionAngle(line.end.x, line.end.y, line.start.x, line.start.y);
    std::array<WorldSegment, 2> lines;
    lines[0].start = moved(line.start, wrapAngle(forward + kHalfPi), offset);
    lines[1].start = moved(line.start, wrapAngle(forward - kHalfPi), offset);
    // Seen from the end, left and right swap, so the signs are opposite to those at the start. For
    // a line due north, forward is 0 and backward is pi: lines[1] moves towards 3/2 pi at both
    // ends, and the two lines don't cross.
    lines[1].end = moved(line.end, wrapAngle(backward + kHalfPi), offset);
    lines[0].end = moved(line.end, wrapAngle(backward - kHalfPi), offset);
    return lines;
}

QString LengthLabelText(double length) {
    return QLatin1Char(' ') + FormatFixedDecimals(length, 2, HalfRounding::ToEven);
}

// Trims the caller's string in place as well, while the shortened form is only returned.
QString ShortenCadastralNumber(QString& number, bool shorten) {
    number = TrimBlanks(number);
    if (!shorten || !number.contains(QLatin1Char(':'))) return number;
    if (number.toUpper().indexOf(QStringLiteral(":ЗУ"), 1) > 0) {
        if (number.count(QLatin1Char(':')) != 4) return number;
        const int last = number.lastIndexOf(QLatin1Char(':'));
        // Keeps the last two parts, so "11:22:33:44:ЗУ1" gives ":44:ЗУ1", while a plain
        // "11:22:33:44" gives ":44" below. With four colons, last is at least 3, so the backward
        // search never gets a negative start, which Qt would count from the end.
        return number.mid(number.lastIndexOf(QLatin1Char(':'), last - 1));
    }
    return number.mid(number.lastIndexOf(QLatin1Char(':')));
}

PointSymbolDrawing PointSymbolOf(const QString& symbolText) {
    double radius = 0.0;
    const QString name = ParsePointSymbol(symbolText, radius).toUpper();
    PointSymbolDrawing drawing;
    // Set before the name is matched because the branches copy it into the drawing they build; a
    // negative or NaN radius becomes 0.
    drawing.radiusMetres = radius > 0 ? radius : 0.0;
    const auto is = [&name](const char16_t* text) { return name == QString::fromUtf16(text); };
    if (is(u"ОКРУЖН.")) {
        drawing = {SymbolShape::Circle, 1.0, drawing.radiusMetres};
    } else if (is(u"ОКРУЖ. 1 ММ С ТОЧКОЙ")) {
        // The bare name is the small circle; with a radius after it, the
        // ordinary one and the radius circle.
        if (symbolText.toUpper() == name) return {SymbolShape::Circle, 2.0 / 3.0, 0.0};
        drawing = {SymbolShape::Circle, 1.0, drawing.radiusMetres};
    } else if (is(u"ОКРУЖН. ЗАЛ.")) {
        drawing = {SymbolShape::FilledCircle, 1.0, drawing.radiusMetres};
    } else if (is(u"ОКРУЖН. ЗАЛ. 3 ММ")) {
        drawing = {SymbolShape::FilledCircle, 2.0, drawing.radiusMetres};
    } else if (is(u"КВАДРАТ 2 ММ") || is(u"КВАДР. 2 ММ С ТОЧКОЙ")) {
        drawing = {SymbolShape::Square, 1.0, drawing.radiusMetres};
    } else if (is(u"КВ.ЗАЛ. 2 ММ")) {
        drawing = {SymbolShape::FilledSquare, 1.0, drawing.radiusMetres};
    } else if (is(u"КВАДРАТ 3 ММ")) {
        drawing = {SymbolShape::Square, 1.5, drawing.radiusMetres};
    } else if (is(u"КВ.ЗАЛ. 3 ММ")) {
        drawing = {SymbolShape::FilledSquare, 1.5, drawing.radiusMetres};
    } else if (is(u"СТАНЦИЯ")) {
        drawing = {SymbolShape::Station, 2.0, drawing.radiusMetres};
    } else if (is(u"КВАДРАТ ПОЛ.")) {
        drawing = {SymbolShape::HalfSquare, 1.5, drawing.radiusMetres};
    } else if (is(u"ТРЕУГ. ВВЕРХ") || is(u"ТРЕУГ. 3 ММ С ТОЧКОЙ")) {
        drawing = {SymbolShape::TriangleUp, 1.5, drawing.radiusMetres};
    } else if (is(u"ТРЕУГ. ВНИЗ")) {
        drawing = {SymbolShape::TriangleDown, 1.5, drawing.radiusMetres};
    }
    // A name that matched no branch keeps the default shape but still carries its radius.
    return drawing;
}

}  // namespace veredan
