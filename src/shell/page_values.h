#pragma once

#include "document/page_lists.h"
#include "shell/files/document_interfaces.h"

namespace veredan {

class DocumentPages;
class DocumentState;

// The open document's pages and copy tables as the file writers and readers
// see them: the document file writer, the value-list files and the
// table-settings file. Every answer comes from the controls of the pages
// (where the field values live) and from the document state; nothing is cached.
class PageValues final : public PageLists, public DocumentSource {
public:
    PageValues(DocumentPages& pages, DocumentState& state) : PageLists(pages), m_pages(pages), m_state(state) {}

    // Copy tables (every interface above reads them the same way).
    int copyCount(int kind) const override;
    bool copyPresent(int kind, int copy) const override;
    bool copyPrinted(int kind, int copy) const override;
    std::optional<DocumentFileRaster> raster(int kind, int copy) const override;

    // Field values and grids.
    std::optional<FieldValue> fieldValue(int element, ValueKind kind) const override;
    int tableRowCount(int element) const override;
    int tableColumnCount(int element) const override;
    QString tableCell(int element, int row, int column) const override;
    void appendTableRows(int element, int firstRow, int endRow, int columns,
                         std::vector<QString>& cells) const override;

private:
    DocumentPages& m_pages;
    DocumentState& m_state;
};

}  // namespace veredan
