#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <limits>
#include <vector>

#include "common/dates.h"
#include "common/numbers.h"
#include "common/locale_guard.h"

namespace veredan {
namespace {

// Each check runs a table of cases; the locale tests run the same tables
// again under a Russian locale, where the results must not change.

void checkLeadingNumberReader() {
    struct Case { QString text; double value; };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {"12.5", 12.5},
        {"12,5", 12},           // a comma ends the number
        {"  1 2\t3\n.5 x", 123.5},  // blanks, tabs and line feeds are skipped anywhere
        {"1\r2", 1},            // a carriage return is not skipped
        {"-3.25m", -3.25},
        {"+7", 7},
        {"- 4", -4},
        {"--4", 0},
        {".5", 0.5},
        {"5.", 5},
        {"-.", 0},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"2.5E-2", 0.025},
        {"1e+2x", 100},
        {"1e", 1},
        {"1e+", 1},
        {"e5", 0},
        {"12д", 12},
        {"１２", 0},           // full-width digits are not digits
        {"1e400", 0},           // too large for a double
        {"1e-400", 0},
        {"000000000000000000000000000000001", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadLeadingNumber(c.text), c.value) << c.text.toStdString();
    }
    EXPECT_EQ(ReadLeadingNumberAcceptingComma(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(ReadLeadingNumberAcceptingComma(QStringLiteral("1,2,3")), 1.2);
    EXPECT_EQ(ReadLeadingNumber(QString(100000, QLatin1Char('9'))), 0.0);
}

// The reader's rule read literally: blanks, tabs and line feeds dropped
// everywhere, then a sign, digits with at most one point (at least one digit),
// and an exponent letter with a sign and digits when digits follow it,
// converted with correct rounding; a value out of a double's range is 0.
double leadingNumberByTheRule(const QString& text, bool commaIsPoint) {
    std::string kept;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        kept += c.unicode() < 0x80 ? char(c.unicode()) : '?';
    }
    if (commaIsPoint) std::replace(kept.begin(), kept.end(), ',', '.');
    std::size_t i = 0;
    std::string number;
    if (i < kept.size() && (kept[i] == '+' || kept[i] == '-')) number += kept[i++];
    bool digits = false;
    bool point = false;
    for (; i < kept.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(kept[i]))) {
            digits = true;
        } else if (kept[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number += kept[i];
    }
    if (!digits) return 0.0;
    if (i < kept.size() && std::strchr("eEdD", kept[i])) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < kept.size() && (kept[j] == '+' || kept[j] == '-')) exponent += kept[j++];
        const std::size_t firstDigit = j;
        while (j < kept.size() && std::isdigit(static_cast<unsigned char>(kept[j]))) exponent += kept[j++];
        if (j > firstDigit) number += exponent;
    }
    if (number[0] == '+') number.erase(0, 1);
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

void checkLeadingNumberReaderFollowsItsRule() {
    // Every text of up to four characters from these, and longer numbers
    // around the 15 digits a double holds exactly.
    const QStringList alphabet = {"0", "7", ".", ",", "-", "+", " ", "\t", "\n", "\r", "e", "D", "x", QString(QChar(0x0663))};
    QStringList texts = {"123456789012345",     "1234567890123456",  "12345678901234.5", "1234567890123.45 6",
                         "1 234 567 890 123 4", "0.000000000000001", "0.0000000000000001", "-0",
                         "-0,0",                "99999999999999.9e0", "7.5d-3",          "1e400",
                         "0000000000000000000001.5", "12,34,5", "  -  12 . 5 e 1"};
    QStringList level = {QString()};
    for (int length = 1; length <= 4; ++length) {
        QStringList next;
        for (const QString& start : level) {
            for (const QString& c : alphabet) next << start + c;
        }
        texts << next;
        level = next;
    }
    for (const QString& text : texts) {
        for (const bool comma : {false, true}) {
            const double expected = leadingNumberByTheRule(text, comma);
            const double actual = ReadLeadingNumberIn(text, comma);
            if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected)) {
                ADD_FAILURE() << '"' << text.toStdString() << "\" comma " << comma << ": " << actual << " instead of "
                              << expected;
            }
        }
    }
}

