// Build tool that draws the program's icon.
//
//   icon_tool <size> <file.png>     draws the icon <size> pixels square into <file.png>
//
// The icon is a land plot: a sheet of paper with the plot's outline drawn on
// it and a marker at each boundary point. It is drawn from the same geometry
// at every size, so each size of the desktop's icon theme is sharp.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The plot's boundary points on a 100 × 100 sheet, clockwise from the north-west.
const QPolygonF kPlotOutline({{22, 30}, {60, 20}, {80, 44}, {70, 80}, {30, 76}});

void drawIcon(QPainter& painter, int size) {
    const double unit = size / 100.0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(unit, unit);

    // Small sizes get thicker strokes: at 16 pixels a hairline vanishes.
    const double minimumStroke = 1.0 / unit;

    // The sheet.
    const QRectF sheet(8, 6, 84, 88);
    painter.setPen(QPen(QColor(0x5a, 0x6a, 0x7a), std::max(2.0, minimumStroke)));
    painter.setBrush(QColor(0xfb, 0xfa, 0xf4));
    painter.drawRoundedRect(sheet, 6, 6);

    // The plot: a green area inside a red boundary line.
    QPainterPath plot;
    plot.addPolygon(kPlotOutline);
    plot.closeSubpath();
    painter.setBrush(QColor(0xb9, 0xdf, 0xa8));
    painter.setPen(QPen(QColor(0xc6, 0x28, 0x28), std::max(4.0, 1.5 * minimumStroke), Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(plot);

    // A boundary point marker at every corner: a white disc in a dark ring,
    // below 32 pixels a dark dot (a ring of one pixel would hide the line).
    const QColor markerColour(0x1f, 0x2d, 0x3a);
    if (size >= 32) {
        painter.setPen(QPen(markerColour, std::max(2.5, minimumStroke)));
        painter.setBrush(Qt::white);
        for (const QPointF& point : kPlotOutline) painter.drawEllipse(point, 5.5, 5.5);
    } else {
        const double radius = std::max(5.5, 1.1 * minimumStroke);
        painter.setPen(Qt::NoPen);
        painter.setBrush(markerColour);
        for (const QPointF& point : kPlotOutline) painter.drawEllipse(point, radius, radius);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_tool <size> <file.png>\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "icon_tool: size must be 8 to 1024 pixels\n");
        return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawIcon(painter, size);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
