#include "editing/cell_editing/cell_editing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegion>
#include <QStringListModel>

#include <utility>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"

namespace veredan {

namespace {

const char* const kWatchedProperty = "cellEditingWatched";

// A picker or list that takes typed text but never adds it as an entry and
// completes nothing on its own.
void makeTypable(QComboBox* combo) {
    if (!combo) return;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
}

bool markOnce(QObject* object) {
    if (!object || object->property(kWatchedProperty).toBool()) return false;
    object->setProperty(kWatchedProperty, true);
    return true;
}

}  // namespace

CellEditing::CellEditing(DocumentPages& pages, Prompts& prompts, QString& lineWidth, CellEditingHooks hooks,
                         QObject* parent)
    : QObject(parent), m_pages(pages), m_prompts(prompts), m_lineWidth(lineWidth), m_hooks(std::move(hooks)) {
    m_pointReferences = new QStringListModel(this);

    QLineEdit* text = m_pages.overlayTextEditor();
    connect(text, &QLineEdit::textChanged, this, [this] { txtEdit_Change(); });
    text->installEventFilter(this);

    for (int member = 1; member <= 3; ++member) {
        QComboBox* picker = m_pages.overlayImageCombo(member);
        makeTypable(picker);
        // The open list shows whole names even over a narrow column.
        picker->view()->setMinimumWidth(picker->view()->sizeHintForColumn(0) + 2 * picker->iconSize().width());
        connect(picker, &QComboBox::activated, this, [this, member] { ICm1_Click(member); });
        picker->installEventFilter(this);
    }

    QComboBox* references = m_pages.pointReferenceCombo();
    makeTypable(references);
    references->setModel(m_pointReferences);
    references->installEventFilter(this);

    connect(&m_pages, &DocumentPages::gridCellEntered, this, &CellEditing::FG_EnterCell);
    watchPlacedEditor();
}

CellEditing::~CellEditing() = default;

void CellEditing::watchGrids() {
    const DocumentDefinition& definition = m_pages.definition();
    for (int field = 0; field < definition.fieldCount(); ++field) {
        const int kind = definition.НомерРаздела(definition.sFieldSectionKinds.value(field));
        for (int copy = 1; copy <= std::max(m_pages.state().copyCount(kind), 1); ++copy) {
            const int element = elementNumber(copy, field);
            GridView* view = m_pages.gridView(element);
            if (!view || !view->gridModel() || !markOnce(view)) continue;
            connect(view, &GridView::leaveCell, this, [this, element] { CommitCellEditor(element); });
            connect(view, &GridView::rowColChange, this, &CellEditing::FG_RowColChange);
            connect(view, &GridView::selChange, this, &CellEditing::FG_SelChange);
            connect(view, &GridView::cellClicked, this, [this, element] { FG_Click(element); });
            connect(view, &GridView::scrolled, this, &CellEditing::FG_Scroll);
            connect(view, &GridView::keyDown, this, [this, element](QKeyEvent* event) {
                if (FG_KeyDown(element, event)) event->accept();
            });
            // A user's change of a cell marks the plan; the program's writes
            // under the grid-update flag do not.
            GridModel* model = view->gridModel();
            connect(model, &GridModel::dataChanged, this,
                    [this, element, model](const QModelIndex& first, const QModelIndex& last) {
                        if (!m_pages.state().bGridUpdating.isRaised()) {
                            if (!m_pages.state().flags.bDocumentLoading) markByUser();
                            return;
                        }
                        // A command wrote the cell under the placed editor
                        // (a paste): the editor would show what it held before.
                        const bool underEditor = m_entered.element == element &&
                                                 m_entered.row >= model->gridRow(first) &&
                                                 m_entered.row <= model->gridRow(last) &&
                                                 m_entered.col >= model->gridCol(first) &&
                                                 m_entered.col <= model->gridCol(last);
                        if (underEditor) takeEditorOffAfterProgramWrite();
                    });
            // The program moves current cells and adds or removes rows under
            // the flag without leaving or entering a cell (an import, a paste,
            // a sort, a cleared table): an editor left in place would show one
            // cell and write into another.
            const auto programMoved = [this] { takeEditorOffAfterProgramWrite(); };
            connect(model, &GridModel::currentCellChanged, this, programMoved);
            connect(model, &GridModel::rowsInserted, this, programMoved);
            connect(model, &GridModel::rowsRemoved, this, programMoved);
            connect(model, &GridModel::modelReset, this, programMoved);
        }
    }
    for (int row = 0; row < definition.sColumnKinds.size(); ++row) {
        QComboBox* list = m_pages.valueListCombo(row);
        if (!list || !markOnce(list)) continue;
        makeTypable(list);
        connect(list, &QComboBox::editTextChanged, this, [this, row] { CmT_Change(row); });
        connect(list, &QComboBox::activated, this, [this, row] { CmT_Click(row); });
        list->installEventFilter(this);
    }
}

bool CellEditing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        editorHidden(qobject_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    if (watched == m_pages.overlayTextEditor()) {
        handled = txtEdit_KeyDown(key);
    } else if (watched == m_pages.pointReferenceCombo()) {
        handled = CmU2_KeyDown(key);
    } else if (watched->objectName() == QStringLiteral("ICm1")) {
        handled = ICm1_KeyDown(watched->property("member").toInt(), key);
    } else if (watched->objectName() == QStringLiteral("CmT")) {
        handled = CmT_KeyDown(watched->property("member").toInt(), key);
    }
    return handled || QObject::eventFilter(watched, event);
}

GridView* CellEditing::enteredView() const { return m_pages.gridView(m_pages.FGIndex()); }

GridModel* CellEditing::enteredGrid() const { return m_pages.grid(m_pages.FGIndex()); }

int CellEditing::columnRow(int element, int col) const {
    const int field = fieldIndexOfElement(element);
    const int first = m_pages.definition().lFieldFirstColumns.value(field, -1);
    return first < 0 ? -1 : first + col - 1;
}

int CellEditing::columnKind(int row) const {
    return (QStringLiteral("0") + m_pages.definition().sColumnKinds.value(row)).toInt();
}

void CellEditing::moveTo(GridModel& grid, int row, int col) {
    grid.setCurrentCell(std::clamp(row, grid.fixedRows(), std::max(grid.rows() - 1, grid.fixedRows())),
                        std::clamp(col, grid.fixedCols(), std::max(grid.cols() - 1, grid.fixedCols())));
}

void CellEditing::focusGrid() {
    if (GridView* view = enteredView(); view && view->isVisible()) view->setFocus(Qt::OtherFocusReason);
}

bool CellEditing::fillingDocument() const { return m_hooks.fillingDocument && m_hooks.fillingDocument(); }

void CellEditing::rowsChanged(GridModel& grid, int element) {
    if (m_gridRowsChanged) m_gridRowsChanged(grid, element);
}

void CellEditing::editorHidden(QWidget* hidden) {
    // The window's own focus widget, not the application's: a command that
    // asks first hides the editor while its question holds the keys, and the
    // window gives its focus back once the question is answered.
    const QWidget* focus = m_pages.window()->focusWidget();
    if (!hidden || !focus || (focus != hidden && !hidden->isAncestorOf(focus))) return;
    GridView* view = enteredView();
    if (!view || !view->isVisible() || view->window() != hidden->window()) return;
    view->setFocus(Qt::OtherFocusReason);
    // A scroll of the user's takes the editor off for good (the keys stay
    // with the grid until a cell is entered); a command's hiding, until the
    // command is over.
    if (!m_scrolling) placeEditorOnceCommandIsOver();
}

void CellEditing::keepEditorOffAfterCommand() { m_placingAfterCommand = false; }

void CellEditing::takeEditorOffAfterProgramWrite() {
    if (m_entered.element < 0 || !m_pages.state().bGridUpdating.isRaised()) return;
    m_entered = {};
    m_pages.УбратьКомбо();
    placeEditorOnceCommandIsOver();
}

void CellEditing::placeEditorOnceCommandIsOver() {
    m_entered = {};
    if (m_placingAfterCommand) return;
    // Once the command is over (the window's event loop runs again), not
    // for each row it writes.
    m_placingAfterCommand = true;
    QMetaObject::invokeMethod(this, &CellEditing::placeEditorAfterCommand, Qt::QueuedConnection);
}

void CellEditing::placeEditorAfterCommand() {
    // Cancelled meanwhile (keepEditorOffAfterCommand), or placed by an earlier call.
    if (!std::exchange(m_placingAfterCommand, false)) return;
    if (m_pages.state().bGridUpdating.isRaised() || m_entered.element >= 0) return;
    GridView* view = enteredView();
    if (!view || !view->isVisible()) return;
    // Keys that would reach the grid: the grid itself (it took them from the
    // editor taken off, and pastes into its selected cell), or no visible
    // control. A field the command gave the focus keeps it.
    const QWidget* focus = m_pages.window()->focusWidget();
    if (focus && focus != view && focus->isVisible()) return;
    // An editor is never placed where it would not be seen (the page was
    // scrolled past the cell): the keys stay with the grid.
    const GridModel& grid = *view->gridModel();
    const QRect cell = view->cellRect(grid.row(), grid.col());
    const QWidget* cells = view->viewport();
    if (cell.isEmpty() || !cells->visibleRegion().contains(cells->mapFrom(view, cell.center()))) return;
    // The cell is entered as the program moves into it: a whole first
    // column selected by a paste asks no contour sort.
    const bool selecting = std::exchange(m_selectingCell, true);
    FG_EnterCell(m_pages.FGIndex());
    m_selectingCell = selecting;
}

void CellEditing::markByUser() {
    if (fillingDocument() || !m_hooks.markModified) return;
    m_hooks.markModified();
}

}  // namespace veredan
