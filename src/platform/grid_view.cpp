/*
 * Shows a GridModel as a table and turns keys and mouse presses into moves of the model's current
 * cell and selection. Control runs in a loop: input handlers change the model, the model's signals
 * come back to the slots here, and those update Qt's selection model, scroll and raise the view's
 * own signals. Column widths travel both ways, with one flag stopping the echo. Moves made while
 * the view is hidden are remembered and shown by showEvent. A raised update flag holds back
 * leaveCell, rowColChange and selChange.
 */
#include "platform/grid_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

#include "platform/grid_update.h"

namespace veredan {

namespace {
constexpr int kTwipsPerInch = 1440;
}

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    setCornerButtonEnabled(false);  // the selection is the model's, never the view's own
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    // Section clicks are switched off above, so caption presses are caught on the header's
    // viewport, the widget that receives them, and handled in eventFilter.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
}

void GridView::setModel(QAbstractItemModel* model) {
    // Without this the previous grid would go on driving the view after a change of model.
    for (const QMetaObject::Connection& connection : m_connections) disconnect(connection);
    m_connections.clear();
    m_model = qobject_cast<GridModel*>(model);
    QTableView::setModel(model);
    if (!m_model) return;
    GridModel* grid = m_model;
    m_connections = {
        connect(grid, &GridModel::currentCellAboutToChange, this, &GridView::onCurrentCellAboutToChange),
        connect(grid, &GridModel::currentCellChanged, this, &GridView::onCurrentCellChanged),
        connect(grid, &GridModel::selectionChanged, this, &GridView::onSelectionChanged),
        connect(grid, &GridModel::redrawChanged, this, &GridView::onRedrawChanged),
        connect(grid, &GridModel::colWidthChanged, this, &GridView::applyColWidths),
        connect(grid, &QAbstractItemModel::columnsInserted, this, &GridView::applyColWidths),
        connect(grid, &QAbstractItemModel::modelReset, this, [this] {
            applyColWidths();
            showSelection();
        }),
        connect(grid, &QAbstractItemModel::rowsInserted, this, &GridView::showSelection),
        connect(grid, &QAbstractItemModel::rowsRemoved, this, &GridView::showSelection),
        connect(grid, &QAbstractItemModel::columnsRemoved, this, &GridView::showSelection),
    };
    // The signals tell only of later changes, so the state the grid already has is applied once by
    // hand.
    viewport()->setUpdatesEnabled(grid->redraw());
    applyColWidths();
    showSelection();
}

void GridView::setGridModel(GridModel* model) { setModel(model); }

bool GridView::isGridUpdating() const { return m_updateFlag != nullptr && m_updateFlag->isRaised(); }

// ---- model to screen -------------------------------------------------------

void GridView::onCurrentCellAboutToChange() {
    if (!isGridUpdating()) emit leaveCell();
}

void GridView::onCurrentCellChanged() {
    // Show and scroll first, so a scroll does not follow (and undo) what the
    // enter-cell handler places over the cell.
    followCurrentCell();
    if (!isGridUpdating()) emit rowColChange();
    emit enterCell();
}

void GridView::followCurrentCell() {
    // A hidden view only notes that something moved; however many moves follow, showEvent then
    // does one scroll to the latest cell.
    if (!isVisible()) {
        m_followPending = true;
        return;
    }
    m_followPending = false;
    showSelection();
    if (m_model) {
        const QModelIndex current = m_model->indexOfCell(m_model->row(), m_model->col());
        if (current.isValid()) scrollTo(current);
    }
}

void GridView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (m_followPending) followCurrentCell();
}

void GridView::onSelectionChanged() {
    if (!isVisible()) {
        m_followPending = true;
        return;
    }
    showSelection();
    if (!isGridUpdating()) emit selChange();
}

void GridView::onRedrawChanged(bool on) {
    viewport()->setUpdatesEnabled(on);
    if (on) viewport()->update();
}

