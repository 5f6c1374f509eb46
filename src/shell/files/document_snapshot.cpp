/*
 * Copies out of a DocumentSource the state that a document file needs, so that later reads are
 * answered from hashes instead of the source. The constructor does all the taking: first counts,
 * flags and rasters per section kind, then field values and tables in the order
 * forEachSavedElement visits them. The const readers look up by copy key or element number and
 * answer with an empty result or 0 for what was not taken.
 */
#include "shell/files/document_snapshot.h"

#include <algorithm>

#include "document/document_definition.h"
#include "document/table_limits.h"
#include "platform/long_work.h"
#include "shell/files/document_file_format.h"

namespace veredan {
namespace {

// Rows between two reports of progress.
constexpr int kSnapshotRowsPerReport = 4096;

}  // namespace

// The source is used only during construction, and no reference to it is kept.
DocumentSnapshot::DocumentSnapshot(const DocumentDefinition& definition, const DocumentSource& source,
                                   WorkProgress& progress) {
    const int kinds = std::min(definition.sectionKindCount(), int(DocumentDefinition::kMaxSectionKinds));
    for (int k = 0; k < kinds; ++k) {
        // The clamp also keeps copyKey unique, as it leaves 1000 numbers to a kind: kind 2, copy 5
        // gives 2005.
        const int count = std::clamp(source.copyCount(k), 0, kMaxDocumentCopies);
        m_copyCounts.insert(k, count);
        for (int c = 1; c <= count; ++c) {
            m_present.insert(copyKey(k, c), source.copyPresent(k, c));
            m_printed.insert(copyKey(k, c), source.copyPrinted(k, c));
        }
        // Goes past the copy count on purpose of the lookup range: a raster the source reports for
        // a copy beyond count is kept too.
        for (int c = 1; c <= kMaxDocumentCopies; ++c) {
            if (std::optional<DocumentFileRaster> raster = source.raster(k, c))
                m_rasters.insert(copyKey(k, c), std::move(*raster));
        }
    }
    qint64 rowsTaken = 0;
    forEachSavedElement(definition, source, [&](const SavedElement& e) {
        if (e.valueKind != ValueKind::Table) {
            if (std::optional<FieldValue> value = source.fieldValue(e.element, e.valueKind))
                m_values.insert(e.element, std::move(*value));
            return;
        }
        // Filled where it is kept: a table of millions of cells is never copied.
        Table& table = m_tables[e.element];
        // Starts from an empty table, since the rows below are appended and cells must begin at
        // row 1, column 1.
        table = Table();
        // The 1 added is the header row, so at most kMaxTableRows data rows are taken.
        table.rows = std::min(source.tableRowCount(e.element), kMaxTableRows + 1);
        table.columns = source.tableColumnCount(e.element);
        const int dataColumns = std::max(table.columns - 1, 0);
        // Both factors are widened before multiplying, so a large grid cannot overflow int; a grid
        // of 0 rows or columns reserves nothing.
        table.cells.reserve(std::size_t(std::max(table.rows - 1, 0)) * std::size_t(dataColumns));
        // With 10001 rows the blocks are 1 to 4096, 4097 to 8192 and 8193 to 10000, and the
        // reports 4096, 8192 and 10000.
        for (int r = 1; r < table.rows; r += kSnapshotRowsPerReport) {
            const int end = std::min(r + kSnapshotRowsPerReport, table.rows);
            source.appendTableRows(e.element, r, end, table.columns, table.cells);
            rowsTaken += end - r;
            progress.advance(rowsTaken);
        }
    });
    // Gives a report even when no table had data rows.
    progress.advance(rowsTaken);
}

std::optional<DocumentFileRaster> DocumentSnapshot::raster(int kind, int copy) const {
    const auto found = m_rasters.constFind(copyKey(kind, copy));
    if (found == m_rasters.cend())
        return std::nullopt;
    return *found;
}

// Each element was asked in the one kind a save asks it in.
std::optional<FieldValue> DocumentSnapshot::fieldValue(int element, ValueKind) const {
    const auto found = m_values.constFind(element);
    if (found == m_values.cend())
        return std::nullopt;
    return *found;
}

int DocumentSnapshot::tableRowCount(int element) const {
    const auto found = m_tables.constFind(element);
    return found == m_tables.cend() ? 0 : found->rows;
}

int DocumentSnapshot::tableColumnCount(int element) const {
    const auto found = m_tables.constFind(element);
    return found == m_tables.cend() ? 0 : found->columns;
}

// Row 0 and column 0 are not stored, so they give an empty text, as do cells outside the grid.
QString DocumentSnapshot::tableCell(int element, int row, int column) const {
    const auto found = m_tables.constFind(element);
    if (found == m_tables.cend() || row < 1 || row >= found->rows || column < 1 || column >= found->columns)
        return {};
    // With 4 columns, 3 are stored per row: row 3, column 2 is at 2 * 3 + 1 = 7.
    return found->cells[std::size_t(row - 1) * std::size_t(found->columns - 1) + std::size_t(column - 1)];
}

}  // namespace veredan
