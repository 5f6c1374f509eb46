#pragma once

#include <QString>
#include <QStringView>

namespace veredan {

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
