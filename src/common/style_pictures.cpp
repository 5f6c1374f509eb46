/*
 * Paints the small pictures of point symbols, line styles and colours with QPainter and hands them
 * out by number as pixmaps. A request enters StyleImageList::picture, which at first use runs
 * drawStyleImage for each number of its kind; that function checks number and size, clears an
 * image and passes a painter to the routine for the kind. Shapes scale with the picture size, and
 * edges that must look sharp are rounded to whole pixels. The counts in styleImageCount, the
 * switch cases and the swatch table have to stay in step, because the drawing routines rely on the
 * number already being checked.
 */
#include "common/style_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace veredan {
namespace {

const QColor kInk(Qt::black);

// The colour of each colour picture, in picture order.
const ColorValue kSwatchColors[] = {0x000000, 0x0000FF, 0xFFCC00, 0x00FF00, 0x006600, 0x00FFFF};

enum class Fill { Outline, Solid };

// The painter's current pen strokes the rim even of a solid circle, so the visible diameter is one
// pen width larger: 9.6 with a 1-pixel pen covers 10.6.
void drawCircle(QPainter& p, QPointF centre, double diameter, Fill fill) {
    p.setBrush(fill == Fill::Solid ? QBrush(kInk) : QBrush(Qt::NoBrush));
    p.drawEllipse(centre, diameter / 2, diameter / 2);
}

// A pen width of whole pixels, so small pictures stay crisp.
double crispWidth(double width) {
    // The floor of 1 matters for small pictures: a 16-pixel symbol asks for 16 / 14 = 1.14 and
    // gets 1, a 5-pixel one asks for 0.36 and gets 1 as well.
    return std::max(1.0, std::round(width));
}

// The square of about the side around the centre, on whole pixels.
QRectF pixelSquare(QPointF centre, double side) {
    // Rounding the half makes the side even, so the square lies evenly around a whole-pixel
    // centre: 11.2 becomes 12, and around (8, 8) it runs from 2 to 14.
    side = 2 * std::round(side / 2);
    return QRectF(std::round(centre.x() - side / 2), std::round(centre.y() - side / 2), side, side);
}

// Squares keep their edges on whole pixels: a solid square is filled without
// a pen, an outline is stroked just inside its edges.
void drawSquare(QPainter& p, QPointF centre, double side, Fill fill) {
    const QRectF square = pixelSquare(centre, side);
    // The caller's pen has to survive this call, since a dot drawn after the square is stroked
    // with it.
    p.save();
    if (fill == Fill::Solid) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(square);
    } else {
        // A stroke lies half on each side of its path. With a 1-pixel pen a square from 4 to 12 is
        // drawn from 4.5 to 11.5, which fills exactly the pixels 4 and 11.
        const double half = p.pen().widthF() / 2;
        p.setBrush(Qt::NoBrush);
        p.drawRect(square.adjusted(half, half, -half, -half));
    }
    p.restore();
}

// An equilateral triangle placed by its centroid: 0.866 is the height for a side of 1, with two
// thirds of it towards the tip and one third towards the base. Y grows downwards, so an upward tip
// has a negative offset.
void drawTriangle(QPainter& p, QPointF centre, double side, bool up) {
    const double h = side * 0.866;
    const double tip = up ? -h * 2 / 3 : h * 2 / 3;
    const double base = up ? h / 3 : -h / 3;
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF{QPointF(centre.x(), centre.y() + tip), QPointF(centre.x() - side / 2, centre.y() + base),
                            QPointF(centre.x() + side / 2, centre.y() + base)});
}

void drawDot(QPainter& p, QPointF centre, double s) {
    // At 16 pixels the dot is 2.88 across before its stroke; the minimum of 2 keeps it visible in
    // smaller pictures.
    drawCircle(p, centre, std::max(2.0, s * 0.18), Fill::Solid);
}

