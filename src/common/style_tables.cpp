/*
 * Holds the texts of the style combos and turns the text of style cells into colours, symbol
 * names, radii and picture numbers. The item lists are built at first call and returned by
 * reference, and the parsers, the checks and the picture lookup read those same lists, so a text
 * changed in one place affects them together. Comparisons ignore letter case by folding both
 * sides, except in IsPointSymbolName. ParsePointSymbol and isSymbolWithRadius both cut names out
 * of the text one after another, which makes the order of pointSymbolMatchingNames significant.
 */
#include "common/style_tables.h"

#include "common/numbers.h"
#include "common/text_helpers.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace veredan {
namespace {

struct ColorName {
    const char16_t* name;
    ColorValue value;
};

// Names are stored in capitals because they are compared with upper-cased text. The empty name
// makes an empty cell black. The values also appear in the swatch table of the colour pictures, so
// a changed colour has to be changed in both.
const ColorName kColorNames[] = {
    {u"", 0},
    {u"ЧЕРНЫЙ", 0},
    {u"КРАСНЫЙ", 0x0000FF},
    {u"ГОЛУБОЙ", 0xFFCC00},
    {u"ЗЕЛЕНЫЙ", 0x00FF00},
    {u"Т.ЗЕЛЕНЫЙ", 0x006600},
    {u"ЖЕЛТЫЙ", 0x00FFFF},
    {u"ЗЕЛЁНЫЙ", 0x00FF00},
    {u"Т.ЗЕЛЁНЫЙ", 0x006600},
};

QString text16(const char16_t* s) {
    return QString::fromUtf16(s);
}

}  // namespace

// The last item has to stay last and without a picture: it opens a free choice and is no colour
// itself.
const std::vector<StyleComboItem>& colorComboItems() {
    static const std::vector<StyleComboItem> items{
        {text16(u"черный"), 1},  {text16(u"красный"), 2}, {text16(u"голубой"), 3},    {text16(u"зеленый"), 4},
        {text16(u"т.зеленый"), 5}, {text16(u"желтый"), 6}, {text16(u"палитра..."), 0},
    };
    return items;
}

const std::vector<StyleComboItem>& lineStyleComboItems() {
    static const std::vector<StyleComboItem> items{
        {text16(u"нет"), 0},
        {text16(u"сплошная"), 1},
        {text16(u"пунктирная"), 2},
        {text16(u"двойная"), 3},
        {text16(u"дв.пунктир"), 4},
        {text16(u"длин.пунктир"), 5},
        {text16(u"шир.пунктир"), 6},
        {text16(u"пунктир 1 т."), 7},
        {text16(u"пунктир 2 т."), 8},
        {text16(u"стрелка влево"), 9},
        {text16(u"стрелка вправо"), 10},
        {text16(u"другая..."), 0},
    };
    return items;
}

const std::vector<StyleComboItem>& pointSymbolComboItems() {
    // Combo order and picture order differ: the fourth item shows picture 12. Code must therefore
    // take the number from the item, not from its position.
    static const std::vector<StyleComboItem> items{
        {text16(u"нет"), 0},
        {text16(u"окружн."), 1},
        {text16(u"окружн. зал."), 2},
        {text16(u"окружн. зал. 3 мм"), 12},
        {text16(u"квадрат 2 мм"), 3},
        {text16(u"кв.зал. 2 мм"), 4},
        {text16(u"квадрат 3 мм"), 5},
        {text16(u"кв.зал. 3 мм"), 6},
        {text16(u"точка"), 7},
        {text16(u"станция"), 8},
        {text16(u"квадрат пол."), 9},
        {text16(u"треуг. вверх"), 10},
        {text16(u"треуг. вниз"), 11},
        {text16(u"треуг. 3 мм с точкой"), 13},
        {text16(u"квадр. 2 мм с точкой"), 14},
        {text16(u"окруж. 1 мм с точкой"), 15},
        {text16(u"радиус..."), 0},
    };
    return items;
}

// If "окружн." were cut first, "окружн. зал. 3 мм" would shrink to "зал. 3 мм" and its own name
// would no longer be found. The texts must also equal the combo items, or a parsed name would have
// no picture.
const QStringList& pointSymbolMatchingNames() {
    static const QStringList names{
        text16(u"окружн. зал. 3 мм"),
        text16(u"окружн. зал."),
        text16(u"окружн."),
        text16(u"квадрат 2 мм"),
        text16(u"кв.зал. 2 мм"),
        text16(u"квадрат 3 мм"),
        text16(u"кв.зал. 3 мм"),
        text16(u"точка"),
        text16(u"станция"),
        text16(u"квадрат пол."),
        text16(u"треуг. вверх"),
        text16(u"треуг. вниз"),
        text16(u"треуг. 3 мм с точкой"),
        text16(u"квадр. 2 мм с точкой"),
        text16(u"окруж. 1 мм с точкой"),
    };
    return names;
}

ColorValue ColorFromName(QString& text) {
    text = TrimBlanks(text);
    const QString upper = text.toUpper();
    for (const ColorName& entry : kColorNames) {
        if (upper == text16(entry.name)) return entry.value;
    }
    // Names are tried before numbers. In the default rounding mode a half goes to the even
    // neighbour, so 2.5 becomes 2.
    const double value = std::nearbyint(ReadLeadingNumber(text));
    // The range is tested before the cast because converting a double that does not fit is
    // undefined. Written as a negated "inside" test, it also catches NaN, for which both
    // comparisons are false.
    if (!(value >= std::numeric_limits<ColorValue>::min() && value <= std::numeric_limits<ColorValue>::max())) {
        return kBlack;
    }
    return static_cast<ColorValue>(value);
}

