/*
 * Compares the measurer that foresees word wrapping with what Qt does for the same font. Its
 * widths and heights are in twips, and a caller finds the number of lines by dividing the width by
 * the column width.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "document/wrapped_text_measurer.h"

namespace veredan::testing {
namespace {

constexpr double kDpi = 96;  // 15 twips a pixel

TEST(WrappedTextMeasurer, ALineCountOfTheLayoutEqualsTheLinesOfTheLabel) {
    const QFont font;
    const QString text = QStringLiteral(
        "Наименование организации (органа) государственного кадастрового учета объектов недвижимости или "
        "государственного технического учета и технической инвентаризации объектов капитального строительства");
    for (int columnPixels : {120, 250, 460, 2000}) {
        SCOPED_TRACE(columnPixels);
        const int column = columnPixels * 15;
        const WrappedTextMeasurer measurer(font, kDpi, [&](const QString&) { return column; });
        // The width must suit this division: for three lines in a column of 1800 twips it has to
        // lie from 3600 to 5399.
        const int lines = measurer.textWidth(text) / column + 1;
        EXPECT_EQ(lines, measurer.wrappedLines(text, columnPixels));
        QLabel label(text);
        label.setFont(font);
        label.setWordWrap(true);
        // Adding 14 rounds up to whole pixels: 46 twips give 4, not 3.
        const int heightPixels = (lines * measurer.textHeight(text) + 14) / 15;
        EXPECT_LE(label.heightForWidth(columnPixels), heightPixels + 1);
    }
}

TEST(WrappedTextMeasurer, WithoutAColumnItMeasuresThePlainText) {
    const QFont font;
    const WrappedTextMeasurer measurer(font, kDpi, [](const QString&) { return 0; });
    const FontTextMeasurer plain(font, kDpi);
    EXPECT_EQ(measurer.textWidth("abc def"), plain.textWidth("abc def"));
    EXPECT_EQ(measurer.textHeight("a\r\nb"), plain.textHeight("a\r\nb"));
    EXPECT_EQ(measurer.wrappedLines("abc", 0), 1);
    // An empty function in place of the column lookup also gives the plain width.
    EXPECT_EQ(WrappedTextMeasurer(font, kDpi, {}).textWidth("abc"), plain.textWidth("abc"));
}

}  // namespace
}  // namespace veredan::testing
