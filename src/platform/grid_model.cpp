/*
 * Stores a table's texts, cell styles, column widths, current cell and selection, and shows them
 * to Qt views as a table model. Grid coordinates count the fixed header rows and columns, while
 * model coordinates start after them, so signals and indexes subtract m_fixedRows and m_fixedCols,
 * and fixed cells reach a view through headerData. Setters check their arguments first, then
 * change the storage, then signal. Changes of size run between Qt's begin and end calls and finish
 * in keepCurrentInside, which hands the corrected position to moveSelection. Styles are shared: a
 * row holds column and index pairs into m_styles.
 */
#include "platform/grid_model.h"

#include <QBrush>
#include <QHash>
#include <QStringList>

namespace veredan {

// A default-made style means nothing set: a null picture and two invalid colours, which cellData
// turns into empty values.
struct GridModel::CellStyle {
    QPixmap picture;
    Qt::Alignment pictureAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor back;
    QColor fore;

    // Pictures are the same when they share their data (the grid keeps
    // what it was given, never a copy).
    bool operator==(const CellStyle& other) const {
        // Comparing cache keys costs the same for any picture size. Null pictures have the same
        // key, so two styles without a picture agree here.
        return picture.cacheKey() == other.picture.cacheKey() && pictureAlignment == other.pictureAlignment &&
               back == other.back && fore == other.fore;
    }
};

namespace {

// Where a style is looked for in a grid's styles: equal styles have equal
// keys (a colour's channels are kept as given for the colours a grid is
// given; a key that finds an unequal style is checked by a search).
struct StyleKey {
    qint64 picture = 0;
    int alignment = 0;
    // The spec tells an invalid colour, meaning unset, from a valid one whose channels happen to
    // be equal.
    int backSpec = 0;
    quint64 back = 0;
    int foreSpec = 0;
    quint64 fore = 0;
    bool operator==(const StyleKey&) const = default;
};

size_t qHash(const StyleKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.picture, key.alignment, key.backSpec, key.back, key.foreSpec, key.fore);
}

}  // namespace

// One styled cell of a row. A row keeps these sorted by column with at most one per column, and a
// column without an entry has the default style.
struct GridModel::StyledCell {
    int col = 0;
    int style = 0;  // index in m_styles->list
};

// The distinct styles of a grid's cells: a cell keeps the index of its
// style, so that a table whose rows show a few pictures and colours holds
// each of them once and not once per cell.
struct GridModel::Styles {
    // Entries are appended and never moved or removed, so an index held by a cell stays valid. A
    // pointer into the list may not survive the next add.
    std::vector<CellStyle> list;
    QHash<StyleKey, int> index;

    static StyleKey keyOf(const CellStyle& style) {
        return {style.picture.cacheKey(), int(style.pictureAlignment),    int(style.back.spec()),
                quint64(style.back.rgba64()), int(style.fore.spec()), quint64(style.fore.rgba64())};
    }
    // Returns the index of an equal style, appending the style when there is none. Giving a
    // thousand otherwise unstyled cells the same back colour therefore adds one entry, and each
    // cell stores its index.
    int add(const CellStyle& style) {
        const StyleKey key = keyOf(style);
        // The comparison after the lookup matters because unequal styles can share a key, and the
        // index found would then give the cell another style's look.
        if (const auto found = index.constFind(key); found != index.cend() && list[std::size_t(*found)] == style)
            return *found;
        // Reached when the key is unknown or leads to an unequal style. An equal style displaced
        // from the index by a shared key is still found here, so the list holds no duplicates.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == style) return int(i);
        }
        list.push_back(style);
        // For a key already present this replaces the stored index; the earlier style stays in the
        // list and is found by the search above.
        index.insert(key, int(list.size() - 1));
        return int(list.size() - 1);
    }
};

// The default grid has one fixed row, one fixed column and a single data cell, (1, 1), which is
// current.
GridModel::GridModel(QObject* parent) : GridModel(2, 2, parent) {}

