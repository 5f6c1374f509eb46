#pragma once

#include "shell/files/document_interfaces.h"
#include "shell/files/remembered_values.h"
#include "shell/files/table_settings_file.h"
#include "shell/files/value_list_files.h"

namespace veredan {

class DocumentPages;
class DocumentState;

// The open document's pages and copy tables as the file writers and readers
// see them: the document file writer, the value-list files, the
// table-settings file and the remembered values. Every answer comes from the
// controls of the pages (where the field values live) and from the document
// state; nothing is cached.
class PageValues final : public DocumentSource,
                         public ComboListsView,
                         public ComboListsTarget,
                         public ColumnListsTarget,
                         public TableGridsView,
                         public RememberedValuesTarget {
public:
    PageValues(DocumentPages& pages, DocumentState& state) : m_pages(pages), m_state(state) {}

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

    // Combos and the list columns' value lists.
    QStringList comboItems(int element) const override;
    QString comboText(int element) const override;
    void addComboItem(int element, const QString& item) override;
    bool hasColumnList(int columnRow) const override;
    QStringList columnListItems(int columnRow) const override;
    void addColumnListItem(int columnRow, const QString& item) override;

    // Grid measures in twips.
    std::optional<GridWidths> grid(int element) const override;

    // Values as remembered texts: "0"/"1" for a check box, dd.MM.yyyy for a date.
    std::optional<QString> valueText(int element) const override;
    bool setValueText(int element, const QString& text) override;

private:
    DocumentPages& m_pages;
    DocumentState& m_state;
};

}  // namespace veredan
