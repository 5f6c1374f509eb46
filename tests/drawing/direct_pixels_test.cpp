/*
 * Compares DirectPixelWriter, which writes into a picture's pixels itself, with what QPainter or a
 * plain reference calculation gives for the same input. Most tests prepare two equal pictures,
 * draw on one by each way and require them to match pixel for pixel; single lines are allowed to
 * differ from the painter's by one pixel. The writer is built from a painter already set up with
 * its shift, clip and modes, because these decide whether it is available. The last test lists
 * set-ups in which it must decline, so that the caller can draw through the painter.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstdint>
#include <functional>

#include "drawing/direct_pixels.h"

namespace veredan {
namespace {

// A small mark of opaque pixels in two colours with transparent holes, as
// the symbol sprites are.
QImage opaqueMark() {
    // The rows cover different run shapes: one full run of five, an empty row, two single pixels
    // with a gap between them, and one pixel in the middle.
    QImage mark(5, 4, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    for (int x = 0; x < 5; ++x) mark.setPixelColor(x, 0, Qt::red);
    mark.setPixelColor(0, 2, Qt::blue);
    mark.setPixelColor(4, 2, Qt::blue);
    mark.setPixelColor(2, 3, Qt::red);
    return mark;
}

QImage background(QSize size, QImage::Format format) {
    QImage image(size, format);
    // Neighbouring pixels differ, by 9 in red across and 7 in green down, so a hole that was
    // overwritten or a pixel put in the wrong place shows in the comparison.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, y, QColor(x * 9 % 256, y * 7 % 256, 90));
    return image;
}

// Paints the mark at each spot once through the painter and once through the
// writer (when it is available), with the same painter set-up.
struct Painted {
    QImage throughPainter;
    QImage written;
    bool available = false;
};

Painted paintBoth(QImage::Format format, const std::function<void(QPainter&)>& setUp, const QList<QPoint>& spots,
                  const QImage& mark = opaqueMark()) {
    Painted result;
    result.throughPainter = background(QSize(24, 20), format);
    // A copy of its own, so both ways start from the same pixels without sharing a buffer.
    result.written = result.throughPainter.copy();
    {
        QPainter painter(&result.throughPainter);
        setUp(painter);
        for (const QPoint spot : spots) painter.drawImage(spot, mark);
    }
    const OpaquePixelRuns runs(mark);
    QPainter painter(&result.written);
    setUp(painter);
    DirectPixelWriter writer(painter);
    // Both sides have a say: the writer judges the painter and its picture, the runs judge the
    // mark. If either declines, written stays plain background and means nothing.
    result.available = writer.available() && runs.usable();
    if (!result.available) return result;
    for (const QPoint spot : spots) writer.put(runs, spot.x(), spot.y());
    return result;
}

TEST(DirectPixels, WritesTheSamePixelsAsThePainterWhereverTheMarkFalls) {
    // The mark is 5 by 4 and the picture 24 by 20. At x = 21 its columns 24 and 25 fall off the
    // right edge; other spots cut it at the left, top and bottom, two miss the picture entirely,
    // and {4, 4} overlaps the first mark.
    const QList<QPoint> spots = {{3, 4}, {-2, 1}, {21, 6}, {8, -2}, {10, 18}, {-7, -7}, {30, 5}, {4, 4}};
    const struct {
        const char* name;
        QImage::Format format;
        std::function<void(QPainter&)> setUp;
    } cases[] = {
        {"plain premultiplied", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}},
        {"plain RGB32", QImage::Format_RGB32, [](QPainter&) {}},
        {"plain ARGB32", QImage::Format_ARGB32, [](QPainter&) {}},
        {"whole-pixel shift", QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.translate(5, -3); }},
    };
    for (const auto& c : cases) {
        const Painted painted = paintBoth(c.format, c.setUp, spots);
        EXPECT_TRUE(painted.available) << c.name;
        EXPECT_EQ(painted.written, painted.throughPainter) << c.name;
    }
}

TEST(DirectPixels, OneMarkWritesRightIntoPicturesOfEveryWidth) {
    // The same runs put into pictures of other row lengths in turn, and back
    // into the first: each must land as the painter draws it there.
    const QImage mark = opaqueMark();
    const OpaquePixelRuns runs(mark);
    ASSERT_TRUE(runs.usable());
    // Widths repeat after others in between, so row offsets remembered from an earlier picture
    // would put the mark's lower rows in the wrong place. At width 9 the mark still fits, in
    // columns 2 to 6.
    for (const int width : {24, 37, 24, 9, 37}) {
        SCOPED_TRACE(width);
        QImage expected = background(QSize(width, 12), QImage::Format_ARGB32_Premultiplied);
        QImage written = expected.copy();
        {
            QPainter painter(&expected);
            painter.drawImage(QPoint(2, 5), mark);
        }
        QPainter painter(&written);
        DirectPixelWriter writer(painter);
        ASSERT_TRUE(writer.available());
        writer.put(runs, 2, 5);
        // The painter is ended before the picture is compared, so that nothing is still drawing on
        // it.
        painter.end();
        EXPECT_EQ(written, expected);
    }
}

TEST(DirectPixels, PointsLandOnThePixelsOfACosmeticPen) {
    // Fractions all round a pixel, halves included, and the picture's edges.
    QList<QPointF> spots;
    for (const double x : {-1.2, -0.5, -0.49, 0.0, 0.5, 0.51, 3.25, 3.5, 3.75, 22.49, 23.4, 23.5, 24.0})
        for (const double y : {-0.51, -0.5, 0.0, 0.4999, 0.5, 7.5, 19.49, 19.5})
            spots.append(QPointF(x, y));
    // Coordinates that are no number or far beyond the int range must leave the same picture as
    // the painter does, without a stray pixel from a bad conversion.
    spots.append(QPointF(qQNaN(), 3));
    spots.append(QPointF(1e300, -1e300));
    const QColor colour(200, 30, 60);
    // The writer has to apply the painter's whole-pixel shift to points as well; with (3, -2)
    // other spots fall on the edges.
    for (const QPointF shift : {QPointF(0, 0), QPointF(3, -2)}) {
        SCOPED_TRACE(shift.x());
        QImage expected = background(QSize(24, 20), QImage::Format_ARGB32_Premultiplied);
        QImage written = expected.copy();
        {
            QPainter painter(&expected);
            painter.translate(shift);
            QPen pen(colour, 1);
            // A cosmetic pen of width 1 stays one pixel wide, which makes each point a single
            // pixel to compare with.
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.drawPoints(QPolygonF(spots));
        }
        QPainter painter(&written);
        painter.translate(shift);
        DirectPixelWriter writer(painter);
        ASSERT_TRUE(writer.available());
        for (const QPointF spot : spots) writer.putPoint(spot, colour.rgba());
        painter.end();
        EXPECT_EQ(written, expected);
    }
}

// One channel times a / 255, rounded the raster engine's way.
int multiplied(int channel, int a) {
    const int product = channel * a;
    return (product + (product >> 8) + 0x80) >> 8;
}

// An opaque colour laid by coverage a over a pixel, channel by channel.
QRgb laidOver(QRgb pixel, int a, QRgb colour) {
    if (a == 255) return colour;
    const auto channel = [&](int shift) {
        return (multiplied((colour >> shift) & 0xff, a) + multiplied((pixel >> shift) & 0xff, 255 - a)) << shift;
    };
    return static_cast<QRgb>(channel(24) | channel(16) | channel(8) | channel(0));
}

TEST(DirectPixels, CoverageLaysEachColourByOneRuleOverWhiteAndOtherPixels) {
    // One label's coverage laid again and again in changing colours, over
    // white, over other pixels and over groups of four mixing both, and
    // partly off the picture.
    const uchar first[] = {255, 128, 1, 0, 0, 0, 0, 0, 77, 200, 255, 3, 9};
    const uchar second[] = {40, 0, 255};
    CoverageRuns runs;
    runs.add(0, 0, first, 13);
    runs.add(4, 1, second, 3);
    runs.add(1, 3, second, 3);
    // The runs are closed once all are added, before the first blend.
    runs.finish();
    QImage base(20, 8, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    for (const QPoint spot : {QPoint(6, 2), QPoint(11, 2), QPoint(7, 3), QPoint(3, 5), QPoint(14, 6)}) {
        base.setPixel(spot, qRgb(30, 160, 90));
    }
    base.setPixel(12, 2, qRgba(20, 10, 0, 40));  // premultiplied, partly transparent
    // Black and the red come back after another colour, so values worked out for an earlier colour
    // and wrongly reused would show.
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(220, 20, 60), qRgb(0, 0, 0), qRgb(32, 64, 96), qRgb(220, 20, 60)};
    const QPoint origins[] = {{2, 2}, {5, 2}, {-3, 4}, {10, 5}};
    for (const QRgb colour : colours) {
        for (const QPoint origin : origins) {
            SCOPED_TRACE(QString("colour %1 at %2,%3").arg(colour, 0, 16).arg(origin.x()).arg(origin.y()).toStdString());
            QImage expected = base.copy();
            // The reference way: pixel by pixel with a bounds check, by the rule of laidOver.
            const auto lay = [&](int x, int y, const uchar* coverage, int length) {
                for (int i = 0; i < length; ++i) {
                    const QPoint at(origin.x() + x + i, origin.y() + y);
                    if (expected.rect().contains(at)) expected.setPixel(at, laidOver(expected.pixel(at), coverage[i], colour));
                }
            };
            lay(0, 0, first, 13);
            lay(4, 1, second, 3);
            lay(1, 3, second, 3);
            QImage written = base.copy();
            QPainter painter(&written);
            DirectPixelWriter writer(painter);
            ASSERT_TRUE(writer.coverageAvailable());
            writer.blend(runs, origin.x(), origin.y(), colour);
            painter.end();
            EXPECT_EQ(written, expected);
        }
    }
}

TEST(DirectPixels, LinesRunPixelByPixelAlongThePaintersOwn) {
    // Steep, flat, diagonal, short, single-pixel and half-pixel segments,
    // ends off the picture, and a run of pseudo-random ones.
    QList<QLineF> segments = {{2, 2, 30, 9},     {5, 25, 6, 1},      {1.5, 1.5, 20.5, 20.5}, {10, 10, 10.4, 10.2},
                              {-10, 5, 50, 12},  {12, -6, 14, 40},   {3.49, 4.5, 3.51, 4.5},  {39, 0, 0, 29},
                              {7, 7, 7, 7},      {20.5, 3, 20.5, 27}};
    // A fixed seed with wrapping unsigned arithmetic repeats the same series, so a failing segment
    // can be found again from its trace.
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 4800) / 100.0 - 4;  // -4 .. 44
    };
    // The factor 0.7 brings y to about -2.8 to 30.8, so ends fall a little outside the 40 by 30
    // picture on all sides.
    for (int i = 0; i < 300; ++i) segments.append(QLineF(next(), next() * 0.7, next(), next() * 0.7));
    const QRgb colour = qRgb(200, 30, 60);
    for (const QLineF& segment : segments) {
        SCOPED_TRACE(QString("%1,%2 - %3,%4").arg(segment.x1()).arg(segment.y1()).arg(segment.x2()).arg(segment.y2()).toStdString());
        QImage ours(40, 30, QImage::Format_ARGB32_Premultiplied);
        ours.fill(Qt::white);
        QImage painted = ours.copy();
        {
            QPainter painter(&painted);
            QPen pen{QColor(colour), 1};
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.drawLine(segment);
        }
        const QPointF ends[2] = {segment.p1(), segment.p2()};
        {
            QPainter painter(&ours);
            DirectPixelWriter writer(painter);
            ASSERT_TRUE(writer.pointsAvailable());
            writer.polyline(ends, 2, colour);
        }
        // Both pictures start white and the line colour is not white, so a pixel that is no longer
        // white was drawn.
        const auto drawn = [](const QImage& image, int x, int y) {
            return image.rect().contains(x, y) && image.pixel(x, y) != 0xffffffffu;
        };
        // A pixel of the other drawing next to it (or a neighbour off the
        // picture, where that drawing's pixel cannot be seen).
        const auto near = [&](const QImage& image, int x, int y) {
            // The two ways may round a slanted line differently, so one pixel of distance is
            // allowed in each direction. The check is made both ways below: neither drawing may
            // have a pixel far from the other.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!image.rect().contains(x + dx, y + dy) || drawn(image, x + dx, y + dy)) return true;
                }
            }
            return false;
        };
        const bool steep = std::abs(segment.dy()) > std::abs(segment.dx());
        for (int y = 0; y < 30; ++y) {
            int onLine = 0;
            for (int x = 0; x < 40; ++x) {
                if (!drawn(ours, x, y)) continue;
                // The exact colour is required, so a line pixel may not be blended with the white
                // below it.
                ASSERT_EQ(ours.pixel(x, y), colour);
                EXPECT_TRUE(near(painted, x, y)) << "ours alone at " << x << "," << y;
                ++onLine;
            }
            // Nearness alone would accept a line two pixels thick; this rules it out for steep
            // lines, which may have one pixel in a row.
            if (steep) {
                EXPECT_LE(onLine, 1) << "one pixel per row of a steep line";
            }
        }
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (drawn(painted, x, y)) {
                    EXPECT_TRUE(near(ours, x, y)) << "the painter's alone at " << x << "," << y;
                }
            }
        }
        for (const QPointF end : ends) {
            // The pixel of a point is floor(coordinate + 0.5), so halves go up: 1.5 belongs to
            // pixel 2 and 3.49 to pixel 3.
            const int x = static_cast<int>(std::floor(end.x() + 0.5));
            const int y = static_cast<int>(std::floor(end.y() + 0.5));
            if (QRect(0, 0, 40, 30).contains(x, y)) {
                EXPECT_TRUE(drawn(ours, x, y)) << "the end's own pixel";
            }
        }
    }
}

TEST(DirectPixels, APolylineIsItsLinesDrawnOneByOne) {
    // Steps of a fraction of a pixel to a few pixels, turning back on
    // themselves, leaving the picture and coming back.
    QList<QPointF> points;
    std::uint32_t seed = 777;
    QPointF at(20, 15);
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Each step is at most 0.8 of a pixel either way, and every seventh at most 6, so many
        // neighbouring points share a pixel and some lines are longer.
        const double step = (i % 7 == 0) ? 6.0 : 0.8;
        at += QPointF(((seed >> 8) % 201 - 100) / 100.0 * step, ((seed >> 16) % 201 - 100) / 100.0 * step);
        if (i == 200) at = QPointF(-30, 50);  // off the picture
        points.append(at);
    }
    const QRgb colour = qRgb(20, 120, 220);
    QImage whole(40, 30, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    QImage oneByOne = whole.copy();
    {
        QPainter painter(&whole);
        DirectPixelWriter writer(painter);
        writer.polyline(points.constData(), static_cast<int>(points.size()), colour);
    }
    {
        QPainter painter(&oneByOne);
        DirectPixelWriter writer(painter);
        // Inner points are drawn twice here, as the end of one line and the start of the next. The
        // colour is opaque, so that changes nothing and the pictures must be equal.
        for (qsizetype i = 0; i + 1 < points.size(); ++i) writer.polyline(points.constData() + i, 2, colour);
    }
    EXPECT_EQ(whole, oneByOne);
}

TEST(DirectPixels, StandsAsideWhenThePainterWouldChangeThePixels) {
    // Each of these would make the painter move, scale, cut or mix the pixels, which a plain copy
    // of the mark cannot reproduce.
    const struct {
        const char* name;
        std::function<void(QPainter&)> setUp;
    } cases[] = {
        {"half-pixel shift", [](QPainter& p) { p.translate(0.5, 0); }},
        {"scaling", [](QPainter& p) { p.scale(2, 2); }},
        {"clip", [](QPainter& p) { p.setClipRect(2, 2, 10, 10); }},
        {"opacity", [](QPainter& p) { p.setOpacity(0.5); }},
        {"composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
    };
    for (const auto& c : cases) {
        // Only the answer counts here: paintBoth returns without writing when the writer declines.
        EXPECT_FALSE(paintBoth(QImage::Format_ARGB32_Premultiplied, c.setUp, {{3, 4}}).available) << c.name;
    }
    EXPECT_FALSE(paintBoth(QImage::Format_RGB16, [](QPainter&) {}, {{3, 4}}).available) << "16-bit picture";
    {
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        EXPECT_FALSE(DirectPixelWriter(painter).pointsAvailable()) << "antialiased points";
    }

    QImage blended = opaqueMark();
    // One pixel of alpha 128 makes the whole mark unusable, since its runs are copied over the
    // picture without mixing.
    blended.setPixelColor(1, 1, QColor(0, 0, 0, 128));
    EXPECT_FALSE(OpaquePixelRuns(blended).usable()) << "a partly transparent pixel";

    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    // An ended painter has no picture left to write to, and the writer must say so instead of
    // reaching for it.
    painter.end();
    EXPECT_FALSE(DirectPixelWriter(painter).available()) << "an ended painter";
}

}  // namespace
}  // namespace veredan