// Symbols sized after their names: 1 mm about a quarter of the picture, 3 mm
// about three quarters.
void drawPointSymbol(QPainter& p, int number, double s) {
    const QPointF c(s / 2, s / 2);
    const double penWidth = crispWidth(s / 14);
    p.setPen(QPen(kInk, penWidth));
    switch (number) {
    case 1: drawCircle(p, c, s * 0.6, Fill::Outline); break;   // окружн.
    case 2: drawCircle(p, c, s * 0.6, Fill::Solid); break;     // окружн. зал.
    case 3: drawSquare(p, c, s * 0.5, Fill::Outline); break;   // квадрат 2 мм
    case 4: drawSquare(p, c, s * 0.5, Fill::Solid); break;     // кв.зал. 2 мм
    case 5: drawSquare(p, c, s * 0.75, Fill::Outline); break;  // квадрат 3 мм
    case 6: drawSquare(p, c, s * 0.75, Fill::Solid); break;    // кв.зал. 3 мм
    case 7: drawCircle(p, c, s * 0.3, Fill::Solid); break;     // точка
    case 8: {  // станция: circle with a cross
        drawCircle(p, c, s * 0.6, Fill::Outline);
        // An odd pen width covers whole pixels from a pixel's middle.
        const double mid = std::fmod(penWidth, 2.0) == 1.0 ? std::floor(s / 2) + 0.5 : std::round(s / 2);
        // At 16 pixels the pen is 1 wide and mid is 8.5, so the cross fills column 8 and row 8
        // without a blurred neighbour.
        p.drawLine(QPointF(mid, s * 0.05), QPointF(mid, s * 0.95));
        p.drawLine(QPointF(s * 0.05, mid), QPointF(s * 0.95, mid));
        break;
    }
    case 9: {  // квадрат пол.: the lower left half filled
        const QRectF r = pixelSquare(c, s * 0.7);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF{r.topLeft(), r.bottomLeft(), r.bottomRight()});
        p.restore();
        // The outline goes over the filled half. The width of r is already even, so pixelSquare
        // yields the same square again and the two coincide.
        drawSquare(p, c, r.width(), Fill::Outline);
        break;
    }
    case 10: drawTriangle(p, QPointF(c.x(), c.y() + s * 0.05), s * 0.75, true); break;   // треуг. вверх
    // The centroid lies nearer the base, so a triangle centred on it would sit too high in the
    // picture; the small shift down balances that, and the next case shifts up for the same
    // reason.
    case 11: drawTriangle(p, QPointF(c.x(), c.y() - s * 0.05), s * 0.75, false); break;  // треуг. вниз
    case 12: drawCircle(p, c, s * 0.8, Fill::Solid); break;                              // окружн. зал. 3 мм
    case 13:                                                                             // треуг. 3 мм с точкой
        drawTriangle(p, QPointF(c.x(), c.y() + s * 0.05), s * 0.85, true);
        drawDot(p, QPointF(c.x(), c.y() + s * 0.05), s);
        break;
    case 14:  // квадр. 2 мм с точкой
        drawSquare(p, c, s * 0.6, Fill::Outline);
        drawDot(p, c, s);
        break;
    case 15:  // окруж. 1 мм с точкой
        drawCircle(p, c, s * 0.45, Fill::Outline);
        drawDot(p, c, s);
        break;
    default: break;
    }
}

void drawArrowHead(QPainter& p, QPointF tip, double length, double halfWidth, bool left) {
    const double back = left ? tip.x() + length : tip.x() - length;
    // Pen and brush are left changed, so the head is drawn after the line, as the last step of a
    // picture.
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF{tip, QPointF(back, tip.y() - halfWidth), QPointF(back, tip.y() + halfWidth)});
}

