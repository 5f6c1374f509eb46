/*
 * Reads a whole grid into flat lists and later writes them back through the grid's ordinary
 * setters. Texts are kept for every cell, decoration only for cells that differ from the plain
 * state, so a mostly unstyled grid costs little more than its texts. Restoring runs in a fixed
 * order (size, leftover styles, texts and widths, kept styles, selection), since the later writes
 * need the cells to exist.
 */
#include "platform/grid_snapshot.h"

#include <utility>

#include "platform/grid_model.h"

namespace veredan {
namespace {

const Qt::Alignment kPlainAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// A cell counts as styled when at least one of its four attributes differs from the default; such
// a cell is saved with all four.
bool styled(const GridModel& grid, int row, int col) {
    return !grid.cellPicture(row, col).isNull() || grid.cellBackColor(row, col).isValid() ||
           grid.cellForeColor(row, col).isValid() || grid.cellPictureAlignment(row, col) != kPlainAlignment;
}

}  // namespace

GridSnapshot::GridSnapshot(const GridModel& grid)
    : m_rows(grid.rows()), m_cols(grid.cols()), m_row(grid.row()), m_col(grid.col()), m_rowSel(grid.rowSel()),
      m_colSel(grid.colSel()) {
    m_texts.reserve(std::size_t(m_rows) * std::size_t(m_cols));
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            m_texts.push_back(grid.cellTextRef(r, c));
            if (styled(grid, r, c)) {
                m_styled.push_back({r, c, grid.cellPicture(r, c), grid.cellPictureAlignment(r, c),
                                    grid.cellBackColor(r, c), grid.cellForeColor(r, c)});
            }
        }
    }
    for (int c = 0; c < m_cols; ++c) m_widths.push_back(grid.colWidth(c));
}

void GridSnapshot::restore(GridModel& grid) const {
    // A caller that had already switched redraw off finds it still off afterwards.
    const bool redraw = grid.redraw();
    grid.setRedraw(false);
    grid.setCols(m_cols);
    grid.setRows(m_rows);
    // Styles the grid took since are cleared, then the kept ones put back.
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (!styled(grid, r, c)) continue;
            grid.setCellPicture(r, c, QPixmap());
            if (grid.cellPictureAlignment(r, c) != kPlainAlignment) grid.setCellPictureAlignment(r, c, kPlainAlignment);
            grid.setCellBackColor(r, c, QColor());
            grid.setCellForeColor(r, c, QColor());
        }
    }
    for (int c = 0; c < m_cols; ++c) {
        std::vector<std::pair<int, QString>> column;
        column.reserve(std::size_t(m_rows));
        // Texts lie row after row, so in a grid of 5 columns the cell (2, 3) is at 2 * 5 + 3 = 13,
        // and a column is gathered from every fifth entry.
        for (int r = 0; r < m_rows; ++r) column.emplace_back(r, m_texts[std::size_t(r) * std::size_t(m_cols) + std::size_t(c)]);
        grid.setColumnTexts(c, column);
        grid.setColWidth(c, m_widths[std::size_t(c)]);
    }
    for (const StyledCell& cell : m_styled) {
        grid.setCellPicture(cell.row, cell.col, cell.picture);
        if (cell.alignment != kPlainAlignment) grid.setCellPictureAlignment(cell.row, cell.col, cell.alignment);
        grid.setCellBackColor(cell.row, cell.col, cell.back);
        grid.setCellForeColor(cell.row, cell.col, cell.fore);
    }
    grid.setSelectionBlock(m_row, m_col, m_rowSel, m_colSel);
    grid.setRedraw(redraw);
}

}  // namespace veredan
