#pragma once

#include <QString>
#include <QStringView>

namespace veredan {

// One number cell by its column's format code ("": a text column, returned
// as it is; "-1": decimal point only; "-2": a whole number; any other: two
// decimals). Empty cells, "-" and texts without a number keep their value.
QString NormalizeNumberCell(const QString& cell, const QString& formatCode);

// Whether a coordinate or other number cell reads wholly as a number: an
// optional sign, digits with at most one decimal point or comma, an optional
// exponent ("1e2"); blanks (also between digit groups) do not count.
// "512 000,50" does, "12a", "abc" and "1.2.3" do not.
bool ReadsAsNumber(QStringView text);

}  // namespace veredan