// Negative counts become 0, and a size over the limit gives an empty grid instead of a failure.
// With 5 rows and 3 columns, one row and one column are fixed and the current cell is (1, 1).
GridModel::GridModel(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), m_styles(std::make_unique<Styles>()) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (!fitsLimit(rows, cols)) rows = cols = 0;
    // Must be set before the rows are made, because makeRow sizes each row by it.
    m_cols = cols;
    m_fixedRows = std::min(rows, 1);
    m_fixedCols = std::min(cols, 1);
    m_colWidths.assign(static_cast<size_t>(cols), kDefaultColWidth);
    m_rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) m_rows.push_back(makeRow());
    // The first data row is current; a grid with only a fixed row starts at row 0. An empty grid
    // also stores 0, although it has no such cell.
    m_row = m_rowSel = rows > m_fixedRows ? m_fixedRows : std::max(rows - 1, 0);
    m_col = m_colSel = cols > m_fixedCols ? m_fixedCols : std::max(cols - 1, 0);
}

// Defined here because the unique_ptr needs the full type of Styles to delete it.
GridModel::~GridModel() = default;

GridModel::Row GridModel::makeRow() const {
    Row row;
    row.texts.resize(static_cast<size_t>(m_cols));
    return row;
}

// The long long parameters keep the product of two int counts from overflowing. Each count is also
// bounded on its own, since with 0 columns the product is 0 however many rows are asked for.
bool GridModel::fitsLimit(long long rows, long long cols) const {
    return rows * cols <= kMaxCells && rows <= kMaxCells && cols <= kMaxCells;
}

bool GridModel::isCell(int row, int col) const {
    return row >= 0 && row < rows() && col >= 0 && col < m_cols;
}

// ---- size ------------------------------------------------------------------

bool GridModel::setRows(int newRows) {
    // Fixed rows cannot be cut off this way; they must be unfixed first. A refusal leaves the grid
    // as it was.
    if (newRows < m_fixedRows || !fitsLimit(newRows, m_cols)) return false;
    const int oldRows = rows();
    if (newRows == oldRows) return true;
    // Read before the change: a grid gaining its first data rows moves its current cell out of the
    // header.
    const bool hadNoDataRows = oldRows <= m_fixedRows;
    if (newRows > oldRows) {
        // Qt wants the first and last new model rows. Growing from 3 to 5 rows with 1 fixed
        // announces 2 to 3, which are grid rows 3 and 4.
        beginInsertRows(QModelIndex(), oldRows - m_fixedRows, newRows - m_fixedRows - 1);
        // push_back grows the storage geometrically; reserving the exact size
        // here would copy every row again when rows are added one at a time.
        for (int r = oldRows; r < newRows; ++r) m_rows.push_back(makeRow());
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), newRows - m_fixedRows, oldRows - m_fixedRows - 1);
        m_rows.resize(static_cast<size_t>(newRows));
        endRemoveRows();
    }
    // Comes after the end call, so listeners to the selection signals already see the new size.
    keepCurrentInside(hadNoDataRows, false);
    return true;
}

bool GridModel::setCols(int newCols) {
    if (newCols < m_fixedCols || !fitsLimit(rows(), newCols)) return false;
    const int oldCols = m_cols;
    if (newCols == oldCols) return true;
    const bool hadNoDataCols = oldCols <= m_fixedCols;
    // Column count, texts, styles and widths change together between the begin and end calls, so a
    // view never reads rows of one width against a count of another.
    const auto resizeAll = [&] {
        m_cols = newCols;
        for (Row& row : m_rows) {
            row.texts.resize(static_cast<size_t>(newCols));
            // Without this, the styles of removed columns would reappear when the grid is widened
            // again.
            std::erase_if(row.styles, [newCols](const StyledCell& cell) { return cell.col >= newCols; });
        }
        m_colWidths.resize(static_cast<size_t>(newCols), kDefaultColWidth);
    };
    if (newCols > oldCols) {
        beginInsertColumns(QModelIndex(), oldCols - m_fixedCols, newCols - m_fixedCols - 1);
        resizeAll();
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), newCols - m_fixedCols, oldCols - m_fixedCols - 1);
        resizeAll();
        endRemoveColumns();
    }
    keepCurrentInside(false, hadNoDataCols);
    return true;
}

