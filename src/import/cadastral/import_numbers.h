#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace veredan {

// Numbers of cadastral files, read so that "no number" is told from 0.

// A coordinate: blanks anywhere ignored, "," or "." as the decimal separator,
// reading stops at the first character that cannot continue the number.
// Nothing when the text does not start with a number.
std::optional<double> ReadCoordinateText(const QString& text);

// A point ordinal, ring or segment-end number: the whole trimmed text is a
// number ("," or "." as the decimal separator), rounded to a whole number with
// a half going to the even neighbour. Nothing when the text is no number or
// lies outside the 32-bit range.
std::optional<std::int32_t> ReadWholeNumberText(const QString& text);

}  // namespace veredan
