/*
 * Turns the bytes of a DXF or MapInfo interchange file into import content, asking the user where
 * the file alone does not settle the layout. A DXF file is parsed directly; for an interchange
 * file the companion data file is found and read first, because its columns feed the question that
 * must be answered before parsing. The answer is kept in the import context and shapes the next
 * question. Both paths meet at the check for a format refusal, and every early end sets the "not
 * done" status before returning nullopt.
 */
#include "import/coordinates/vector_file_import.h"

#include <QDir>
#include <QFileInfo>

#include "drawing/point_insertion_options.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/coordinate_import_command.h"
#include "import/coordinates/coordinate_import_dialogs.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/coordinate_import_target.h"
#include "import/coordinates/dxf_reader.h"
#include "import/coordinates/mif_reader.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "import/coordinates/import_status.h"

namespace veredan {

namespace {


FigurePointSettings figureSettings(CoordinateImportContext& context, const CoordinateImportTarget& target,
                                   const PointInsertionOptions& options) {
    FigurePointSettings settings;
    settings.oneNumberForSamePoints = options.bOneNumberForSamePoints;
    settings.radiusColumn = target.table && target.table->columns.radiusText > 0;
    // The records of the selected tab are fetched just for this option; otherwise tablePoints
    // keeps its default.
    if (options.bOneNumberForSamePoints) {
        settings.tablePoints = context.host.pointNumbers().tablePointRecords(context.host.selectedTabKey());
    }
    return settings;
}

// The interchange file's columns chosen in the dialog, or by the numbering
// question when there is no data; nullopt when the dialog was cancelled.
std::optional<MifColumnChoice> chooseMifColumns(CoordinateImportContext& context, const CoordinateImportTarget& target,
                                                const QStringList& entries) {
    // A reference into the context, so assigning to it carries the choice over to the next import
    // that shares the context.
    MifColumnChoice& kept = context.mifColumns;
    if (entries.isEmpty()) {
        const Answer answer = context.prompts.message({QStringLiteral("Нумеровать контуры при импорте автоматически?"),
                                                       MessageButtons::YesNo, MessageIcon::Question, 1});
        // Reset first, so that columns picked for an earlier file do not linger. This branch has
        // no cancel: an answer other than Yes means no numbering.
        kept = MifColumnChoice{};
        kept.numberContours = answer == Answer::Yes;
        return kept;
    }
    MifColumnRequest request;
    request.columns = entries;
    request.pointEntry = 1;
    request.noteColumnPresent = target.table && target.table->columns.note > 0;
    request.numberContours = kept.numberContours;
    request.positions = true;
    std::optional<MifColumnChoice> chosen = context.dialogs.mifColumns(request);
    // A cancelled dialog leaves the earlier choice in place.
    if (chosen) kept = *chosen;
    return chosen;
}

}  // namespace

QString MifDataFilePath(const QString& mifPath) {
    // Swaps the last three characters, so "plot.MIF" becomes "plot.mid"; the path is expected to
    // end in a three-letter extension. The min keeps chopped() within its allowed range for a
    // shorter path.
    const QString exact = mifPath.chopped(std::min<qsizetype>(3, mifPath.size())) + QStringLiteral("mid");
    if (QFileInfo(exact).isFile()) return exact;
    const QFileInfo wanted(exact);
    const QDir folder = wanted.absoluteDir();
    // Reached when the exact name is absent, as with "plot.MID" on a case-sensitive file system.
    // Hidden files are listed too, so that a name starting with a dot can match; the first match
    // wins.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
    }
    return {};
}

std::optional<CoordinateFileContent> ReadVectorFile(CoordinateImportContext& context,
                                                    const CoordinateImportTarget& target, CoordinateReaderKind kind,
                                                    const QString& path, const QByteArray& bytes,
                                                    const PointInsertionOptions& options) {
    CoordinateFileContent content;
    // Any kind other than Dxf takes the interchange branch, so a new reader kind needs a branch of
    // its own here.
    if (kind == CoordinateReaderKind::Dxf) {
        content = ReadDxfFile(bytes, figureSettings(context, target, options));
        content.contours = CoordinateFileContent::Contours::OrderedByDesignation;
        content.numberContours = true;
    } else {
        // Stays empty when there is no companion file, which is not an error: the import goes on
        // with the figures alone.
        QByteArray dataBytes;
        const QString dataPath = MifDataFilePath(path);
        if (!dataPath.isEmpty()) {
            CoordinateFileBytes data = ReadCoordinateFileBytes(dataPath);
            // A companion that exists but cannot be read ends the import instead of passing for a
            // file without data.
            if (!data.ok) {
                context.status.showStatus(kImportNotDone);
                context.prompts.warn(data.error);
                return std::nullopt;
            }
            showFileNotice(context.prompts, data.notice);
            dataBytes = std::move(data.bytes);
        }
        const std::optional<MifColumnChoice> columns =
            chooseMifColumns(context, target, MifColumnEntries(bytes, dataBytes));
        if (!columns) {
            context.status.showStatus(kImportNotDone);
            return std::nullopt;
        }
        MifReadSettings settings;
        settings.figures = figureSettings(context, target, options);
        settings.skipVertexPoints = options.bSkipVertexPoints;
        content = ReadMifFile(bytes, dataBytes, *columns, settings);
        content.numberContours = columns->numberContours;
        // Contours numbered automatically stay in file order; otherwise they are ordered by
        // designation. The DXF branch differs in asking for both numbering and ordering.
        content.contours = columns->numberContours ? CoordinateFileContent::Contours::AsRead
                                                   : CoordinateFileContent::Contours::OrderedByDesignation;
    }
    // Other kinds of refusal are not handled here and reach the caller inside the content.
    if (content.refusal == CoordinateFileContent::Refusal::Format) {
        // A line number of 0 or less leaves the line part out; 12 adds ", строка 12" after the
        // path.
        const QString where = content.refusalLine > 0 ? QStringLiteral(", строка %1").arg(content.refusalLine) : QString();
        context.status.showStatus(kImportNotDone);
        context.prompts.warn(
            QStringLiteral("Файл не импортирован: %1%2: %3.").arg(QDir::toNativeSeparators(path), where, content.message));
        return std::nullopt;
    }
    return content;
}

}  // namespace veredan
