/*
 * Checks the pictures of point symbols, line styles and colours by their pixels: each must be
 * drawn, differ from the others in its list and, for the first six colours, show the right colour.
 * Pictures are numbered from 1, and a number outside the list gives a null pixmap. The last test
 * lays each list out on a contact sheet and checks only that the PNG is written and loads again.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSet>

#include "common/style_pictures.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// Any alpha above zero counts, so half-transparent edge pixels are ink too and only untouched
// background is left out.
int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) ++count;
        }
    }
    return count;
}

// One row per picture on white: the picture as the grids show it, the same
// pixels magnified fourfold, and the picture drawn at four times the size, so
// a reviewer can judge both the small pixels and the shapes.
QImage contactSheet(const StyleImageList& list) {
    const QSize size = list.size();
    const int gap = 8;
    const int big = 4;
    const int rowHeight = size.height() * big + gap;
    // Four gaps surround three columns that are 1, 4 and 4 pictures wide. A 16 x 16 picture gives
    // a width of 32 + 144 = 176 and rows 72 apart.
    QImage sheet(gap * 4 + size.width() * (1 + 2 * big), gap + list.count() * rowHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int n = 1; n <= list.count(); ++n) {
        const int y = gap + (n - 1) * rowHeight;
        const QPixmap picture = list.picture(n);
        painter.drawPixmap(gap, y, picture);
        painter.drawImage(QRect(2 * gap + size.width(), y, size.width() * big, size.height() * big),
                          picture.toImage().scaled(size * big));
        painter.drawImage(3 * gap + size.width() * (1 + big), y, drawStyleImage(list.kind(), n, size * big));
    }
    // The painter has to let go of the image before it is returned.
    painter.end();
    return sheet;
}

TEST(StylePictures, EveryPictureIsDrawnAndDistinct) {
    for (const StyleImageKind kind : {StyleImageKind::PointSymbols, StyleImageKind::LineStyles, StyleImageKind::Colors}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const StyleImageList list(kind);
        QSet<QByteArray> seen;
        for (int n = 1; n <= list.count(); ++n) {
            SCOPED_TRACE(n);
            const QPixmap picture = list.picture(n);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), defaultStyleImageSize(kind));
            const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_GT(inkedPixels(image), 4);
            EXPECT_LT(inkedPixels(image), image.width() * image.height());  // not a filled block
            // The bytes are copied because the image dies with this pass of the loop. Equal
            // pictures collapse into one entry, so the set reaches the list's count only if no two
            // are alike.
            seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        EXPECT_EQ(seen.size(), list.count());
        EXPECT_TRUE(list.picture(0).isNull());
        EXPECT_TRUE(list.picture(list.count() + 1).isNull());
    }
}

TEST(StylePictures, ColourPicturesShowTheirColours) {
    const StyleImageList colors(StyleImageKind::Colors);
    // Red sits in the lowest byte: 0xFFCC00 is blue 255, green 204, red 0.
    const ColorValue expected[] = {0x000000, 0x0000FF, 0xFFCC00, 0x00FF00, 0x006600, 0x00FFFF};
    for (int n = 1; n <= 6; ++n) {
        const QImage image = colors.picture(n).toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), toQColor(expected[n - 1])) << n;
    }
    // The loop above takes its expected colours from toQColor itself, so the byte order is checked
    // here against plain QColor values.
    EXPECT_EQ(toQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0xFFCC00), QColor(0, 204, 255));
}

TEST(StylePictures, PicturesAreWrittenForReview) {
    const std::pair<StyleImageKind, QString> lists[] = {
        {StyleImageKind::PointSymbols, QStringLiteral("style_point_symbols.png")},
        {StyleImageKind::LineStyles, QStringLiteral("style_line_styles.png")},
        {StyleImageKind::Colors, QStringLiteral("style_colors.png")},
    };
    for (const auto& [kind, name] : lists) {
        const QString path = testing::artifactPath(name);
        ASSERT_TRUE(contactSheet(StyleImageList(kind)).save(path, "PNG")) << path.toStdString();
        EXPECT_FALSE(QImage(path).isNull());
    }
}

}  // namespace
}  // namespace veredan
