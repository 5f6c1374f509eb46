// The office table readers and the object-file reader. The first byte picks
// what the rest is: an object file, or the main XML part of a word-processor
// document or a workbook (OOXML or ODF), zipped into a package here so the
// fuzzer works on the XML. Each reader must hand over at most the table's
// points, a refusal with no points, and only finite coordinates.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "import/coordinates/kmb_object_file.h"
#include "import/coordinates/office_table_readers.h"
#include "platform/office/office_package.h"
#include "platform/office/office_sheet.h"
#include "platform/office/office_text_table.h"

namespace {

void check(const veredan::CoordinateFileContent& content, qsizetype maxPoints) {
    if (static_cast<qsizetype>(content.points.size()) > maxPoints) std::abort();
    if (content.refused() && !content.points.empty()) std::abort();
    for (const veredan::PointRecord& point : content.points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) std::abort();
    }
}

QByteArray packageOf(const std::vector<std::pair<QString, QByteArray>>& parts) {
    veredan::OfficePackageWriter writer;
    for (const auto& [name, bytes] : parts) writer.addPart(name, bytes);
    return writer.toBytes(nullptr).value_or(QByteArray());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    if (size < 1) return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    const qsizetype maxPoints = 1 + static_cast<qsizetype>(size % 64);
    const int kind = data[0] % 5;
    if (kind == 0) {
        const KmbObjectFile file(rest);
        for (const KmbParcel& parcel : file.parcels()) check(file.points(parcel.number, maxPoints), maxPoints);
        return 0;
    }
    QByteArray bytes;
    switch (kind) {
    case 1: bytes = packageOf({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", rest}}); break;
    case 2: bytes = packageOf({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", rest}}); break;
    case 3:
        bytes = packageOf({{"[Content_Types].xml", "<Types/>"},
                           {"xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
                           {"xl/_rels/workbook.xml.rels",
                            "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId2\" Type=\"/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                            "</Relationships>"},
                           {"xl/sharedStrings.xml", "<sst><si><t>н1</t></si><si><r><t>2,5</t></r></si></sst>"},
                           {"xl/worksheets/sheet1.xml", rest}});
        break;
    default:
        bytes = packageOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", rest}});
        break;
    }
    OfficePackage package;
    if (!package.openBytes(bytes, nullptr)) return 0;
    TableImportSettings settings;
    settings.lImportColumns = {int(size % 4), int(size / 4 % 4), int(size / 16 % 4)};
    settings.lImportRows = {1, 1 + int(size % 200)};
    settings.bImportToEmptyRow = size % 2 == 0;
    if (kind == 1 || kind == 2) {
        const OfficeTextTable::Read read = OfficeTextTable::firstTableOf(package);
        check(ReadWordTable(read.table.get(), settings, maxPoints), maxPoints);
    } else {
        const OfficeSheet::Read read = OfficeSheet::activeSheetOf(package);
        if (read.sheet) check(ReadExcelTable(*read.sheet, settings, maxPoints), maxPoints);
    }
    return 0;
}
