/*
 * Checks how rows of word processor tables and spreadsheets become coordinate points, with no
 * dialog and no conversion involved. Package bytes are built in memory, opened, narrowed to the
 * first table or the active sheet, and handed to the reader together with the import settings.
 * Points are compared as texts of the form "designation X Y", so an empty designation shows as a
 * leading blank. Word tables are addressed by column number and the reader may write the last row
 * back into the settings; sheets are addressed by column letter and their settings stay const. Two
 * tests with huge ODF repeat counts also limit the time taken.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocale>

#include "import/coordinates/office_table_readers.h"
#include "office_table_fixtures.h"
#include "platform/office/office_sheet.h"
#include "platform/office/office_text_table.h"

namespace veredan {
namespace {

using testing::docxWithBody;
using testing::odtWithText;
using testing::SheetRow;
using testing::wordTable;
using testing::xlsxRows;
using testing::xlsxWith;

OfficePackage opened(const QByteArray& bytes) {
    OfficePackage package;
    QString error;
    // An expectation rather than an assertion, because gtest's fatal assertions cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(package.openBytes(bytes, &error)) << error.toStdString();
    return package;
}


// The columns stand in the order X, Y, designation, so the default {2, 3, 1} fits a table headed
// "№, X, Y". A designation column of 0 means there is none. With toEnd set, the last row does not
// limit the reading.
TableImportSettings wordSettings(int first, int last, bool toEnd, std::array<int, 3> columns = {2, 3, 1}) {
    TableImportSettings settings;
    settings.lImportColumns = columns;
    settings.lImportRows = {first, last};
    settings.bImportToEmptyRow = toEnd;
    return settings;
}

// The settings come by non-const reference because ReadWordTable can lower the last row in them,
// and callers check that. A document without a table is no error at this stage: read.error must
// still be empty, and the refusal comes from ReadWordTable.
CoordinateFileContent readWord(const QByteArray& package, TableImportSettings& settings) {
    const OfficePackage opened_ = opened(package);
    const OfficeTextTable::Read read = OfficeTextTable::firstTableOf(opened_);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    return ReadWordTable(read.table.get(), settings);
}

// A table of ten rows: a caption row, then points; row 6 is empty.
std::vector<QStringList> tenRows() {
    std::vector<QStringList> rows = {{"№", "X", "Y"}, {"1", "10", "20"}, {"2", "11", "21"}};
    // The loop variable is the 1-based row number in the table, so a point's name tells its row:
    // row 4 holds "н4", "504,5" and "304", which should read back as "н4 504.5 304".
    for (int r = 4; r <= 10; ++r) {
        if (r == 6) rows.push_back({"", "", ""});
        else rows.push_back({QStringLiteral("н%1").arg(r), QStringLiteral("%1,5").arg(500 + r), QString::number(300 + r)});
    }
    return rows;
}

TEST(WordTableReader, RowsOfTheRangeBecomePointsAndEmptyRowsNone) {
    const QByteArray docx = docxWithBody(wordTable(tenRows(), 3));
    struct Case {
        const char* what;
        TableImportSettings settings;
        QStringList points;
        int lastRowAfter;
    };
    // There is no н6, since the blank row 6 gives no point and does not stop the reading either.
    const QStringList fourToTen = {"н4 504.5 304", "н5 505.5 305", "н7 507.5 307", "н8 508.5 308",
                                   "н9 509.5 309", "н10 510.5 310"};
    // Reading a range lowers a last row that lies past the table, here from 100 to 10. Reading to
    // the end of the table ignores the last row and leaves it alone: the second case still holds 5
    // although row 10 was read.
    const std::vector<Case> cases = {
        {"rows 4 to 100 read to row 10, the last row lowered", wordSettings(4, 100, false), fourToTen, 10},
        {"to the end of the table", wordSettings(4, 5, true), fourToTen, 5},
        {"rows 2 to 4", wordSettings(2, 4, false), {"1 10 20", "2 11 21", "н4 504.5 304"}, 4},
        {"no designation column", wordSettings(9, 10, false, {2, 3, 0}), {" 509.5 309", " 510.5 310"}, 10},
        {"X and Y swapped columns", wordSettings(10, 10, false, {3, 2, 1}), {"н10 310 510.5"}, 10},
        {"a designation column past the table gives none", wordSettings(10, 10, false, {2, 3, 7}),
         {" 510.5 310"}, 10},
    };
    for (const Case& c : cases) {
        // A copy, because the reader may change the settings and the cases are const.
        TableImportSettings settings = c.settings;
        const CoordinateFileContent content = readWord(docx, settings);
        EXPECT_FALSE(content.refused()) << c.what;
        EXPECT_EQ(testing::pointTexts(content), c.points) << c.what;
        EXPECT_EQ(settings.lImportRows[1], c.lastRowAfter) << c.what;
    }
}

TEST(WordTableReader, CellTextsAsTheWordProcessorGivesThem) {
    // Paragraph and cell marks, a decimal comma, a non-breaking space inside a
    // number, two paragraphs, a line break.
    const QString body = QStringLiteral(
        "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>"
        "<w:tr><w:tc><w:p><w:r><w:t>н</w:t></w:r></w:p><w:p><w:r><w:t>5</w:t></w:r></w:p></w:tc>"
        "%1%2</w:tr>"
        "<w:tr><w:tc><w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:p></w:tc>%3%4</w:tr>"
        "</w:tbl>")
        .arg(testing::wordCell("512,25"), testing::wordCell(QStringLiteral("512\u00A025")),
             testing::wordCell(" 7.5 "), testing::wordCell("-3"));
    const OfficePackage package = opened(docxWithBody(body));
    const OfficeTextTable::Read read = OfficeTextTable::firstTableOf(package);
    ASSERT_TRUE(read.table);
    EXPECT_EQ(read.table->cellText(1, 1), QStringLiteral("н\r5\r\a"));
    EXPECT_EQ(read.table->cellText(2, 1), QStringLiteral("a\u000Bb\r\a"));
    // A cell that does not exist gives nullopt, which differs from an existing blank cell, whose
    // text is "\r\a".
    EXPECT_EQ(read.table->cellText(1, 4), std::nullopt);

    TableImportSettings settings = wordSettings(1, 2, false);
    // The reader drops the paragraph and cell marks, joining "н" and "5" into "н5", but keeps the
    // line break in a designation. In numbers the comma counts as a decimal point and blanks
    // vanish, even inside: 512, a non-breaking space and 25 give 51225, and " 7.5 " gives 7.5.
    EXPECT_EQ(testing::pointTexts(ReadWordTable(read.table.get(), settings)),
              QStringList({"н5 512.25 51225", QStringLiteral("a\u000Bb 7.5 -3")}));
}

TEST(WordTableReader, MergedCellsAndNestedTablesAsTheWordProcessorCountsThem) {
    // Row 1: a cell merged over two grid columns counts once; row 2: the
    // first cell continues a vertical merge and cannot be read; a table nested
    // in a cell adds no rows; the first table of the body is the one read.
    const QString nested = wordTable({{"вложенная"}, {"таблица"}}, 1);
    // The grid has four columns, but both rows have three cells because their first cell spans
    // two. The second table at the end would add a point "x 1 2" if it were read as well.
    const QString body = QStringLiteral(
        "<w:p/><w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>"
        "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/></w:tcPr><w:p><w:r><w:t>1</w:t></w:r></w:p></w:tc>"
        "%1%2</w:tr>"
        "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:vMerge/></w:tcPr><w:p/></w:tc>%3<w:tc>%4<w:p/></w:tc></w:tr>"
        "</w:tbl>%5")
        .arg(testing::wordCell("100"), testing::wordCell("200"), testing::wordCell("101"), nested,
             wordTable({{"x", "1", "2"}}, 3));
    const OfficePackage package = opened(docxWithBody(body));
    const OfficeTextTable::Read read = OfficeTextTable::firstTableOf(package);
    ASSERT_TRUE(read.table);
    EXPECT_EQ(read.table->rowCount(), 2);
    // The column count comes from the grid, whereas cellText counts the cells of the row. So "100"
    // is cell 2 of row 1, although it begins in grid column 3.
    EXPECT_EQ(read.table->columnCount(), 4);
    EXPECT_EQ(read.table->cellText(1, 2), QStringLiteral("100\r\a"));
    EXPECT_EQ(read.table->cellText(2, 1), std::nullopt);
    // The text of the nested table is folded into the outer cell: one \r for each of its two
    // paragraphs, one more for the outer cell's own empty paragraph, then the closing \r\a mark's
    // \a.
    EXPECT_EQ(read.table->cellText(2, 3), QStringLiteral("вложенная\rтаблица\r\r\a"));
    TableImportSettings settings = wordSettings(1, 2, false);
    // In row 2 the unreadable first cell leaves the designation empty, and the folded text in the
    // Y column is not a number, so Y becomes 0. Neither drops the row.
    EXPECT_EQ(testing::pointTexts(ReadWordTable(read.table.get(), settings)), QStringList({"1 100 200", " 101 0"}));
}

TEST(WordTableReader, OdfTablesCountRepeatsAndSpansWithoutExpandingThem) {
    const QString text = QStringLiteral(
        "<text:p>до таблицы</text:p><table:table>"
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-header-rows><table:table-row><table:table-cell><text:p>№</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-spanned=\"2\"><text:p>Координаты</text:p></table:table-cell>"
        "<table:covered-table-cell/></table:table-row></table:table-header-rows>"
        "<table:table-row><table:table-cell><text:p>н1</text:p></table:table-cell>"
        "<table:table-cell><text:p>512,25</text:p></table:table-cell><table:table-cell><text:p>3<text:s "
        "text:c=\"2\"/>18</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
        "table:number-columns-repeated=\"3\"><text:p/></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell><text:p>н2</text:p><text:p>а</text:p></table:table-cell>"
        "<table:table-cell><text:p>1</text:p></table:table-cell><table:table-cell><text:p>2</text:p>"
        "</table:table-cell></table:table-row></table:table>");
    const OfficePackage package = opened(odtWithText(text));
    const OfficeTextTable::Read read = OfficeTextTable::firstTableOf(package);
    ASSERT_TRUE(read.table);
    // One header row, one point, 1000000 repeated blank rows and the last point make 1000003.
    // Header rows count like the others.
    EXPECT_EQ(read.table->rowCount(), 1000003);
    EXPECT_EQ(read.table->columnCount(), 3);
    EXPECT_EQ(read.table->cellText(1, 2), QStringLiteral("Координаты\r\a"));
    // The place covered by the spanning header cell keeps its column number but has no text of its
    // own. That is why "Координаты" is cell 2 and cell 3 gives nullopt.
    EXPECT_EQ(read.table->cellText(1, 3), std::nullopt);
    EXPECT_EQ(read.table->cellText(2, 3), QStringLiteral("3  18\r\a"));
    EXPECT_EQ(read.table->cellText(500000, 2), QStringLiteral("\r\a"));

    QElapsedTimer timer;
    timer.start();
    // The last row of 100 is ignored because the reading goes to the end of the table; otherwise
    // the point in row 1000003 would be missed.
    TableImportSettings settings = wordSettings(2, 100, true);
    // The two blanks that the space mark puts into "3  18" are dropped from the number, giving
    // 318, and the paragraphs "н2" and "а" join into one designation.
    EXPECT_EQ(testing::pointTexts(ReadWordTable(read.table.get(), settings)), QStringList({"н1 512.25 318", "н2а 1 2"}));
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(WordTableReader, SpaceMarksCannotBlowACellUp) {
    // Each mark asks for a million blanks; the cell's text stays bounded.
    QString marks;
    // Together the marks ask for 3000 times 1000000, that is three thousand million blanks, from a
    // very small document.
    for (int i = 0; i < 3000; ++i) marks += QStringLiteral("<text:s text:c=\"1000000\"/>");
    const OfficePackage package = opened(odtWithText(
        QStringLiteral("<table:table><table:table-row><table:table-cell><text:p>1%1</text:p><text:p>2</text:p>"
                       "</table:table-cell></table:table-row></table:table>").arg(marks)));
    const OfficeTextTable::Read read = OfficeTextTable::firstTableOf(package);
    ASSERT_TRUE(read.table);
    const QString text = read.table->cellText(1, 1).value_or(QString());
    // The lower bound shows that the blanks are cut short and not dropped altogether. The upper
    // one leaves room above a million characters without fixing the exact limit.
    EXPECT_GT(text.size(), 1000);
    EXPECT_LE(text.size(), 1100000);
    EXPECT_TRUE(text.startsWith(QStringLiteral("1   ")));
}

TEST(WordTableReader, RefusalsNameWhatIsPastTheTable) {
    const QByteArray docx = docxWithBody(wordTable({{"1", "2", "3"}, {"4", "5", "6"}}, 3));
    struct Case {
        const char* what;
        QByteArray package;
        TableImportSettings settings;
        QString message;
    };
    // The cases that use docx have a table of two rows and three columns, so row 3, column 4 and
    // column 9 each lie outside it. X and Y past the table are refused, unlike a designation
    // column past the table, which just leaves the designation empty.
    const std::vector<Case> cases = {
        {"no table", docxWithBody("<w:p><w:r><w:t>текст</w:t></w:r></w:p>"), wordSettings(1, 2, true),
         "В данном документе нет таблиц."},
        {"first row past the rows", docx, wordSettings(3, 5, true),
         "Номер начальной строки больше общего количества строк в таблице."},
        {"X column past the columns", docx, wordSettings(1, 2, true, {4, 3, 1}),
         "Номер столбца X больше количества столбцов в таблице."},
        {"Y column past the columns", docx, wordSettings(1, 2, true, {2, 9, 1}),
         "Номер столбца Y больше количества столбцов в таблице."},
    };
    for (const Case& c : cases) {
        TableImportSettings settings = c.settings;
        const CoordinateFileContent content = readWord(c.package, settings);
        EXPECT_TRUE(content.refused()) << c.what;
        // The message is compared whole, because it tells the user which of the settings to
        // correct.
        EXPECT_EQ(content.message, c.message) << c.what;
        EXPECT_TRUE(content.points.empty()) << c.what;
    }
}

// The letters stand in the order X, Y, designation, as the column numbers do for Word tables, and
// an empty third letter means no designation.
TableImportSettings sheetSettings(int first, int last, bool toEmpty, std::array<QString, 3> letters = {"B", "C", "A"}) {
    TableImportSettings settings;
    settings.sImportColumnLetters = letters;
    settings.lImportRows = {first, last};
    settings.bImportToEmptyRow = toEmpty;
    return settings;
}

CoordinateFileContent readSheet(const QByteArray& package, const TableImportSettings& settings) {
    const OfficePackage opened_ = opened(package);
    const OfficeSheet::Read read = OfficeSheet::activeSheetOf(opened_);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // A failed read is already recorded above; returning empty content keeps the null sheet from
    // being dereferenced and lets the caller's comparison fail in the ordinary way.
    if (!read.sheet) return {};
    return ReadExcelTable(*read.sheet, settings);
}

TEST(SpreadsheetReader, RowsToTheFirstEmptyRowOrToTheLastRow) {
    // Rows 4 to 20 hold points, row 21 only an X, rows 22 to 25 are empty,
    // rows 26 and 27 hold points again.
    std::vector<SheetRow> rows;
    // Rows are numbered as in the sheet, so row 20 gives "т20 200 5.5", the last of 17 points.
    for (int r = 4; r <= 20; ++r) rows.push_back({r, QStringLiteral("т%1").arg(r), QString::number(r * 10), "5.5"});
    rows.push_back({21, "", "999", ""});
    rows.push_back({26, "т26", "260", "1"});
    rows.push_back({27, "", "270", "2"});
    const QByteArray xlsx = xlsxWith({xlsxRows(rows)}, 0);
    struct Case {
        const char* what;
        TableImportSettings settings;
        int count;
        QString lastPoint;
    };
    // Row 21, with nothing but an X, counts as empty: it ends the reading in the first case and is
    // passed over in the second, where rows 26 and 27 bring the count from 17 to 19. A range that
    // lies outside the used rows gives no points and no error, while a Word table refuses a first
    // row past its end.
    const std::vector<Case> cases = {
        {"to the empty row: 17 points", sheetSettings(4, 100, true), 17, "т20 200 5.5"},
        {"rows 4 to 30 skip the empty rows", sheetSettings(4, 30, false), 19, " 270 2"},
        {"rows 4 to 10", sheetSettings(4, 10, false), 7, "т10 100 5.5"},
        {"a first row on the empty row reads nothing", sheetSettings(21, 100, true), 0, ""},
        {"a first row past the last row reads nothing", sheetSettings(42, 100, true), 0, ""},
        {"a range past the last row reads nothing", sheetSettings(30, 40, false), 0, ""},
        {"designation letter left empty", sheetSettings(26, 26, false, {"B", "C", ""}), 1, " 260 1"},
    };
    for (const Case& c : cases) {
        const QStringList points = testing::pointTexts(readSheet(xlsx, c.settings));
        EXPECT_EQ(points.size(), c.count) << c.what;
        // QList::value gives an empty string for an index out of range, so a case with no points
        // compares index -1 with "" without a crash.
        EXPECT_EQ(points.value(points.size() - 1), c.lastPoint) << c.what;
    }
}

TEST(SpreadsheetReader, CellTypesBecomeTextAsTheProgramWritesThem) {
    // A cell of type "s" holds an index into the shared strings passed to xlsxWith: 0 is "н1" and
    // 1 is "512,25". The last row and its cells carry no references, so they take the places that
    // follow: row 4, columns A to C.
    const QString row = QStringLiteral(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\"><v>318.5</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>12.5</v></c><c r=\"B2\" t=\"str\"><v>7,25</v></c><c r=\"C2\"><v>1E-3</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"C3\" t=\"s\"><v>99</v></c></row>"
        "<row><c t=\"inlineStr\"><is><r><t>н</t></r><r><t>4</t></r></is></c><c><v>-4</v></c><c t=\"str\">"
        "<v>512 25</v></c></row>");
    const QByteArray xlsx = xlsxWith({row}, 0, {"н1", "512,25"});
    // A number used as a designation is written with a decimal comma, so 12.5 becomes "12,5",
    // while 7,25 and 1E-3 in coordinate columns are read as 7.25 and 0.001. A true boolean gives
    // the text "True". An error value and the shared index 99, which has no string, both give 0.
    // The two runs of the inline string join into "н4".
    EXPECT_EQ(testing::pointTexts(readSheet(xlsx, sheetSettings(1, 4, false))),
              QStringList({"н1 512.25 318.5", "12,5 7.25 0.001", "True 0 0", "н4 -4 51225"}));
}

TEST(SpreadsheetReader, CellsAreFoundByTheirLettersAndSharedStringsReadAlikeEachTime) {
    // Row 1 writes its cells out of column order; rows 1 to 3 name the same
    // shared strings again; row 3 gives no references, its cells follow on.
    const QString rows = QStringLiteral(
        "<row r=\"1\"><c r=\"C1\"><v>7</v></c><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\" r=\"B1\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"C2\"><v>8</v></c></row>"
        "<row><c t=\"s\"><v>0</v></c><c><v>3</v></c><c t=\"s\"><v>0</v></c></row>");
    const QByteArray xlsx = xlsxWith({rows}, 0, {"н1", "512,25"});
    // In the third row the cells fall into A, B and C by order alone. The same shared string is a
    // designation in A and a coordinate in C, where "н1" is not a number and gives 0.
    EXPECT_EQ(testing::pointTexts(readSheet(xlsx, sheetSettings(1, 3, false))),
              QStringList({"н1 512.25 7", "н1 512.25 8", "н1 3 0"}));
}

TEST(SpreadsheetReader, AFractionReadsTheSameUnderARussianLocale) {
    // A default-constructed QLocale copies the current default, so it has to be taken before the
    // default is replaced.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QByteArray xlsx = xlsxWith({xlsxRows({{1, "н1", "512.25", "0.5"}})}, 0);
    const QStringList points = testing::pointTexts(readSheet(xlsx, sheetSettings(1, 1, false)));
    // The default locale belongs to the whole process. It is put back before the comparison, so
    // that later tests run as they would have without this one.
    QLocale::setDefault(before);
    EXPECT_EQ(points, QStringList({"н1 512.25 0.5"}));
}

TEST(SpreadsheetReader, TheActiveSheetIsRead) {
    const QString first = xlsxRows({{1, "первый", "1", "1"}});
    const QString second = xlsxRows({{1, "второй", "2", "2"}});
    struct Case {
        const char* what;
        QByteArray package;
        QString name;
    };
    const QString ods = QStringLiteral(
        "<office:document-content %1><office:body><office:spreadsheet>"
        "<table:table table:name=\"Лист1\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>первый"
        "</text:p></table:table-cell></table:table-row></table:table>"
        "<table:table table:name=\"Лист2\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>второй"
        "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"2\"/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"2\"/></table:table-row></table:table>"
        "</office:spreadsheet></office:body></office:document-content>").arg(testing::kOdfNamespaces);
    const QString settings = QStringLiteral(
        "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
        "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed config:name=\"Views\">"
        "<config:config-item-map-entry><config:config-item config:name=\"ActiveTable\" config:type=\"string\">Лист2"
        "</config:config-item></config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
        "</office:settings></office:document-settings>");
    // The active tab is counted from 0, so 1 selects the second sheet, and 7, which has no sheet,
    // falls back to the first. For ODS the choice is made by the sheet name in the settings part,
    // and without that part the first sheet is read.
    const std::vector<Case> cases = {
        {"xlsx sheet 2 active", xlsxWith({first, second}, 1), "второй"},
        {"xlsx active tab past the sheets", xlsxWith({first, second}, 7), "первый"},
        {"ods ActiveTable", testing::odfPackage("application/vnd.oasis.opendocument.spreadsheet", ods, settings), "второй"},
        {"ods without settings", testing::odfPackage("application/vnd.oasis.opendocument.spreadsheet", ods), "первый"},
    };
    for (const Case& c : cases) {
        const QStringList points = testing::pointTexts(readSheet(c.package, sheetSettings(1, 1, false)));
        // Fatal, because the next line indexes the first point. The first ODS sheet has a
        // designation and no coordinates, and that is enough for a point, whereas a row holding
        // just an X gives none.
        ASSERT_EQ(points.size(), 1) << c.what;
        EXPECT_TRUE(points[0].startsWith(c.name)) << c.what << " " << points[0].toStdString();
    }
}

TEST(SpreadsheetReader, OdfRepeatsAreCountedNeverExpanded) {
    // Two points, then a million empty rows with a thousand-fold repeated
    // cell, then a point at row 1 000 003 that lies past the rows read; a
    // merged cell covers its neighbour.
    const QString ods = QStringLiteral(
        "<office:document-content %1><office:body><office:spreadsheet><table:table table:name=\"T\">"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"string\" "
        "table:number-columns-spanned=\"2\"><text:p>н</text:p></table:table-cell><table:covered-table-cell "
        "office:value-type=\"float\" office:value=\"7\"/><table:table-cell office:value-type=\"float\" "
        "office:value=\"3.25\" table:number-columns-repeated=\"2\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell "
        "table:number-columns-repeated=\"1000000\"/></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>далеко</text:p></table:table-cell>"
        "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>")
        .arg(testing::kOdfNamespaces);
    const QByteArray package = testing::odfPackage("application/vnd.oasis.opendocument.spreadsheet", ods);
    QElapsedTimer timer;
    timer.start();
    // X comes from the covered cell B and reads as 0, not as the 7 stored there. The reading stops
    // at row 3, the first empty one.
    EXPECT_EQ(testing::pointTexts(readSheet(package, sheetSettings(1, 100, true))), QStringList({"н 0 3.25", "н 0 3.25"}));
    // With a fixed range the blank rows do not end the reading, so this call has to get through
    // the repeated rows up to 65536. X and Y now come from C and D, both filled by one repeated
    // cell.
    EXPECT_EQ(testing::pointTexts(readSheet(package, sheetSettings(1, 65536, false, {"C", "D", "A"}))),
              QStringList({"н 3.25 3.25", "н 3.25 3.25"}));
    EXPECT_LT(timer.elapsed(), 20000);
}

}  // namespace
}  // namespace veredan
