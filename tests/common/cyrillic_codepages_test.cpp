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

}  // namespace
}  // namespace veredan
