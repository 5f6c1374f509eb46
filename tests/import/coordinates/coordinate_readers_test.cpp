/*
 * Checks how the bytes of a coordinate file become a list of points, from decoding and splitting
 * lines to the delimited text, CSV and total station readers. Most tests are tables of cases:
 * bytes go straight into a reader, and the points, names or refusal that come back are compared
 * with the row. The delimited and total station readers pass over a line that makes no point and
 * note its number, while the CSV reader refuses the whole file at such a line. The last tests feed
 * all the readers oversized, binary and empty input and check the limit on points.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "common/cyrillic_codepages.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/delimited_text_reader.h"
#include "import/coordinates/point_list_builder.h"
#include "import/coordinates/total_station_reader.h"

namespace veredan {
namespace {

struct Expected {
    QString name;
    double x;
    double y;
};

// The ASSERT lines leave this helper only, not the test that called it, so a table of cases goes
// on with its next row. The size check must come before the loop, which indexes both lists with
// one counter. Contour starts are expected to be empty because these formats give one flat list of
// points.
void expectPoints(const CoordinateFileContent& content, const std::vector<Expected>& expected) {
    ASSERT_FALSE(content.refused()) << content.message.toStdString();
    ASSERT_EQ(content.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(content.points[i].pointName, expected[i].name);
        EXPECT_DOUBLE_EQ(content.points[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(content.points[i].y, expected[i].y);
    }
    EXPECT_TRUE(content.contourStarts.empty());
}

QByteArray cp1251(const QString& text) { return encodeWindows1251(text).bytes; }

// --- decoding and lines ---------------------------------------------------

TEST(CoordinateFileText, LinesEndAtCrLfLfAndALoneCr) {
    // CR followed by LF is one line end, not two, and the last line counts without any line end.
    EXPECT_EQ(SplitCoordinateFileLines(QStringLiteral("a\r\nb\nc\rd")),
              (QStringList{"a", "b", "c", "d"}));
    // An empty line in the middle is kept, so that line numbers stay those of the file, but a line
    // end at the very end opens no further line.
    EXPECT_EQ(SplitCoordinateFileLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    // One line end makes one empty line, whereas empty text has no line at all.
    EXPECT_EQ(SplitCoordinateFileLines(QStringLiteral("\r")), (QStringList{""}));
    EXPECT_TRUE(SplitCoordinateFileLines(QString()).isEmpty());
}

TEST(CoordinateFileText, LineFieldsAreTheFieldsOfSplit) {
    const QStringList lines = {"",       ";",          "a",         "a;b",       ";a;;b;",
                               "  1  2 ", "1;2;3;4;5", ";;;",       "x;",        "\t;"};
    // Starts with a stale entry and is reused for each of the 40 combinations, so a splitter that
    // appended to the list without clearing it would fail at once. For example, ";a;;b;" split at
    // ";" gives five fields when empty parts are kept and just "a" and "b" when they are skipped.
    QList<QStringView> fields{u"left over"};
    for (const QString& line : lines) {
        for (const QChar delimiter : {QLatin1Char(';'), QLatin1Char(' ')}) {
            for (const Qt::SplitBehavior behavior : {Qt::KeepEmptyParts, Qt::SkipEmptyParts}) {
                SCOPED_TRACE((line + QStringLiteral("|") + delimiter).toStdString());
                SplitLineFields(line, delimiter, fields, behavior);
                EXPECT_EQ(fields, QStringView(line).split(delimiter, behavior));
            }
        }
    }
}

// The Windows-1251 byte for "н" is 0xED, which in UTF-8 would have to be followed by a
// continuation byte; here "5" follows, so the bytes are not UTF-8 and the fallback applies. A
// byte-order mark settles the question and does not appear in the text. In that literal the mark
// stands apart from "a", which would otherwise be read as another hex digit.
TEST(CoordinateFileText, Windows1251UnlessTheBytesAreUtf8) {
    const QString name = QStringLiteral("н5 Ёлка");
    EXPECT_EQ(DecodeCoordinateFileText(cp1251(name)), name);
    EXPECT_EQ(DecodeCoordinateFileText(name.toUtf8()), name);
    EXPECT_EQ(DecodeCoordinateFileText("\xEF\xBB\xBF" + name.toUtf8()), name);
    // A byte-order mark before bytes that are not valid UTF-8 still means UTF-8.
    EXPECT_EQ(DecodeCoordinateFileText(QByteArray("\xEF\xBB\xBF" "a\xFF")), QStringLiteral("a\uFFFD"));
    // Plain ASCII reads the same in both encodings, so it does not matter which one is picked.
    EXPECT_EQ(DecodeCoordinateFileText(QByteArray("1 2 3")), QStringLiteral("1 2 3"));
}

TEST(CoordinateFileText, ALargeFileIsRefusedNamingIt) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("точки.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2000, '1'));
    // Closing flushes the buffered bytes; without it the reader could see a shorter file.
    file.close();
    const CoordinateFileBytes read = ReadCoordinateFileBytes(path, 1000);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.bytes.isEmpty());
    EXPECT_TRUE(read.error.contains(path)) << read.error.toStdString();
    // The limit is inclusive: 2000 bytes pass a limit of 2000, while the same file failed above
    // with 1000. A folder in place of a file is reported as not ok as well.
    EXPECT_TRUE(ReadCoordinateFileBytes(path, 2000).ok);
    EXPECT_FALSE(ReadCoordinateFileBytes(folder.path()).ok);
}

// --- delimited text ---------------------------------------------------------

TEST(DelimitedTextReader, TheSameLineUnderBothColumnSets) {
    // The default columns take fields 1 and 2 as X and Y and no name, so this line gives (1,
    // 100.5) and the generated name "н1". With the name in column 1 the same line gives "1" at
    // (100.5, 200.25). Point and comma both work as decimal sign.
    const QByteArray line = "1 100.5 200,25\r\n";
    TextImportSettings defaults;
    expectPoints(ReadDelimitedTextFile(line, defaults, {1, 1}), {{"н1", 1, 100.5}});
    TextImportSettings named;
    named.nameColumn = 1;
    named.xColumn = 2;
    named.yColumn = 3;
    expectPoints(ReadDelimitedTextFile(line, named, {1, 1}), {{"1", 100.5, 200.25}});
}

TEST(DelimitedTextReader, BlankHandlingDelimitersAndLineEnds) {
    TextImportSettings named;
    named.nameColumn = 1;
    named.xColumn = 2;
    named.yColumn = 3;
    // Turns off both kinds of blank handling, so each blank separates. " 7 10 20" then splits into
    // "", "7", "10", "20": the name is empty and becomes "н1", X is 7, Y is 10, and the 20 is left
    // over.
    TextImportSettings strict = named;
    strict.collapseBlanks = false;
    strict.trimLeadingBlanks = false;
    TextImportSettings tab = named;
    tab.delimiter = QLatin1Char('\t');
    TextImportSettings semicolon = named;
    semicolon.delimiter = QLatin1Char(';');
    struct Case {
        const char* what;
        QByteArray bytes;
        TextImportSettings settings;
        std::vector<Expected> points;
    };
    // Quotes are removed from a name only as a pair, so a lone quote stays as the name. The number
    // for an empty name is the position of its point in the list, hence "н2" for the second line
    // of the last case, although no "н1" was given out.
    const std::vector<Case> cases = {
        {"several blanks collapsed", "  7   10  20\n", named, {{"7", 10, 20}}},
        // An empty X field is no number: the line is passed over, not read as 0.
        {"several blanks kept give empty fields", "7  10 20\n8 1 2\n", strict, {{"8", 1, 2}}},
        {"a leading blank kept shifts the fields", " 7 10 20\n", strict, {{"н1", 7, 10}}},
        {"tab delimiter keeps blanks in names", "ЗУ 7\t10,5\t20\r\n", tab, {{"ЗУ 7", 10.5, 20}}},
        {"a line without the delimiter is passed over", "7 10 20\n8;11;21\n", semicolon, {{"8", 11, 21}}},
        {"too few fields", "7;10\n8;11;21\n", semicolon, {{"8", 11, 21}}},
        {"blank lines and a lone CR", "\r\n   \r1 2 3\r4 5 6", named, {{"1", 2, 3}, {"4", 5, 6}}},
        {"quotes around a name", "\"7\" 1 2\n\" 1 2\n", named, {{"7", 1, 2}, {"\"", 1, 2}}},
        {"an empty name gets its running number", "1;1;1\n;2;2\n", semicolon, {{"1", 1, 1}, {"н2", 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPoints(ReadDelimitedTextFile(c.bytes, c.settings, {1, 1}), c.points);
    }
}

TEST(DelimitedTextReader, NamesUnderTheNumberingAndPrefixModes) {
    TextImportSettings named;
    named.nameColumn = 1;
    named.xColumn = 2;
    named.yColumn = 3;
    // One name for each kind the prefix rule tells apart: digits, a lower case "н" and an upper
    // case "Н". The "0" shows that a zero is a real designation and is not taken for a missing
    // one.
    const QByteArray bytes = cp1251(QStringLiteral("5 1 1\nн6 2 2\nН7 3 3\n0 4 4\n"));
    struct Case {
        TextImportNaming naming;
        QStringList names;
    };
    // Each pair is numbering mode, then prefix mode. Numbering 0 leaves names empty, 1 keeps the
    // file's names and numbers only missing ones, and 2 numbers all points. Prefix 0 adds nothing,
    // 1 adds "н" to generated numbers only, and 2 adds it to the file's names too. An empty name
    // stays empty under prefix 2, so no bare "н" appears.
    const std::vector<Case> cases = {
        {{1, 0}, {"5", "н6", "Н7", "0"}},
        {{1, 1}, {"5", "н6", "Н7", "0"}},
        // "н" goes only before names that do not start with either case of it.
        {{1, 2}, {"н5", "н6", "Н7", "н0"}},
        {{2, 0}, {"1", "2", "3", "4"}},
        {{2, 1}, {"н1", "н2", "н3", "н4"}},
        {{0, 2}, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 prefix %2").arg(c.naming.numberingMode).arg(c.naming.prefixMode).toStdString());
        const CoordinateFileContent content = ReadDelimitedTextFile(bytes, named, c.naming);
        ASSERT_EQ(content.points.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(content.points[i].pointName, c.names[i]);
    }
    // A quoted name with the prefix: the quotes go first, so no quote is left.
    const CoordinateFileContent quoted = ReadDelimitedTextFile("\"5\" 1 1\n", named, {1, 2});
    ASSERT_EQ(quoted.points.size(), 1u);
    EXPECT_EQ(quoted.points[0].pointName, QStringLiteral("н5"));
}

// A ring written as its corners and a last line back at the first corner is
// one corner under one name: the line whose generated designation lands on
// its contour's first point (contours split as the import splits them, at
// the first later line with exactly the same X and Y) takes that point's
// designation. Every other generated designation stays the line's running
// number, so the lines after a closed ring go on counting the closing line.
TEST(DelimitedTextReader, ALineBackAtItsContoursFirstPointTakesThatPointsDesignation) {
    TextImportSettings named;
    named.delimiter = QLatin1Char(';');
    named.nameColumn = 1;
    named.xColumn = 2;
    named.yColumn = 3;
    const TextImportSettings defaults;
    const TextImportNaming numberMissing{1, 1};
    struct Case {
        const char* what;
        QByteArray bytes;
        TextImportSettings settings;
        TextImportNaming naming;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {"four corners and the first again", "0 0\n0 10\n10 10\n10 0\n0 0\n", defaults, numberMissing,
         {"н1", "н2", "н3", "н4", "н1"}},
        {"the same numbers written otherwise", "10.5 20\r\n10.5 30\r\n0 30\r\n10,50 20.0\r\n", defaults, numberMissing,
         {"н1", "н2", "н3", "н1"}},
        {"without the prefix", "0 0\n0 10\n10 0\n0 0\n", defaults, {1, 0}, {"1", "2", "3", "1"}},
        {"every point numbered", "0 0\n0 10\n10 0\n0 0\n", defaults, {2, 1}, {"н1", "н2", "н3", "н1"}},
        {"no point numbered", "0 0\n0 10\n10 0\n0 0\n", defaults, {0, 2}, {"", "", "", ""}},
        {"close to the first but not on it", "0 0\n0 10\n10 0\n0 0.000001\n", defaults, numberMissing,
         {"н1", "н2", "н3", "н4"}},
        {"X of the first with another Y", "0 0\n0 10\n10 0\n0 5\n", defaults, numberMissing,
         {"н1", "н2", "н3", "н4"}},
        {"another corner repeated keeps its running number", "0 0\n0 10\n10 10\n0 10\n10 0\n0 0\n", defaults,
         numberMissing, {"н1", "н2", "н3", "н4", "н5", "н1"}},
        // The closing line counts: the next contour goes on from its number.
        {"a ring closed in the middle of the file", "0 0\n0 10\n10 0\n0 0\n20 20\n20 30\n", defaults, numberMissing,
         {"н1", "н2", "н3", "н1", "н5", "н6"}},
        {"each ring closes on its own first point", "0 0\n0 10\n10 0\n0 0\n20 20\n20 30\n30 20\n20 20\n", defaults,
         numberMissing, {"н1", "н2", "н3", "н1", "н5", "н6", "н7", "н5"}},
        {"a second ring starting where the first one did", "0 0\n0 10\n10 0\n0 0\n0 0\n0 5\n5 0\n0 0\n", defaults,
         numberMissing, {"н1", "н2", "н3", "н1", "н5", "н6", "н7", "н5"}},
        // A first line repeated at once is a contour the import does not keep
        // (the points after it never return): the whole list is one contour.
        {"the first line repeated at once", "0 0\n0 0\n0 10\n10 0\n0 0\n", defaults, numberMissing,
         {"н1", "н1", "н3", "н4", "н1"}},
        {"a skipped caption line is no point", "X Y\n0 0\n0 10\n10 0\n0 0\n", defaults, numberMissing,
         {"н1", "н2", "н3", "н1"}},
        {"designations of the file stay", "A;0;0\nB;0;10\nC;10;0\nD;0;0\n", named, numberMissing,
         {"A", "B", "C", "D"}},
        {"an empty designation back at the first takes the file's", "A;0;0\nB;0;10\n;10;0\n;0;0\n", named,
         numberMissing, {"A", "B", "н3", "A"}},
        {"a first point without designation names its closing line", ";0;0\nB;0;10\nC;10;0\n;0;0\n", named,
         numberMissing, {"н1", "B", "C", "н1"}},
        {"designations of the file prefixed", "5;0;0\n6;0;10\n7;10;0\n;0;0\n", named, {1, 2},
         {"н5", "н6", "н7", "н5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadDelimitedTextFile(c.bytes, c.settings, c.naming);
        ASSERT_FALSE(content.refused()) << content.message.toStdString();
        QStringList names;
        for (const PointRecord& point : content.points) names << point.pointName;
        EXPECT_EQ(names, c.names);
        // The reader follows contours only to name their closing lines; it does not pass the split
        // on in its result.
        EXPECT_TRUE(content.contourStarts.empty());
    }
}

TEST(DelimitedTextReader, HeaderLinesGiveNoPointAndAreListed) {
    TextImportSettings named;
    named.nameColumn = 1;
    named.xColumn = 2;
    named.yColumn = 3;
    // The caption and the "итого" line have no number in the X column, so they make no point. ".5"
    // without a leading zero and a negative Y are valid numbers.
    const QByteArray bytes = cp1251(QStringLiteral("Имя X Y\n1 10 20\nитого - -\n2 .5 -3\n"));
    const CoordinateFileContent content = ReadDelimitedTextFile(bytes, named, {1, 1});
    // The running number counts only lines that made a point.
    expectPoints(content, {{"1", 10, 20}, {"2", 0.5, -3}});
    // Line numbers count from 1 and refer to the file, so the skipped ones are 1 and 3 of four.
    EXPECT_EQ(content.skippedLines, (std::vector<qsizetype>{1, 3}));
    EXPECT_EQ(content.skippedLineCount, 2);
}

// Columns count from 1, and 0 means that none is chosen. The refusal concerns the settings, not
// the data, and its text says which coordinate is lacking.
TEST(DelimitedTextReader, AMissingCoordinateColumnIsRefused) {
    TextImportSettings noX;
    noX.xColumn = 0;
    EXPECT_EQ(ReadDelimitedTextFile("1 2\n", noX, {1, 1}).message,
              QStringLiteral("Не выбран столбец для ввода координаты X."));
    TextImportSettings noY;
    noY.yColumn = 0;
    EXPECT_EQ(ReadDelimitedTextFile("1 2\n", noY, {1, 1}).message,
              QStringLiteral("Не выбран столбец для ввода координаты Y."));
}

// --- CSV ----------------------------------------------------------------------

TEST(CsvReader, DelimiterDecimalCommasAndLineEnds) {
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<Expected> points;
    };
    // CSV points carry no name, only X and Y. In the last case the blank line and the rows of bare
    // semicolons are passed over, and "1;2;" loses its empty third field, which leaves exactly two
    // numbers.
    const std::vector<Case> cases = {
        {"decimal commas", "12,5;7,25\r\n1;2\r\n", {{"", 12.5, 7.25}, {"", 1, 2}}},
        {"tabs win over semicolons", "1\t2\r\n4\t6\r\n", {{"", 1, 2}, {"", 4, 6}}},
        {"LF-only lines", "1;2\n3;4\n", {{"", 1, 2}, {"", 3, 4}}},
        {"lone CR lines", "1;2\r3;4", {{"", 1, 2}, {"", 3, 4}}},
        {"blanks around numbers, signs and exponents", " -12,5 ; +7.25e1 \r\n", {{"", -12.5, 72.5}}},
        {"blank lines, empty rows and empty columns at the end passed over", "   \r\n;;\r\n1;2;\r\n;\r\n",
         {{"", 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPoints(ReadCsvFile(c.bytes), c.points);
    }
}

// The folder is joined to the path as a string literal, so the build must define
// VEREDAN_FIXTURES_DIR as one. A fixture that cannot be opened comes back as an empty array, the
// same as an empty file.
QByteArray coordinateFixture(const char* name) {
    QFile file(QStringLiteral(VEREDAN_FIXTURES_DIR "/coordinate_files/") + QString::fromUtf8(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CsvReader, AFileWhoseLineIsNotXAndYAloneIsRefusedAtThatLine) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qsizetype line;
        QString quoted;
    };
    // Each line with content must hold exactly two numbers. A caption, a name, a third value, a
    // unit or an empty X refuses the file, so that a number column is not imported as X by
    // mistake.
    const std::vector<Case> cases = {
        // Saved as CSV by a spreadsheet: a number column, a name column, a header.
        {"a number column", coordinateFixture("calc_numbered_points.csv"), 1, "\"№\";\"X\";\"Y\""},
        {"a name column", coordinateFixture("calc_named_points.csv"), 1, "\"н1\";412345,67;2212345,12"},
        {"a header over X and Y", coordinateFixture("calc_points_with_header.csv"), 1, "\"X\";\"Y\""},
        {"point numbers without a header", "1;412345,67;2212345,12\r\n2;412350,10;2212380,50\r\n", 1,
         "1;412345,67;2212345,12"},
        {"a third column further down", "1;2\r\n3;4;5\r\n", 2, "3;4;5"},
        {"a single number", "1;2\r\n5\r\n", 2, "5"},
        {"a unit after the number", "1;2\r\n12 м;5\r\n", 2, "12 м"},
        {"an empty X", ";2\r\n", 1, ";2"},
        {"tab-separated names", "н1\t1\t2\r\n", 1, "н1\t1\t2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateFileContent content = ReadCsvFile(c.bytes);
        EXPECT_EQ(content.refusal, CoordinateFileContent::Refusal::Columns);
        EXPECT_EQ(content.refusalLine, c.line);
        EXPECT_TRUE(content.message.startsWith(c.quoted)) << content.message.toStdString();
        EXPECT_TRUE(content.points.empty());
    }
    // The line is 1004 characters long, but the message that quotes it stops at kQuotedLineLength.
    const QByteArray longLine = "1;2;" + QByteArray(1000, '7') + "\r\n";
    EXPECT_EQ(ReadCsvFile(longLine).message.size(), kQuotedLineLength);
}

// Here there is nothing to split at, so the refusal is Format and not Columns. When both signs
// occur in a line, the tab is chosen over the semicolon.
TEST(CsvReader, NoDelimiterIsRefused) {
    const CoordinateFileContent refused = ReadCsvFile("1 2\r\n3 4\r\n");
    EXPECT_EQ(refused.refusal, CoordinateFileContent::Refusal::Format);
    EXPECT_EQ(refused.message, CsvNoDelimiterMessage());
    EXPECT_TRUE(refused.points.empty());
    EXPECT_EQ(CsvDelimiter("1\t2;3"), QChar(QLatin1Char('\t')));
    EXPECT_EQ(CsvDelimiter("1 2"), std::nullopt);
}

TEST(CsvReader, AFirstLineThatNamesTheColumnsIsOfferedAsTheLayout) {
    using Columns = std::optional<std::array<int, 3>>;
    // The three numbers are the columns of designation, X and Y, counted from 1, with 0 for no
    // designation. Thus "y;x;НОМЕР;примечание" gives 3, 2, 1. X and Y are both required, in Latin
    // or Cyrillic letters, while the designation may be missing. Only the first line that is not
    // empty is looked at.
    const struct {
        const char* what;
        QByteArray bytes;
        Columns columns;
    } cases[] = {
        {"quoted captions", "\"№\";\"X\";\"Y\"\r\n1;412345,67;2212345,12\r\n", std::array{1, 2, 3}},
        {"any order and case", "y;x;НОМЕР;примечание\n1;2;3;4\n", std::array{3, 2, 1}},
        {"Cyrillic letters, tabs, blanks", " Обозначение \t Х \t у \n", std::array{1, 2, 3}},
        {"no designation column", "X;Y\r\n1;2\r\n", std::array{0, 1, 2}},
        {"after a byte-order mark and an empty line", "\xEF\xBB\xBF\r\n№;X;Y\r\n", std::array{1, 2, 3}},
        {"Windows-1251", "\xB9;X;Y\r\n", std::array{1, 2, 3}},
        {"the first X and Y count", "X;Y;X;Y\n", std::array{0, 1, 2}},
        {"X without Y", "№;X;Z\n", std::nullopt},
        {"numbers", "1;2;3\n", std::nullopt},
        {"a caption on the second line only", "1;2\nX;Y\n", std::nullopt},
        {"no delimiter", "X Y\n", std::nullopt},
    };
    for (const auto& c : cases) {
        const TextFileLayoutHint hint = CsvLayoutHint(c.bytes);
        // The delimiter is offered even where no captions were recognised, as for "1;2;3".
        EXPECT_EQ(hint.delimiter, CsvDelimiter(c.bytes)) << c.what;
        EXPECT_EQ(hint.columns, c.columns) << c.what;
    }
}

// --- total stations ---------------------------------------------------------

TEST(TotalStationReaders, Tc307And2TA5Layouts) {
    struct Case {
        const char* what;
        bool tc307;
        QByteArray bytes;
        std::vector<Expected> points;
    };
    // TC307 lines hold the name, X and Y in fields 1 to 3; 2TA5 lines hold them in fields 3 to 5.
    // Fields after these are ignored, and a line with fewer is skipped. Only the blank separates,
    // so in "12\t1 2 3" the tab stays inside the name. A comma is a decimal sign in the
    // coordinates but is left alone in the name.
    const std::vector<Case> cases = {
        {"TC307 with decimal commas and a fourth value", true, "12 512,67 734,89 100\r\n", {{"12", 512.67, 734.89}}},
        {"TC307 two fields skipped", true, "12 512\r\n13 1 2\r\n", {{"13", 1, 2}}},
        {"several blanks are one separator", true, "12    1   2\r\n", {{"12", 1, 2}}},
        {"a leading blank does not shift the fields", true, "   12 1 2\r\n", {{"12", 1, 2}}},
        {"a comma in a designation stays", true, "1,a 1 2\r\n", {{"1,a", 1, 2}}},
        {"a tab does not separate", true, "12\t1 2 3\r\n", {{"12\t1", 2, 3}}},
        {"LF-only lines read line by line", true, "1 1 1\n2 2 2\n", {{"1", 1, 1}, {"2", 2, 2}}},
        {"2TA5 five fields", false, "a b 7 10,5 20 x\r\n", {{"7", 10.5, 20}}},
        {"2TA5 four fields skipped", false, "a b 7 10\r\na b 8 1 2\r\n", {{"8", 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPoints(c.tc307 ? ReadLeicaTc307File(c.bytes) : Read2TA5File(c.bytes), c.points);
    }
}

TEST(TotalStationReaders, HeaderLinesAndNames) {
    const QByteArray bytes = cp1251(QStringLiteral("Точка X Y\r\nн1 1 2\r\n"));
    const CoordinateFileContent content = ReadLeicaTc307File(bytes);
    expectPoints(content, {{"н1", 1, 2}});
    // The caption has three fields like a real point, so it is the X that is no number that gets
    // it skipped.
    EXPECT_EQ(content.skippedLines, (std::vector<qsizetype>{1}));
    expectPoints(ReadLeicaTc307File(QStringLiteral("Ёж 1 2\n").toUtf8()), {{"Ёж", 1, 2}});
}

// --- hostile input -----------------------------------------------------------

TEST(CoordinateReadersHostileInput, EmptyBinaryAndLongInputs) {
    QByteArray binary;
    // As 151 is odd, the products run through all 256 byte values before repeating, so each value,
    // including zero, CR, LF and the delimiters, occurs 16 times in the 4096 bytes.
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 151 + 7) & 0xFF));
    QByteArray longLine(1024 * 1024, ' ');
    longLine.append("1;2");
    // A number of about a million nines is far beyond the range of a double, so this exercises
    // overflow in the number parsing.
    QByteArray longField = "1 " + QByteArray(1024 * 1024, '9') + " 2\n";
    // Nothing is compared inside this loop: a reader passes by returning without a crash or a
    // hang. The input of bare CRs is a million empty lines.
    for (const QByteArray& bytes : {QByteArray(), binary, longLine, longField, QByteArray(1024 * 1024, '\r')}) {
        ReadDelimitedTextFile(bytes, TextImportSettings{}, {1, 1});
        ReadCsvFile(bytes);
        ReadLeicaTc307File(bytes);
        Read2TA5File(bytes);
    }
    EXPECT_TRUE(ReadCsvFile(QByteArray()).refused());
    EXPECT_TRUE(ReadLeicaTc307File(QByteArray()).points.empty());
    // The blanks belong to the first field, so X must still be read as 1 after a million of them.
    expectPoints(ReadCsvFile(longLine), {{"", 1, 2}});
}

TEST(CoordinateReadersHostileInput, MorePointsThanATableHoldsIsRefused) {
    QByteArray bytes;
    for (int i = 0; i < 6; ++i) bytes.append("1;2\r\n");
    const CoordinateFileContent content = ReadCsvFile(bytes, 5);
    EXPECT_EQ(content.refusal, CoordinateFileContent::Refusal::TooManyPoints);
    EXPECT_EQ(content.refusalLine, 6);
    EXPECT_TRUE(content.points.empty());
    EXPECT_FALSE(ReadCsvFile(bytes, 6).refused());
    EXPECT_TRUE(ReadLeicaTc307File("1 1 1\n2 2 2\n", 1).refused());
    EXPECT_TRUE(ReadDelimitedTextFile("1 1\n2 2\n", TextImportSettings{}, {1, 1}, 1).refused());
}

}  // namespace
}  // namespace veredan
