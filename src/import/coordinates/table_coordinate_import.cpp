/*
 * Reads points from an object file or an office table and returns them as a TableReadOutcome.
 * ReadTableCoordinateFile picks the route: an object file is read first and asks for a parcel if
 * it holds several, while an office table asks for its columns and rows before the file is opened.
 * Both routes leave early through ended() when the user has cancelled or has been told of a
 * failure; otherwise they hand back content, which may carry a refusal for the caller.
 */
#include "import/coordinates/table_coordinate_import.h"

#include <QFileInfo>

#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/kmb_object_file.h"
#include "import/coordinates/office_table_readers.h"
#include "platform/office/office_document_opening.h"
#include "platform/office/office_sheet.h"
#include "platform/office/office_text_table.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "import/coordinates/import_status.h"

namespace veredan {

namespace {


// Sets the closing status only; a message, where one is due, must be shown before this call.
TableReadOutcome ended(StatusSink& status) {
    status.showStatus(kImportNotDone);
    TableReadOutcome outcome;
    outcome.ended = true;
    return outcome;
}

// Leaves ended false: the message is not shown here but travels in the content to the caller.
TableReadOutcome refused(const QString& message) {
    TableReadOutcome outcome;
    outcome.content.refusal = CoordinateFileContent::Refusal::Format;
    outcome.content.message = message;
    return outcome;
}

TableReadOutcome readKmb(const QString& path, TableImportEnvironment& environment, Prompts& prompts,
                         StatusSink& status) {
    const CoordinateFileBytes read = ReadCoordinateFileBytes(path);
    if (!read.ok) {
        prompts.warn(read.error);
        return ended(status);
    }
    showFileNotice(prompts, read.notice);
    const KmbObjectFile file(read.bytes);
    if (!file.refusal().isEmpty()) return refused(file.refusal());
    std::int32_t parcel = file.parcels().front().number;
    if (file.parcels().size() > 1) {
        QStringList captions;
        for (const KmbParcel& entry : file.parcels()) captions.append(entry.caption);
        const std::optional<int> chosen = environment.dialogs.chooseParcel(captions);
        if (!chosen) return ended(status);
        // The dialog gives an index, the file wants a number: of three parcels, index 1 gives the
        // second one's number. An index outside the list, such as -1, becomes 0 and is refused
        // below.
        parcel = *chosen >= 0 && *chosen < int(file.parcels().size()) ? file.parcels()[*chosen].number : 0;
    }
    if (parcel <= 0) return refused(kKmbNoParcelChosen);
    TableReadOutcome outcome;
    outcome.content = file.points(parcel);
    return outcome;
}

// The conversion of a legacy file by its extension: .doc and .xls; the
// other table files are read as packages.
std::optional<OfficeConversionRoute> conversionRoute(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is lower-cased, so PLAN.DOC goes through Writer to docx; plan.docx matches
    // neither test and gives nullopt.
    if (suffix == QLatin1String("doc")) return OfficeConversionRoute{QStringLiteral("docx"), OfficeSuiteProgram::Writer};
    if (suffix == QLatin1String("xls")) return OfficeConversionRoute{QStringLiteral("xlsx"), OfficeSuiteProgram::Calc};
    return std::nullopt;
}

TableReadOutcome readOfficeTable(CoordinateReaderKind kind, const QString& path, TableImportEnvironment& environment,
                                 Prompts& prompts, StatusSink& status) {
    const bool word = kind == CoordinateReaderKind::WordTable;
    const std::optional<TableImportSettings> confirmed = environment.dialogs.tableLayout(
        word ? TableImportLayout::WordTable : TableImportLayout::Spreadsheet, environment.settings);
    if (!confirmed) return ended(status);
    // Stored before the file is opened, so the entries stay for the next dialog even if the file
    // then fails.
    environment.settings = *confirmed;

    const OfficeDocumentOpening opening = OpenOfficeDocument(path, conversionRoute(path), environment.converter);
    if (!opening.package) {
        // A cancelled opening is tested first because it gets no message.
        if (opening.cancelled) return ended(status);
        if (opening.conversionFailed) prompts.inform(opening.error);
        else prompts.warn(opening.error);
        return ended(status);
    }
    const OfficePackage& package = *opening.package;
    TableReadOutcome outcome;
    if (word) {
        const OfficeTextTable::Read read = OfficeTextTable::firstTableOf(package);
        if (!read.error.isEmpty()) {
            prompts.warn(QStringLiteral("Не удается прочитать файл %1: %2").arg(path, read.error));
            return ended(status);
        }
        outcome.content = ReadWordTable(read.table.get(), environment.settings);
    } else {
        const OfficeSheet::Read read = OfficeSheet::activeSheetOf(package);
        if (!read.error.isEmpty()) {
            prompts.warn(QStringLiteral("Не удается прочитать файл %1: %2").arg(path, read.error));
            return ended(status);
        }
        // With neither an error nor a sheet, the outcome keeps its default content and ended stays
        // false.
        if (read.sheet) outcome.content = ReadExcelTable(*read.sheet, environment.settings);
    }
    return outcome;
}

}  // namespace

TableReadOutcome ReadTableCoordinateFile(CoordinateReaderKind kind, const QString& path,
                                         TableImportEnvironment& environment, Prompts& prompts, StatusSink& status) {
    if (kind == CoordinateReaderKind::Kmb) return readKmb(path, environment, prompts, status);
    return readOfficeTable(kind, path, environment, prompts, status);
}

}  // namespace veredan
