#include "common/style_tables.h"

#include "common/numbers.h"
#include "common/text_helpers.h"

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
    const double value = std::nearbyint(ReadLeadingNumber(text));
    if (!(value >= std::numeric_limits<ColorValue>::min() && value <= std::numeric_limits<ColorValue>::max())) {
        return kBlack;
    }
    return static_cast<ColorValue>(value);
}

ColorValue ContrastTextColor(ColorValue color) {
    const ColorValue blue = color / 65536;
    const ColorValue green = (color % 65536) / 256;
    const ColorValue red = color % 256;
    const int bright = (red > 127) + (green > 127) + (blue > 127);
    return bright > 1 ? kBlack : kWhite;
}

namespace {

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
    const bool builtin = &symbolNames == &pointSymbolMatchingNames();
    const QStringList upperNames = builtin ? kUpperBuiltinNames : upperCased(symbolNames);
    QString working = TrimBlanks(text.toUpper());
    QString found;
    for (qsizetype i = 0; i < symbolNames.size(); ++i) {
        const QString& upperName = upperNames[i];
        if (upperName.isEmpty() || !working.contains(upperName)) continue;
        working.remove(upperName);
        found = symbolNames[i];
    }
    working = TrimBlanks(working);
    if (!working.isEmpty()) {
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

std::int16_t StyleNameToImageIndex(const QString& name, bool line) {
    const QString lower = name.toLower();
    for (const StyleComboItem& item : line ? lineStyleComboItems() : pointSymbolComboItems()) {
        if (item.picture > 0 && item.text.toLower() == lower) return static_cast<std::int16_t>(item.picture);
    }
    return -1;
}

}  // namespace veredan