void drawLineStyle(QPainter& p, int number, QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    const double y = std::round(h / 2);
    const double left = 2;
    const double right = w - 2;
    // At height 16 the gap is 3 and upper is round(6.5) = 7, so a double line runs at 7 and 10.
    // Rounding only the upper line and adding a whole gap keeps both on whole pixels.
    const double gap = std::max(3.0, std::round(h / 5));
    const double upper = std::round(h / 2 - gap / 2);
    // Horizontal lines are drawn without smoothing, on whole pixels.
    QPen pen(kInk, crispWidth(h / 12), Qt::SolidLine, Qt::FlatCap);
    // The pen is captured by reference, so a width set before the call takes effect. Restoring the
    // painter also turns smoothing back on for the slanted edges of an arrow head.
    const auto line = [&](double atY, const QList<qreal>& dashes) {
        QPen linePen = pen;
        if (!dashes.isEmpty()) linePen.setDashPattern(dashes);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(linePen);
        p.drawLine(QPointF(left, atY), QPointF(right, atY));
        p.restore();
    };
    switch (number) {
    case 1: line(y, {}); break;                                      // сплошная
    case 2: line(y, {4, 3}); break;                                  // пунктирная
    case 3: line(upper, {}); line(upper + gap, {}); break;                  // двойная
    case 4: line(upper, {4, 3}); line(upper + gap, {4, 3}); break;          // дв.пунктир
    case 5: line(y, {10, 4}); break;                                 // длин.пунктир
    // Qt counts dash lengths in pen widths: at height 16 the pen is 3 wide, and {3, 2} gives
    // dashes of 9 pixels and gaps of 6.
    case 6: pen.setWidthF(crispWidth(h / 5)); line(y, {3, 2}); break;  // шир.пунктир
    case 7: line(y, {7, 2.5, 1.5, 2.5}); break;                      // пунктир 1 т.
    case 8: line(y, {7, 2.5, 1.5, 2.5, 1.5, 2.5}); break;            // пунктир 2 т.
    case 9:                                                          // стрелка влево
        line(y, {});
        drawArrowHead(p, QPointF(left, y), h * 0.45, h * 0.25, true);
        break;
    case 10:  // стрелка вправо
        line(y, {});
        drawArrowHead(p, QPointF(right, y), h * 0.45, h * 0.25, false);
        break;
    default: break;
    }
}

void drawColorSwatch(QPainter& p, int number, QSizeF size) {
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(toQColor(kSwatchColors[number - 1]));
    // The half-pixel offset puts the 1-pixel frame on whole pixels and leaves a transparent margin
    // of one: in a 24 by 16 picture the frame fills columns 1 and 22.
    p.drawRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3));
}

}  // namespace

QColor toQColor(ColorValue color) {
    // The bytes are taken from the lowest up, so 0xFFCC00 gives red 0, green 204 and blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int styleImageCount(StyleImageKind kind) {
    switch (kind) {
    case StyleImageKind::PointSymbols: return 15;
    case StyleImageKind::LineStyles: return 10;
    case StyleImageKind::Colors: return 6;
    }
    // Reached only by a value that is none of the enumerators; a count of 0 makes drawStyleImage
    // and picture answer null for it.
    return 0;
}

QSize defaultStyleImageSize(StyleImageKind kind) {
    switch (kind) {
    case StyleImageKind::PointSymbols: return QSize(16, 16);
    case StyleImageKind::LineStyles: return QSize(48, 16);
    case StyleImageKind::Colors: return QSize(24, 16);
    }
    return QSize(16, 16);
}

QImage drawStyleImage(StyleImageKind kind, int number, QSize size) {
    // This check guards the swatch table, which is indexed with number - 1 and no further test. An
    // empty size is one with a width or height of 0 or less.
    if (number < 1 || number > styleImageCount(kind) || size.isEmpty()) return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the shapes are drawn over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case StyleImageKind::PointSymbols: drawPointSymbol(painter, number, std::min(size.width(), size.height())); break;
    case StyleImageKind::LineStyles: drawLineStyle(painter, number, size); break;
    case StyleImageKind::Colors: drawColorSwatch(painter, number, size); break;
    }
    // The painter is still alive when the return value is made, so painting is closed explicitly
    // first.
    painter.end();
    return image;
}

StyleImageList::StyleImageList(StyleImageKind kind) : StyleImageList(kind, defaultStyleImageSize(kind)) {}

// Nothing is drawn here, so a list can be built before any pixmap may exist.
StyleImageList::StyleImageList(StyleImageKind kind, QSize size) : m_kind(kind), m_size(size) {}

QPixmap StyleImageList::picture(int number) const {
    if (number < 1 || number > count()) return QPixmap();
    // The first valid request draws the whole list, not just the picture asked for, so number - 1
    // is a valid index afterwards. The cache changes inside a const method without a lock, so
    // calls must not overlap between threads.
    if (m_pictures.empty()) {
        for (int n = 1; n <= count(); ++n) m_pictures.push_back(QPixmap::fromImage(drawStyleImage(m_kind, n, m_size)));
    }
    return m_pictures[static_cast<std::size_t>(number - 1)];
}

}  // namespace veredan
