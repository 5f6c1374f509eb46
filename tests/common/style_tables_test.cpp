/*
 * Pins how style cells are read and offered: colour names and numbers, point symbols with a
 * radius, line styles, and the combos that list them. Text goes through ColorFromName,
 * ParsePointSymbol or StyleNameToImageIndex to a value or a picture number, and IsStyleText
 * decides whether it is a style of a given kind at all. The readers are more lenient than
 * IsStyleText, so the same text can yield a value in one table and be refused in another. The
 * combo tests then tie item texts to the numbered pictures of the image lists.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>

#include "common/style_combos.h"
#include "common/style_pictures.h"
#include "common/style_tables.h"

namespace veredan {
namespace {

// Letter case and ё or е make no difference to the green names. A number is read from its leading
// digits, so " 255abc" gives 255, though IsStyleText refuses "255abc" as a colour. An unknown
// word, an empty text and a number too large all give 0, which is also black, so the result alone
// cannot tell a failure from a colour.
TEST(StyleTables, ColorFromNameReadsNamesAndNumbersAndTrimsTheCallersText) {
    struct Case {
        QString text;
        ColorValue color;
        QString trimmed;
    };
    const Case cases[] = {
        {QStringLiteral("  красный  "), 255, QStringLiteral("красный")},
        {QStringLiteral("Т.ЗЕЛЁНЫЙ"), 26112, QStringLiteral("Т.ЗЕЛЁНЫЙ")},
        {QStringLiteral("т.зеленый"), 26112, QStringLiteral("т.зеленый")},
        {QStringLiteral("зелёный"), 65280, QStringLiteral("зелёный")},
        {QStringLiteral("голубой"), 16763904, QStringLiteral("голубой")},
        {QStringLiteral("желтый"), 65535, QStringLiteral("желтый")},
        {QStringLiteral("черный"), 0, QStringLiteral("черный")},
        {QStringLiteral("16711680"), 16711680, QStringLiteral("16711680")},
        {QStringLiteral(" 255abc"), 255, QStringLiteral("255abc")},
        {QString(), 0, QString()},
        {QStringLiteral("   "), 0, QString()},
        {QStringLiteral("синий"), 0, QStringLiteral("синий")},
        {QStringLiteral("\tкрасный"), 0, QStringLiteral("\tкрасный")},  // only blanks are trimmed
        {QStringLiteral("99999999999"), 0, QStringLiteral("99999999999")},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Works on a copy, since ColorFromName trims its argument in place and the case is const.
        QString text = c.text;
        EXPECT_EQ(ColorFromName(text), c.color);
        EXPECT_EQ(text, c.trimmed);
    }
}

// A component counts as bright from 128 up. For 16763904 (0xFFCC00) blue is 255 and green 204, two
// bright ones, so the text is black; for 255 only red is bright, so it is white.
TEST(StyleTables, ContrastTextColorNeedsTwoBrightComponentsForBlack) {
    struct Case {
        ColorValue color;
        ColorValue text;
    };
    const Case cases[] = {
        {0, kWhite},         {255, kWhite},       {65535, kBlack},    {16763904, kBlack},
        {26112, kWhite},     {0x808080, kBlack},  {0x7F7F7F, kWhite}, {0xFFFFFF, kBlack},
        {0x008080, kBlack},  // green and red at 128: just bright enough
        {0x007F80, kWhite},  // red 128, green 127: one bright component
        {0x800080, kBlack},  // blue and red
        {1, kWhite},         // the back colour a black cell gets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(ContrastTextColor(c.color), c.text);
    }
}

// The name comes back in the list's spelling and the number left beside it becomes the radius:
// "ОКРУЖН. 2,5" gives "окружн." and 2.5, with a comma or a point as decimal mark. A number without
// a name gives "радиус", a minus sign is dropped, and zero alone gives no name. If "окружн. зал."
// were cut before "окружн. зал. 3 мм", the 3 of the longer name would be left over to pass for a
// radius.
TEST(StyleTables, ParsePointSymbolCutsTheLongestNamesFirst) {
    struct Case {
        QString text;
        QString name;
        double radius;
    };
    const Case cases[] = {
        {QStringLiteral("окружн."), QStringLiteral("окружн."), 0},
        {QStringLiteral("ОКРУЖН. 2,5"), QStringLiteral("окружн."), 2.5},
        {QStringLiteral("3"), QStringLiteral("радиус"), 3},
        {QStringLiteral("-2"), QStringLiteral("радиус"), 2},
        {QString(), QString(), 0},
        {QStringLiteral("   "), QString(), 0},
        {QStringLiteral("окружн. зал. 3 мм"), QStringLiteral("окружн. зал. 3 мм"), 0},
        {QStringLiteral("окружн. зал. 4"), QStringLiteral("окружн. зал."), 4},
        {QStringLiteral("квадрат 3 мм 1.5"), QStringLiteral("квадрат 3 мм"), 1.5},
        {QStringLiteral("кв.зал. 2 мм"), QStringLiteral("кв.зал. 2 мм"), 0},
        {QStringLiteral("треуг. 3 мм с точкой 0,75"), QStringLiteral("треуг. 3 мм с точкой"), 0.75},
        {QStringLiteral("окруж. 1 мм с точкой"), QStringLiteral("окруж. 1 мм с точкой"), 0},
        {QStringLiteral("окружн. точка"), QStringLiteral("точка"), 0},  // the later list name wins
        {QStringLiteral("слово"), QString(), 0},
        {QStringLiteral("0"), QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starts at a value no case expects, so the rows with radius 0 prove that it is written
        // even when nothing is found.
        double radius = -1;
        EXPECT_EQ(ParsePointSymbol(c.text, radius), c.name);
        EXPECT_DOUBLE_EQ(radius, c.radius);
    }
    // Without a list of names only the radius is read.
    double radius = 0;
    // With nothing to match, "окружн." is passed over and the 5 is treated like a bare number,
    // hence the name "радиус".
    EXPECT_EQ(ParsePointSymbol(QStringLiteral("окружн. 5"), radius, QStringList()), QStringLiteral("радиус"));
    EXPECT_DOUBLE_EQ(radius, 5);
}

// Guards the order that ParsePointSymbol relies on when it cuts names out of a text. A new name
// has to stand ahead of every shorter name it contains.
TEST(StyleTables, PointSymbolNamesAreListedBeforeTheNamesTheyContain) {
    const QStringList& names = pointSymbolMatchingNames();
    ASSERT_EQ(names.size(), 15);
    for (qsizetype longer = 0; longer < names.size(); ++longer) {
        for (qsizetype shorter = 0; shorter < longer; ++shorter) {
            // The first index is the later entry and the second one ahead of it. A repeated name
            // fails here too, since a string contains itself.
            EXPECT_FALSE(names[longer].contains(names[shorter]))
                << names[longer].toStdString() << " follows " << names[shorter].toStdString();
        }
    }
}

// Unlike ParsePointSymbol, this neither folds case nor trims. "радиус" is refused although
// ParsePointSymbol can return it, because it marks a bare radius and is no symbol of the list.
TEST(StyleTables, IsPointSymbolNameIsExact) {
    EXPECT_TRUE(IsPointSymbolName(QStringLiteral("точка")));
    EXPECT_TRUE(IsPointSymbolName(QStringLiteral("окружн. зал. 3 мм")));
    EXPECT_FALSE(IsPointSymbolName(QStringLiteral("Точка")));
    EXPECT_FALSE(IsPointSymbolName(QStringLiteral("точка ")));
    EXPECT_FALSE(IsPointSymbolName(QString()));
    EXPECT_FALSE(IsPointSymbolName(QStringLiteral("радиус")));
}

// The flag selects the table, so "сплошная" has picture 1 as a line and none as a point symbol.
// Case is ignored but blanks are not trimmed. Results count from 1 as in StyleImageList, and -1
// means no picture, which also holds for "нет" and the free-value entries.
TEST(StyleTables, StyleNameToImageIndex) {
    struct Case {
        QString name;
        bool line;
        int picture;
    };
    const Case cases[] = {
        {QStringLiteral("СПЛОШНАЯ"), true, 1},
        {QStringLiteral("стрелка вправо"), true, 10},
        {QStringLiteral("пунктир 2 т."), true, 8},
        {QStringLiteral("сплошная "), true, -1},
        {QStringLiteral("нет"), true, -1},
        {QStringLiteral("другая..."), true, -1},
        {QStringLiteral("сплошная"), false, -1},
        {QStringLiteral("окружн. зал. 3 мм"), false, 12},
        {QStringLiteral("Квадрат 2 мм"), false, 3},
        {QStringLiteral("окруж. 1 мм с точкой"), false, 15},
        {QStringLiteral("радиус..."), false, -1},
        {QString(), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(StyleNameToImageIndex(c.name, c.line), c.picture);
    }
}

// Each kind of style cell against the words a clerk types or pastes: a name,
// a number (radius, width, colour number), a designation one column too far,
// a word naming nothing, nothing at all.
TEST(StyleTables, IsStyleTextTakesWhatTheDrawingReadsAsAStyleOfTheKind) {
    constexpr StyleKind symbol = StyleKind::PointSymbol;
    constexpr StyleKind line = StyleKind::LineStyle;
    constexpr StyleKind colour = StyleKind::Colour;
    // Zero is refused as a radius or a width but accepted as a colour, where it is black. Colour
    // numbers end at 16777215 (0xFFFFFF), so 16777216 is the first one refused. The whole text has
    // to fit: "2 мм" is no width and "черный A" no colour, even though each begins with something
    // readable.
    const struct {
        StyleKind kind;
        const char* text;
        bool style;
    } cases[] = {
        // Nothing: no style, for every kind.
        {symbol, "", true}, {line, "", true}, {colour, "", true}, {colour, "   ", true},
        // Names of the kind's combo, in any case, blanks around.
        {symbol, "окружн. зал. 3 мм", true}, {symbol, "ТОЧКА", true}, {symbol, "нет", true},
        {line, "пунктир 1 т.", true}, {line, " Сплошная ", true}, {line, "нет", true},
        {colour, "красный", true}, {colour, "Т.ЗЕЛЁНЫЙ", true}, {colour, "зелёный", true},
        // The free-value entries are no values.
        {symbol, "радиус...", false}, {line, "другая...", false}, {colour, "палитра...", false},
        // A name of another kind.
        {symbol, "сплошная", false}, {line, "красный", false}, {colour, "точка", false},
        {line, "окружн.", false},
        // Numbers: a radius, a width, a colour number.
        {symbol, "5", true}, {symbol, "2,5", true}, {symbol, "радиус 5", true}, {symbol, "окружн. 2.5", true},
        {symbol, "1,5 окружн.", true}, {symbol, "0", false}, {symbol, "радиус", false}, {symbol, "-5", false},
        {line, "0,25", true}, {line, "2", true}, {line, ".5", true}, {line, "0", false}, {line, "2 мм", false},
        {line, "1e3", false},
        {colour, "255", true}, {colour, "16777215", true}, {colour, "0", true}, {colour, "16777216", false},
        {colour, "-1", false}, {colour, "12,5", false}, {colour, "255abc", false},
        // A designation one column too far, a word naming nothing.
        {symbol, "ЗУ1", false}, {line, "ЗУ1", false}, {colour, "ЗУ1", false},
        {symbol, "Берёза", false}, {line, "Берёза", false}, {colour, "Берёза", false},
        {symbol, "окружн. ЗУ1", false}, {colour, "черный A", false}, {colour, "синий", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as kind " + std::to_string(int(c.kind)));
        EXPECT_EQ(IsStyleText(c.kind, QString::fromUtf8(c.text)), c.style);
    }
    // Every item of each combo but its last is a style of the combo's kind.
    const std::pair<StyleKind, const std::vector<StyleComboItem>*> combos[] = {
        {symbol, &pointSymbolComboItems()}, {line, &lineStyleComboItems()}, {colour, &colorComboItems()}};
    for (const auto& [kind, items] : combos) {
        // Adding 1 to the index, rather than taking 1 from the unsigned size, keeps an empty list
        // from wrapping round to a huge bound. The item left out is the free-value entry, which
        // the table above refuses.
        for (std::size_t i = 0; i + 1 < items->size(); ++i)
            EXPECT_TRUE(IsStyleText(kind, (*items)[i].text)) << (*items)[i].text.toStdString();
    }
}

QStringList comboTexts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
}

TEST(StyleCombos, FillersAppendTheirItemsWithPictures) {
    const StyleImageLists pictures;
    QComboBox colors;
    // An item put in beforehand shows that the filler appends and does not clear. It shifts the
    // colours by one, so black is at 1 and the free-value entry, which has no icon, at 7.
    colors.addItem(QStringLiteral("было"));
    FillColorCombo(&colors, pictures.colors);
    EXPECT_EQ(comboTexts(colors).join(QLatin1Char('|')),
              QStringLiteral("было|черный|красный|голубой|зеленый|т.зеленый|желтый|палитра..."));
    EXPECT_FALSE(colors.itemIcon(1).isNull());
    EXPECT_TRUE(colors.itemIcon(7).isNull());

    QComboBox lines;
    FillLineStyleCombo(&lines, pictures.lineStyles);
    // Stops the test on a wrong count, since the checks below address items by fixed positions.
    ASSERT_EQ(lines.count(), 12);
    EXPECT_EQ(lines.itemText(0), QStringLiteral("нет"));
    EXPECT_EQ(lines.itemText(11), QStringLiteral("другая..."));
    EXPECT_TRUE(lines.itemIcon(0).isNull());
    EXPECT_EQ(lines.itemData(9, kStylePictureRole).toInt(), 9);

    QComboBox symbols;
    FillPointSymbolCombo(&symbols, pictures.pointSymbols);
    ASSERT_EQ(symbols.count(), 17);
    EXPECT_EQ(symbols.itemText(3), QStringLiteral("окружн. зал. 3 мм"));
    // Here row and picture number differ, row 3 carrying picture 12, so code that needs the
    // picture has to read this role and not the row.
    EXPECT_EQ(symbols.itemData(3, kStylePictureRole).toInt(), 12);
    EXPECT_EQ(symbols.itemText(16), QStringLiteral("радиус..."));

    // There is no result to compare: the check is that the call returns.
    FillColorCombo(nullptr, pictures.colors);  // no combo, nothing to do
}

TEST(StyleCombos, ComboItemPictureByCaseInsensitiveText) {
    const StyleImageLists pictures;
    QComboBox colors;
    FillColorCombo(&colors, pictures.colors);
    const QPixmap black = GetComboItemPicture(pictures.colors, &colors, QStringLiteral("ЧЕРНЫЙ"));
    ASSERT_FALSE(black.isNull());
    // Compared as images, because QImage equality looks at the pixels.
    EXPECT_EQ(black.toImage(), pictures.colors.picture(1).toImage());
    EXPECT_NE(black.toImage(), pictures.colors.picture(2).toImage());
    // The first text is an item without a picture, the second is no item at all; both give a null
    // pixmap.
    EXPECT_TRUE(GetComboItemPicture(pictures.colors, &colors, QStringLiteral("палитра...")).isNull());
    EXPECT_TRUE(GetComboItemPicture(pictures.colors, &colors, QStringLiteral("синий")).isNull());

    QComboBox symbols;
    FillPointSymbolCombo(&symbols, pictures.pointSymbols);
    // The text finds row 3 despite its capital letter, and that row leads to picture 12.
    const QPixmap filled3 = GetComboItemPicture(pictures.pointSymbols, &symbols, QStringLiteral("Окружн. зал. 3 мм"));
    EXPECT_EQ(filled3.toImage(), pictures.pointSymbols.picture(12).toImage());
    // A symbol text with a radius matches no item.
    EXPECT_TRUE(GetComboItemPicture(pictures.pointSymbols, &symbols, QStringLiteral("окружн. 2")).isNull());

    // An empty combo and a missing one are answered alike, with a null pixmap.
    QComboBox empty;
    EXPECT_TRUE(GetComboItemPicture(pictures.colors, &empty, QStringLiteral("черный")).isNull());
    EXPECT_TRUE(GetComboItemPicture(pictures.colors, nullptr, QStringLiteral("черный")).isNull());
}

}  // namespace
}  // namespace veredan
