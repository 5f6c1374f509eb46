#include "common/style_tables.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace veredan {
namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Keeps the characters a number can be written with: digits and . , ; : -.
// A "." or "," after the first position stays only between two digits or
// right after "=".
QString keepNumberChars(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c) || c == QLatin1Char(';') || c == QLatin1Char(':') || c == QLatin1Char('-')) {
            result += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (i == 0) {
                result += c;
                continue;
            }
            const bool digitBefore = isDigit(text[i - 1]);
            const bool digitAfter = i + 1 < text.size() && isDigit(text[i + 1]);
            if ((digitBefore && digitAfter) || text[i - 1] == QLatin1Char('=')) result += c;
        }
    }
    return result;
}

// The leading number of a text: blanks, tabs and line feeds are skipped
// anywhere, "." is the only decimal point, a sign and an exponent are read,
// and reading stops at the first character that cannot continue the number.
double leadingNumber(const QString& text) {
    std::string number;
    bool digits = false, point = false, exponent = false, exponentDigits = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        const char ch = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\0';
        if (ch >= '0' && ch <= '9') {
            number += ch;
            (exponent ? exponentDigits : digits) = true;
        } else if ((ch == '+' || ch == '-') && (number.empty() || (exponent && number.back() == 'e'))) {
            number += ch;
        } else if (ch == '.' && !point && !exponent) {
            number += ch;
            point = true;
        } else if ((ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') && digits && !exponent) {
            number += 'e';
            exponent = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    // An exponent mark without digits reads as no exponent.
    if (exponent && !exponentDigits) {
        number.erase(number.find('e'));
    }
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return error == std::errc() ? value : 0.0;
}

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

// Removes leading and trailing blanks (only the space character).
QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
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
    text = trimBlanks(text);
    const QString upper = text.toUpper();
    for (const ColorName& entry : kColorNames) {
        if (upper == text16(entry.name)) return entry.value;
    }
    const double value = std::nearbyint(leadingNumber(text));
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

QString ParsePointSymbol(const QString& text, double& radius, const QStringList& symbolNames) {
    QString working = trimBlanks(text.toUpper());
    QString found;
    for (const QString& name : symbolNames) {
        const QString upperName = name.toUpper();
        if (upperName.isEmpty() || !working.contains(upperName)) continue;
        working.remove(upperName);
        found = name;
    }
    working = trimBlanks(working);
    radius = 0.0;
    if (!working.isEmpty()) {
        working.remove(QLatin1Char('-'));
        working.replace(QLatin1Char(','), QLatin1Char('.'));
        radius = leadingNumber(keepNumberChars(working));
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
