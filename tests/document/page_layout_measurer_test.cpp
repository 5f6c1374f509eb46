#include <gtest/gtest.h>

#include <QFont>

#include "document/page_layout_measurer.h"

namespace veredan {
namespace {

TEST(PageLayoutMeasurer, FontMeasurerCountsLinesAndScalesWithTheDpi) {
    QFont font;
    font.setPixelSize(16);
    const FontTextMeasurer at96(font, 96);
    const FontTextMeasurer at192(font, 192);
    const QString word = QStringLiteral("Кадастровый номер");

    EXPECT_GT(at96.textWidth(word), at96.textWidth(QStringLiteral("Кад")));
    EXPECT_EQ(at96.textWidth(word), at96.textWidth(word + QStringLiteral("\r\nномер")));  // the widest line
    EXPECT_NEAR(at96.textHeight(QStringLiteral("а\r\nб\nв")), 3 * at96.textHeight(QStringLiteral("а")), 2);
    // The same pixels are half as many twips at twice the DPI.
    EXPECT_NEAR(at192.textHeight(word) * 2, at96.textHeight(word), 2);
    EXPECT_EQ(at96.textWidth(QString()), 0);
    EXPECT_EQ(FontTextMeasurer(font, 0).textWidth(word), 0);  // no DPI: no size, no division
}

}  // namespace
}  // namespace veredan
