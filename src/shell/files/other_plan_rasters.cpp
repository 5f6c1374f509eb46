#include "shell/files/other_plan_rasters.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

#include "common/program_names.h"
#include "shell/files/document_file_format.h"
#include "shell/files/open_progress.h"
#include "shell/raster_mapping.h"

namespace veredan {

namespace {

// Only section and raster lines matter here; the rest of a large plan (its
// fields and table cells) is not parsed at all. The first field is compared
// exactly, quoted or not.
bool mayBeSectionOrRasterLine(const QString& line) {
    static const QStringList starts{QStringLiteral("Раздел,"), QStringLiteral("Растр,"),
                                    QStringLiteral("\"Раздел\","), QStringLiteral("\"Растр\",")};
    for (const QString& start : starts) {
        if (line.startsWith(start)) return true;
    }
    return false;
}

}  // namespace

QString otherPlanRasterPath(const QString& storedPath, const QString& programFolder) {
    if (storedPath.contains(QLatin1Char('/')) || storedPath.contains(QLatin1Char('\\'))) return storedPath;
    const QDir program(programFolder);
    const QString rasters = program.filePath(kRastersFolder);
    return QFileInfo(rasters).isDir() ? QDir(rasters).filePath(storedPath) : program.filePath(storedPath);
}

OtherPlanRasters readOtherPlanRasters(const QStringList& lines, const DocumentDefinition& definition,
                                      const QString& programFolder,
                                      const std::function<void(const QString&)>& showProgress) {
    OtherPlanRasters result;
    DocumentState& tables = *result.tables;
    const qsizetype firstEmpty = lines.indexOf(QString());
    const qsizetype readCount = firstEmpty < 0 ? lines.size() : firstEmpty;
    for (qsizetype i = readCount + 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty()) ++result.linesNotRead;
    }

    OpenProgress progress(lines.size());
    QStringList wanted;
    for (qsizetype i = 0; i < readCount; ++i) {
        if (const std::optional<QString> text = progress.beforeLine(); text && showProgress) showProgress(*text);
        if (mayBeSectionOrRasterLine(lines[i])) wanted.append(lines[i]);
    }
    const DocumentFileContent content = parseDocumentLines(wanted, definition);
    for (const DocumentLineRecord& line : content.records) {
        if (const auto* section = std::get_if<SectionRecord>(&line.record)) {
            tables.setCopyCount(section->kind, section->count);
            for (int copy = 1; copy <= section->count; ++copy)
                tables.setCopyPresent(section->kind, copy, section->present.value(copy - 1, false));
        } else if (const auto* raster = std::get_if<RasterRecordLine>(&line.record)) {
            if (RasterRecord* record = tables.raster(raster->kind, raster->copy)) {
                *record = toRasterRecord(*raster->raster);
                record->filePath = otherPlanRasterPath(record->filePath, programFolder);
            }
        }
    }
    return result;
}

}  // namespace veredan