// The fixed count may equal the row count, which leaves no data rows. The model is reset because
// every model row number shifts while the grid rows stay where they are.
bool GridModel::setFixedRows(int fixedRows) {
    if (fixedRows < 0 || fixedRows > rows()) return false;
    if (fixedRows == m_fixedRows) return true;
    // Only raising the count can turn the current data row into a header row; after lowering it
    // the current cell keeps its place.
    const bool raised = fixedRows > m_fixedRows;
    beginResetModel();
    m_fixedRows = fixedRows;
    endResetModel();
    keepCurrentInside(raised, false);
    return true;
}

bool GridModel::setFixedCols(int fixedCols) {
    if (fixedCols < 0 || fixedCols > m_cols) return false;
    if (fixedCols == m_fixedCols) return true;
    const bool raised = fixedCols > m_fixedCols;
    beginResetModel();
    m_fixedCols = fixedCols;
    endResetModel();
    keepCurrentInside(false, raised);
    return true;
}

// Inserts a row before index, or at the end for -1. Surplus pieces are dropped and missing ones
// stay empty: "a", tab, "b" in a grid of three columns gives "a", "b" and "".
bool GridModel::addItem(const QString& tabSeparatedTexts, int index) {
    if (index == -1) index = rows();
    if (index < 0 || index > rows() || !fitsLimit(rows() + 1LL, m_cols)) return false;
    const bool hadNoDataRows = rows() <= m_fixedRows;
    Row row = makeRow();
    const QStringList pieces = tabSeparatedTexts.split(QLatin1Char('\t'));
    for (int c = 0; c < m_cols && c < pieces.size(); ++c) row.texts[static_cast<size_t>(c)] = pieces[c];
    // A row put among the fixed ones pushes the last fixed row into the data, as m_fixedRows does
    // not change. Headers and data both shift, so this case needs a reset instead of a row
    // insertion.
    const bool intoData = index >= m_fixedRows;
    if (intoData) {
        beginInsertRows(QModelIndex(), index - m_fixedRows, index - m_fixedRows);
    } else {
        beginResetModel();
    }
    m_rows.insert(m_rows.begin() + index, std::move(row));
    if (intoData) {
        endInsertRows();
    } else {
        endResetModel();
    }
    // The current cell keeps its number and not its content: with row 3 current, an insert at 2
    // leaves row 3 current, now holding the former row 2.
    keepCurrentInside(hadNoDataRows, false);
    return true;
}

// Refuses fixed rows and the last remaining data row; setRows can still remove that one.
bool GridModel::removeItem(int row) {
    if (row < m_fixedRows || row >= rows() || rows() - m_fixedRows <= 1) return false;
    beginRemoveRows(QModelIndex(), row - m_fixedRows, row - m_fixedRows);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    keepCurrentInside(false, false);
    return true;
}

// ---- cells -----------------------------------------------------------------

std::optional<QString> GridModel::cellText(int row, int col) const {
    // No value means outside the grid, which callers can tell from a cell holding "".
    if (!isCell(row, col)) return std::nullopt;
    return m_rows[static_cast<size_t>(row)].texts[static_cast<size_t>(col)];
}

const QString& GridModel::emptyText() {
    static const QString empty;
    return empty;
}

// Reads a cell outside the grid as empty; use cellText where the difference matters.
QString GridModel::textMatrix(int row, int col) const {
    return cellText(row, col).value_or(QString());
}

bool GridModel::setTextMatrix(int row, int col, const QString& text) {
    if (!isCell(row, col)) return false;
    QString& cell = m_rows[static_cast<size_t>(row)].texts[static_cast<size_t>(col)];
    // Writing the same text succeeds without a signal, which spares views a repaint.
    if (cell == text) return true;
    cell = text;
    notifyCellChanged(row, col);
    return true;
}

