#include "document/table_numbers.h"

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "platform/grid_model.h"

namespace veredan {
namespace {

// The grid as the number normaliser sees it.
class GridCells final : public TableCells {
public:
    explicit GridCells(GridModel& grid) : m_grid(grid) {}
    int rowCount() const override { return m_grid.rows(); }
    int columnCount() const override { return m_grid.cols(); }
    QString cellText(int row, int column) const override { return m_grid.textMatrix(row, column); }
    void setCellText(int row, int column, const QString& text) override { m_grid.setTextMatrix(row, column, text); }
    bool redraw() const override { return m_grid.redraw(); }
    void setRedraw(bool on) override { m_grid.setRedraw(on); }

private:
    GridModel& m_grid;
};

}  // namespace

void NormalizeTableNumbers(GridModel* grid, const DocumentDefinition& definition, int fieldIndex) {
    if (!grid || fieldIndex < 0 || fieldIndex >= definition.fieldCount()) return;
    const int first = definition.lFieldFirstColumns.value(fieldIndex, -1);
    if (first < 0) return;
    // The formats of the field's own columns only: a grid wider than its
    // table must not take the formats of the next table.
    const QString table = definition.sFieldKeys.value(fieldIndex);
    QStringList formats;
    for (int row = first; row < definition.columnCount() && definition.sColumnTables.value(row) == table; ++row)
        formats.append(definition.sColumnFormats.value(row));
    GridCells cells(*grid);
    NormalizeTableNumbers(cells, formats);
}

}  // namespace veredan
