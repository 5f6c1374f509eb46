#include <gtest/gtest.h>

#include "common/cyrillic_codepages.h"

namespace veredan {
namespace {

TEST(Windows1251, CharactersItCannotHoldAreFoundOnceAndWrittenAsQuestionMarks) {
    struct Case {
        QString text;
        QString outside;  // each once, in order of appearance
        QString written;
    };
    const Case cases[] = {
        {"Площадь 12,5 га №3 «А» — €", "", "Площадь 12,5 га №3 «А» — €"},
        {"м²", "²", "м?"},
        {"5 × 3 ≤ 20 × 1", "×≤", "5 ? 3 ? 20 ? 1"},
        {"угол 😀", "😀", "угол ?"},                  // a pair of UTF-16 units is one character
        {QString(QChar(0xD83D)) + "x", QString(QChar(0xD83D)), "?x"},  // a lone surrogate
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charactersOutsideWindows1251(c.text), c.outside) << c.text.toStdString();
        EXPECT_EQ(fitsWindows1251(c.text), c.outside.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(withWindows1251Substitutes(c.text), c.written) << c.text.toStdString();
        // What is written can be encoded and reads back as written.
        const Windows1251Encoding encoded = encodeWindows1251(c.written);
        ASSERT_TRUE(encoded.ok()) << c.text.toStdString();
        EXPECT_EQ(decodeWindows1251(encoded.bytes), c.written);
    }
    EXPECT_EQ(encodeWindows1251("ab²c").firstUnencodable, 2);
    EXPECT_EQ(encodeWindows1251(QString(QChar(0)) + "я").bytes, QByteArray("\0\xFF", 2));
}

// Both no-break spaces that group the digits of a number are held as the
// code page's no-break space; a space the code page has no byte for is not.
TEST(Windows1251, NoBreakSpacesOfNumbersAreHeldAsItsNoBreakSpace) {
    struct Case {
        QString text;
        QByteArray bytes;  // empty: not encodable
    };
    const Case cases[] = {
        {QStringLiteral("654\u00A0244,75"), "654\xA0" "244,75"},
        {QStringLiteral("2\u202F204\u202F567,125"), "2\xA0" "204\xA0" "567,125"},
        {QStringLiteral("1\u2009000"), {}},  // a thin space is asked about as before
        {QStringLiteral("1\u2007000"), {}},  // so is a figure space
    };
    for (const Case& c : cases) {
        const Windows1251Encoding encoded = encodeWindows1251(c.text);
        EXPECT_EQ(encoded.ok(), !c.bytes.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(fitsWindows1251(c.text), !c.bytes.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(charactersOutsideWindows1251(c.text).isEmpty(), !c.bytes.isEmpty()) << c.text.toStdString();
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(encoded.bytes, c.bytes);
            EXPECT_EQ(withWindows1251Substitutes(c.text), c.text);
            EXPECT_EQ(decodeWindows1251(encoded.bytes), QString(c.text).replace(QChar(0x202F), QChar(0x00A0)));
        }
    }
}

}  // namespace
}  // namespace veredan