// Writes each row's own grid number into column 0 from firstRow down, and signals once for the
// span of changed rows instead of once per row.
void GridModel::setRowNumbers(int firstRow) {
    if (m_cols < 1) return;
    int changedFirst = -1;
    int changedLast = -1;
    for (int row = std::max(firstRow, 0); row < rows(); ++row) {
        QString number = QString::number(row);
        QString& cell = m_rows[static_cast<size_t>(row)].texts[0];
        if (cell == number) continue;
        cell = std::move(number);
        if (changedFirst < 0) changedFirst = row;
        changedLast = row;
    }
    if (changedFirst < 0) return;
    if (m_fixedCols > 0) {
        // Column 0 is the row header: one change of the header sections.
        const int first = std::max(changedFirst, m_fixedRows);
        // Changes confined to the fixed rows lie in the corner, which belongs to no header
        // section, so nothing is sent for them.
        if (first <= changedLast) emit headerDataChanged(Qt::Vertical, first - m_fixedRows, changedLast - m_fixedRows);
        return;
    }
    // Without fixed columns, column 0 has a header made of all its fixed rows together, so one
    // signal covers however many of them changed.
    if (changedFirst < m_fixedRows) notifyCellChanged(changedFirst, 0);
    const int first = std::max(changedFirst, m_fixedRows);
    if (first <= changedLast) emit dataChanged(indexOfCell(first, 0), indexOfCell(changedLast, 0));
}

// Pairs with a row outside the grid are skipped, and a later pair for the same row wins. Changes
// in data rows 2 and 9 send one signal for rows 2 to 9, unchanged rows between them included.
void GridModel::setColumnTexts(int col, const std::vector<std::pair<int, QString>>& rowTexts) {
    if (col < 0 || col >= m_cols) return;
    int changedFirst = -1;
    int changedLast = -1;
    for (const auto& [row, text] : rowTexts) {
        if (row < 0 || row >= rows()) continue;
        QString& cell = m_rows[static_cast<size_t>(row)].texts[static_cast<size_t>(col)];
        if (cell == text) continue;
        cell = text;
        if (row < m_fixedRows || col < m_fixedCols) {
            notifyCellChanged(row, col);  // a header cell: rare, told on its own
            continue;
        }
        changedFirst = changedFirst < 0 ? row : std::min(changedFirst, row);
        changedLast = std::max(changedLast, row);
    }
    if (changedFirst >= 0) emit dataChanged(indexOfCell(changedFirst, col), indexOfCell(changedLast, col));
}

// Takes grid coordinates and picks the signal by region: data, column header or row header. A
// corner cell, fixed both ways, matches no branch and is not announced.
void GridModel::notifyCellChanged(int row, int col) {
    if (row >= m_fixedRows && col >= m_fixedCols) {
        const QModelIndex index = indexOfCell(row, col);
        emit dataChanged(index, index);
    } else if (row < m_fixedRows && col >= m_fixedCols) {
        emit headerDataChanged(Qt::Horizontal, col - m_fixedCols, col - m_fixedCols);
    } else if (col < m_fixedCols && row >= m_fixedRows) {
        emit headerDataChanged(Qt::Vertical, row - m_fixedRows, row - m_fixedRows);
    }
}

// Null means outside the grid or never styled. The pointer leads into the shared list, so use it
// before the next changeStyle.
const GridModel::CellStyle* GridModel::styleOf(int row, int col) const {
    if (!isCell(row, col)) return nullptr;
    const Row& r = m_rows[static_cast<size_t>(row)];
    for (const StyledCell& cell : r.styles) {
        if (cell.col == col) return &m_styles->list[static_cast<size_t>(cell.style)];
    }
    return nullptr;
}

// Applies a change to one cell's style. The caller must have checked the cell, as the row is
// indexed directly, and sends the signal afterwards.
template <typename Change>
void GridModel::changeStyle(int row, int col, Change change) {
    Row& r = m_rows[static_cast<size_t>(row)];
    // Finds the cell's entry or the spot that keeps the row sorted: with entries for columns 1 and
    // 4, column 3 goes in before 4.
    auto place = std::find_if(r.styles.begin(), r.styles.end(), [col](const StyledCell& cell) { return cell.col >= col; });
    const bool styled = place != r.styles.end() && place->col == col;
    // Works on a copy, because other cells may share the listed style and would change with it.
    CellStyle style = styled ? m_styles->list[static_cast<size_t>(place->style)] : CellStyle();
    change(style);
    const int index = m_styles->add(style);
    if (styled)
        place->style = index;
    else
        r.styles.insert(place, StyledCell{col, index});
}

QPixmap GridModel::cellPicture(int row, int col) const {
    const CellStyle* style = styleOf(row, col);
    return style ? style->picture : QPixmap();
}

Qt::Alignment GridModel::cellPictureAlignment(int row, int col) const {
    const CellStyle* style = styleOf(row, col);
    return style ? style->pictureAlignment : CellStyle().pictureAlignment;
}

