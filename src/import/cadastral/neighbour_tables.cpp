/*
 * Builds a section's neighbours table from its boundary table. UpdateParcelNeighbourTables finds
 * both grids of an entry in the given copy and lets MergeBorderNeighbours gather the segments by
 * neighbour; for one section kind WriteParcelNeighboursFragments then turns the rows into XML
 * text. The merge has to run first, because the fragments are made from the columns it fills. Row
 * 0 of the grids is passed over throughout.
 */
#include "import/cadastral/neighbour_tables.h"

#include <QStringList>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/import_host.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

// The row lists the neighbour: one of the ","-separated items of its column
// 2, trimmed, equals the neighbour, trimmed.
bool rowListsNeighbour(const GridModel& grid, int row, const QString& neighbour) {
    // Whole items are compared, so "45:1" is not taken as listed in a row that holds "45:12".
    const QString wanted = neighbour.trimmed();
    const QStringList items = grid.textMatrix(row, 2).split(QLatin1Char(','));
    for (const QString& item : items) {
        if (item.trimmed() == wanted) return true;
    }
    return false;
}

// Null when the key leads to no valid field index, so callers check the pointer instead of the
// key.
GridModel* tableOf(ImportHost& host, const QString& key, int copy) {
    const int field = host.definition().НомерЗакладки(key);
    return isFieldIndex(field) ? host.grid(elementNumber(copy, field)) : nullptr;
}

}  // namespace

const std::vector<NeighbourTableEntry>& BuiltInNeighbourTables() {
    // Static, so the reference handed out stays valid after the call.
    static const std::vector<NeighbourTableEntry> kNone;
    return kNone;
}

void UpdateParcelNeighbourTables(ImportHost& host, const std::vector<NeighbourTableEntry>& entries,
                                 const QString& sectionKind, int copy) {
    for (const NeighbourTableEntry& entry : entries) {
        if (entry.sectionKind != sectionKind) continue;
        GridModel* neighbours = tableOf(host, entry.neighboursTableKey, copy);
        GridModel* borders = tableOf(host, entry.boundaryTableKey, copy);
        if (!neighbours || !borders) continue;
        MergeBorderNeighbours(borders, neighbours);
        if (sectionKind == QStringLiteral("УточняемыеУчастки")) WriteParcelNeighboursFragments(neighbours);
    }
}

void MergeBorderNeighbours(GridModel* borders, GridModel* neighbours) {
    if (!borders || !neighbours || neighbours->cols() < 3) return;
    const int boundaryRows = borders->rows();
    for (int i = 1; i < boundaryRows; ++i) {
        const QString neighbourText = borders->textMatrix(i, 5);
        if (neighbourText.isEmpty()) continue;
        const QString first = borders->textMatrix(i, 1);
        const QString second = borders->textMatrix(i, 2);
        const QString segment = first + QLatin1Char('-') + second;
        for (const QString& neighbour : neighbourText.split(QLatin1Char(','))) {
            bool found = false;
            // Counted anew for each neighbour, because the previous one may have added a row. For
            // segment 1-2 with "A,B" and an empty table, A adds a row holding "1-2" and "A,B"; B
            // then finds itself in that row, the segment is already there and nothing more is
            // written.
            const int rows = neighbours->rows();
            for (int k = 1; k < rows; ++k) {
                if (!rowListsNeighbour(*neighbours, k, neighbour)) continue;
                // Set before the segment is examined: a row listing the neighbour prevents a new
                // row even when its segments stay unchanged.
                found = true;
                const QString segments = neighbours->textMatrix(k, 1);
                if (first.isEmpty() || second.isEmpty() || segments.contains(segment)) continue;
                neighbours->setTextMatrix(k, 1, segments.isEmpty() ? segment : segments + QLatin1Char(',') + segment);
            }
            if (found) continue;
            // An empty last row is filled instead of leaving a gap above a new one; a table with
            // nothing below row 0 gets its first row here.
            const int last = neighbours->rows() - 1;
            if (last < 1 || !IsGridRowEmpty(neighbours, last)) neighbours->addItem();
            const int row = neighbours->rows() - 1;
            neighbours->setTextMatrix(row, 1, segment);
            neighbours->setTextMatrix(row, 2, neighbourText);
        }
    }
}

void WriteParcelNeighboursFragments(GridModel* neighbours) {
    // Column 4 is the target, so at least five columns are needed; a narrower table is left
    // untouched.
    if (!neighbours || neighbours->cols() < 5) return;
    for (int row = 1; row < neighbours->rows(); ++row) {
        const QString definition = neighbours->textMatrix(row, 1).toHtmlEscaped();
        const QString number = neighbours->textMatrix(row, 2).toHtmlEscaped();
        QString text;
        if (!definition.isEmpty() || !number.isEmpty()) {
            text = QStringLiteral("<ParcelNeighbours>");
            if (!definition.isEmpty()) text += QStringLiteral("<Definition>") + definition + QStringLiteral("</Definition>");
            if (!number.isEmpty()) {
                text += QStringLiteral("<ParcelNeighbour><Cadastral_Number>") + number +
                        QStringLiteral("</Cadastral_Number></ParcelNeighbour>");
            }
            text += QStringLiteral("</ParcelNeighbours>");
        }
        // Written for empty rows as well, which clears a fragment left from earlier contents.
        neighbours->setTextMatrix(row, 4, text);
    }
}

}  // namespace veredan
