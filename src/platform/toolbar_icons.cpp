/*
 * Paints toolbar pictures as vector shapes on a small transparent pixmap and returns them as
 * icons. toolbarIcon prepares the pixmap and painter, and drawPicture picks by name the helper
 * that draws. The helpers share the one painter and leave their pen, brush and font set on it, so
 * each sets what it needs before drawing. Later shapes cover earlier ones, which makes the order
 * of calls part of each picture: page or grid first, badge or mark last.
 */
#include "platform/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace veredan {
namespace {

// Side of the square canvas in pixels. The shapes' coordinates are written for 32 and do not
// follow this value; only the pixmap and the text area of letter() do.
constexpr int kSize = 32;
const QColor kInk(40, 48, 64);
const QColor kPaper(250, 250, 246);
const QColor kBlue(52, 110, 190);
const QColor kGreen(48, 150, 72);
const QColor kRed(196, 54, 48);
const QColor kYellow(236, 190, 70);

// A sheet with its top right corner cut by 7 units; the two lines drawn after the outline make the
// fold. The paper brush stays set on return, so a caller that strokes an open path next must clear
// it.
void page(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 7, r.top());
    path.lineTo(r.right(), r.top() + 7);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.setPen(QPen(kInk, 1.5));
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 7, r.top()), QPointF(r.right() - 7, r.top() + 7));
    p.drawLine(QPointF(r.right() - 7, r.top() + 7), QPointF(r.right(), r.top() + 7));
}

// Draws up to count lines, 4 units apart from 11 below the top, and stops 3 short of the bottom.
// For a sheet from y = 9 to 29 the lines fall at 20 and 24; 28 is past 26, so two are drawn even
// if four are asked for.
void textLines(QPainter& p, QRectF r, int count) {
    p.setPen(QPen(QColor(150, 160, 175), 1.5));
    for (int i = 0; i < count; ++i) {
        const double y = r.top() + 11 + i * 4;
        if (y > r.bottom() - 3) break;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

// A disc in the bottom right corner with a white minus, made a plus by a second stroke. Both
// strokes cross at the disc's centre, (24.5, 24.5). It has to be drawn after the picture it marks.
void badge(QPainter& p, bool plus, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(18, 18, 13, 13));
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21.5, 24.5), QPointF(27.5, 24.5));
    if (plus) p.drawLine(QPointF(24.5, 21.5), QPointF(24.5, 27.5));
}

void grid(QPainter& p) {
    p.setBrush(kPaper);
    p.setPen(QPen(kInk, 1.5));
    const QRectF r(3, 5, 22, 20);
    p.drawRect(r);
    p.setBrush(QColor(205, 220, 240));
    p.drawRect(QRectF(3, 5, 22, 5));
    // The header ends at y = 10 and the frame closes at 25, so lines at 15 and 20 leave three
    // equal rows.
    for (double y = 15; y < 25; y += 5) p.drawLine(QPointF(3, y), QPointF(25, y));
    p.drawLine(QPointF(11, 5), QPointF(11, 25));
}

void letter(QPainter& p, const QString& text, const QColor& colour, int pixelSize, bool bold = true) {
    QFont font;
    // A size in pixels keeps the letter in proportion to the canvas whatever the screen's
    // resolution; a point size would vary with it.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

// The back with its tab is drawn first, in a darker yellow, so that the slanted front covers its
// lower part.
void folder(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kYellow.darker(110));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(11, 8);
    back.lineTo(14, 11);
    back.lineTo(27, 11);
    back.lineTo(27, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kYellow);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(7, 15);
    front.lineTo(30, 15);
    front.lineTo(27, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void disk(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(210, 215, 225));
    p.drawRect(QRectF(8, 18, 16, 10));
}

// The order gives the depth: the body covers the lower edge of the sheet above it, and the sheet
// coming out, from y = 19, covers the body.
void printer(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setBrush(kGreen);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(24, 14.5, 3, 3));
}

