/*
 * Runs one coordinate import from a file, from the first check to the closing status message. The
 * target is checked first, then the file, the insertion options and the styles are asked for, and
 * only then is the file read by the reader its name selects. The reader's result is screened for
 * refusals, skipped lines and emptiness before the points are arranged, normalised, numbered,
 * styled and written. A step that ends the run early reports it itself, and the later steps are
 * not reached.
 */
#include "import/coordinates/coordinate_import_command.h"

#include <QDir>
#include <QFileInfo>

#include "common/contour_geometry.h"
#include "common/numbers.h"
#include "document/document_definition.h"
#include "document/table_numbers.h"
#include "drawing/point_numbering.h"
#include "drawing/point_writer.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/coordinate_import_dialogs.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/coordinate_import_target.h"
#include "import/coordinates/coordinate_reader_dispatch.h"
#include "import/coordinates/table_coordinate_import.h"
#include "import/coordinates/imported_contours.h"
#include "import/coordinates/imported_points_writing.h"
#include "import/coordinates/total_station_reader.h"
#include "import/coordinates/vector_file_import.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "import/coordinates/import_status.h"

namespace veredan {

namespace {

// The "User" setting that keeps the number of the dialog filter last used.
const QString kFilterKey = QStringLiteral("iImpExt");

// The folder the file dialog starts in: the last import folder, else the
// program's "Импорт" folder, else the program folder.
QString startFolder(const QString& importFolder, const QString& programFolder) {
    if (!importFolder.isEmpty() && QFileInfo(importFolder).isDir()) return importFolder;
    const QString imports = QDir(programFolder).filePath(QStringLiteral("Импорт"));
    return QFileInfo(imports).isDir() ? imports : programFolder;
}

// Names the listed lines and, when more were skipped than listed, adds the total: 25 skipped lines
// with 20 listed end in "и другие (всего 25)".
QString skippedLinesMessage(const QString& path, const CoordinateFileContent& content) {
    QStringList numbers;
    for (const qsizetype line : content.skippedLines) numbers << QString::number(line);
    // Both values go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    QString text = QStringLiteral("В файле %1 пропущены строки, в которых X или Y не является числом: %2")
                       .arg(QDir::toNativeSeparators(path), numbers.join(QStringLiteral(", ")));
    if (content.skippedLineCount > static_cast<qsizetype>(content.skippedLines.size())) {
        text += QStringLiteral(" и другие (всего %1)").arg(content.skippedLineCount);
    }
    return text + QLatin1Char('.');
}

struct ReadOutcome {
    // While this is true, the content must not be used.
    bool ended = false;  // the command has ended (cancel or refusal already reported)
    CoordinateFileContent content;
};

TextImportNaming namingOf(const PointInsertionOptions& options) {
    return {options.iNumberingMode, options.iPrefixMode};
}

// True in one numbering mode only; the text import dialog is told by it whether designations are
// wanted from the file.
bool namesFromFile(const PointInsertionOptions& options) {
    return options.iNumberingMode == PointInsertionOptions::kNumberUndesignated;
}

// A CSV file whose line is not X and Y alone is not read as CSV: the user is
// told which line and may read it as delimited text with the columns chosen
// in its dialog, the file's delimiter offered.
ReadOutcome offerColumnChoice(CoordinateImportContext& context, const QString& path, const QByteArray& bytes,
                              const CoordinateFileContent& refused, const PointInsertionOptions& options) {
    ReadOutcome outcome;
    // Set in advance so that both refusals below, of the question and of the dialog, return an
    // ended outcome; it is cleared only once a layout has been chosen.
    outcome.ended = true;
    const QString question =
        QStringLiteral("Строка %1 файла %2 не состоит из двух чисел X и Y: \"%3\".\n"
                       "Файл не импортирован: в файле с разделителями (*.csv) каждая строка содержит только X и Y.\n\n"
                       "Импортировать его как \"Текстовый файл\", выбрав столбцы?")
            .arg(refused.refusalLine)
            .arg(QDir::toNativeSeparators(path), refused.message);
    if (context.prompts.message({question, MessageButtons::YesNo, MessageIcon::Exclamation, 1}) != Answer::Yes) {
        context.status.showStatus(kImportNotDone);
        return outcome;
    }
    const std::optional<TextImportSettings> layout =
        context.dialogs.textImportSettings(namesFromFile(options), CsvLayoutHint(bytes));
    if (!layout) {
        context.status.showStatus(kImportNotDone);
        return outcome;
    }
    outcome.ended = false;
    // The bytes already in memory are read again with the chosen columns. This result can carry a
    // refusal of its own, which the command handles like that of a first reading.
    outcome.content = ReadDelimitedTextFile(bytes, *layout, namingOf(options));
    return outcome;
}

// Gets the content for a reader kind, asking for whatever that reader needs on the way. Kind must
// not be None, and for the three table kinds context.tables must be set, since it is dereferenced
// without a check; ImportCoordinatesFromFile ensures both.
ReadOutcome readFile(CoordinateImportContext& context, const CoordinateImportTarget& target, CoordinateReaderKind kind,
                     const QString& path, const PointInsertionOptions& options) {
    ReadOutcome outcome;
    // These kinds are read from the path by their own reader, so they leave before the size limit
    // and the byte reading below apply.
    if (kind == CoordinateReaderKind::Kmb || kind == CoordinateReaderKind::WordTable ||
        kind == CoordinateReaderKind::SpreadsheetTable) {
        TableReadOutcome table = ReadTableCoordinateFile(kind, path, *context.tables, context.prompts, context.status);
        return {table.ended, std::move(table.content)};
    }
    // The layout is asked for before the file is read, so a cancel costs no reading. It is set
    // whenever the DelimitedText case below is reached.
    std::optional<TextImportSettings> layout;
    if (kind == CoordinateReaderKind::DelimitedText) {
        layout = context.dialogs.textImportSettings(namesFromFile(options), {});
        if (!layout) {
            context.status.showStatus(kImportNotDone);
            outcome.ended = true;
            return outcome;
        }
    }
    const CoordinateFileBytes read = ReadCoordinateFileBytes(path);
    if (!read.ok) {
        context.status.showStatus(kImportNotDone);
        context.prompts.warn(read.error);
        outcome.ended = true;
        return outcome;
    }
    showFileNotice(context.prompts, read.notice);
    switch (kind) {
    case CoordinateReaderKind::DelimitedText:
        outcome.content = ReadDelimitedTextFile(read.bytes, *layout, namingOf(options));
        break;
    case CoordinateReaderKind::Csv:
        outcome.content = ReadCsvFile(read.bytes);
        // A CSV line that does not fit the two columns does not end the import at once; the user
        // may still choose columns for the same bytes.
        if (outcome.content.refusal == CoordinateFileContent::Refusal::Columns) {
            return offerColumnChoice(context, path, read.bytes, outcome.content, options);
        }
        break;
    case CoordinateReaderKind::LeicaTc307: outcome.content = ReadLeicaTc307File(read.bytes); break;
    case CoordinateReaderKind::TwoTA5: outcome.content = Read2TA5File(read.bytes); break;
    case CoordinateReaderKind::Mif:
    case CoordinateReaderKind::Dxf: {
        std::optional<CoordinateFileContent> figures = ReadVectorFile(context, target, kind, path, read.bytes, options);
        // No content means that the vector import has ended, so the command stops without a
        // further message from here.
        outcome.ended = !figures;
        if (figures) outcome.content = std::move(*figures);
        break;
    }
    // The table kinds have returned above and None is stopped by the caller. They are listed in
    // place of a default so that the compiler can warn when a new kind has no case.
    case CoordinateReaderKind::None:
    case CoordinateReaderKind::Kmb:
    case CoordinateReaderKind::WordTable:
    case CoordinateReaderKind::SpreadsheetTable: break;
    }
    return outcome;
}

// Changes the points in place, in a fixed order: coordinates first, then contours, then numbers
// and styles, and the table last. The options belong to this run and may be changed as well.
void writePoints(CoordinateImportContext& context, const CoordinateImportTarget& target,
                 CoordinateFileContent& content, PointInsertionOptions& options, bool stylesChosen) {
    std::vector<PointRecord>& points = content.points;
    // Taken before the contours are arranged, so the closing status gives the number of points the
    // reader handed over.
    const qsizetype count = static_cast<qsizetype>(points.size());
    // The swap has to come before normalising, because the north-west start and the clockwise
    // direction depend on which value is X and which is Y.
    if (options.bSwapXY) SwapPointsXY(points);
    // Works on the same points as `points`, which refers into content, and settles contourStarts,
    // on which the three calls after it rely.
    ArrangeImportedContours(content);
    std::vector<bool> reversed;
    NormalizeContours(points, content.contourStarts, ContourOptions{options.bStartNorthWest, options.bClockwise},
                      reversed);
    // Numbers are given only after normalising, so that they follow the chosen start point and
    // direction and not the order in the file.
    NumberImportedPoints(points, content.contourStarts, options, context.host.pointNumbers(),
                         context.host.selectedTabKey());

    if (stylesChosen) {
        const NewPointStyles& styles = context.newPointStyles;
        for (PointRecord& point : points) {
            point.pointColor = styles.sNewPointColor;
            point.lineStyle = styles.sNewLineStyle;
            point.lineColor = styles.sNewLineColor;
            // A point with a radius text keeps its symbol, because AcceptedCoordinateTables sends
            // both values to the same column.
            if (point.radiusText.isEmpty()) point.symbol = styles.sNewPointSymbol;
        }
    }
    // When writing fails, the status with the number of points must not appear, so the command
    // returns before it.
    if (!WriteImportedPoints(context.host, target, points, content.contourStarts, options, stylesChosen,
                             context.prompts, context.status)) {
        return;
    }
    context.status.showStatus(QStringLiteral("Импортировано точек: %1").arg(count));
}

}  // namespace

// The order of the entries is part of the contract: k2TA5FilterIndex counts to the ninth one, and
// the setting stores a position. An entry inserted higher up would shift both, and ".txt" files
// would reach the wrong reader.
QString CoordinateImportFilter() {
    return QStringLiteral(
        "Файлы объектов Вередан (*.kmb)|*.kmb|"
        "Файлы Microsoft Excel (*.xls)|*.xls;*.xlsx|"
        "Файлы Microsoft Word (*.doc)|*.doc;*.docx|"
        "Текстовые файлы (*.txt)|*.txt|"
        "Файлы с разделителями: Tab или ; (*.csv)|*.csv|"
        "Файлы обмена чертежами AutoCAD (*.dxf)|*.dxf|"
        "Формат обмена MapInfo (*.mif)|*.mif|"
        "Тахеометр LEICA TC307 (*.tob)|*.tob|"
        "Тахеометр 2ТА5 (*.txt)|*.txt|"
        "Файлы OpenOffice.org Calc (*.ods)|*.ods|"
        "Все файлы (*.*)|*.*|");
}

void ImportCoordinatesFromFile(CoordinateImportContext& context) {
    const std::optional<CoordinateImportTarget> checked =
        CheckedCoordinateImportTarget(context.host, context.prompts, context.status);
    if (!checked) return;
    const CoordinateImportTarget& target = *checked;

    FileDialogRequest request;
    request.title = QStringLiteral("Импорт");
    request.filter = CoordinateImportFilter();
    // The "0" in front gives the number reader a digit to start with even when the stored text is
    // empty or begins with a letter; a stored "9" is read from "09".
    request.filterIndex = static_cast<int>(
        ReadLeadingNumber(QStringLiteral("0") + context.settings.value(QStringLiteral("User"), kFilterKey,
                                                                      QStringLiteral("1"))));
    request.initialFolder = startFolder(context.importFolder, context.programFolder);
    context.status.showStatus(QStringLiteral("Выберите файл для импорта."));
    const FileDialogResult chosen = context.prompts.chooseFiles(request);
    context.status.showStatus(QStringLiteral("Идет импорт данных."));
    // A cancelled dialog and an accepted one without files both become an empty path, so one check
    // covers them.
    const QString path = chosen.accepted && !chosen.files.isEmpty() ? chosen.files.front() : QString();
    if (path.isEmpty()) {
        context.status.showStatus(kImportNotDone);
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // The folder and the filter are kept as soon as a file is named, even if the import is refused
    // later.
    if (!folder.isEmpty()) context.importFolder = folder;
    context.settings.setValue(QStringLiteral("User"), kFilterKey, QString::number(chosen.filterIndex));
    if (!QFileInfo(path).isFile()) {
        context.status.showStatus(kImportNotDone);
        context.prompts.warn(QStringLiteral("Файл не был найден."));
        return;
    }

    // The dialog may update the kept options, while this run works on the returned copy, which
    // writePoints is free to change.
    std::optional<PointInsertionOptions> options = context.dialogs.insertionOptions(context.insertionOptions);
    if (!options) {
        context.status.showStatus(kImportNotDone);
        return;
    }
    // A section kind without an entry counts as not graphic, and then the style dialog is not
    // shown at all.
    const bool graphic = context.host.definition().bGraphicSectionKinds.value(target.sectionKind, false);
    // Cancelling the styles does not end the import; the points then keep the style values they
    // already have.
    const bool stylesChosen = graphic && context.dialogs.chooseStyles(context.newPointStyles);
    context.status.showStatus(QStringLiteral("Идет импорт координат..."));

    CoordinateReaderKind kind = CoordinateReaderFor(path, chosen.filterIndex);
    // Without the table environment these kinds are treated as unsupported, which also keeps
    // readFile from dereferencing a null pointer.
    if (!context.tables && (kind == CoordinateReaderKind::Kmb || kind == CoordinateReaderKind::WordTable ||
                            kind == CoordinateReaderKind::SpreadsheetTable)) {
        kind = CoordinateReaderKind::None;
    }
    if (kind == CoordinateReaderKind::None) {
        context.prompts.warn(QStringLiteral("Импорт из файла такого формата не предусмотрен."));
        context.status.showStatus(QStringLiteral("Импорт не был выполнен."));
        return;
    }
    ReadOutcome read = readFile(context, target, kind, path, *options);
    if (read.ended) return;
    CoordinateFileContent& content = read.content;
    // This refusal's message does not name the file, so the path is added here; the messages of
    // other refusals are shown as they are.
    if (content.refusal == CoordinateFileContent::Refusal::TooManyPoints) {
        context.status.showStatus(kImportNotDone);
        context.prompts.warn(QStringLiteral("Файл не импортирован: %1: %2.")
                                 .arg(QDir::toNativeSeparators(path), content.message));
        return;
    }
    if (content.refused()) {
        context.status.showStatus(kImportNotDone);
        context.prompts.warn(content.message);
        return;
    }
    // Shown before the check for emptiness, so a file holding nothing but captions still tells
    // which lines were skipped.
    if (content.skippedLineCount > 0) context.prompts.inform(skippedLinesMessage(path, content));
    if (content.points.empty()) {
        const QString noPoints = QStringLiteral("Нет ни одной точки для импорта.");
        context.status.showStatus(noPoints);
        // A drawing of objects the import does not read is told what they are.
        if (!content.passedOverKinds.isEmpty()) {
            context.prompts.warn(noPoints + QStringLiteral(" Не читаются объекты файла: ") +
                                 content.passedOverKinds.join(QStringLiteral(", ")) + QLatin1Char('.'));
        }
        return;
    }
    writePoints(context, target, content, *options, stylesChosen);
}

}  // namespace veredan
