/*
 * Answers questions about the open document by passing them on: copies and rasters to the document
 * state, field values and grids to the page controls. A value that cannot be had comes back as an
 * empty optional, and a missing grid as zero columns or, in the bulk read, as empty texts.
 */
#include "shell/page_values.h"

#include "document/document_pages.h"
#include "document/document_state.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "shell/raster_mapping.h"

namespace veredan {

int PageValues::copyCount(int kind) const { return m_state.copyCount(kind); }
bool PageValues::copyPresent(int kind, int copy) const { return m_state.copyPresent(kind, copy); }
bool PageValues::copyPrinted(int kind, int copy) const { return m_state.copyPrinted(kind, copy); }

std::optional<DocumentFileRaster> PageValues::raster(int kind, int copy) const {
    const RasterRecord* record = m_state.raster(kind, copy);
    // A record may exist without being registered, and such a one is reported as no raster.
    if (!record || !record->registered) return std::nullopt;
    return toDocumentFileRaster(*record);
}

// The kind given by the caller, not the control, decides which reader is asked. Only the matching
// member of the result is filled. An empty optional means the pages gave no value, which differs
// from a field whose text is empty.
std::optional<FieldValue> PageValues::fieldValue(int element, ValueKind kind) const {
    FieldValue value;
    value.kind = kind;
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Combo: {
        const std::optional<QString> text = m_pages.fieldText(element);
        if (!text) return std::nullopt;
        value.text = *text;
        return value;
    }
    case ValueKind::Date: {
        const std::optional<QDate> date = m_pages.fieldDate(element);
        if (!date) return std::nullopt;
        value.date = *date;
        return value;
    }
    case ValueKind::CheckBox: {
        const std::optional<bool> checked = m_pages.fieldChecked(element);
        if (!checked) return std::nullopt;
        value.checked = *checked;
        return value;
    }
    // A table has no single value; its contents are read through the table functions below.
    case ValueKind::Table:
    case ValueKind::None:
        break;
    }
    return std::nullopt;
}

// The base is named explicitly because a plain tableRowCount(element) would call this override
// again without end.
int PageValues::tableRowCount(int element) const { return PageLists::tableRowCount(element); }

int PageValues::tableColumnCount(int element) const {
    const GridModel* grid = m_pages.grid(element);
    return grid ? grid->cols() : 0;
}

QString PageValues::tableCell(int element, int row, int column) const {
    return PageLists::tableCell(element, row, column);
}

// The grid is found once; its texts are shared, not copied.
void PageValues::appendTableRows(int element, int firstRow, int endRow, int columns,
                                 std::vector<QString>& cells) const {
    const GridModel* grid = m_pages.grid(element);
    // endRow and columns are exclusive and column 0 is skipped: rows 1 to 3 with columns 4 append
    // 2 × 3 = 6 texts, row by row, after what cells already holds. A missing grid appends as many
    // empty texts, so the caller's count still holds.
    for (int r = firstRow; r < endRow; ++r) {
        for (int c = 1; c < columns; ++c)
            cells.push_back(grid ? grid->cellTextRef(r, c) : QString());
    }
}

}  // namespace veredan
