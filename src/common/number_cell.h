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

// Whether a table cell holds no value: once trimmed as ReadCoordinateCell
// trims it, it is empty or "-".
bool HoldsNoValue(QStringView text);

// What a coordinate cell of a table holds.
struct CoordinateCell {
    enum class Holds {
        Nothing,   // empty once trimmed, or "-": no coordinate, and nothing wrong
        Number,    // a coordinate, in value
        NoNumber,  // a text that is no number: no coordinate, and the cell is wrong
    };
    Holds holds = Holds::Nothing;
    double value = 0.0;   // the coordinate when holds is Number, else 0
    QStringView trimmed;  // the cell's text as trimmed, a view into the text read

    bool isNumber() const { return holds == Holds::Number; }
    bool isWrong() const { return holds == Holds::NoNumber; }
};

// The one reading of a coordinate cell, for every command that reads
// coordinates from a table (the drawing and its lines, the area, point
// numbers, neighbour distances, the points export, the marking of wrong
// cells). White space of every kind (blanks, tabs, line breaks, no-break and
// other Unicode spaces) and control characters (NUL, the record separator,
// code 30) are trimmed from both ends, as pasted and stored texts carry them;
// what is left holds nothing when it is empty or "-", else a number when
// ReadWholeNumber reads it, else no number.
CoordinateCell ReadCoordinateCell(QStringView text);

}  // namespace veredan
