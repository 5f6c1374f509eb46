/*
 * Pins down how cell texts are read, cleaned, rounded and formatted, by running lists of inputs
 * against the results expected from them. Some helpers also rewrite the variable they are given,
 * and it need not end up equal to the returned text, so the two are checked separately. Single
 * texts come first; then MemoryTable feeds whole tables through the TableCells interface and
 * counts the writes; the last tests cover strict number reading, coordinate cells and the
 * formatting of one number cell.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "common/locale_guard.h"
#include "common/number_texts.h"
#include "common/numbers.h"
#include "common/number_cell.h"
#include "common/text_helpers.h"
#include "support/coordinate_cell_texts.h"

namespace veredan {
namespace {

// Signs, separators and letters are dropped and the digits left are joined, so "-4.5" reads as 45.
// A text without digits gives 0, which a caller cannot tell from a real zero.
TEST(TextHelpers, DigitsToNumberReadsTheDigitsAlone) {
    struct Case { QString text; double value; };
    const Case cases[] = {
        {"12-3a", 123}, {"", 0}, {"abc", 0}, {"-4.5", 45}, {"т. 0012", 12}, {"1 000 000", 1000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DigitsToNumber(c.text), c.value) << c.text.toStdString();
    }
}

// Only the space character counts as a blank: in "\t a \n" the tab and the line break shield the
// inner spaces, so nothing is removed.
TEST(TextHelpers, TrimBlanksRemovesOnlyBlanks) {
    EXPECT_EQ(TrimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("\t a \n")), QStringLiteral("\t a \n"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
}

TEST(TextHelpers, CollapseDoubleSpacesLeavesSingleBlanksInTheVariable) {
    QString text = QStringLiteral("a     b  c d");
    // One pass of replacing pairs would not do for the five spaces after "a": five become three,
    // then two, then one.
    EXPECT_EQ(CollapseDoubleSpaces(text), QStringLiteral("a b c d"));
    EXPECT_EQ(text, QStringLiteral("a b c d"));
    EXPECT_EQ(CollapseDoubleSpaces(QStringLiteral(" single ")), QStringLiteral(" single "));
}

TEST(TextHelpers, DashIfZero) {
    struct Case { QString text; QString result; };
    // A text with no number in it counts as zero, so "abc" gives a dash too. Other texts come back
    // untouched, with their comma, unit or leading blanks.
    const Case cases[] = {
        {"", "-"}, {"0", "-"}, {"0,0", "-"}, {"0.00", "-"}, {"abc", "-"}, {"-", "-"},
        {"12", "12"}, {"0,5", "0,5"}, {"-3 м", "-3 м"}, {"  7", "  7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DashIfZero(c.text), c.result) << c.text.toStdString();
    }
}

TEST(TextHelpers, FormatTwoDecimalsOrDash) {
    struct Case { double value; QString text; };
    // 0.125 is exact in binary, so it is a true tie and goes to the even digit, "0,12";
    // FormatTwoDecimalsDot rounds the same value away from zero to 0.13. Small negatives give the
    // dash and not "-0,00".
    const Case cases[] = {
        {0.004, "-"}, {0, "-"}, {-0.004, "-"}, {0.125, "0,12"}, {0.135, "0,14"},
        {1234.5, "1234,50"}, {-7, "-7,00"}, {1e6, "1000000,00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTwoDecimalsOrDash(c.value), c.text) << c.value;
    }
    EXPECT_EQ(FormatTwoDecimalsOrDash(std::nan("")), QString());
}

TEST(TextHelpers, FilterNumberCharsByMode) {
    struct Case { QString text; int mode; QString result; };
    // Mode 1 takes out digits along with the separators between them, so "12.5" and "3-4" vanish
    // whole. Mode 2 keeps the digits alone, and mode 7 keeps commas, semicolons, colons and
    // hyphens between digits as well. In mode 0 "1..2" loses both points, because neither has a
    // digit on both sides.
    const Case cases[] = {
        {"", 1, ""},
        {"н12.5 участок 3-4", 1, "н участок "},
        {".5 a", 1, ". a"},          // a separator in first place stays
        {"a-b 1-x", 1, "a-b -x"},      // separators not between digits stay
        {"1,5", 1, ""},
        {"ЗУ1 (12,3)", 2, "1123"},
        {"Круг 2.5", 3, "2.5"},
        {".5", 0, ".5"},               // a leading point stays
        {"a.5", 0, "5"},               // a point after a letter goes
        {"r=.5", 0, ".5"},             // a point after "=" stays; "=" goes
        {"1,2;3:4-5", 7, "1,2;3:4-5"},
        {"5.", 0, "5"},                // nothing after the last character is no digit
        {"1..2", 0, "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterNumberChars(c.text, c.mode), c.result) << c.text.toStdString() << " mode " << c.mode;
    }
}

TEST(TextHelpers, CleanCellText) {
    struct Case { QString text; bool dashMeansEmpty; QString result; QString variable; };
    // The returned text and the variable part ways for dashes: "- -" returns "-" or "" by the flag
    // but leaves the variable at "- -", while a lone "-" with the flag set empties both. The
    // literal "a\x1e" "b" is split because the hex escape would otherwise swallow the "b" as
    // another digit.
    const Case cases[] = {
        {" abc\r\n", false, "abc", "abc"},
        {"abc \r\n ", false, "abc", "abc"},
        {"\n", false, "\n", "\n"},              // a single character stays
        {QString("a\n\r").append(QChar(0)), false, "a", "a"},
        {"a\x1e" "b", false, "ab", "ab"},
        {"-", true, "", ""},
        {"-", false, "-", "-"},
        {"- -", false, "-", "- -"},
        {"- -", true, "", "- -"},
        {"--", false, "-", "--"},
        {"5-7", false, "5-7", "5-7"},
        {" 5-7 ", true, "5-7", "5-7"},
        {"\t-", false, "\t-", "\t-"},            // a tab is no blank
        {"", false, "", ""},
        {"12.5", true, "12.5", "12.5"},         // clean already, kept as it is
        {"a\r", false, "a", "a"},
        {"\r", true, "\r", "\r"},
        {"a ", false, "a", "a"},
        {QString("ab").append(QChar(0)), false, "ab", "ab"},
    };
    for (const Case& c : cases) {
        QString variable = c.text;
        EXPECT_EQ(CleanCellText(variable, c.dashMeansEmpty), c.result) << c.text.toStdString();
        EXPECT_EQ(variable, c.variable) << c.text.toStdString();
        EXPECT_EQ(CleanCellText(std::as_const(c.text), c.dashMeansEmpty), c.result) << c.text.toStdString();
    }
}

TEST(TextHelpers, TextsCalledCleanAreLeftAsTheyAreByCleaning) {
    // Readers that skip the cleaning for a text called clean must see what the
    // cleaning would have given them, with either flag.
    struct Case { QString text; bool clean; };
    // The promise runs one way only: a clean text is unchanged by cleaning, but an unclean one may
    // be unchanged too, as "5-7" and "\n" are. An ASCII hyphen makes a text unclean, whereas the
    // minus sign U+2212, no-break spaces and inner line breaks do not.
    const Case cases[] = {
        {"12,5", true}, {"н12", true}, {"1 234,5", true}, {"12\n3", true}, {"1\t2", true}, {"\t12", true},
        {"12\t", true}, {"\n12", true}, {"a\rb", true}, {QString(QChar(0x2212)) + "5", true},
        {QString(QChar(0x00A0)) + "5" + QChar(0x00A0), true}, {QString(QChar(0x0663)), true},
        {"", false}, {" ", false}, {"12 ", false}, {" 12", false}, {"12\n", false}, {"12\r", false},
        {QString("12").append(QChar(0)), false}, {"1\x1e" "2", false}, {"-", false}, {"5-7", false},
        {"-3", false}, {"12-", false}, {"- -", false}, {"\n", false}, {"\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsCleanCellText(c.text), c.clean);
        for (const bool dashMeansEmpty : {false, true}) {
            if (!IsCleanCellText(c.text)) continue;
            QString variable = c.text;
            EXPECT_EQ(CleanCellText(variable, dashMeansEmpty), c.text);
            EXPECT_EQ(variable, c.text);
        }
    }
}

TEST(TextHelpers, GetTrailingDigits) {
    struct Case { QString text; QString digits; };
    const Case cases[] = {{"н12", "12"}, {"12a", ""}, {"", ""}, {"007", "007"}, {"1 2", "2"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetTrailingDigits(c.text), c.digits) << c.text.toStdString();
    }
}

TEST(TextHelpers, FormatTwoDecimalsDotRoundsHalfAwayAndTrimsTheVariable) {
    struct Case { QString text; QString result; };
    // 0.285 is stored in binary slightly below its decimal value, so rounding the raw double would
    // give 0.28; the expected 0.29 follows the decimal digits. A negative value that rounds to
    // zero loses its sign.
    const Case cases[] = {
        {"12,5", "12.50"}, {"", "0.00"}, {"abc", "0.00"}, {"0.125", "0.13"}, {"-0,125", "-0.13"},
        {"0.285", "0.29"}, {"1 234,567", "1234.57"}, {"-0.001", "0.00"}, {"7 м", "7.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTwoDecimalsDot(std::as_const(c.text)), c.result) << c.text.toStdString();
    }
    // The variable is only trimmed; it keeps its comma and its single decimal.
    QString variable = QStringLiteral("  3,1 ");
    EXPECT_EQ(FormatTwoDecimalsDot(variable), QStringLiteral("3.10"));
    EXPECT_EQ(variable, QStringLiteral("3,1"));
}

TEST(TextHelpers, RoundTextToIntegerRoundsHalfAwayAndStoresTheDotText) {
    struct Case { QString text; QString result; QString variable; };
    // The return value is rounded, while the variable holds the unrounded number written with a
    // point. The nines of "99.9999999999999999" go beyond the precision of a double, so it parses
    // as 100, counts as whole and comes back as given.
    const Case cases[] = {
        {"2.5", "3", "2.5"},
        {"-2,5", "-3", "-2.5"},
        {"2.4", "2", "2.4"},
        {"2.49", "2", "2.49"},
        {"-0.4", "0", "-0.4"},
        {"12,0", "12,0", "12"},      // a whole value comes back as given
        {"abc", "abc", "0"},
        {"", "", "0"},
        {"0.00000015", "0", "1.5E-07"},
        {"99.9999999999999999", "99.9999999999999999", "100"},
    };
    for (const Case& c : cases) {
        QString variable = c.text;
        EXPECT_EQ(RoundTextToInteger(variable), c.result) << c.text.toStdString();
        EXPECT_EQ(variable, c.variable) << c.text.toStdString();
    }
}

TEST(TextHelpers, ToIsoDate) {
    struct Case { QString text; QString iso; };
    // A date needs exactly three parts, so a trailing separator, which adds an empty fourth one,
    // gives an empty text. The calendar counts as well: 31 February is refused and not moved into
    // March.
    const Case cases[] = {
        {"05.03.2024", "2024-03-05"},
        {"5.3.2024", "2024-03-05"},
        {"5/3/2024", "2024-03-05"},
        {"5-3-2024", "2024-03-05"},
        {"5 3 2024", "2024-03-05"},
        {"", ""},
        {"-", ""},
        {"05.2024", ""},
        {"05.03.2024.", ""},
        {"31.02.2024", ""},
        {"когда-то, где-то", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToIsoDate(c.text), c.iso) << c.text.toStdString();
    }
}

TEST(TextHelpers, Utf8BytesToText) {
    EXPECT_EQ(Utf8BytesToText(QByteArray()), QString());
    EXPECT_EQ(Utf8BytesToText(QByteArray("\xd0\x9f\xd0\xbb\xd0\xb0\xd0\xbd")), QStringLiteral("План"));
    // The byte 0xFF cannot occur in UTF-8, so it turns into U+FFFD and the reading goes on with
    // "b".
    EXPECT_EQ(Utf8BytesToText(QByteArray("a\xff" "b")), QStringLiteral("a\uFFFDb"));
}

// A table held in memory, recording every write.
class MemoryTable : public TableCells {
public:
    MemoryTable(std::vector<QStringList> rows) : rows_(std::move(rows)) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
    QString cellText(int row, int column) const override { return rows_.at(row).at(column); }
    void setCellText(int row, int column, const QString& text) override {
        // Writing is allowed only while redraw is off, so the code under test has to switch it off
        // before its first change.
        EXPECT_FALSE(redraw_) << "written while redrawing";
        rows_.at(row)[column] = text;
        ++writes[{row, column}];
    }
    bool redraw() const override { return redraw_; }
    void setRedraw(bool on) override { redraw_ = on; }

    QStringList row(int r) const { return rows_.at(r); }
    // Writes per cell, keyed by row and column. An unwritten cell has no entry, which tells it
    // from one rewritten with the same text.
    std::map<std::pair<int, int>, int> writes;

private:
    std::vector<QStringList> rows_;
    bool redraw_ = true;
};

// Row 0 holds the headings and stays as it is. The format list starts at column 1, so "-1" belongs
// to column 2 and turns the comma into a point. "-2" rounds to a whole number, -2,5 to -3, and "2"
// writes two decimals, 1,005 as 1.01. The column with an empty format is only cleaned, which makes
// "- -" a single dash.
TEST(NormalizeTableNumbers, RewritesNumberColumnsByTheirFormats) {
    //                 #    text      "-1"      "-2"      "2"
    MemoryTable table({{"", "Имя", "A", "B", "C"},
                       {"1", "1,5", "1,5", "2,5", "1,005"},
                       {"2", "- -", "0,0", "-2,5", ""},
                       {"3", "a-b", "-", "12", "-"},
                       {"4", "", "7 шт", "12,0", "abc"},
                       {"5", "x", " - ", "2,49", " 3,1 "}});
    NormalizeTableNumbers(table, {"", "-1", "-2", "2"});

    EXPECT_EQ(table.row(0), QStringList({"", "Имя", "A", "B", "C"}));
    EXPECT_EQ(table.row(1), QStringList({"1", "1,5", "1.5", "3", "1.01"}));
    EXPECT_EQ(table.row(2), QStringList({"2", "-", "0.0", "-3", ""}));
    EXPECT_EQ(table.row(3), QStringList({"3", "a-b", "-", "12", "-"}));
    EXPECT_EQ(table.row(4), QStringList({"4", "", "7 шт", "12", "abc"}));
    EXPECT_EQ(table.row(5), QStringList({"5", "x", "-", "2", "3.10"}));
    EXPECT_TRUE(table.redraw());
    EXPECT_EQ(table.writes.count({3, 3}), 0u) << "an unchanged cell is not written";
    EXPECT_EQ(table.writes.count({4, 2}), 0u);
}

// The one format given applies to column 1, so 2,5 in column 2 keeps its comma. Redraw must return
// to its former state, not simply be switched on.
TEST(NormalizeTableNumbers, KeepsRedrawOffWhenItWasOffAndToleratesShortFormatLists) {
    MemoryTable table({{"", "A", "B"}, {"1", "1,25", "2,5"}});
    table.setRedraw(false);
    NormalizeTableNumbers(table, {"2"});
    EXPECT_EQ(table.row(1), QStringList({"1", "1.25", "2,5"}));
    EXPECT_FALSE(table.redraw());

    MemoryTable empty({});
    NormalizeTableNumbers(empty, {"2"});
    EXPECT_TRUE(empty.redraw());
}

TEST(TextHelpersUnderRussianLocale, NumberHelpersDoNotChange) {
    // The object needs a name so that it lives to the end of the test; a temporary would be gone
    // before the first call below.
    testing::RussianLocale russian;
    EXPECT_EQ(FormatTwoDecimalsOrDash(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(FormatTwoDecimalsDot(QStringLiteral("12,345")), QStringLiteral("12.35"));
    EXPECT_EQ(RoundTextToInteger(QStringLiteral("2,5")), QStringLiteral("3"));
    EXPECT_EQ(DashIfZero(QStringLiteral("0,0")), QStringLiteral("-"));
    EXPECT_EQ(ToIsoDate(QStringLiteral("05.03.2024")), QStringLiteral("2024-03-05"));
    QString variable = QStringLiteral("0,5");
    RoundTextToInteger(variable);
    EXPECT_EQ(variable, QStringLiteral("0.5"));
}

TEST(ReadWholeNumber, ReadsEveryTextAsItsValueOrAsNoNumber) {
    for (const testing::NumberText& c : testing::kNumberTexts) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<double> read = ReadWholeNumber(text);
        EXPECT_EQ(read.has_value(), c.value.has_value()) << text.toStdString();
        if (read && c.value) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << text.toStdString();
        }
    }
    // Short numbers read exactly as the file readers read them.
    EXPECT_EQ(*ReadWholeNumber(u"654244.75"), ReadLeadingNumber(QStringLiteral("654244.75")));
    EXPECT_EQ(*ReadWholeNumber(u"0,1"), 0.1);
}

// A cell holds a number, a wrong text or no value, and HoldsNoValue has to agree that it is
// neither of the first two.
TEST(ReadCoordinateCell, EveryCellTextHoldsItsCoordinateNothingOrAWrongText) {
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const CoordinateCell cell = ReadCoordinateCell(text);
        EXPECT_EQ(cell.isNumber(), c.value.has_value());
        EXPECT_EQ(cell.isWrong(), c.wrong);
        EXPECT_EQ(HoldsNoValue(text), !c.value && !c.wrong);
        if (c.value) {
            EXPECT_DOUBLE_EQ(cell.value, *c.value);
        } else {
            // The value stays 0 when there is no number, and 0 can also be a real number, so
            // isNumber has to be asked first.
            EXPECT_EQ(cell.value, 0.0);
        }
    }
}

TEST(ReadCoordinateCell, TrimsSpacesLineBreaksAndControlCharactersAtTheEndsOnly) {
    // Trimming reaches further than in TrimBlanks, to tabs, line breaks and no-break spaces. The
    // blank inside "12 5" stays, so the text is not joined into 125.
    const struct {
        const char16_t* text;
        const char16_t* trimmed;
    } cases[] = {
        {u"12,5", u"12,5"},
        {u"\r\n\t 12,5\u00A0\u2029", u"12,5"},
        {u"\x1e" u"12 5\x1e", u"12 5"},
        {u"\u202F-\n", u"-"},
        {u"a\nb", u"a\nb"},
        {u" \r\n ", u""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ReadCoordinateCell(text).trimmed, QString::fromUtf16(c.trimmed)) << text.toStdString();
    }
}

TEST(NormalizeNumberCell, TextColumnsKeepTheirTextAndNumberColumnsTheirValue) {
    // "-1" changes the separator and keeps the decimals, "-2" rounds to a whole number and "2"
    // writes two decimals. Under "-1" the no-break space inside the grouped number stays, while
    // the other two formats write the number anew and lose it. A text that is no number keeps even
    // its line break, as "-\n" shows.
    const struct {
        const char* cell;
        const char* format;
        const char* normalized;
    } cases[] = {
        {"ЛЭП, газопровод", "", "ЛЭП, газопровод"}, {"12,5", "", "12,5"},  {"12,5", "-1", "12.5"},
        {"12,5", "-2", "13"},                        {"12,5", "2", "12.50"}, {"-", "2", "-"},
        {"", "-1", ""},                              {"нет данных", "-1", "нет данных"},
        // A text that is no number stays exactly as typed.
        {"654з18,22", "-1", "654з18,22"},            {"12,3,4", "-1", "12,3,4"},
        {"12,5 м", "2", "12,5 м"},                   {"1e5", "-2", "1e5"},
        // Digits grouped by a no-break space read whole.
        {"654\u00A0244,75", "2", "654244.75"},       {"654\u00A0244,75", "-2", "654245"},
        {"654\u00A0244,75", "-1", "654\u00A0244.75"},
        // A number is read as the drawing reads it: the blanks, line breaks and
        // control characters at its ends go, those inside stay.
        {"12,5\n", "-1", "12.5"},                   {"12,5\r\n", "2", "12.50"},
        {"\t12,5 ", "-2", "13"},                     {"\x1e" "0,0\n", "-1", "0.0"},
        {"-\n", "2", "-\n"},                       {"12,5 м\n", "2", "12,5 м\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeNumberCell(QString::fromUtf8(c.cell), QString::fromUtf8(c.format)), QString::fromUtf8(c.normalized))
            << c.cell << " / " << c.format;
}

}  // namespace
}  // namespace veredan
