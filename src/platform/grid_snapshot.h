#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <vector>

namespace veredan {

class GridModel;

// A grid's cells as they stand (texts, pictures, colours), its size, column
// widths, current cell and selection, to be put back by restore(): a command
// that stops half way leaves the grid as it found it. The texts and pictures
// are shared with the grid, not copied.
class GridSnapshot {
public:
    explicit GridSnapshot(const GridModel& grid);

    // Puts the grid back as it was taken. The move of the current cell is
    // announced like any other: callers raise the grid-update flag.
    void restore(GridModel& grid) const;

private:
    struct StyledCell {
        int row = 0;
        int col = 0;
        QPixmap picture;
        Qt::Alignment alignment;
        QColor back;
        QColor fore;
    };

    int m_rows = 0;
    int m_cols = 0;
    std::vector<QString> m_texts;  // row after row
    std::vector<StyledCell> m_styled;
    std::vector<int> m_widths;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
};

}  // namespace veredan
