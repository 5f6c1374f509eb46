#pragma once

#include <QPointer>
#include <QTableView>

#include "platform/grid_model.h"

class QKeyEvent;

namespace veredan {

class GridUpdateFlag;

// A table grid on screen: shows a GridModel (its fixed row and column as the
// headers), keeps the model's current cell and selection end in step with the
// keyboard and the mouse, and tells what moved.
//
// Whenever the model's current cell moves, whether the user or the program
// moved it, the view signals, in this order:
//   leaveCell()     before the move, while the model still names the old cell;
//   rowColChange()  after the move;
//   enterCell()     after rowColChange;
//   selChange()     after the selection block changed (also alone, when only
//                   the selection end moved).
// While the window's grid-update flag is raised (the program is writing into
// its grids), leaveCell, rowColChange and selChange are not signalled.
// enterCell still is, so the window can remember which grid was entered last;
// its handler asks isGridUpdating() and then does nothing more.
//
// A left click on a column caption selects that column's data cells, the
// current cell in its first data row, as a flexible grid does.
//
// Cells are never typed into: the window places overlay editors over
// cellRect(). Column widths are kept in the model in twips and shown in pixels
// (twips x logical DPI / 1440); a width the user drags goes back to the model.
class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(QWidget* parent = nullptr);

    // The model is not owned; it may be shared only with views of the same window.
    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return m_model; }
    void setModel(QAbstractItemModel* model) override;

    // The window's grid-update flag; without one nothing is ever suppressed.
    void setUpdateFlag(const GridUpdateFlag* flag) { m_updateFlag = flag; }
    bool isGridUpdating() const;

    // Where a data cell is drawn, in this widget's coordinates; empty for a
    // fixed cell, a cell outside the grid, or a cell scrolled out of sight.
    QRect cellRect(int row, int col) const;

    int twipsToPixels(int twips) const;
    int pixelsToTwips(int pixels) const;

signals:
    void leaveCell();
    void rowColChange();
    void enterCell();
    void selChange();
    // A mouse click on a cell, after the current cell moved to it (also when
    // it was current already).
    void cellClicked();
    // The grid scrolled.
    void scrolled();
    // Every key reaches this signal first, not accepted; a handler that accepts
    // the event consumes the key and the grid does not move.
    void keyDown(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onCurrentCellAboutToChange();
    void onCurrentCellChanged();
    void onSelectionChanged();
    void onRedrawChanged(bool on);
    void onSectionResized(int section, int oldSize, int newSize);
    void showSelection();
    // Mirrors the current cell and scrolls to it, or, while the view is
    // hidden, leaves that for when it is shown: a hidden view would lay out
    // all its rows for every cell a bulk writer makes current.
    void followCurrentCell();
    void applyColWidths();
    bool moveByKey(QKeyEvent* event);

    QPointer<GridModel> m_model;
    const GridUpdateFlag* m_updateFlag = nullptr;
    bool m_showingSelection = false;
    bool m_applyingWidths = false;
    bool m_mouseSelecting = false;
    bool m_followPending = false;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace veredan