void drawing(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 4, 26, 24));
    p.setPen(QPen(kRed, 2));
    // The colour of kRed with an alpha of 60 out of 255, so the paper shows through the filled
    // polygon.
    p.setBrush(QColor(196, 54, 48, 60));
    const QPointF polygon[] = {{7, 23}, {11, 9}, {22, 7}, {26, 19}, {16, 25}};
    p.drawPolygon(polygon, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (const QPointF& point : polygon) p.drawEllipse(point, 1.8, 1.8);
}

void copyPages(QPainter& p) {
    page(p, QRectF(3, 3, 17, 20));
    page(p, QRectF(12, 9, 17, 20));
    textLines(p, QRectF(12, 9, 17, 20), 4);
}

void clipboard(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(180, 130, 80));
    p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
    p.setBrush(QColor(150, 160, 175));
    p.drawRect(QRectF(9, 2, 10, 6));
    page(p, QRectF(13, 12, 16, 18));
}

void undoArrow(QPainter& p) {
    p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills with the current brush even where the path is open; without NoBrush the bend
    // of the arrow could be filled in.
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(9, 13);
    arc.cubicTo(16, 6, 29, 9, 27, 20);
    arc.cubicTo(26, 25, 21, 27, 16, 27);
    p.drawPath(arc);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    const QPointF head[] = {{4, 12}, {13, 6}, {13, 18}};
    p.drawPolygon(head, 3);
}

void tabs(QPainter& p, bool plus) {
    page(p, QRectF(4, 4, 20, 25));
    textLines(p, QRectF(4, 4, 20, 25), 4);
    badge(p, plus, plus ? kGreen : kRed);
}

void gear(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 120, 135));
    // With the origin at the centre, one tooth rectangle is enough: it is drawn eight times,
    // turned by 45 degrees each time, which makes the full 360. The teeth reach from 14 to 8 units
    // out, so the disc of radius 10 covers their inner ends.
    p.translate(16, 16);
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-2.5, -14, 5, 6));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(0, 0), 4, 4);
    // Gives the painter back in canvas coordinates; a shape drawn afterwards would otherwise be
    // shifted by (16, 16).
    p.resetTransform();
}