ColorValue ContrastTextColor(ColorValue color) {
    const ColorValue blue = color / 65536;
    const ColorValue green = (color % 65536) / 256;
    const ColorValue red = color % 256;
    // Yellow, 0x00FFFF, has red and green at 255 and gets black text; pure red has one bright
    // component and gets white. The components of a negative value come out as 0 or less, so it
    // gets white too.
    const int bright = (red > 127) + (green > 127) + (blue > 127);
    return bright > 1 ? kBlack : kWhite;
}

namespace {

// Keeps the order and length of the list, so an index into the result also fits the original
// names.
QStringList upperCased(const QStringList& names) {
    QStringList upper;
    upper.reserve(names.size());
    for (const QString& name : names) upper.push_back(name.toUpper());
    return upper;
}

}  // namespace

QString ParsePointSymbol(const QString& text, double& radius, const QStringList& symbolNames) {
    radius = 0.0;
    // Most points carry no symbol: a drawing of 100 000 points measures its
    // extent through here.
    if (TrimBlanks(text).isEmpty()) return QString();
    // The built-in list is upper-cased once; another list on each call.
    static const QStringList kUpperBuiltinNames = upperCased(pointSymbolMatchingNames());
    // Compared by address, not by content: an equal copy of the built-in list counts as another
    // list and is upper-cased again.
    const bool builtin = &symbolNames == &pointSymbolMatchingNames();
    const QStringList upperNames = builtin ? kUpperBuiltinNames : upperCased(symbolNames);
    QString working = TrimBlanks(text.toUpper());
    QString found;
    for (qsizetype i = 0; i < symbolNames.size(); ++i) {
        const QString& upperName = upperNames[i];
        // Any text contains the empty string, so an empty name in a caller's list would otherwise
        // count as found.
        if (upperName.isEmpty() || !working.contains(upperName)) continue;
        // Removes every occurrence, and later names are searched in what is left. "окружн. 2,5"
        // loses "ОКРУЖН." and leaves "2,5", which reaches the number reader as "2.5".
        working.remove(upperName);
        found = symbolNames[i];
    }
    working = TrimBlanks(working);
    if (!working.isEmpty()) {
        // Dropping the minus signs is what keeps the radius from being negative: "-5" is read as
        // 5.
        working.remove(QLatin1Char('-'));
        working.replace(QLatin1Char(','), QLatin1Char('.'));
        radius = ReadLeadingNumber(FilterNumberChars(working, 0));
    }
    if (radius > 0 && found.isEmpty()) found = text16(u"радиус");
    return found;
}

bool IsPointSymbolName(const QString& text, const QStringList& symbolNames) {
    return !text.isEmpty() && symbolNames.contains(text, Qt::CaseSensitive);
}

namespace {

// A radius or a width: digits with at most one decimal comma or point, above 0.
bool isPositiveNumberText(const QString& text) {
    // Accepts "2", "2,5", "2." and ",5"; refuses a sign, an exponent, a lone comma and an empty
    // text.
    static const QRegularExpression kNumber(QStringLiteral("^([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    if (!kNumber.match(text).hasMatch()) return false;
    bool read = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&read);
    return read && value > 0;
}

bool isComboItem(const std::vector<StyleComboItem>& items, const QString& upper) {
    // Stops before the last item, the one that asks for a free value. Writing i + 1 on the left
    // keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (items[i].text.toUpper() == upper) return true;
    }
    return false;
}

bool isColourNumberText(const QString& text) {
    // The largest colour, 16777215, has eight digits, so longer texts are refused even when the
    // extra digits are leading zeros.
    if (text.isEmpty() || text.size() > 8) return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return text.toLongLong() <= kWhite;
}

// Symbol names cut out as the drawing cuts them; what remains, "радиус"
// before it or not, must be a radius (or nothing, after a name).
bool isSymbolWithRadius(const QString& upper) {
    static const QStringList kUpperNames = upperCased(pointSymbolMatchingNames());
    QString rest = upper;
    bool named = false;
    for (const QString& name : kUpperNames) {
        if (!rest.contains(name)) continue;
        rest.remove(name);
        named = true;
    }
    rest = rest.trimmed();
    const QString radiusWord = text16(u"РАДИУС");
    // The word is dropped only when no name was found: "РАДИУС 5" passes, while "ТОЧКА РАДИУС 5"
    // keeps the word and fails the number test. "РАДИУС" alone leaves nothing and fails as well.
    if (!named && rest.startsWith(radiusWord)) rest = rest.mid(radiusWord.size()).trimmed();
    return (named && rest.isEmpty()) || isPositiveNumberText(rest);
}

}  // namespace

bool IsStyleText(StyleKind kind, const QString& text) {
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty()) return true;
    switch (kind) {
    case StyleKind::PointSymbol:
        // The combo test is needed for "нет", which is no symbol name and would fail the second
        // test.
        return isComboItem(pointSymbolComboItems(), upper) || isSymbolWithRadius(upper);
    case StyleKind::LineStyle:
        return isComboItem(lineStyleComboItems(), upper) || isPositiveNumberText(upper);
    case StyleKind::Colour:
        for (const ColorName& entry : kColorNames) {
            if (upper == text16(entry.name)) return true;
        }
        return isColourNumberText(upper);
    }
    return false;
}

std::int16_t StyleNameToImageIndex(const QString& name, bool line) {
    const QString lower = name.toLower();
    for (const StyleComboItem& item : line ? lineStyleComboItems() : pointSymbolComboItems()) {
        // Items without a picture are skipped, so "нет" and the free-value item answer -1 just
        // like an unknown name.
        if (item.picture > 0 && item.text.toLower() == lower) return static_cast<std::int16_t>(item.picture);
    }
    return -1;
}

}  // namespace veredan
