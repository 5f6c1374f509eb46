#pragma once

#include "document/table_settings_file.h"
#include "document/value_list_files.h"

namespace veredan {

class DocumentPages;

// The combos, the list-column overlays and the grids of a window's pages as
// the value-list and table-settings files read and fill them. Every answer
// comes from the controls of the pages and from their copy tables; nothing
// is cached. Items are added through the controls the pages hold.
class PageLists : public ComboListsView,
                  public ComboListsTarget,
                  public ColumnListsTarget,
                  public TableGridsView {
public:
    explicit PageLists(const DocumentPages& pages) : m_pages(pages) {}

    int copyCount(int kind) const override;
    bool copyPresent(int kind, int copy) const override;

    QStringList comboItems(int element) const override;
    QString comboText(int element) const override;
    void addComboItem(int element, const QString& item) override;

    bool hasColumnList(int columnRow) const override;
    QStringList columnListItems(int columnRow) const override;
    void addColumnListItem(int columnRow, const QString& item) override;
    int tableRowCount(int element) const override;
    QString tableCell(int element, int row, int column) const override;

    // Grid measures in twips.
    std::optional<GridWidths> grid(int element) const override;

private:
    const DocumentPages& m_pages;
};

}  // namespace veredan
