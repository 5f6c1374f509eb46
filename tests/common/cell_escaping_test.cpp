/*
 * Pins down how cell texts are made fit for one-line storage and read back. Escaping turns line
 * breaks into <ENTER> and doubles quotes, the splitter cuts a line into its quoted fields, and
 * unescaping reverses the first step. The single steps are tested first, then the whole path from
 * value to line and back. Two tests also fix what happens to a variable passed in without const,
 * since the functions write to it.
 */
#include <gtest/gtest.h>

#include "common/cell_escaping.h"

namespace veredan {
namespace {

// Only CR followed by LF counts as one break. In "\n\r" the order is reversed, so the two
// characters are separate breaks and give two tags.
TEST(EscapeCellText, TurnsEachLineBreakIntoOneTagAndDoublesQuotes) {
    struct Case { QString value; QString result; };
    const Case cases[] = {
        {"", ""},
        {"a\r\nb", "a<ENTER>b"},
        {"a\nb", "a<ENTER>b"},
        {"a\rb", "a<ENTER>b"},
        {"a\n\rb", "a<ENTER><ENTER>b"},
        {"a\r\n\r\nb\n", "a<ENTER><ENTER>b<ENTER>"},
        {"say \"hi\"", "say \"\"hi\"\""},
        {"\"", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeCellText(std::as_const(c.value)), c.result) << c.value.toStdString();
    }
}

// The write-back happens between the two steps: the variable has its break replaced but its quotes
// still single. The fully escaped text is only in the return value.
TEST(EscapeCellText, CallersVariableReceivesTheLineBreakStepOnly) {
    QString value = QStringLiteral("a \"b\"\r\nc");
    EXPECT_EQ(EscapeCellText(value), QStringLiteral("a \"\"b\"\"<ENTER>c"));
    EXPECT_EQ(value, QStringLiteral("a \"b\"<ENTER>c"));
}

// The tag is matched with its exact letter case. In "<ENTER<ENTER>>" only the inner part is a
// whole tag, and the remains around the new break are not read again. Of three quotes the first
// two become one and the third stays, which gives two.
TEST(UnescapeCellText, TurnsTagsIntoCrLfAndUndoublesQuotePairsLeftToRight) {
    struct Case { QString value; QString result; };
    const Case cases[] = {
        {"a<ENTER>b", "a\r\nb"},
        {"a<enter>b<Enter>", "a<enter>b<Enter>"},
        {"a ENTER b", "a ENTER b"},
        {"<ENTER<ENTER>>", "<ENTER\r\n>"},
        {"\"\"", "\""},
        {"\"\"\"", "\"\""},
        {"\"\"\"\"", "\"\""},
        {"\"", "\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnescapeCellText(std::as_const(c.value)), c.result) << c.value.toStdString();
    }
}

TEST(UnescapeCellText, CallersVariableReceivesTheLineBreakStepOnly) {
    QString value = QStringLiteral("\"\"x\"\"<ENTER>y");
    EXPECT_EQ(UnescapeCellText(value), QStringLiteral("\"x\"\r\ny"));
    EXPECT_EQ(value, QStringLiteral("\"\"x\"\"\r\ny"));
}

// Text outside quotes is skipped, so a line without quotes has no fields, while "" is one empty
// field. Inside a field a pair of quotes stands for one quote and does not end it. A field still
// open at the end of the line is kept with what it has.
TEST(SplitQuotedFields, ReadsFieldsByTheQuoteRules) {
    struct Case { QString line; QStringList fields; };
    const Case cases[] = {
        {"", {}},
        {"no quotes, at all", {}},
        {"\"a\",\"b,c\",\"d\"", {"a", "b,c", "d"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"\"\"\"\"", {"\"\""}},  // four quotes between the outer ones
        {"\"\",\"\"", {"", ""}},
        {"\"\"", {""}},  // one empty field
        {"\"a\",\"unfinished, still", {"a", "unfinished, still"}},
        {"\"a\",\"ends in a pair\"\"", {"a", "ends in a pair\""}},
        {"x\"a\" junk ; \"b\"tail", {"a", "b"}},
        {"\"a\"\"", {"a\""}},
        {"\"", {""}},
        {"\"Раздел\",\"№ 1\"", {"Раздел", "№ 1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitQuotedFields(c.line), c.fields) << c.line.toStdString();
    }
}

// A value goes into a file line escaped and then quoted (quotes doubled twice)
// and comes back through the splitter and the unescaper.
TEST(CellEscaping, QuotedLineRoundTripRestoresValuesWithCrLfBreaks) {
    // The quote in the third value becomes two when escaped and four in the line; the splitter
    // brings it back to two and the unescaper to one. Lone LF or CR breaks return as CR LF, and a
    // literal <ENTER> in a value returns as a break, because the tag itself is not escaped.
    struct Case { QString value; QString readBack; };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"quote \" and\nbreak", "quote \" and\r\nbreak"},
        {"\"\"\"", "\"\"\""},
        {"a\r\nb\rc", "a\r\nb\r\nc"},
        {"comma, \"x\", end", "comma, \"x\", end"},
        {"literal <ENTER> tag", "literal \r\n tag"},
    };
    QStringList escaped;
    for (const Case& c : cases)
        escaped.append(EscapeCellText(std::as_const(c.value)));
    const QString line = JoinQuotedFields(escaped);
    // The line must hold no raw break, or a reader going line by line would cut the record in two.
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    EXPECT_FALSE(line.contains(QLatin1Char('\r')));

    const QStringList fields = SplitQuotedFields(line);
    // Stops the test on a wrong count, so that the loop cannot index past the end of cases.
    ASSERT_EQ(fields.size(), std::size(cases));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(UnescapeCellText(std::as_const(fields[i])), cases[i].readBack) << i;
    }
}

// The value-list files put an escaped value as the last field between quotes
// (doubled once); the reader takes the rest of the line and strips the quotes.
TEST(CellEscaping, LastFieldRoundTripRestoresValue) {
    const QString value = QStringLiteral("он сказал \"да\"\r\nи ушёл");
    const QString line = QStringLiteral("\"key\",\"") + EscapeCellText(std::as_const(value)) + QStringLiteral("\"");
    // The separator "," is found at 4, the quote that closes key; adding 2 skips that quote and
    // the comma, so rest begins with the opening quote of the last field.
    const QString rest = line.mid(line.indexOf(QStringLiteral("\",\"")) + 2);
    // The outer quotes are cut off by position, so the doubled quotes inside remain for the
    // unescaper. The value uses CR LF, which is why it comes back unchanged.
    EXPECT_EQ(UnescapeCellText(rest.mid(1, rest.size() - 2)), value);
}

}  // namespace
}  // namespace veredan
