#pragma once

#include <QString>

namespace veredan {

// Locale-independent number reading and writing. Every number the program
// reads from a text or writes into one goes through these functions, so the
// results never depend on LANG or on the default QLocale.

// The leading-number reader: blanks, tabs and line feeds anywhere in the text
// are skipped; an optional sign, digits, "." as the only decimal point and an
// exponent ("e", "E" or the older "d", "D", an optional sign, digits) are read; reading stops at
// the first character that cannot continue the number. A text that does not
// begin with a number, and a number too large for a double, read as 0.
double ReadLeadingNumber(const QString& text);

// The same after every "," of the text has become "." (numbers typed with a
// decimal comma).
double ReadLeadingNumberAcceptingComma(const QString& text);

// Either of the two over a part of a text, without copying it.
double ReadLeadingNumberIn(QStringView text, bool commaIsPoint);

// The decimal text of a number: at most 15 significant digits, no grouping,
// the given decimal separator; exponent form ("1,5E-05", "1E+15") below 1e-4
// and from 1e15 on. Not-a-number and infinities give "".
QString NumberToText(double value, QChar decimalSeparator = QLatin1Char(','));

// NumberToText with "." as separator: the form in which numbers are stored.
inline QString NumberToDotText(double value) { return NumberToText(value, QLatin1Char('.')); }

enum class HalfRounding { ToEven, AwayFromZero };

// The value rounded to `decimals` places (0 and up) and written with exactly
// that many digits after the separator, at least one digit before it and a
// minus sign for a negative non-zero result. Rounding works on the value's
// decimal text of 15 significant digits, so 0.285 is a half as it reads.
// Not-a-number and infinities give "".
QString FormatFixedDecimals(double value, int decimals, HalfRounding rounding,
                            QChar decimalSeparator = QLatin1Char(','));

// The value rounded to `decimals` places, a half going to the even neighbour.
double RoundHalfEven(double value, int decimals);

}  // namespace veredan
