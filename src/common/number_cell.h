#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace veredan {

// The most digits a number typed into a table may have before its decimal
// separator: more is no coordinate or measure of a plan, only a slip.
inline constexpr int kMaxWholeNumberIntegerDigits = 10;

// A number typed into a table, read whole: blanks, tabs, no-break spaces
// (U+00A0) and narrow no-break spaces (U+202F) anywhere are skipped, as the
// group separators of "654 244,75"; then an optional sign, digits with at
// most one decimal point or comma, at least one digit in all and at most
// kMaxWholeNumberIntegerDigits before the separator. Any other text (a
// letter, a second separator, an exponent, a sign not in front) is no
// number. The one reading of table numbers: a cell that this reads is a
// valid number and has this value, any other is wrong.
std::optional<double> ReadWholeNumber(QStringView text);

// One number cell by its column's format code ("": a text column, returned
// as it is; "-1": decimal point only; "-2": a whole number; any other: two
// decimals). Empty cells, "-" and texts without a number keep their value.
QString NormalizeNumberCell(const QString& cell, const QString& formatCode);

// Whether a coordinate or other number cell reads wholly as a number, as
// ReadWholeNumber reads it: "512 000,50" does (also with no-break spaces
// between the groups), "12a", "abc", "1.2.3", "1e5" and eleven digits before
// the separator do not.
bool ReadsAsNumber(QStringView text);

}  // namespace veredan