void checkNumberToText() {
    struct Case { double value; QString text; };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {-12.5, "-12,5"},
        {0.1 + 0.2, "0,3"},  // 15 significant digits
        {1.0 / 3, "0,333333333333333"},
        {123456789012345, "123456789012345"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1234567890123456789.0, "1,23456789012346E+18"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {-0.000015, "-1,5E-05"},
        {1e-300, "1E-300"},
        {2.675, "2,675"},
        {99999999999999.99, "100000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
    }
    EXPECT_EQ(NumberToDotText(-12.5), QStringLiteral("-12.5"));
    EXPECT_EQ(NumberToText(std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(NumberToText(std::numeric_limits<double>::infinity()), QString());
}

void checkFixedDecimals() {
    struct Case { double value; int decimals; QString toEven; QString awayFromZero; };
    const Case cases[] = {
        {0, 2, "0,00", "0,00"},
        {0.125, 2, "0,12", "0,13"},
        {-0.125, 2, "-0,12", "-0,13"},
        {0.135, 2, "0,14", "0,14"},
        {0.285, 2, "0,28", "0,29"},  // a half as its decimal text reads
        {0.1251, 2, "0,13", "0,13"},
        {0.004, 2, "0,00", "0,00"},
        {-0.004, 2, "0,00", "0,00"},  // never "-0,00"
        {-0.005, 2, "0,00", "-0,01"},
        {0.005, 2, "0,00", "0,01"},
        {0.0051, 2, "0,01", "0,01"},
        {1234.5, 2, "1234,50", "1234,50"},
        {9.995, 2, "10,00", "10,00"},
        {2.5, 0, "2", "3"},
        {3.5, 0, "4", "4"},
        {-2.5, 0, "-2", "-3"},
        {0.4, 0, "0", "0"},
        {-0.5, 0, "0", "-1"},
        {1e-7, 2, "0,00", "0,00"},
        {1e20, 1, "100000000000000000000,0", "100000000000000000000,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixedDecimals(c.value, c.decimals, HalfRounding::ToEven), c.toEven) << c.value;
        EXPECT_EQ(FormatFixedDecimals(c.value, c.decimals, HalfRounding::AwayFromZero), c.awayFromZero) << c.value;
    }
    EXPECT_EQ(FormatFixedDecimals(1.5, 1, HalfRounding::ToEven, QLatin1Char('.')), QStringLiteral("1.5"));
    EXPECT_EQ(FormatFixedDecimals(std::nan(""), 2, HalfRounding::ToEven), QString());
    EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
    EXPECT_EQ(RoundHalfEven(2.5, 0), 2.0);
    EXPECT_EQ(RoundHalfEven(-1.35, 1), -1.4);
}

// RoundHalfEven gives what reading back FormatFixedDecimals's text gives, to
// the bit: halves as their 15-digit text reads, ties at every place, carries
// into a new digit, results of exactly 15 digits and beyond, tiny and huge
// values, signs and zero.
void checkRoundHalfEvenReadsBackFixedDecimals() {
    std::vector<double> values = {0.0,      -0.0,       0.125,     0.135,     2.675,      1.005,   -1.005,
                                  0.285,    -0.285,     0.5,       1.5,       2.5,        -2.5,    0.005,
                                  -0.005,   0.0049999,  0.0050001, 9.995,     99.995,     -9.995,  999999999999.995,
                                  123456789012.345,     1234567890123.45,     99999999999999.5,   999999999999999.0,
                                  1e15,     1e16,       1e20,      1.7e308,   -1.7e308,   1e-7,    5e-3,
                                  4.9e-324, 2.2250738585072014e-308, 1234.5678, 0.1 + 0.2, 1.0 / 3.0,
                                  // Binary values that are decimal ties at the fifteenth digit.
                                  1000000000000.125, 1000000000000.375, 1000000000000.625, 1000000000000.875,
                                  100000000000.0625, 10000000000.03125,
                                  // Next to powers of ten, where the first digit's place is found.
                                  9.99999999999999e-7, 1e-6, 1.0000000000000002e-6, 0.1, 0.09999999999999999, 1.0,
                                  0.9999999999999999, 9.999999999999998, 10.0, 99999999999999.98, 999999999999999.9,
                                  999999999999999.875, 99999999999999.995, 9999999.999999999};
    // Lengths as the drawing computes them, and values next to decimal ties.
    for (int i = 1; i < 2000; ++i) {
        values.push_back(std::sqrt(i * 7.31 * i + 3.1 * i));
        values.push_back(i / 200.0);
        values.push_back(-i / 2000.0);
        values.push_back(std::nextafter(i / 200.0, 0.0));
        values.push_back(std::nextafter(i / 200.0, 1e9));
        values.push_back(i * 12345.678901);
    }
    // Bit patterns spread from 1e-8 to 1e16, both signs.
    std::uint64_t state = 88172645463325252ULL;
    for (int i = 0; i < 4000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        values.push_back((i % 2 ? -1 : 1) * std::pow(10.0, -8.0 + 24.0 * unit));
    }
    for (const double value : values) {
        for (int decimals = -1; decimals <= 17; ++decimals) {
            const double expected =
                ReadLeadingNumber(FormatFixedDecimals(value, decimals, HalfRounding::ToEven, QLatin1Char('.')));
            const double rounded = RoundHalfEven(value, decimals);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(rounded), std::bit_cast<std::uint64_t>(expected))
                << std::setprecision(17) << value << " to " << decimals << ": " << rounded << " vs " << expected;
        }
    }
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""), 2)));
    EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
}

