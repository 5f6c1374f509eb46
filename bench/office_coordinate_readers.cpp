// The object-file and spreadsheet readers against the work no reader can
// avoid. A 100 000-line object file: reading it (KmbObjectFile + the chosen
// parcel's points) against decoding it and cutting it into lines and fields
// (BM_KmbDecodeAndSplit). A 65 536-row workbook: reading its active sheet
// through the table import against unzipping and parsing that sheet part
// (BM_XlsxUnzipAndParse). Each reader should stay within twice its baseline;
// BM_*PointListAlone shows how much of a reader's time is its output alone.
#include <benchmark/benchmark.h>

#include "support/point_list_alone.h"

#include <QByteArray>

#include "common/cyrillic_codepages.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/kmb_object_file.h"
#include "import/coordinates/office_table_readers.h"
#include "platform/office/office_package.h"
#include "platform/office/office_sheet.h"
#include "platform/office/office_text_table.h"

namespace veredan {
namespace {

// Times two coordinate readers on input generated in memory rather than loaded from disk. Each
// input is built once, on the first call of its function, and kept in a static, so a reader and
// its baseline work on identical bytes. Both inputs repeat their coordinates and point names every
// 50 rows. The constants below size the inputs, the point-list runs and the row check together, so
// a change in the shape of a generated file must be carried through to all of them.
constexpr int kKmbLines = 100000;
constexpr int kSheetRows = 65536;

// The first four lines of the generated file are headings, which leaves 99 996 points.
void BM_KmbPointListAlone(benchmark::State& state) { bench::MakeAndFreePointList(state, kKmbLines - 4); }
BENCHMARK(BM_KmbPointListAlone)->Unit(benchmark::kMillisecond);
void BM_XlsxPointListAlone(benchmark::State& state) { bench::MakeAndFreePointList(state, kSheetRows); }
BENCHMARK(BM_XlsxPointListAlone)->Unit(benchmark::kMillisecond);

// Four heading lines plus a loop starting at 4 make exactly kKmbLines lines, all under the single
// parcel that the heading opens.
const QByteArray& kmbFile() {
    static const QByteArray bytes = [] {
        QString text = QStringLiteral("ВЕРЕДАН 3.1\r\nОБРАТНАЯ\r\n\"УЧ\",1\r\nУчасток\r\n");
        for (int i = 4; i < kKmbLines; ++i) {
            const int point = i % 50;
            // X is formatted on its own first because its decimal point must become a comma, while
            // Y keeps the point. For point 1, Y is 1234569.75 and the name is н2.
            text += QStringLiteral("\"ТЧ\",1,\"\",\"%1\",\"%2\",\"\",\"н%3\"\r\n")
                        .arg(QString::number(512345.125 + point * 3.5, 'f', 2).replace('.', ','))
                        .arg(1234567.5 + point * 2.25, 0, 'f', 2)
                        .arg(point + 1);
        }
        return encodeWindows1251(text).bytes;
    }();
    return bytes;
}

void BM_KmbDecodeAndSplit(benchmark::State& state) {
    for (auto _ : state) {
        // The line views point into this string, so it has to outlive the loop over them.
        const QString text = DecodeCoordinateFileText(kmbFile());
        qsizetype fields = 0;
        // The split ignores quotes, so the decimal comma inside X cuts too: a point line of seven
        // fields counts as eight pieces.
        for (const QStringView line : SplitCoordinateFileLineViews(text)) fields += line.split(QLatin1Char(',')).size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_KmbDecodeAndSplit)->Unit(benchmark::kMillisecond);

void BM_KmbRead(benchmark::State& state) {
    for (auto _ : state) {
        const KmbObjectFile file(kmbFile());
        // front() needs at least one parcel, which the generated heading supplies.
        const CoordinateFileContent content = file.points(file.parcels().front().number);
        benchmark::DoNotOptimize(content.points.data());
    }
}
BENCHMARK(BM_KmbRead)->Unit(benchmark::kMillisecond);

const QByteArray& workbook() {
    static const QByteArray bytes = [] {
        QString rows;
        rows.reserve(kSheetRows * 110);
        for (int r = 1; r <= kSheetRows; ++r) {
            // Doubles as the zero-based index into the shared strings: row 1 refers to string 1,
            // which is н2, and row 50 wraps to string 0, н1.
            const int point = r % 50;
            rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>%2</v></c><c r=\"B%1\"><v>%3</v></c>"
                                   "<c r=\"C%1\"><v>%4</v></c></row>")
                        .arg(r)
                        .arg(point)
                        .arg(512345.125 + point * 3.5, 0, 'f', 3)
                        .arg(1234567.5 + point * 2.25, 0, 'f', 2);
        }
        QString strings;
        for (int i = 0; i < 50; ++i) strings += QStringLiteral("<si><t>н%1</t></si>").arg(i + 1);
        OfficePackageWriter writer;
        writer.addPart("[Content_Types].xml", "<Types/>");
        writer.addPart("xl/workbook.xml",
                       "<workbook xmlns:r=\"r\"><bookViews><workbookView activeTab=\"0\"/></bookViews>"
                       "<sheets><sheet r:id=\"rId1\"/></sheets></workbook>");
        // rId1 must match the r:id of the sheet in the workbook part. Targets are relative to xl/,
        // so this one names the part added below as xl/worksheets/sheet1.xml.
        writer.addPart("xl/_rels/workbook.xml.rels",
                       "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
        writer.addPart("xl/sharedStrings.xml", ("<sst>" + strings + "</sst>").toUtf8());
        writer.addPart("xl/worksheets/sheet1.xml", ("<worksheet><sheetData>" + rows + "</sheetData></worksheet>").toUtf8());
        return writer.toBytes(nullptr).value_or(QByteArray());
    }();
    return bytes;
}

void BM_XlsxUnzipAndParse(benchmark::State& state) {
    for (auto _ : state) {
        // A new package in every iteration keeps the unzipping inside the measured time.
        OfficePackage package;
        package.openBytes(workbook(), nullptr);
        XmlDocument sheet;
        package.readXml(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, nullptr);
        benchmark::DoNotOptimize(sheet.rootElement().raw());
    }
}
BENCHMARK(BM_XlsxUnzipAndParse)->Unit(benchmark::kMillisecond);

void BM_XlsxRead(benchmark::State& state) {
    TableImportSettings settings;
    // The sheet has no heading row, so the range starts at row 1 and every row should give one
    // point.
    settings.lImportRows = {1, kSheetRows};
    settings.bImportToEmptyRow = false;
    for (auto _ : state) {
        OfficePackage package;
        package.openBytes(workbook(), nullptr);
        const OfficeSheet::Read read = OfficeSheet::activeSheetOf(package);
        const CoordinateFileContent content = ReadExcelTable(*read.sheet, settings);
        // Without this check, a reader that stopped early would look fast.
        if (content.points.size() != kSheetRows) state.SkipWithError("not every row was read");
        benchmark::DoNotOptimize(content.points.data());
    }
}
BENCHMARK(BM_XlsxRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
