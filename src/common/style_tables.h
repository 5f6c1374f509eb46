#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace veredan {

// A colour: red in the lowest byte, then green, then blue (0x00BBGGRR).
using ColorValue = std::int32_t;
inline constexpr ColorValue kBlack = 0;
inline constexpr ColorValue kWhite = 0xFFFFFF;

// One item of a style combo: its text and its picture number in the matching
// picture list (0 for an item without a picture).
struct StyleComboItem {
    QString text;
    int picture = 0;
};

// The items of the three style combos, in the order the combos show them.
const std::vector<StyleComboItem>& colorComboItems();      // 7 items, "палитра..." last
const std::vector<StyleComboItem>& lineStyleComboItems();  // 12 items, "нет" first, "другая..." last
const std::vector<StyleComboItem>& pointSymbolComboItems();  // 17 items, "нет" first, "радиус..." last

// The 15 point-symbol names in matching order: every name stands before the
// shorter names it contains. This is the list start-up hands to the parsers.
const QStringList& pointSymbolMatchingNames();

// Reads a colour cell: trims the caller's text (the trimmed text stays there),
// then answers the value of a colour name (upper-cased compare; "Е" and "Ё"
// both accepted) or the leading number of the text. Anything else is black. A
// number beyond the 32-bit range is black too.
ColorValue ColorFromName(QString& text);

// Black text on a colour with at least two components above 127, else white.
ColorValue ContrastTextColor(ColorValue color);

// Splits a point-symbol text into its symbol name and radius. Every listed name
// found in the upper-cased text is cut out (the last one found is answered as
// the list writes it); what remains is read as the radius, never negative.
// A radius without a name answers "радиус"; no name and no radius answers "".
QString ParsePointSymbol(const QString& text, double& radius,
                         const QStringList& symbolNames = pointSymbolMatchingNames());

// True when the text equals one of the symbol names exactly.
bool IsPointSymbolName(const QString& text, const QStringList& symbolNames = pointSymbolMatchingNames());

// The three kinds of style cells, numbered as their pickers are.
enum class StyleKind { PointSymbol = 1, LineStyle = 2, Colour = 3 };

// Whether a text typed or chosen for a style cell reads as a style of the
// kind, as the drawing reads it (blanks around the text do not count):
// - no text at all, for every kind (no style);
// - an item of the kind's combo but its last one, which asks for a free
//   value, in any case (a colour also with "Ё" for "Е");
// - a point symbol: one or more symbol names with a radius in metres after
//   or before them, or a radius alone, "радиус" before it or not
//   ("окружн. 2,5", "5", "радиус 5");
// - a line style: a width in millimetres ("0,25", "2");
// - a colour: a colour number as the palette gives it (digits only, at most
//   16777215).
// A radius or a width is a number above 0, with a decimal comma or point and
// nothing else. Any other text ("ЗУ1", "Берёза") is no style.
bool IsStyleText(StyleKind kind, const QString& text);

// Picture number of a line-style name (line true) or of a point-symbol name
// (line false), compared case-insensitively but not trimmed; -1 when unknown.
std::int16_t StyleNameToImageIndex(const QString& name, bool line);

}  // namespace veredan
