#include "document/page_lists.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "document/document_pages.h"
#include "document/document_state.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"

namespace veredan {
namespace {

QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    if (!combo) return items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

}  // namespace

int PageLists::copyCount(int kind) const { return m_pages.state().copyCount(kind); }
bool PageLists::copyPresent(int kind, int copy) const { return m_pages.state().copyPresent(kind, copy); }

QStringList PageLists::comboItems(int element) const {
    return itemsOf(qobject_cast<const QComboBox*>(m_pages.control(element, kElementMain)));
}

QString PageLists::comboText(int element) const {
    const auto* combo = qobject_cast<const QComboBox*>(m_pages.control(element, kElementMain));
    return combo ? combo->currentText() : QString();
}

void PageLists::addComboItem(int element, const QString& item) {
    auto* combo = qobject_cast<QComboBox*>(m_pages.control(element, kElementMain));
    if (!combo) return;
    // A combo without a current entry makes the first one added current: the
    // field would show a value of its list that nobody chose. It keeps the
    // text it showed, and as nothing shown changes, nothing is signalled.
    const QSignalBlocker quiet(combo);
    const bool noCurrentEntry = combo->currentIndex() < 0;
    const QString shown = combo->currentText();
    combo->addItem(item);
    if (noCurrentEntry && combo->currentIndex() >= 0) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(shown);
    }
}

bool PageLists::hasColumnList(int columnRow) const { return m_pages.valueListCombo(columnRow) != nullptr; }

QStringList PageLists::columnListItems(int columnRow) const { return itemsOf(m_pages.valueListCombo(columnRow)); }

void PageLists::addColumnListItem(int columnRow, const QString& item) {
    if (QComboBox* list = m_pages.valueListCombo(columnRow)) list->addItem(item);
}

int PageLists::tableRowCount(int element) const {
    const GridModel* grid = m_pages.grid(element);
    return grid ? grid->rows() : 0;
}

QString PageLists::tableCell(int element, int row, int column) const {
    const GridModel* grid = m_pages.grid(element);
    return grid ? grid->textMatrix(row, column) : QString();
}

std::optional<GridWidths> PageLists::grid(int element) const {
    const GridView* view = m_pages.gridView(element);
    if (!view || !view->gridModel()) return std::nullopt;
    GridWidths widths;
    widths.width = view->pixelsToTwips(view->width());
    const GridModel* model = view->gridModel();
    for (int col = 0; col < model->cols(); ++col) widths.columnWidths.append(model->colWidth(col));
    return widths;
}

}  // namespace veredan
