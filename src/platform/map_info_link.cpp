/*
 * Writes a double as plain decimal text, expanding any exponent form by moving the decimal point
 * through the digits.
 */
#include "platform/map_info_link.h"

#include <cmath>

#include "common/numbers.h"

namespace veredan {

QString MapBasicNumber(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const QString text = NumberToDotText(value);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e < 0) return text;
    // "d.dddE±XX": the digits moved by the exponent, written out in full.
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString digits = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = text.mid(e + 1).toInt();
    // 1.5E-07 gives point -6, so six zeros go before "15": 0.00000015. 1.2345E+02 gives point 3:
    // 123.45. 1.5E+20 gives point 21, so 19 zeros follow "15".
    const qsizetype point = 1 + exponent;  // digits before the decimal point
    QString out;
    if (point <= 0) {
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        out = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    }
    return negative ? QLatin1Char('-') + out : out;
}

}  // namespace veredan
