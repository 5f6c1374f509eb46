#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace veredan {

// The cells of one table grid.
//
// Grid coordinates cover every cell: rows 0 to rows() - 1 and columns 0 to
// cols() - 1, the fixed rows and columns included (row 0 holds the column
// captions and column 0 the row numbers in the program's tables). Every cell is
// read and written as text by its grid coordinates.
//
// The grid also keeps its current cell (row(), col()) and the opposite corner of
// its selection (rowSel(), colSel()); the selection is the block between them.
// Making a cell current collapses the selection onto it. Every move of the
// current cell is announced twice, before (currentCellAboutToChange, while
// row() and col() still name the old cell) and after (currentCellChanged), and
// every change of the selection block afterwards (selectionChanged).
//
// Through the Qt model interface only the data cells are rows and columns;
// the fixed rows and columns are its header sections. A write that the grid
// refuses (a cell outside it, a count out of range) answers false and changes
// nothing.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Column width in twips that a new column gets.
    static constexpr int kDefaultColWidth = 960;
    // Most cells a grid holds; a larger size is refused.
    static constexpr long long kMaxCells = 16'000'000;

    // Two rows and two columns, one of each fixed, the data cell (1, 1) current.
    explicit GridModel(QObject* parent = nullptr);
    GridModel(int rows, int cols, QObject* parent = nullptr);
    ~GridModel() override;

    // Size. Rows and columns are added or removed at the end; the counts never
    // drop below the fixed counts.
    int rows() const { return static_cast<int>(m_rows.size()); }
    int cols() const { return m_cols; }
    bool setRows(int rows);
    bool setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    bool setFixedRows(int fixedRows);
    bool setFixedCols(int fixedCols);
    bool isCell(int row, int col) const;

    // Inserts a row at index (at the end when index is -1) whose cells from
    // column 0 on take the tab-separated pieces of the text.
    bool addItem(const QString& tabSeparatedTexts = QString(), int index = -1);
    // Removes one non-fixed row. The last data row cannot be removed: a grid
    // keeps at least one row below its fixed rows.
    bool removeItem(int row);

    // Cell texts. textMatrix answers "" for a cell outside the grid; cellText
    // tells such a cell apart (no value).
    QString textMatrix(int row, int col) const;
    std::optional<QString> cellText(int row, int col) const;
    // The cell's text itself, without a copy ("" for a cell outside the
    // grid), for readers that go through many cells and keep few of them:
    // valid until the grid changes.
    const QString& cellTextRef(int row, int col) const {
        if (row < 0 || row >= rows() || col < 0 || col >= m_cols) return emptyText();
        return m_rows[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(col)];
    }
    bool setTextMatrix(int row, int col, const QString& text);
    // Writes each row's own index into column 0, from firstRow to the last
    // row, and tells the views once for the whole run: numbering a table of
    // a hundred thousand rows costs no more than writing the numbers.
    void setRowNumbers(int firstRow);
    // Writes texts into one column, each at its row, and tells the views once
    // for the block of data rows that changed instead of once per cell. A row
    // outside the grid is skipped; a column outside it writes nothing.
    void setColumnTexts(int col, const std::vector<std::pair<int, QString>>& rowTexts);

    // Cell decoration. An invalid colour stands for the grid's own colour;
    // a null picture for none.
    QPixmap cellPicture(int row, int col) const;
    bool setCellPicture(int row, int col, const QPixmap& picture);
    Qt::Alignment cellPictureAlignment(int row, int col) const;
    bool setCellPictureAlignment(int row, int col, Qt::Alignment alignment);
    QColor cellBackColor(int row, int col) const;
    bool setCellBackColor(int row, int col, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    bool setCellForeColor(int row, int col, const QColor& color);

    // Column widths in twips; -1 sets the default width back.
    int colWidth(int col) const;
    bool setColWidth(int col, int twips);

    // Current cell and selection end. Each setter refuses a value outside the
    // grid. setRow and setCol collapse the selection onto the new current cell
    // (set them first, then rowSel and colSel to make a block).
    int row() const { return m_row; }
    int col() const { return m_col; }
    int rowSel() const { return m_rowSel; }
    int colSel() const { return m_colSel; }
    bool setRow(int row);
    bool setCol(int col);
    bool setRowSel(int rowSel);
    bool setColSel(int colSel);
    // Moves the current cell in one step (one announcement) and collapses the selection.
    bool setCurrentCell(int row, int col);
    // Moves the selection end, keeping the current cell.
    bool setSelectionEnd(int rowSel, int colSel);
    // Moves the current cell and the selection end in one step: the cell is
    // announced as entered with the whole block already selected.
    bool setSelectionBlock(int row, int col, int rowSel, int colSel);
    int selectionTop() const { return std::min(m_row, m_rowSel); }
    int selectionBottom() const { return std::max(m_row, m_rowSel); }
    int selectionLeft() const { return std::min(m_col, m_colSel); }
    int selectionRight() const { return std::max(m_col, m_colSel); }
    bool isSingleCellSelected() const { return m_row == m_rowSel && m_col == m_colSel; }

    // The redraw switch: views do not repaint while it is off.
    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);

    // Qt model interface over the data cells.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Grid coordinates of a model index and back (invalid index for a fixed cell).
    int gridRow(const QModelIndex& index) const { return index.row() + m_fixedRows; }
    int gridCol(const QModelIndex& index) const { return index.column() + m_fixedCols; }
    QModelIndex indexOfCell(int row, int col) const;

signals:
    void currentCellAboutToChange();
    void currentCellChanged();
    void selectionChanged();
    void redrawChanged(bool on);
    void colWidthChanged(int col);

private:
    struct CellStyle;
    struct StyledCell;
    struct Styles;
    struct Row {
        std::vector<QString> texts;
        // Pictures and colours are rare: a row keeps a style only for the
        // cells that have one, in column order, as an index into the grid's
        // distinct styles. (A style for every column of every row took most
        // of the memory of a styled table of 400 000 rows.)
        std::vector<StyledCell> styles;
    };

    static const QString& emptyText();
    Row makeRow() const;
    const CellStyle* styleOf(int row, int col) const;
    // Gives the cell the style that the change makes of its own (or of none).
    template <typename Change>
    void changeStyle(int row, int col, Change change);
    void notifyCellChanged(int row, int col);
    bool fitsLimit(long long rows, long long cols) const;
    void moveSelection(int row, int col, int rowSel, int colSel);
    void keepCurrentInside(bool rowsIntoData, bool colsIntoData);
    QVariant cellData(int row, int col, int role) const;

    std::vector<Row> m_rows;
    std::unique_ptr<Styles> m_styles;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::vector<int> m_colWidths;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    bool m_redraw = true;
};

}  // namespace veredan