void circularArrows(QPainter& p) {
    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(6, 6, 20, 20);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs run
    // from 30 to 180 and from 210 to 360 degrees, leaving two gaps of 30. An arrowhead sits at the
    // start of each arc; the second is the first turned half round the centre, so (24, 4) becomes
    // (8, 28).
    p.drawArc(ring, 30 * 16, 150 * 16);
    p.drawArc(ring, 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    const QPointF a[] = {{24, 4}, {29, 13}, {20, 13}};
    const QPointF b[] = {{8, 28}, {3, 19}, {12, 19}};
    p.drawPolygon(a, 3);
    p.drawPolygon(b, 3);
}

void roundBadge(QPainter& p, const QString& text, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The disc's centre is (16, 16), the middle of the canvas, where letter() centres its text.
    p.drawEllipse(QRectF(3, 3, 26, 26));
    letter(p, text, Qt::white, 20);
}

void calculator(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(225, 228, 232));
    p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
    p.setBrush(QColor(190, 220, 190));
    p.drawRect(QRectF(9, 6, 14, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int row = 0; row < 3; ++row) {
        // The last key spans x from 19 to 22.5 and y from 24 to 27, inside the body, which ends at
        // 26 and 29.
        for (int col = 0; col < 3; ++col) p.drawRect(QRectF(9 + col * 5, 15 + row * 4.5, 3.5, 3));
    }
}

void exportArrow(QPainter& p) {
    page(p, QRectF(4, 3, 19, 25));
    letter(p, QStringLiteral("</>"), kBlue, 9);
}

void magnifier(QPainter& p) {
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(QColor(205, 220, 240));
    p.drawEllipse(QRectF(4, 4, 17, 17));
    p.setPen(QPen(kInk, 4.5, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just outside the lens's rim, and its round cap closes the gap.
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
}

void fontStep(QPainter& p, bool larger) {
    letter(p, QStringLiteral("A"), kInk, larger ? 22 : 14);
    p.setPen(QPen(larger ? kGreen : kRed, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 8), QPointF(30, 8));
    if (larger) p.drawLine(QPointF(26, 4), QPointF(26, 12));
}

void archive(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kYellow);
    p.drawRect(QRectF(6, 3, 20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Teeth alternate left and right, each right one 2 units lower. The last starts at y = 18 and
    // runs into the slider, which begins at 19.
    for (double y = 4; y < 18; y += 4) {
        p.drawRect(QRectF(14, y, 3, 2));
        p.drawRect(QRectF(17, y + 2, 3, 2));
    }
    p.drawRoundedRect(QRectF(13, 19, 7, 7), 1.5, 1.5);
}

void signature(QPainter& p) {
    page(p, QRectF(4, 3, 20, 26));
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
    // page() leaves the paper brush set, which would fill the curve.
    p.setBrush(Qt::NoBrush);
    QPainterPath line;
    line.moveTo(7, 22);
    line.cubicTo(10, 12, 13, 28, 16, 18);
    line.cubicTo(18, 12, 20, 24, 23, 20);
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(19, 19, 11, 11));
}

void checkedPage(QPainter& p) {
    page(p, QRectF(4, 3, 20, 26));
    textLines(p, QRectF(4, 3, 20, 26), 3);
    p.setPen(QPen(kGreen, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(14, 22), QPointF(19, 27));
    p.drawLine(QPointF(19, 27), QPointF(29, 14));
}

// Names are compared exactly, case included. Some names share a helper, with a flag telling the
// two pictures apart where they differ.
void drawPicture(QPainter& p, const QString& picture) {
    if (picture == QLatin1String("New")) {
        page(p, QRectF(6, 3, 20, 26));
        textLines(p, QRectF(6, 3, 20, 26), 0);
        badge(p, true, kGreen);
    } else if (picture == QLatin1String("Open")) {
        folder(p);
    } else if (picture == QLatin1String("Save")) {
        disk(p);
    } else if (picture == QLatin1String("Print")) {
        printer(p);
    } else if (picture == QLatin1String("IMG25")) {
        drawing(p);
    } else if (picture == QLatin1String("Copy")) {
        copyPages(p);
    } else if (picture == QLatin1String("Paste")) {
        clipboard(p);
    } else if (picture == QLatin1String("Undo")) {
        undoArrow(p);
    } else if (picture == QLatin1String("RAdd")) {
        tabs(p, true);
    } else if (picture == QLatin1String("RDel")) {
        tabs(p, false);
    } else if (picture == QLatin1String("RowAdd")) {
        grid(p);
        badge(p, true, kGreen);
    } else if (picture == QLatin1String("RowDel")) {
        grid(p);
        badge(p, false, kRed);
    } else if (picture == QLatin1String("IMG19")) {
        calculator(p);
    } else if (picture == QLatin1String("Small Caps")) {
        letter(p, QStringLiteral("Ω"), kInk, 24);
    } else if (picture == QLatin1String("Help")) {
        roundBadge(p, QStringLiteral("?"), kBlue);
    } else if (picture == QLatin1String("#34")) {
        roundBadge(p, QStringLiteral("i"), QColor(70, 140, 200));
    } else if (picture == QLatin1String("#50")) {
        gear(p);
    } else if (picture == QLatin1String("#55")) {
        circularArrows(p);
    } else if (picture == QLatin1String("#38") || picture == QLatin1String("#41")) {
        exportArrow(p);
    } else if (picture == QLatin1String("keyFind")) {
        magnifier(p);
    } else if (picture == QLatin1String("keyUp") || picture == QLatin1String("keyDown")) {
        fontStep(p, picture == QLatin1String("keyUp"));
    } else if (picture == QLatin1String("keyZip")) {
        archive(p);
    } else if (picture == QLatin1String("keySign")) {
        signature(p);
    } else if (picture == QLatin1String("Macro")) {
        checkedPage(p);
    } else {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 3, 3);
    }
}

}  // namespace

// QPixmap needs the QGuiApplication to exist, so icons cannot be made before it.
QIcon toolbarIcon(const QString& picture) {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's content is undefined; the fill also lets the toolbar show through around the
    // shapes.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPicture(painter, picture);
    // Painting is finished before the pixmap is handed to the icon, so no active painter still
    // holds it.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace veredan