// Mirrors the model's current cell and selection block (its data part) in the
// view's selection model; the view never changes them on its own.
void GridView::showSelection() {
    QItemSelectionModel* selection = selectionModel();
    if (!m_model || !selection) return;
    const QScopedValueRollback<bool> rollback(m_showingSelection, true);
    const GridModel& grid = *m_model;
    // NoUpdate moves Qt's current index without touching its selection, which the select call
    // below replaces as a whole.
    selection->setCurrentIndex(grid.indexOfCell(grid.row(), grid.col()), QItemSelectionModel::NoUpdate);
    // Only data cells have an index, so the block is cut to them: with one fixed row, rows 0 to 5
    // become 1 to 5. A block wholly inside fixed cells fails the test below, and the empty
    // selection then clears the old one.
    const int top = std::max(grid.selectionTop(), grid.fixedRows());
    const int left = std::max(grid.selectionLeft(), grid.fixedCols());
    const int bottom = std::min(grid.selectionBottom(), grid.rows() - 1);
    const int right = std::min(grid.selectionRight(), grid.cols() - 1);
    QItemSelection block;
    if (top <= bottom && left <= right) block.select(grid.indexOfCell(top, left), grid.indexOfCell(bottom, right));
    selection->select(block, QItemSelectionModel::ClearAndSelect);
}

// ---- widths ----------------------------------------------------------------

int GridView::twipsToPixels(int twips) const {
    // Half the divisor is added to round to the nearest pixel: at 96 dpi, 1000 twips give (96000 +
    // 720) / 1440 = 67. The product is taken in long long to avoid overflow.
    return static_cast<int>((static_cast<long long>(twips) * logicalDpiX() + kTwipsPerInch / 2) / kTwipsPerInch);
}

int GridView::pixelsToTwips(int pixels) const {
    const int dpi = std::max(logicalDpiX(), 1);
    // Rounding loses detail: the 67 pixels made from 1000 twips at 96 dpi come back as (96480 +
    // 48) / 96 = 1005.
    return static_cast<int>((static_cast<long long>(pixels) * kTwipsPerInch + dpi / 2) / dpi);
}

void GridView::applyColWidths() {
    if (!m_model) return;
    // setColumnWidth makes the header report sectionResized. The flag keeps onSectionResized from
    // writing the rounded pixel width back, which would turn a stored 1000 twips into 1005.
    const QScopedValueRollback<bool> rollback(m_applyingWidths, true);
    const GridModel& grid = *m_model;
    int fixedWidth = 0;
    for (int col = 0; col < grid.fixedCols(); ++col) fixedWidth += twipsToPixels(grid.colWidth(col));
    verticalHeader()->setVisible(grid.fixedCols() > 0);
    horizontalHeader()->setVisible(grid.fixedRows() > 0);
    if (grid.fixedCols() > 0) verticalHeader()->setFixedWidth(fixedWidth);
    for (int col = grid.fixedCols(); col < grid.cols(); ++col) {
        setColumnWidth(col - grid.fixedCols(), twipsToPixels(grid.colWidth(col)));
    }
}

void GridView::onSectionResized(int section, int /*oldSize*/, int newSize) {
    if (m_applyingWidths || !m_model) return;
    // The flag stays up during the write, so a resize that applyColWidths causes in answer to it
    // is not taken for another drag by the user.
    const QScopedValueRollback<bool> rollback(m_applyingWidths, true);
    m_model->setColWidth(section + m_model->fixedCols(), pixelsToTwips(newSize));
}

QRect GridView::cellRect(int row, int col) const {
    if (!m_model) return QRect();
    const QModelIndex index = m_model->indexOfCell(row, col);
    if (!index.isValid()) return QRect();
    const QRect rect = visualRect(index).intersected(viewport()->rect());
    if (rect.isEmpty()) return QRect();
    // visualRect is relative to the viewport; the shift gives coordinates of the view itself,
    // which differ where headers are shown. A cell partly scrolled out yields just its visible
    // part.
    return rect.translated(viewport()->geometry().topLeft());
}

// ---- keyboard and mouse ----------------------------------------------------

