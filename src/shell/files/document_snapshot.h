#pragma once

#include <QHash>
#include <QString>

#include <vector>

#include "shell/files/document_interfaces.h"

namespace veredan {

class DocumentDefinition;
class WorkProgress;

// What a save reads of the window's document, taken at once on the window's
// thread: the copy tables, the rasters, every value a document file holds and
// the cells of every table. The cell texts are shared with the grids, not
// copied, so the snapshot is quick to take; it can then be read on another
// thread while the window goes on.
class DocumentSnapshot final : public DocumentSource {
public:
    // The table rows taken of all are reported to progress.
    DocumentSnapshot(const DocumentDefinition& definition, const DocumentSource& source, WorkProgress& progress);

    int copyCount(int kind) const override { return m_copyCounts.value(kind); }
    bool copyPresent(int kind, int copy) const override { return m_present.value(copyKey(kind, copy)); }
    bool copyPrinted(int kind, int copy) const override { return m_printed.value(copyKey(kind, copy)); }
    std::optional<DocumentFileRaster> raster(int kind, int copy) const override;
    std::optional<FieldValue> fieldValue(int element, ValueKind kind) const override;
    int tableRowCount(int element) const override;
    int tableColumnCount(int element) const override;
    QString tableCell(int element, int row, int column) const override;

private:
    // Rows and columns of a grid (header row and column 0 included) and the
    // texts of its data cells, row after row.
    struct Table {
        int rows = 0;
        int columns = 0;
        std::vector<QString> cells;
    };

    static int copyKey(int kind, int copy) { return kind * 1000 + copy; }

    QHash<int, int> m_copyCounts;
    QHash<int, bool> m_present;
    QHash<int, bool> m_printed;
    QHash<int, DocumentFileRaster> m_rasters;
    QHash<int, FieldValue> m_values;
    QHash<int, Table> m_tables;
};

}  // namespace veredan