QColor GridModel::cellBackColor(int row, int col) const {
    const CellStyle* style = styleOf(row, col);
    return style ? style->back : QColor();
}

QColor GridModel::cellForeColor(int row, int col) const {
    const CellStyle* style = styleOf(row, col);
    return style ? style->fore : QColor();
}

bool GridModel::setCellPicture(int row, int col, const QPixmap& picture) {
    if (!isCell(row, col)) return false;
    // Clearing a picture that was never set must not create an entry holding only defaults.
    if (picture.isNull() && !styleOf(row, col)) return true;
    changeStyle(row, col, [&](CellStyle& style) { style.picture = picture; });
    notifyCellChanged(row, col);
    return true;
}

bool GridModel::setCellPictureAlignment(int row, int col, Qt::Alignment alignment) {
    if (!isCell(row, col)) return false;
    // Stored even for a cell without a picture, so the alignment can be set before the picture.
    changeStyle(row, col, [&](CellStyle& style) { style.pictureAlignment = alignment; });
    notifyCellChanged(row, col);
    return true;
}

bool GridModel::setCellBackColor(int row, int col, const QColor& color) {
    if (!isCell(row, col)) return false;
    if (!color.isValid() && !styleOf(row, col)) return true;
    changeStyle(row, col, [&](CellStyle& style) { style.back = color; });
    notifyCellChanged(row, col);
    return true;
}

bool GridModel::setCellForeColor(int row, int col, const QColor& color) {
    if (!isCell(row, col)) return false;
    if (!color.isValid() && !styleOf(row, col)) return true;
    changeStyle(row, col, [&](CellStyle& style) { style.fore = color; });
    notifyCellChanged(row, col);
    return true;
}

// ---- column widths ---------------------------------------------------------

int GridModel::colWidth(int col) const {
    if (col < 0 || col >= m_cols) return 0;
    return m_colWidths[static_cast<size_t>(col)];
}

// A width of -1 restores the default and anything lower is refused; 0 is accepted.
bool GridModel::setColWidth(int col, int twips) {
    if (col < 0 || col >= m_cols || twips < -1) return false;
    if (twips == -1) twips = kDefaultColWidth;
    int& width = m_colWidths[static_cast<size_t>(col)];
    if (width == twips) return true;
    width = twips;
    emit colWidthChanged(col);
    return true;
}

// ---- current cell and selection ------------------------------------------

bool GridModel::setRow(int row) {
    if (row < 0 || row >= rows()) return false;
    // Both ends move, so the selection shrinks to the new cell: from (2, 1) selected to (4, 3),
    // row 5 gives (5, 1) alone.
    moveSelection(row, m_col, row, m_col);
    return true;
}

bool GridModel::setCol(int col) {
    if (col < 0 || col >= m_cols) return false;
    moveSelection(m_row, col, m_row, col);
    return true;
}

bool GridModel::setRowSel(int rowSel) {
    if (rowSel < 0 || rowSel >= rows()) return false;
    // Moves the selection's end only; the current cell stays as its other corner.
    moveSelection(m_row, m_col, rowSel, m_colSel);
    return true;
}

bool GridModel::setColSel(int colSel) {
    if (colSel < 0 || colSel >= m_cols) return false;
    moveSelection(m_row, m_col, m_rowSel, colSel);
    return true;
}

bool GridModel::setCurrentCell(int row, int col) {
    if (!isCell(row, col)) return false;
    moveSelection(row, col, row, col);
    return true;
}

bool GridModel::setSelectionEnd(int rowSel, int colSel) {
    if (!isCell(rowSel, colSel)) return false;
    moveSelection(m_row, m_col, rowSel, colSel);
    return true;
}

bool GridModel::setSelectionBlock(int row, int col, int rowSel, int colSel) {
    // Both corners are checked before anything moves, so a bad one leaves the whole selection
    // unchanged.
    if (!isCell(row, col) || !isCell(rowSel, colSel)) return false;
    moveSelection(row, col, rowSel, colSel);
    return true;
}