void GridView::keyPressEvent(QKeyEvent* event) {
    // Key events start out accepted, so the mark is cleared first; otherwise the test below could
    // not tell whether a keyDown handler consumed the key.
    event->ignore();
    emit keyDown(event);
    if (event->isAccepted()) return;
    if (moveByKey(event)) {
        event->accept();
    } else {
        event->ignore();  // other keys go on to the parent
    }
}

// Arrow keys, Home, End, Page Up and Page Down move the current cell within the
// data cells; with Shift they move the selection end instead.
bool GridView::moveByKey(QKeyEvent* event) {
    if (!m_model) return false;
    GridModel& grid = *m_model;
    // Without data cells the clamp ranges below would be upside down, which std::clamp does not
    // allow.
    if (grid.rows() <= grid.fixedRows() || grid.cols() <= grid.fixedCols()) return false;
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    // Shift goes on from the selection end, so repeated presses grow or shrink the block while the
    // current cell stays put.
    int row = extend ? grid.rowSel() : grid.row();
    int col = extend ? grid.colSel() : grid.col();
    // One row less than fits: 400 pixels of 25-pixel rows give 16 - 1 = 15. The inner max prevents
    // a division by zero, the outer one keeps the step at least 1.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    switch (event->key()) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
        col = grid.fixedCols();
        if (control) row = grid.fixedRows();
        break;
    case Qt::Key_End:
        col = grid.cols() - 1;
        if (control) row = grid.rows() - 1;
        break;
    default:
        return false;
    }
    row = std::clamp(row, grid.fixedRows(), grid.rows() - 1);
    col = std::clamp(col, grid.fixedCols(), grid.cols() - 1);
    if (extend) {
        grid.setSelectionEnd(row, col);
        // followCurrentCell scrolls to the current cell only, so a moved selection end has to be
        // brought into view here.
        scrollTo(grid.indexOfCell(row, col));
    } else {
        grid.setCurrentCell(row, col);
    }
    return true;
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != horizontalHeader()->viewport() || event->type() != QEvent::MouseButtonPress || !m_model)
        return QTableView::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press on a section edge starts a column resize: left to the header.
    if (mouse->button() != Qt::LeftButton ||
        horizontalHeader()->viewport()->cursor().shape() == Qt::SplitHCursor)
        return QTableView::eventFilter(watched, event);
    const int section = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
    if (section < 0 || m_model->rows() <= m_model->fixedRows()) return QTableView::eventFilter(watched, event);
    const int col = section + m_model->fixedCols();
    setFocus(Qt::MouseFocusReason);
    // Compared before the selection is set, since afterwards the current cell would match in any
    // case.
    const bool cellMoves = m_model->row() != m_model->fixedRows() || m_model->col() != col;
    m_model->setSelectionBlock(m_model->fixedRows(), col, m_model->rows() - 1, col);
    // A caption click on the column of the current cell moves nothing; it is
    // a click on that cell all the same, which places its editor again.
    if (!cellMoves && !isGridUpdating()) emit cellClicked();
    return true;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, because it would change the view's selection by itself instead
    // of through the model. Clearing the flag first means a press that hits no cell leads to no
    // drag and no cellClicked on release.
    m_mouseSelecting = false;
    if (event->button() != Qt::LeftButton || !m_model) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    const int row = m_model->gridRow(index);
    const int col = m_model->gridCol(index);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        m_model->setSelectionEnd(row, col);
    } else {
        m_model->setCurrentCell(row, col);
    }
    m_mouseSelecting = true;
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_mouseSelecting || !m_model || !event->buttons().testFlag(Qt::LeftButton)) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) m_model->setSelectionEnd(m_model->gridRow(index), m_model->gridCol(index));
}

void GridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    showSelection();  // the base class may pick a current index of its own
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the flag is cleared. A drag that began on a cell also ends in cellClicked,
    // wherever the button is let go.
    const bool clicked = m_mouseSelecting && event->button() == Qt::LeftButton;
    m_mouseSelecting = false;
    if (clicked) emit cellClicked();
}

}  // namespace veredan
