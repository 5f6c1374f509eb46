/*
 * Pins the text form of doubles in MapBasic and the replies of the link that stands in where no
 * running program can be reached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/map_info_link.h"

namespace veredan {
namespace {

TEST(MapBasicNumber, PointDecimalsNoExponentIntegersBare) {
    // Digits are cut to fifteen significant ones: 123456789.123456789 has nine before the point,
    // so six remain after it, rounded to .123457. Large and tiny values are spelled out without an
    // exponent, while NaN, infinity and negative zero all become a plain "0".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.0, "12"},
        {-5'000'000.0, "-5000000"},
        {2'147'000'000.0, "2147000000"},
        {11'965'432.2, "11965432.2"},
        {-0.25, "-0.25"},
        {1e15, "1000000000000000"},
        {1.25e17, "125000000000000000"},
        {1.5e-5, "0.000015"},
        {-2.5e-7, "-0.00000025"},
        {123456789.123456789, "123456789.123457"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapBasicNumber(c.value), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(MapInfoLink, TheLinkOnThisSystemFindsNoRunningProgram) {
    UnavailableMapInfoLink link;
    EXPECT_EQ(link.acquire(), kMapInfoNotRunning);
    EXPECT_FALSE(link.eval(QStringLiteral("SelectionInfo(3)")));
    EXPECT_FALSE(link.exec(QStringLiteral("Fetch First From Selection")));
}

}  // namespace
}  // namespace veredan
