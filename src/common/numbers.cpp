#include "common/numbers.h"

#include "common/number_cell.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace veredan {
namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Up to 15 decimal digits fit a double's 53-bit mantissa exactly, and so do
// the powers of ten up to 10^15 that divide them.
constexpr int kExactDigits = 15;
constexpr double kExactPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A finite non-zero double as at most 15 significant decimal digits:
// value = ±0.d1d2…dn × 10^pointPosition, without trailing zeros.
struct DecimalDigits {
    bool negative = false;
    std::string digits;  // "0" for zero
    int pointPosition = 1;
};

DecimalDigits toDecimalDigits(double value) {
    DecimalDigits d;
    if (value == 0.0) {
        d.digits.assign(1, '0');
        return d;
    }
    d.negative = value < 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);  // "d.dddddddddddddde±XX"
    const std::size_t e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.pointPosition = std::stoi(text.substr(e + 1)) + 1;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Adds one to a string of decimal digits.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

double ReadLeadingNumber(const QString& text) { return ReadLeadingNumberIn(text, false); }

std::optional<double> ReadWholeNumber(QStringView text) {
    // Up to 15 digits are gathered as an integer and divided by an exact
    // power of ten, which rounds correctly as from_chars would; longer texts
    // (many decimals) are handed to from_chars.
    std::uint64_t mantissa = 0;
    int digitCount = 0;
    int decimals = 0;
    int integerDigits = 0;
    bool negative = false;
    bool signAllowed = true;
    bool pointSeen = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u' ' || u == u'\t' || u == 0x00A0 || u == 0x202F) continue;
        if (signAllowed && (u == u'+' || u == u'-')) {
            negative = u == u'-';
            signAllowed = false;
        } else if (u >= u'0' && u <= u'9') {
            signAllowed = false;
            if (!pointSeen && ++integerDigits > kMaxWholeNumberIntegerDigits) return std::nullopt;
            if (digitCount < kExactDigits) mantissa = mantissa * 10 + (u - u'0');
            ++digitCount;
            if (pointSeen) ++decimals;
        } else if ((u == u'.' || u == u',') && !pointSeen) {
            pointSeen = true;
            signAllowed = false;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0) return std::nullopt;
    double value = 0.0;
    if (digitCount <= kExactDigits) {
        value = static_cast<double>(mantissa) / kExactPowersOfTen[decimals];
    } else {
        std::string number;
        number.reserve(static_cast<std::size_t>(digitCount) + 1);
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= u'0' && u <= u'9') number += static_cast<char>(u);
            else if (u == u'.' || u == u',') number += '.';
        }
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    }
    return negative ? -value : value;
}

namespace {

// Trimmed from both ends of a table cell: white space of every kind and
// control characters.
bool trimmedFromCell(QChar c) { return c.unicode() < 0x20 || c.isSpace(); }

// The cell's text without what trimmedFromCell drops at its ends.
QStringView trimCell(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmedFromCell(text[begin])) ++begin;
    while (end > begin && trimmedFromCell(text[end - 1])) --end;
    return text.sliced(begin, end - begin);
}

bool isEmptyOrDash(QStringView trimmed) { return trimmed.isEmpty() || trimmed == QLatin1String("-"); }

}  // namespace

bool HoldsNoValue(QStringView text) { return isEmptyOrDash(trimCell(text)); }

CoordinateCell ReadCoordinateCell(QStringView text) {
    CoordinateCell cell;
    cell.trimmed = trimCell(text);
    if (isEmptyOrDash(cell.trimmed)) return cell;
    const std::optional<double> value = ReadWholeNumber(cell.trimmed);
    cell.holds = value ? CoordinateCell::Holds::Number : CoordinateCell::Holds::NoNumber;
    cell.value = value.value_or(0.0);
    return cell;
}

// The whole reading, with the text of the number gathered for from_chars
// (correctly rounded, so a short number gives the same double as the exact
// path of ReadLeadingNumberIn): numbers with an exponent or more than 15
// digits come here.
static double readLeadingNumberInFull(QStringView text, bool commaIsPoint) {
    std::string number;
    bool negative = false;
    bool signAllowed = true;
    bool pointSeen = false;
    bool mantissaDigits = false;
    std::string exponent;  // pending exponent, kept only when it has digits
    bool inExponent = false;
    bool exponentDigits = false;

    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n')
            continue;
        char c = u < 0x80 ? static_cast<char>(u) : '\0';
        if (commaIsPoint && c == ',')
            c = '.';
        if (!inExponent) {
            if (signAllowed && (c == '+' || c == '-')) {
                negative = c == '-';
                signAllowed = false;
            } else if (isAsciiDigit(c)) {
                number += c;
                mantissaDigits = true;
                signAllowed = false;
            } else if (c == '.' && !pointSeen) {
                number += c;
                pointSeen = true;
                signAllowed = false;
            } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && mantissaDigits) {
                inExponent = true;
                exponent.assign(1, 'e');
            } else {
                break;
            }
        } else {
            if (exponent.size() == 1 && !exponentDigits && (c == '+' || c == '-')) {
                exponent += c;
            } else if (isAsciiDigit(c)) {
                exponent += c;
                exponentDigits = true;
            } else {
                break;
            }
        }
    }
    if (!mantissaDigits)
        return 0.0;
    if (exponentDigits)
        number += exponent;
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

