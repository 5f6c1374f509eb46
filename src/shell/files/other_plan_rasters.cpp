/*
 * Reads section copies and rasters out of another plan into tables of their own.
 * readOtherPlanRasters() first sifts the lines by how they start, then has parseDocumentLines()
 * parse the few kept, and last copies the records into the tables in file order, passing each
 * raster's path through otherPlanRasterPath().
 */
#include "shell/files/other_plan_rasters.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <variant>

#include "common/program_names.h"
#include "shell/files/document_file_format.h"
#include "shell/raster_mapping.h"

namespace veredan {

namespace {

// Only section and raster lines matter here; the rest of a large plan (its
// fields and table cells) is not parsed at all. The first field is compared
// exactly, quoted or not.
bool mayBeSectionOrRasterLine(const QString& line) {
    // The comma or closing quote belongs to each start, so a longer first field that merely begins
    // with the same word does not match.
    static const QStringList starts{QStringLiteral("Раздел,"), QStringLiteral("Растр,"),
                                    QStringLiteral("\"Раздел\","), QStringLiteral("\"Растр\",")};
    return std::any_of(starts.cbegin(), starts.cend(), [&](const QString& start) { return line.startsWith(start); });
}

}  // namespace

QString otherPlanRasterPath(const QString& storedPath, const QString& programFolder) {
    if (storedPath.contains(QLatin1Char('/')) || storedPath.contains(QLatin1Char('\\'))) return storedPath;
    const QDir program(programFolder);
    const QString rasters = program.filePath(kRastersFolder);
    return QFileInfo(rasters).isDir() ? QDir(rasters).filePath(storedPath) : program.filePath(storedPath);
}

OtherPlanRasters readOtherPlanRasters(const std::function<bool(QString& line)>& nextLine,
                                      const DocumentDefinition& definition, const QString& programFolder) {
    OtherPlanRasters result;
    DocumentState& tables = *result.tables;
    QStringList wanted;
    bool ended = false;
    for (QString line; nextLine(line);) {
        // The loop runs on past the empty line to the end of the input, only to count the
        // non-empty lines left there.
        if (ended) result.linesNotRead += line.isEmpty() ? 0 : 1;
        else if (line.isEmpty()) ended = true;
        else if (mayBeSectionOrRasterLine(line)) wanted.append(line);
    }
    const DocumentFileContent content = parseDocumentLines(wanted, definition);
    for (const DocumentLineRecord& line : content.records) {
        if (const auto* section = std::get_if<SectionRecord>(&line.record)) {
            tables.setCopyCount(section->kind, section->count);
            // Copies are numbered from 1 and the present list from 0; a copy the list is too short
            // for counts as not present.
            for (int copy = 1; copy <= section->count; ++copy)
                tables.setCopyPresent(section->kind, copy, section->present.value(copy - 1, false));
        } else if (const auto* raster = std::get_if<RasterRecordLine>(&line.record)) {
            // A raster the tables have no record for is passed over.
            if (RasterRecord* record = tables.raster(raster->kind, raster->copy)) {
                *record = toRasterRecord(*raster->raster);
                // Resolved after the assignment, which replaces the whole record, its path
                // included.
                record->filePath = otherPlanRasterPath(record->filePath, programFolder);
            }
        }
    }
    return result;
}

}  // namespace veredan
