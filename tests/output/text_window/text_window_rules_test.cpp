#include <gtest/gtest.h>

#include "common/cyrillic_codepages.h"
#include "output/text_window/text_window_rules.h"

namespace veredan {
namespace {

TEST(TextWindowRules, CountsNonOverlappingOccurrencesFromAStartPosition) {
    const struct {
        const char* text;
        const char* sought;
        qint32 start;
        qint32 count;
    } cases[] = {
        {"a\r\nb\r\nc", "\r\n", 1, 2},
        {"a\r\nb\r\nc", "\r\n", 3, 1},  // from the second line's first break
        {"a\r\nb\r\nc", "\r\n", 4, 1},
        {"aaaa", "aa", 1, 2},           // non-overlapping
        {"aaa", "aa", 2, 1},
        {"abc", "x", 1, 0},
        {"", "x", 1, 0},
        {"abc", "a", 0, 1},             // a start before 1 counts from the beginning
        {"abc", "", 1, 0},              // an empty sought text occurs nowhere (and never loops)
        {"abc", "c", 10, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrUtils_GetCountSubStrings(QString::fromUtf8(c.text), QString::fromUtf8(c.sought), c.start),
                  c.count)
            << c.text << " / " << c.sought << " from " << c.start;
    }
}

// The search from the caret: case does not matter, a match at the caret is
// skipped, the end wraps to the first occurrence.
TEST(TextWindowRules, SearchFromTheCaretSkipsTheMatchAtTheCaretAndWraps) {
    const QString text = QStringLiteral("Точка 1, ТОЧКА 2, точка 3");
    const struct {
        qsizetype caret;
        const char* phrase;
        bool found;
        qsizetype start;
    } cases[] = {
        {0, "точка", true, 9},    // the match at the caret is the one already selected
        {1, "точка", true, 9},
        {9, "точка", true, 18},
        {18, "точка", true, 0},   // past the last: wraps to the first
        {20, "точка", true, 0},
        {0, "ка 2", true, 12},
        {0, "линия", false, 0},
        {0, "", false, 0},
        {1000, "точка", true, 0}, // a caret past the end is taken as the end
    };
    for (const auto& c : cases) {
        const TextMatch match = findNextOccurrence(text, QString::fromUtf8(c.phrase), c.caret);
        EXPECT_EQ(match.found, c.found) << c.phrase << " at " << c.caret;
        if (c.found) {
            EXPECT_EQ(match.start, c.start) << c.phrase << " at " << c.caret;
            EXPECT_EQ(match.length, QString::fromUtf8(c.phrase).size());
        }
    }
    // A lone occurrence right at the caret is found again by wrapping.
    const TextMatch only = findNextOccurrence(QStringLiteral("ab Поле cd"), QStringLiteral("поле"), 3);
    EXPECT_TRUE(only.found);
    EXPECT_EQ(only.start, 3);
}

// Line breaks added or removed at the end are no change; anything else is.
TEST(TextWindowRules, ModifiedMarkIgnoresTrailingLineBreaksOnly) {
    const struct {
        const char* text;
        const char* reference;
        bool differs;
    } cases[] = {
        {"abc", "abc", false},
        {"abc\n", "abc", false},
        {"abc\n\n\n", "abc\r\n", false},
        {"abc", "abc\r\n\r\n", false},
        {"a\nbc", "a\r\nbc", false},      // the same breaks in the widget's form
        {"a\rbc", "a\r\nbc", false},
        {"abd", "abc", true},
        {"abc ", "abc", true},
        {"\nabc", "abc", true},           // a break at the start is a change
        {"a\n", "a", false},
        {"\n", "", true},                 // too short to lose its break: a lone break is a change
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(differsBeyondTrailingLineBreaks(QString::fromUtf8(c.text), QString::fromUtf8(c.reference)),
                  c.differs)
            << QString::fromUtf8(c.text).toStdString() << " vs " << c.reference;
    }
}

TEST(TextWindowRules, FontStepsStayWithinFourToForty) {
    EXPECT_EQ(steppedFontSize(8, false), 6);
    EXPECT_EQ(steppedFontSize(6, false), 4);
    EXPECT_EQ(steppedFontSize(4, false), 4);
    EXPECT_EQ(steppedFontSize(5, false), 4);
    EXPECT_EQ(steppedFontSize(38, true), 40);
    EXPECT_EQ(steppedFontSize(40, true), 40);
    EXPECT_EQ(steppedFontSize(39, true), 40);
}

// Valid UTF-8 is UTF-8 whether or not it says so; everything else is
// Windows-1251, even when it mentions "utf-8"; a windows-1251 declaration wins.
TEST(TextWindowRules, DecodingTable) {
    const QString cyrillic = QStringLiteral("Кадастровый номер участка");
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
        QString text;
    } cases[] = {
        {"UTF-8 with declaration",
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>") + cyrillic.toUtf8() + "</a>", true,
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>") + cyrillic + QStringLiteral("</a>")},
        {"UTF-8 without declaration", cyrillic.toUtf8(), true, cyrillic},
        {"Windows-1251", encodeWindows1251(cyrillic).bytes, false, cyrillic},
        {"Windows-1251 mentioning utf-8", encodeWindows1251(QStringLiteral("Формат utf-8: ") + cyrillic).bytes, false,
         QStringLiteral("Формат utf-8: ") + cyrillic},
        {"ASCII declared windows-1251", QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>"), false,
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>")},
        {"empty", QByteArray(), true, QString()},
    };
    for (const auto& c : cases) {
        const DecodedWindowText decoded = decodeWindowText(c.bytes);
        EXPECT_EQ(decoded.utf8, c.utf8) << c.name;
        EXPECT_EQ(decoded.text, c.text) << c.name;
    }
}

// A UTF-8 file that begins with a byte-order mark keeps it through a save.
TEST(TextWindowRules, ByteOrderMarkSurvivesTheRoundTrip) {
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + QStringLiteral("Участок").toUtf8();
    const DecodedWindowText decoded = decodeWindowText(bytes);
    EXPECT_TRUE(decoded.utf8);
    EXPECT_TRUE(decoded.byteOrderMark);
    EXPECT_EQ(decoded.text, QStringLiteral("Участок"));
    EXPECT_EQ(encodeWindowText(decoded.text, decoded.utf8, decoded.byteOrderMark).bytes, bytes);
    EXPECT_FALSE(decodeWindowText(QStringLiteral("Участок").toUtf8()).byteOrderMark);
}

TEST(TextWindowRules, EncodingKeepsTheEncodingAndReportsWhatWindows1251CannotHold) {
    const QString text = QStringLiteral("Участок №1\r\n");
    EXPECT_EQ(encodeWindowText(text, true).bytes, text.toUtf8());
    EXPECT_EQ(encodeWindowText(text, false).bytes, encodeWindows1251(text).bytes);
    const EncodedWindowText snowman = encodeWindowText(QStringLiteral("ab\u2603"), false);
    EXPECT_FALSE(snowman.ok());
    EXPECT_EQ(snowman.firstUnencodable, 2);
    EXPECT_TRUE(snowman.bytes.isEmpty());
    EXPECT_TRUE(encodeWindowText(QStringLiteral("ab\u2603"), true).ok());
}

TEST(TextWindowRules, LineBreaksBecomeCrLf) {
    EXPECT_EQ(withCrLfLineBreaks(QStringLiteral("a\nb\r\nc\rd\n")), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(withCrLfLineBreaks(QStringLiteral("\r\r\n")), QStringLiteral("\r\n\r\n"));
}

}  // namespace
}  // namespace veredan