double ReadLeadingNumberIn(QStringView text, bool commaIsPoint) {
    // The common short number (a sign, at most 15 digits, a point) is read as
    // an integer mantissa and a count of decimals, without gathering its text:
    // blanks and a sign, the whole digits, the point and the decimals, each
    // part a tight loop that skips blanks, tabs and line feeds. Anything that
    // may hold an exponent or more digits goes the full way.
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    auto skipped = [](char16_t u) { return u == u' ' || u == u'\t' || u == u'\n'; };
    while (p != end && skipped(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    // Reads digits (blanks between them skipped) up to the first other character.
    auto readDigits = [&](bool fraction) {
        for (; p != end; ++p) {
            const unsigned digit = unsigned(*p) - unsigned(u'0');
            if (digit <= 9) {
                if (++digitCount > kExactDigits)
                    return false;
                mantissa = mantissa * 10 + digit;
                fractionDigits += fraction;
            } else if (!skipped(*p)) {
                break;
            }
        }
        return true;
    };
    if (!readDigits(false))
        return readLeadingNumberInFull(text, commaIsPoint);
    if (p != end && (*p == u'.' || (commaIsPoint && *p == u','))) {
        ++p;
        if (!readDigits(true))
            return readLeadingNumberInFull(text, commaIsPoint);
    }
    if (digitCount == 0)
        return 0.0;
    if (p != end && (*p == u'e' || *p == u'E' || *p == u'd' || *p == u'D'))
        return readLeadingNumberInFull(text, commaIsPoint);
    const double value = static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits];
    return negative ? -value : value;
}

double ReadLeadingNumberAcceptingComma(const QString& text) { return ReadLeadingNumberIn(text, true); }

QString NumberToText(double value, QChar decimalSeparator) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0.0)
        return QStringLiteral("0");
    const DecimalDigits d = toDecimalDigits(value);
    const int count = static_cast<int>(d.digits.size());
    const int exponent = d.pointPosition - 1;
    std::string out = d.negative ? "-" : "";
    std::string separator = QString(decimalSeparator).toStdString();
    if (exponent < -4 || exponent >= 15) {
        out += d.digits[0];
        if (count > 1)
            out += separator + d.digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        std::string power = std::to_string(std::abs(exponent));
        if (power.size() < 2)
            power.insert(power.begin(), '0');
        out += power;
    } else if (d.pointPosition <= 0) {
        out.append("0").append(separator).append(static_cast<std::size_t>(-d.pointPosition), '0').append(d.digits);
    } else if (d.pointPosition >= count) {
        out.append(d.digits).append(static_cast<std::size_t>(d.pointPosition - count), '0');
    } else {
        const auto point = static_cast<std::size_t>(d.pointPosition);
        out.append(d.digits, 0, point).append(separator).append(d.digits, point);
    }
    return QString::fromStdString(out);
}

QString FormatFixedDecimals(double value, int decimals, HalfRounding rounding, QChar decimalSeparator) {
    if (!std::isfinite(value))
        return QString();
    if (decimals < 0)
        decimals = 0;
    const DecimalDigits d = toDecimalDigits(value);
    const int count = static_cast<int>(d.digits.size());
    // Digits of value × 10^decimals: the whole part and what is rounded off.
    const int wholeCount = d.pointPosition + decimals;
    std::string whole;
    int firstDropped = 0;       // the first digit after the kept ones
    bool droppedBeyond = false;  // a non-zero digit after that one
    if (wholeCount >= count) {
        whole.append(d.digits).append(static_cast<std::size_t>(wholeCount - count), '0');
    } else if (wholeCount >= 0) {
        whole = d.digits.substr(0, static_cast<std::size_t>(wholeCount));
        firstDropped = d.digits[static_cast<std::size_t>(wholeCount)] - '0';
        droppedBeyond = wholeCount + 1 < count;  // no trailing zeros are stored
    } else {
        droppedBeyond = d.digits != "0";  // the first dropped digit is a leading zero
    }
    if (whole.empty())
        whole.assign(1, '0');

    bool up = false;
    if (rounding == HalfRounding::AwayFromZero) {
        up = firstDropped >= 5;
    } else if (firstDropped > 5 || (firstDropped == 5 && droppedBeyond)) {
        up = true;
    } else if (firstDropped == 5) {
        up = (whole.back() - '0') % 2 == 1;
    }
    if (up)
        incrementDigits(whole);

    if (whole.size() < static_cast<std::size_t>(decimals) + 1)
        whole.insert(0, static_cast<std::size_t>(decimals) + 1 - whole.size(), '0');
    const bool isZero = whole.find_first_not_of('0') == std::string::npos;
    std::string out = d.negative && !isZero ? "-" : "";
    const std::size_t split = whole.size() - static_cast<std::size_t>(decimals);
    out += whole.substr(0, split);
    if (decimals > 0)
        out += QString(decimalSeparator).toStdString() + whole.substr(split);
    return QString::fromStdString(out);
}

