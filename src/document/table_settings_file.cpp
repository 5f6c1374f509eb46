/*
 * Turns the field sizes and table column widths of a document definition into lines of text,
 * writes them to a file and loads the widths back. Saving takes the sizes from the definition but
 * measures the widths on the window's grids, as percentages of the grid width. Loading puts width
 * records into sColumnWidths; the size records of the same file are passed over on that path.
 */
#include "document/table_settings_file.h"

#include <QRegularExpression>

#include <cmath>

#include "common/cell_escaping.h"
#include "common/numbers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/table_settings_sizes.h"

namespace veredan {
namespace {

// The readers tell size records from width records by this first field alone and spell the word
// themselves, so it must change in both places together.
const QString kSizeWord = QStringLiteral("Размер");
const QString kTableKind = QStringLiteral("Таблица");
const QString kUntouchedWidth = QStringLiteral("-1");

// The grid that stands for every copy of the table's section.
std::optional<GridWidths> gridForSaving(const DocumentDefinition& definition, const TableGridsView& grids,
                                        int fieldIndex) {
    const int kind = definition.НомерРаздела(definition.sFieldSectionKinds[fieldIndex]);
    const int lastCopy = kind < 0 ? 1 : std::clamp(grids.copyCount(kind), 1, kMaxCopies);
    // A negative kind skips the search and falls through to copy 1's grid.
    for (int c = 1; kind >= 0 && c <= lastCopy; ++c) {
        if (grids.copyPresent(kind, c))
            return grids.grid(elementNumber(c, fieldIndex));
    }
    return grids.grid(elementNumber(1, fieldIndex));
}

void appendColumnWidthLines(QStringList& lines, const DocumentDefinition& definition, int fieldIndex,
                            const GridWidths& grid) {
    const QString& tableKey = definition.sFieldKeys[fieldIndex];
    const std::optional<int> first = definition.НомерНачальныйТаблицы(tableKey);
    if (!first)
        return;
    int gridColumn = 1;
    // The rows of one table must lie next to each other: the walk ends at the first row with
    // another table key. Both counters advance even for skipped columns, so row and grid column
    // stay paired.
    for (int j = *first; j < definition.columnCount() && definition.sColumnTables[j] == tableKey; ++j, ++gridColumn) {
        if (definition.sColumnDefaultWidths[j] == kUntouchedWidth || gridColumn >= grid.columnWidths.size())
            continue;
        const std::optional<int> percent = columnWidthPercent(grid.columnWidths[gridColumn], grid.width);
        const double builtin = ReadLeadingNumber(definition.sColumnDefaultWidths[j]);
        // With a built-in width of 20, a measured 23 is dropped and 24 is written. The reader
        // takes at most two digits, hence the limit below 100.
        if (percent && *percent < 100 && std::abs(*percent - builtin) > 3)
            lines.append(JoinQuotedFields({definition.sFieldSectionKinds[fieldIndex], tableKey,
                                           definition.sColumnKeys[j], QString::number(*percent)}));
    }
}

}  // namespace

std::optional<int> columnWidthPercent(int columnTwips, double gridWidth) {
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(gridWidth > 0))
        return std::nullopt;
    // For example, 1500 twips of a 12000 grid give 12.5, which becomes 12. The 64-bit product
    // keeps the multiplication from overflowing.
    const double percent = std::nearbyint(double(qint64(columnTwips) * 100) / gridWidth);
    if (!(percent >= -1e9 && percent <= 1e9))
        return std::nullopt;
    return int(percent);
}

QStringList tableSettingsFileLines(const DocumentDefinition& definition, const TableGridsView& grids) {
    QStringList lines;
    for (int i = 0; i < definition.fieldCount(); ++i) {
        // Sizes are compared as text, so "5" and "05" count as different.
        if (!definition.sFieldKeys[i].isEmpty() && definition.sFieldSizes.value(i) != definition.sFieldDefaultSizes.value(i))
            lines.append(JoinQuotedFields({kSizeWord, definition.sFieldKeys[i], definition.sFieldSizes.value(i)}));
    }
    for (int i = 0; i < definition.fieldCount() && isFieldIndex(i); ++i) {
        if (definition.sFieldControlKinds[i] != kTableKind)
            continue;
        if (const std::optional<GridWidths> grid = gridForSaving(definition, grids, i))
            appendColumnWidthLines(lines, definition, i, *grid);
    }
    return lines;
}

TextFileWrite writeTableSettingsFile(const QString& path, const DocumentDefinition& definition,
                                     const TableGridsView& grids) {
    return writeTextFile(path, tableSettingsFileLines(definition, grids), BackupOldFile::Yes);
}

TextFileWrite saveTableSettings(const QString& programFolder, const DocumentDefinition& definition,
                                const TableGridsView& grids) {
    return writeTableSettingsFile(tableSettingsFilePath(programFolder), definition, grids);
}

FileNotice loadColumnWidthsFrom(DocumentDefinition& definition, const QString& path) {
    const TableSettingsLines read = readTableSettingsLines(path);
    applyColumnWidthOverrides(definition, read.lines);
    // The flag is only ever set here; a later successful read does not clear it.
    if (read.unread) definition.tableSettingsUnread = true;
    return read.notice;
}

FileNotice loadColumnWidths(DocumentDefinition& definition, const QString& programFolder) {
    return loadColumnWidthsFrom(definition, tableSettingsFilePath(programFolder));
}

}  // namespace veredan