void checkDates() {
    struct Case { QString text; QDate date; };
    const Case cases[] = {
        {"05.03.2024", QDate(2024, 3, 5)},
        {"5/3/2024", QDate(2024, 3, 5)},
        {"5-3-2024", QDate(2024, 3, 5)},
        {"5 3 2024", QDate(2024, 3, 5)},
        {" 5 / 3 / 2024 ", QDate(2024, 3, 5)},
        {"31.12.29", QDate(2029, 12, 31)},
        {"01.01.30", QDate(1930, 1, 1)},
        // A stored date may carry the time of day of the platform's date-to-text conversion.
        {"05.03.2024 0:00:00", QDate(2024, 3, 5)},
        {"5.3.2024 13:45", QDate(2024, 3, 5)},
        {"5.3.24  23:59:59 ", QDate(2024, 3, 5)},
        {"5.3.2024", QDate(2024, 3, 5)},
        {"05.03.2024 24:00:00", QDate()},
        {"05.03.2024 0:0", QDate()},
        {"05.03.2024 12", QDate()},
        {"0:00:00", QDate()},
        {"29.02.2023", QDate()},
        {"32.01.2024", QDate()},
        {"2024.03.05", QDate()},
        {"5.3.202", QDate()},
        {"5..2024", QDate()},
        {"5.3", QDate()},
        {"a.b.c", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDate(c.text), c.date) << c.text.toStdString();
    }
    EXPECT_EQ(FormatDate(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(FormatDate(QDate()), QString());
}

TEST(Numbers, LeadingNumberReader) { checkLeadingNumberReader(); }
TEST(Numbers, LeadingNumberReaderFollowsItsRule) { checkLeadingNumberReaderFollowsItsRule(); }
TEST(Numbers, NumberToTextHasFifteenDigitsAndDecimalComma) { checkNumberToText(); }
TEST(Numbers, FixedDecimalsRoundHalfToEvenOrAwayFromZero) { checkFixedDecimals(); }
TEST(Numbers, RoundHalfEvenReadsBackFixedDecimals) { checkRoundHalfEvenReadsBackFixedDecimals(); }
TEST(Dates, ReadsDayMonthYearAndWritesDottedForm) { checkDates(); }

TEST(NumbersUnderRussianLocale, ResultsDoNotChange) {
    testing::RussianLocale russian;
    if (!russian.cLocaleSwitched())
        std::cout << "[ note ] no Russian C locale here; only Qt's default locale is switched\n";
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    checkLeadingNumberReader();
    checkNumberToText();
    checkFixedDecimals();
    checkRoundHalfEvenReadsBackFixedDecimals();
    checkDates();
}

}  // namespace
}  // namespace veredan