namespace {

// A finite non-zero magnitude's 15 significant digits as to_chars writes them
// in scientific form with 14 decimals (the exact binary value rounded half to
// even): 10^14 <= digits < 10^15, and the power of ten of the first digit.
struct SignificantDigits {
    std::uint64_t digits = 0;
    int exponent = 0;
};

using Wide = unsigned __int128;

constexpr auto kWidePowersOfTen = [] {
    std::array<Wide, 22> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

SignificantDigits significantDigitsOf(double magnitude) {
    // From 1e-6 to below 1e15 in integers: magnitude = m / 2^shift exactly
    // (shift from 3 to 73), and m × 10^(14 - e) fits 128 bits.
    if (magnitude >= 1e-6 && magnitude < 1e15) {
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int shift = 1075 - static_cast<int>(bits >> 52);
        constexpr auto kLowest = static_cast<std::uint64_t>(kExactPowersOfTen[kExactDigits - 1]);
        constexpr auto kBeyond = static_cast<std::uint64_t>(kExactPowersOfTen[kExactDigits]);
        // The estimate of the first digit's place is off by one at most; to_chars
        // answers in the rare case it is not settled here.
        int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int scale = kExactDigits - 1 - exponent;
            if (scale < 0 || scale >= static_cast<int>(kWidePowersOfTen.size()))
                break;
            const Wide scaled = Wide{m} * kWidePowersOfTen[static_cast<std::size_t>(scale)];
            auto digits = static_cast<std::uint64_t>(scaled >> shift);
            if (digits >= kBeyond) {
                ++exponent;
                continue;
            }
            if (digits < kLowest) {
                --exponent;
                continue;
            }
            const Wide rest = scaled - (Wide{digits} << shift);
            const Wide half = Wide{1} << (shift - 1);
            if (rest > half || (rest == half && digits % 2 == 1))
                ++digits;
            if (digits == kBeyond)
                return {kLowest, exponent + 1};
            return {digits, exponent};
        }
    }
    char buffer[32];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, kExactDigits - 1);
    // "d.dddddddddddddde±XX"
    SignificantDigits d;
    d.digits = static_cast<std::uint64_t>(buffer[0] - '0');
    for (int i = 2; i <= kExactDigits; ++i)
        d.digits = d.digits * 10 + static_cast<std::uint64_t>(buffer[i] - '0');
    std::from_chars(buffer + kExactDigits + 2 + (buffer[kExactDigits + 2] == '+' ? 1 : 0), written.ptr, d.exponent);
    return d;
}

// RoundHalfEven for the common case, in integers: the value's 15 significant
// digits as one number, rounded at the decimal place and divided by the power
// of ten. It gives the double that reading FormatFixedDecimals's text gives
// (both are the correctly rounded quotient of the same two exact integers),
// without building the texts. Nothing when the rounded number could have more
// than 15 digits; the text route answers then.
std::optional<double> roundHalfEvenExactly(double value, int decimals) {
    if (decimals > kExactDigits)
        return std::nullopt;
    if (value == 0.0)
        return 0.0;
    const SignificantDigits significant = significantDigitsOf(std::fabs(value));
    const std::uint64_t digits = significant.digits;
    // value = ±0.digits × 10^(exponent + 1); whole digits kept after scaling:
    const int wholeCount = significant.exponent + 1 + decimals;
    if (wholeCount > kExactDigits)
        return std::nullopt;
    std::uint64_t whole = 0;
    if (wholeCount == kExactDigits) {
        whole = digits;
    } else if (wholeCount >= 0) {
        const auto dropped = static_cast<std::uint64_t>(kExactPowersOfTen[kExactDigits - wholeCount]);
        whole = digits / dropped;
        const std::uint64_t rest = digits % dropped;  // the dropped digits
        const std::uint64_t half = dropped / 2;
        // Half-even on the dropped digits: over a half up, a half exactly to the even neighbour.
        if (rest > half || (rest == half && whole % 2 == 1))
            ++whole;
    }
    // With wholeCount below 0 the first dropped digit is a leading zero: 0.
    if (whole == 0)
        return 0.0;
    const double rounded = static_cast<double>(whole) / kExactPowersOfTen[decimals];
    return value < 0 ? -rounded : rounded;
}

}  // namespace

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    if (const std::optional<double> rounded = roundHalfEvenExactly(value, std::max(decimals, 0)))
        return *rounded;
    return ReadLeadingNumber(FormatFixedDecimals(value, decimals, HalfRounding::ToEven, QLatin1Char('.')));
}

}  // namespace veredan
