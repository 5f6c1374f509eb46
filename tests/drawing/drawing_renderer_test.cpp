/*
 * Checks how point records become contours and labels, and how the renderer turns them into
 * pixels. The contour tests call AssignContourPartners and CollectParcelLabels on bare lists. The
 * rendering tests fill a DrawingRenderInput, draw into a small QImage and find the pixels to
 * inspect through the worldToPixel transform of the result, so they don't depend on a fixed scale.
 * Several tests repeat the drawing in different image formats or with a reused renderer, since
 * neither may change what is seen.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "drawing/drawing_renderer.h"

namespace veredan {
namespace {

constexpr double kDpi = 96.0;

// The defaults give a point without symbol or colour names and with a solid line, so a list of
// such points draws as a plain contour. In a record x runs north and y runs east.
PointRecord point(const char* name, const char* parcel, double x, double y, const char* symbol = "",
                  const char* color = "", const char* lineStyle = "сплошная", const char* lineColor = "") {
    PointRecord p;
    p.pointName = QString::fromUtf8(name);
    p.parcelName = QString::fromUtf8(parcel);
    p.x = x;
    p.y = y;
    p.symbol = QString::fromUtf8(symbol);
    p.pointColor = QString::fromUtf8(color);
    p.lineStyle = QString::fromUtf8(lineStyle);
    p.lineColor = QString::fromUtf8(lineColor);
    p.linkIndex = 77;  // stale value from an earlier drawing
    return p;
}

struct Picture {
    QImage image{200, 200, QImage::Format_ARGB32_Premultiplied};
    DrawingRenderer renderer;
    template <typename Fill>
    DrawingRenderResult draw(Fill fill) {
        // The input holds pointers to the points and raster that fill hands over, so these must
        // outlive the call. The painter is destroyed when draw returns, before a test reads
        // pixels.
        DrawingRenderInput input;
        fill(input);
        QPainter painter(&image);
        return renderer.render(painter, image.size(), kDpi, input);
    }
    QColor at(QPointF pixel) const { return image.pixelColor(pixel.toPoint()); }
};

TEST(ContourLines, ConsecutivePointsOfOneDesignationAreJoined) {
    std::vector<PointRecord> points{point("A1", "A", 0, 0), point("A2", "A", 10, 0), point("A3", "A", 10, 10),
                                    point("B1", "B", 30, 30), point("B2", "B", 40, 30)};
    // Each point is linked to the next one if both carry the same designation, otherwise it gets
    // -1. A3 is followed by B1 and B2 by nothing, so both end their contours.
    AssignContourPartners(points);
    std::vector<int> partners;
    for (const PointRecord& p : points) partners.push_back(p.linkIndex);
    EXPECT_EQ(partners, (std::vector<int>{1, 2, -1, 4, -1})) << "no line A3-B1; stale partners cleared";

    const auto labels = CollectParcelLabels(points);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].name, "A");
    // The anchor is the middle of the contour's extents: x and y both run from 0 to 10, giving 5
    // and 5. The mean of the three points would be about 6.67 and 3.33.
    EXPECT_EQ(labels[0].anchor, (WorldPoint{5, 5}));
    EXPECT_EQ(labels[1].name, "B");
    EXPECT_EQ(labels[1].anchor, (WorldPoint{35, 30}));
}

TEST(ContourLines, DesignationsDifferingInAnyCharacterAreNotJoined) {
    // Every length up to 13 and every position, the change in the low or the
    // high byte of a character; equal texts held in separate copies join.
    for (int length = 1; length <= 13; ++length) {
        const QString designation = QStringLiteral("50:01:0001234").left(length);
        for (int at = 0; at < length; ++at) {
            for (const char16_t delta : {char16_t(1), char16_t(0x100)}) {
                QString other = designation;
                // For example "5", which is 0x35, becomes 0x36 or 0x135. A comparison that
                // overlooked one byte at one position would join the two designations and fail
                // here.
                other[at] = QChar(char16_t(other[at].unicode() + delta));
                std::vector<PointRecord> points(3);
                points[0].parcelName = designation;
                // Building from the raw characters makes a deep copy, so the match with the first
                // point has to come from the text and not from a shared buffer.
                points[1].parcelName = QString(designation.constData(), designation.size());  // a separate copy
                points[2].parcelName = other;
                AssignContourPartners(points);
                EXPECT_EQ(points[0].linkIndex, 1) << length << " " << at;
                EXPECT_EQ(points[1].linkIndex, -1) << length << " " << at << " " << int(delta);
            }
        }
    }
}

TEST(ContourLines, ShortListsAndSecondRunsFollowTheSameRule) {
    std::vector<PointRecord> two{point("1", "A", 0, 0), point("2", "A", 5, 5)};
    AssignContourPartners(two);
    EXPECT_EQ(two[0].linkIndex, 1);
    EXPECT_EQ(CollectParcelLabels(two).size(), 1u);

    // No partners are assigned to this list and its linkIndex values are still the stale 77, so
    // the labels have to follow from the runs of equal designations alone.
    std::vector<PointRecord> split{point("1", "A", 0, 0), point("2", "B", 1, 1), point("3", "A", 2, 2)};
    EXPECT_EQ(CollectParcelLabels(split).size(), 3u) << "a designation in two runs gets two labels";
}

// A QImage made from a size and format starts with undefined pixels. The white pixel therefore
// shows that render lays the background even when it reports that nothing was drawn.
TEST(RenderDrawing, NothingToDrawLeavesTheBlankPicture) {
    Picture picture;
    std::vector<PointRecord> none;
    const DrawingRenderResult result = picture.draw([&](DrawingRenderInput& in) { in.points = &none; });
    EXPECT_FALSE(result.drawn);
    EXPECT_EQ(picture.at({100, 100}), QColor(Qt::white));
}

TEST(RenderDrawing, ColoursLandOnTheirPixels) {
    Picture picture;
    // A red line due east along X = 0 and a light blue filled square at its west end.
    std::vector<PointRecord> points{point("1", "A", 0, 0, "кв.зал. 3 мм", "голубой", "сплошная", "красный"),
                                    point("2", "A", 0, 100, "", "", "нет")};
    const DrawingRenderResult result = picture.draw([&](DrawingRenderInput& in) { in.points = &points; });
    ASSERT_TRUE(result.drawn);
    // The transform takes east first and north second, the reverse of a record: the point with x =
    // 0 and y = 100 is mapped as QPointF(100, 0).
    const QTransform& t = result.window.worldToPixel;
    EXPECT_EQ(picture.at(t.map(QPointF(50, 0))), QColor(Qt::red));
    EXPECT_EQ(picture.at(t.map(QPointF(0, 0))), QColor(0, 204, 255));
    EXPECT_EQ(picture.at(t.map(QPointF(50, 20))), QColor(Qt::white));
    // The test never assigned partners itself, so the cleared link shows that render does it on
    // the list it is given.
    EXPECT_EQ(points[1].linkIndex, -1);
}

// Draws the points twice: into a picture the renderer writes straight into,
// and into one it paints only through the painter; checks each.
template <typename Check>
void forEachPaintPath(std::vector<PointRecord>& points, bool labels, Check check) {
    // RGB16 keeps only 5 or 6 bits for each channel. Pure red, green and white survive that
    // exactly, so the checks can compare full colours in both formats.
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        Picture picture;
        picture.image = QImage(200, 200, format);
        const DrawingRenderResult result = picture.draw([&](DrawingRenderInput& in) {
            in.points = &points;
            in.labels = labels;
        });
        check(picture.image, result.window.worldToPixel, format);
    }
}

TEST(RenderDrawing, ALaterDotGoesOverAnEarlierOneOfAnotherColour) {
    // Two spots, each holding two dots of different colours in opposite
    // orders: whatever order colours were taken in, one spot would show it.
    std::vector<PointRecord> points{point("1", "A", 0, 0, "нет", "красный", "нет"),
                                    point("2", "B", 0, 0, "нет", "зеленый", "нет"),
                                    point("3", "C", 100, 100, "нет", "зеленый", "нет"),
                                    point("4", "D", 100, 100, "нет", "красный", "нет")};
    forEachPaintPath(points, false, [](const QImage& image, const QTransform& t, QImage::Format format) {
        const auto dotAt = [&](double x, double y) {
            const QPointF at = t.map(QPointF(y, x));
            return image.pixelColor(qRound(at.x()), qRound(at.y()));
        };
        EXPECT_EQ(dotAt(0, 0), QColor(Qt::green)) << format;
        EXPECT_EQ(dotAt(100, 100), QColor(Qt::red)) << format;
    });
}

TEST(RenderDrawing, APointLabelIsInThePointColour) {
    // After dots, radius circles and labels of other colours.
    std::vector<PointRecord> points{point("1", "A", 0, 0, "радиус 2", "зеленый", "нет"),
                                    point("2", "A", 100, 0, "нет", "", "нет"),
                                    point("888", "A", 80, 20, "нет", "красный", "нет"),
                                    point("4", "A", 0, 100, "нет", "желтый", "нет")};
    forEachPaintPath(points, true, [](const QImage& image, const QTransform& t, QImage::Format format) {
        // The label is looked for right of and below its point, in a field 38 pixels wide and 20
        // high that starts 2 pixels to the right, clear of the dot's centre.
        const QPoint at = t.map(QPointF(20, 80)).toPoint();
        int red = 0;
        int other = 0;
        for (int y = at.y(); y < at.y() + 20; ++y) {
            for (int x = at.x() + 2; x < at.x() + 40; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == QColor(Qt::white)) continue;
                // Red, or red blended into the white at a glyph's edge: never dark in red.
                if (c.red() < 200) ++other;
                if (c.red() >= 240 && c.green() < 100) ++red;
            }
        }
        // Needed beside the check for other colours, which an area without any label would also
        // pass.
        EXPECT_GT(red, 5) << format;
        EXPECT_EQ(other, 0) << format;
    });
}

TEST(RenderDrawing, EachContourSegmentKeepsThePenOfThePointWhereItStarts) {
    QString greenName = QStringLiteral("зеленый");
    const QColor kGreen = toQColor(ColorFromName(greenName));
    // One contour going due east whose segments change pen mid-run: the same
    // pen named by another text, another colour, back to the first, a pattern.
    // A free line in green ends where the contour starts, so a run of another
    // pen is open when the contour begins.
    std::vector<PointRecord> points{
        point("", "A", 0, 0, "", "", "сплошная", "красный"), point("", "A", 0, 20, "", "", "сплошная", "красный"),
        point("", "A", 0, 40, "", "", "0,5", "красный"),     point("", "A", 0, 60, "", "", "сплошная", "голубой"),
        point("", "A", 0, 80, "", "", "сплошная", "красный"), point("", "A", 0, 100, "", "", "нет", "красный"),
        point("", "A", 0, 120, "", "", "сплошная", "зеленый"), point("", "A", 0, 140)};
    // Every segment spans 20 units and is sampled 10 units past its start, at its middle. The one
    // starting at 100 has the style "нет" and must leave a white gap, after which the contour goes
    // on in green.
    const struct {
        double fromY;
        QColor color;
    } segments[] = {{0, Qt::red},  {20, Qt::red},    {40, Qt::red},  {60, QColor(0, 204, 255)},
                    {80, Qt::red}, {100, Qt::white}, {120, kGreen}};
    const std::vector<StyledLine> freeLines{
        {{{-30, 0}, {0, 0}}, QStringLiteral("сплошная"), QStringLiteral("зеленый")}};
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        SCOPED_TRACE(format);
        Picture picture;
        picture.image = QImage(200, 200, format);
        const DrawingRenderResult result = picture.draw([&](DrawingRenderInput& in) {
            in.points = &points;
            in.lines = freeLines;
        });
        const QTransform& t = result.window.worldToPixel;
        for (const auto& s : segments) {
            SCOPED_TRACE(s.fromY);
            // Light blue has 204 in its green channel, which the 6 bits of RGB16 can't represent
            // exactly. Passing the expected colour through a single pixel of the same format gives
            // it the same loss as the picture.
            QImage expected(1, 1, format);  // the colour as the picture holds it
            expected.fill(s.color);
            EXPECT_EQ(picture.at(t.map(QPointF(s.fromY + 10, 0))), expected.pixelColor(0, 0));
        }
        EXPECT_EQ(picture.at(t.map(QPointF(0, -15))), kGreen);
    }
}

TEST(RenderDrawing, RepaintsDrawTheFirstPictureAgain) {
    // Parcel labels and point labels in colours and in italics, over lines
    // and symbols: later repaints lay labels from what earlier ones kept.
    std::vector<PointRecord> points{point("н1", "50:01:0001234:56", 0, 0, "окружн.", "красный"),
                                    point("н2", "50:01:0001234:56", 0, 90, "", "зеленый"),
                                    point("н3", "50:01:0001234:56", 90, 90, "кв.зал. 3 мм", "синий"),
                                    point("н4", "ЗУ2", 40, 40, "окружн."), point("AVAWffjj", "ЗУ2", 60, 20)};
    points[1].italic = true;
    points[4].italic = true;
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(format);
        const auto paint = [&](DrawingRenderer& renderer) {
            // Each repaint gets a new image with undefined pixels, so the comparison of whole
            // images also requires the renderer to cover every pixel each time.
            QImage image(200, 200, format);
            QPainter painter(&image);
            DrawingRenderInput input;
            input.points = &points;
            input.labels = true;
            renderer.render(painter, image.size(), kDpi, input);
            return image;
        };
        DrawingRenderer fresh;
        const QImage first = paint(fresh);
        // This renderer lives through all four rounds: round 0 starts with nothing kept, and the
        // later ones draw with whatever the earlier ones left in it. Each must match the picture
        // of a renderer used once.
        DrawingRenderer renderer;
        for (int round = 0; round < 4; ++round) EXPECT_EQ(paint(renderer), first) << "repaint " << round;
    }
}

TEST(RenderDrawing, WidthAndDoubleLineMeasuredInPixels) {
    // Vertical lines (due north) so that a pixel row crosses them.
    const auto countRow = [](const QImage& image, int row, int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x) n += image.pixelColor(x, row) != QColor(Qt::white);
        return n;
    };
    {
        Picture picture;
        std::vector<PointRecord> points{point("", "A", 0, 0, "", "", "2", "красный"), point("", "A", 100, 0)};
        const auto result = picture.draw([&](DrawingRenderInput& in) { in.points = &points; });
        const QPointF mid = result.window.worldToPixel.map(QPointF(0, 50));
        EXPECT_EQ(countRow(picture.image, static_cast<int>(mid.y()), 0, 200), 6);
    }
    {
        Picture picture;
        std::vector<PointRecord> points{point("", "A", 0, 0, "", "", "двойная", "красный"), point("", "A", 100, 0)};
        const auto result = picture.draw([&](DrawingRenderInput& in) { in.points = &points; });
        const QPointF mid = result.window.worldToPixel.map(QPointF(0, 50));
        const int row = static_cast<int>(mid.y());
        // Each of the two lines lies 0.7 symbol units from the axis, and m11 converts that into
        // pixels. With the axis at pixel 100 they fall near 97.67 and 102.33. The left count then
        // covers pixels 96 to 99 and the right one 101 to 103, and each must meet exactly one
        // coloured pixel.
        const double offset = 0.7 * result.window.symbolUnit * result.window.worldToPixel.m11();  // 2.33 px
        EXPECT_EQ(picture.image.pixelColor(static_cast<int>(mid.x()), row), QColor(Qt::white)) << "line itself not drawn";
        EXPECT_EQ(countRow(picture.image, row, static_cast<int>(mid.x() - offset - 1), static_cast<int>(mid.x())), 1);
        EXPECT_EQ(countRow(picture.image, row, static_cast<int>(mid.x()) + 1, static_cast<int>(mid.x() + offset + 2)), 1);
    }
}

TEST(RenderDrawing, RegisteredRasterUnderTheDrawing) {
    Picture picture;
    // The 40 by 20 pixels cover 40 units east and 20 units north, one unit to a pixel. Pixel (0,
    // 0) thus spans east 500 to 501 and north 1019 to 1020, and its centre is the spot (500.5,
    // 1019.5) checked for magenta below.
    QImage raster(40, 20, QImage::Format_RGB32);
    raster.fill(Qt::green);
    raster.setPixelColor(0, 0, Qt::magenta);  // north-west corner
    RasterRecord record;
    record.registered = true;
    record.minX = 1000;
    record.maxX = 1020;
    record.minY = 500;
    record.maxY = 540;
    std::vector<PointRecord> none;
    const auto result = picture.draw([&](DrawingRenderInput& in) { in.points = &none; in.raster = &record; in.rasterImage = &raster; });
    ASSERT_TRUE(result.drawn);
    const QTransform& t = result.window.worldToPixel;
    EXPECT_EQ(picture.at(t.map(QPointF(520, 1010))), QColor(Qt::green));
    EXPECT_EQ(picture.at(t.map(QPointF(500.5, 1019.5))), QColor(Qt::magenta)) << "north up, east right";
    // North 1025 lies beyond maxX, 1020, so the raster must not spill over its registered extent.
    EXPECT_EQ(picture.at(t.map(QPointF(520, 1025))), QColor(Qt::white));
}

TEST(RenderDrawing, ExtremeZoomAndOddLinesStayBounded) {
    Picture picture;
    // The last three points coincide, so two arrow segments have no length and no direction, as
    // does the free line below. The dashed first segment is 100000 units long each way and its
    // symbol is just as huge. The test asks only that rendering ends and reports a drawing.
    std::vector<PointRecord> points{point("1", "A", 0, 0, "окружн. 100000", "", "длин.пунктир"),
                                    point("2", "A", 100000, 100000, "станция", "", "стрелка вправо"),
                                    point("3", "A", 100000, 100000, "", "", "стрелка влево"),
                                    point("4", "A", 100000, 100000)};
    std::vector<StyledLine> lines{{{{0, 0}, {0, 0}}, "стрелка влево", "", true}};
    const auto result = picture.draw([&](DrawingRenderInput& in) {
        in.points = &points;
        in.lines = lines;
        in.position = {1e-9, 0.3, -0.2};
        in.labels = true;
    });
    EXPECT_TRUE(result.drawn);
}

TEST(RenderDrawing, SelectionTexts) {
    Picture picture;
    std::vector<PointRecord> points{point(" 7 ", "A", 1.5, 2, "", "", "сплошная"), point("8", "A", 3, 4)};
    std::vector<StyledLine> lines{{{{10, 20}, {30, 40}}, "", "", false}};
    // The designation " 7 " is trimmed, fractions are written with a comma, and whole numbers get
    // no decimals.
    EXPECT_EQ(picture.draw([&](DrawingRenderInput& in) { in.points = &points; in.lines = lines; in.selectedPoint = 0; }).selectionText,
              "Точка №7: x = 1,5; y = 2");
    // Segments are numbered through points first and free lines after them. The two points take 0
    // and 1, even though the last one starts no segment, so 2 is the first free line.
    EXPECT_EQ(picture.draw([&](DrawingRenderInput& in) { in.points = &points; in.lines = lines; in.selectedSegment = 2; }).selectionText,
              "Линия: x1 = 10; y1 = 20; x2 = 30; y2 = 40");
    EXPECT_EQ(picture.draw([&](DrawingRenderInput& in) { in.points = &points; in.lines = lines; in.selectedSegment = 0; }).selectionText,
              "Линия: x1 = 1,5; y1 = 2; x2 = 3; y2 = 4");
    // An index beyond all points and lines gives an empty text.
    EXPECT_EQ(picture.draw([&](DrawingRenderInput& in) { in.points = &points; in.lines = lines; in.selectedSegment = 9; }).selectionText, "");
}

}  // namespace
}  // namespace veredan
