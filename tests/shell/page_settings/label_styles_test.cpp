/*
 * Checks how label styles are read from a document's settings fields: size and colour texts become
 * numbers, and font, size, ticks and colour are gathered into one record per label kind. The two
 * text readers are tried alone first, then through the fields of a document. Unset and unreadable
 * differ for colours (-1 and 0) but not for sizes, where both give 0.
 */
#include <gtest/gtest.h>

#include "common/locale_guard.h"
#include "document/pages_fixture.h"
#include "shell/page_settings/label_styles.h"

namespace veredan::testing {
namespace {

// Reading stops at the first character that is no part of the number, so "14pt" gives 14. Negative
// and overflowing sizes ("-5", "1e999") give 0, the same as no size.
TEST(LabelStyles, SizeTextIsReadWithCommaOrPoint) {
    const struct {
        QString text;
        float size;
    } cases[] = {
        {"", 0}, {"12", 12}, {"10,5", 10.5f}, {"10.5", 10.5f}, {" 9 ", 9},
        {"abc", 0}, {"-5", 0}, {"14pt", 14}, {"1e999", 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(labelSizeFromText(c.text), c.size) << c.text.toStdString();
}

// Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. A number too large for 32 bits
// gives 0, not -1.
TEST(LabelStyles, ColourTextIsUnsetWhenBlankAndZeroWhenNotANumber) {
    const struct {
        QString text;
        std::int32_t colour;
    } cases[] = {
        {"", -1}, {"   ", -1}, {"255", 255}, {"16711680", 16711680}, {"Красный", 0},
        {"12.5", 12}, {"13.5", 14}, {"99999999999", 0}, {" 65280", 65280},
    };
    for (const auto& c : cases) EXPECT_EQ(labelColourFromText(c.text), c.colour) << c.text.toStdString();
}

TEST(LabelStyles, GatheredFromTheSettingsFieldsOfEachLabelKind) {
    PagesFixture f;
    auto set = [&](const char* key, const QString& text) {
        ASSERT_TRUE(f.pages->setFieldText(f.field(QString::fromUtf8(key)), text)) << key;
    };
    auto tick = [&](const char* key) { ASSERT_TRUE(f.pages->setFieldChecked(f.field(QString::fromUtf8(key)), true)) << key; };
    set("МПШрифтТочек", "DejaVu Sans");
    set("МПРазмерТочек", "10,5");
    tick("МПЖирныйТочек");
    set("МПЦветТочек", "   ");
    set("МПШрифтУч", "Liberation Serif");
    set("МПРазмерУч", "");
    tick("МПКурсивУч");
    tick("МППодчУч");
    set("МПЦветУч", "255");
    set("МПРазмерДл", "8");
    set("МПЦветДл", "синий");

    const LabelStyles styles = ПараметрыСимволов(*f.pages);
    // The three flags stand in the order italic, bold, underlined: the points tick bold alone, the
    // parcels italic and underlined. Blanks as the colour give -1, while the word in the length
    // labels' colour gives 0.
    EXPECT_EQ(styles[kPointLabels], (LabelStyleRecord{"DejaVu Sans", 10.5f, false, true, false, -1}));
    EXPECT_EQ(styles[kParcelLabels], (LabelStyleRecord{"Liberation Serif", 0, true, false, true, 255}));
    EXPECT_EQ(styles[kLengthLabels], (LabelStyleRecord{"", 8, false, false, false, 0}));
}

TEST(LabelStyles, NewDocumentGivesUnsetStyles) {
    PagesFixture f;
    const LabelStyleRecord unset{"", 0, false, false, false, -1};
    for (const LabelStyleRecord& style : ПараметрыСимволов(*f.pages)) EXPECT_EQ(style, unset);
}

// Russian number format has a decimal comma, so a reader that followed the locale would stumble
// over "10.5".
TEST(LabelStyles, ReadingDoesNotDependOnTheLocale) {
    RussianLocale russian;
    EXPECT_FLOAT_EQ(labelSizeFromText("10,5"), 10.5f);
    EXPECT_FLOAT_EQ(labelSizeFromText("10.5"), 10.5f);
}

}  // namespace
}  // namespace veredan::testing