// The one place where the current cell and the selection change, so the
// announcements always come in the same order: about to leave the old cell,
// the new cell is current, the selection changed.
void GridModel::moveSelection(int row, int col, int rowSel, int colSel) {
    // Both comparisons must precede the assignments, which overwrite the old position.
    const bool cellMoves = row != m_row || col != m_col;
    const bool selectionMoves = cellMoves || rowSel != m_rowSel || colSel != m_colSel;
    if (cellMoves) emit currentCellAboutToChange();
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    // Sent after all four fields are set, so a listener reads a matching cell and selection.
    if (cellMoves) emit currentCellChanged();
    if (selectionMoves) emit selectionChanged();
}

// After a change of size: the current cell and the selection end stay inside
// the grid; when the grid had no data rows (columns) or more of its rows
// (columns) became fixed, a current cell in the fixed part moves to the first
// data row (column).
void GridModel::keepCurrentInside(bool rowsIntoData, bool colsIntoData) {
    // An empty grid gives 0 here instead of -1, keeping the stored position non-negative.
    const int lastRow = std::max(rows() - 1, 0);
    const int lastCol = std::max(m_cols - 1, 0);
    int row = std::min(m_row, lastRow);
    int col = std::min(m_col, lastCol);
    int rowSel = std::min(m_rowSel, lastRow);
    int colSel = std::min(m_colSel, lastCol);
    // With one fixed row and row 0 current, growing from 1 to 3 rows makes row 1 current. Without
    // the flag, a current cell placed in the header stays there.
    if (rowsIntoData && row < m_fixedRows && rows() > m_fixedRows) row = rowSel = m_fixedRows;
    if (colsIntoData && col < m_fixedCols && m_cols > m_fixedCols) col = colSel = m_fixedCols;
    moveSelection(row, col, rowSel, colSel);
}

// Stores and announces the flag; the model's other signals are still sent while it is off.
void GridModel::setRedraw(bool on) {
    if (m_redraw == on) return;
    m_redraw = on;
    emit redrawChanged(on);
}

// ---- Qt model interface ----------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so any valid parent has no rows.
    return parent.isValid() ? 0 : std::max(rows() - m_fixedRows, 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(m_cols - m_fixedCols, 0);
}

// Turns grid coordinates into a model index. Fixed cells have none, so they give an invalid index.
QModelIndex GridModel::indexOfCell(int row, int col) const {
    if (!isCell(row, col) || row < m_fixedRows || col < m_fixedCols) return QModelIndex();
    return index(row - m_fixedRows, col - m_fixedCols);
}

// Serves data cells and headers alike, in grid coordinates. Unset pictures and colours give an
// empty value, leaving the view its own look.
QVariant GridModel::cellData(int row, int col, int role) const {
    if (!isCell(row, col)) return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // Cells keep CR LF line breaks; widgets break lines at LF.
        QString text = textMatrix(row, col);
        // Only the returned copy changes; the edit role hands out the text as stored.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }
    case Qt::EditRole:
        return textMatrix(row, col);
    case Qt::DecorationRole: {
        const QPixmap picture = cellPicture(row, col);
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    case Qt::BackgroundRole: {
        const QColor color = cellBackColor(row, col);
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor color = cellForeColor(row, col);
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    return cellData(gridRow(index), gridCol(index), role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A column's header is its cell in the fixed rows (a row's in the fixed
    // columns); with several fixed rows the texts stand one under another.
    const bool horizontal = orientation == Qt::Horizontal;
    const int fixedCount = horizontal ? m_fixedRows : m_fixedCols;
    // The section's place in the grid: with one fixed column, horizontal section 0 is grid column
    // 1.
    const int line = section + (horizontal ? m_fixedCols : m_fixedRows);
    if (fixedCount == 0) return QVariant();
    if (role == Qt::DisplayRole) {
        QStringList texts;
        for (int f = 0; f < fixedCount; ++f) {
            texts.append(cellData(horizontal ? f : line, horizontal ? line : f, role).toString());
        }
        return texts.join(horizontal ? QStringLiteral("\n") : QStringLiteral(" "));
    }
    // Pictures and colours cannot be joined as texts are, so they come from the fixed line nearest
    // the data: with two fixed rows, row 1.
    const int last = fixedCount - 1;
    return cellData(horizontal ? last : line, horizontal ? line : last, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    // Cells are never typed into directly; overlay editors write them.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace veredan
