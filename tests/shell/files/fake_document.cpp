/*
 * Holds a document's values, tables and pages in maps and logs resets and page builds, so a test
 * can inspect what was stored. Pages follow the section counts in state, so those must be set
 * before buildSectionPages; until a page exists, the setters refuse its elements. An element
 * number combines a field and a copy, which hasPage takes apart to find the page.
 */
#include "fake_document.h"

#include "document/element_numbers.h"

namespace veredan::testing {

void FakeDocument::resetDocument() {
    events.append("reset");
    // The event log is kept outside state, so it survives the reset.
    state = State{};
    cellStyles.clear();
}

void FakeDocument::buildSectionPages() {
    events.append("build");
    for (auto it = state.counts.cbegin(); it != state.counts.cend(); ++it) {
        for (int c = 1; c <= it.value(); ++c) {
            // Absent copies leave a gap: a count of 3 without copy 2 gives pages 1 and 3.
            if (copyPresent(it.key(), c))
                state.pages[{it.key(), c}] = true;
        }
    }
}

bool FakeDocument::hasPage(int element) const {
    const int field = fieldIndexOfElement(element);
    // Must come before the field indexes the definition's lists; callers rely on it too.
    if (field < 0 || field >= m_definition.fieldCount())
        return false;
    const int kind = m_definition.НомерРаздела(m_definition.sFieldSectionKinds[field]);
    return state.pages.value({kind, copyOfElement(element)}, false);
}

int FakeDocument::columnCountOf(int fieldIndex) const {
    // Starts at 1 for the leading row-number column, so three declared columns give 4.
    int columns = 1;
    for (int j = 0; j < m_definition.columnCount(); ++j)
        columns += m_definition.sColumnTables[j] == m_definition.sFieldKeys[fieldIndex] ? 1 : 0;
    return columns;
}

bool FakeDocument::setFieldValue(int element, const FieldValue& value) {
    if (!hasPage(element))
        return false;
    const ValueKind kind = valueKindOf(m_definition.sFieldControlKinds[fieldIndexOfElement(element)]);
    if (kind != value.kind || kind == ValueKind::Table)
        return false;
    state.values[element] = value;
    return true;
}

bool FakeDocument::setTableCell(int element, int row, int column, const QString& text, int columnKind) {
    const int field = fieldIndexOfElement(element);
    if (!hasPage(element) || m_definition.sFieldControlKinds[field] != QStringLiteral("Таблица"))
        return false;
    const int columns = columnCountOf(field);
    if (column >= columns)
        return false;
    QList<QStringList>& grid = state.grids[element];
    // Fills skipped rows: writing row 2 into an empty grid adds rows starting with "", "1" and
    // "2".
    while (grid.size() < row + 1) {
        QStringList cells(columns);
        cells[0] = grid.isEmpty() ? QString() : QString::number(grid.size());
        grid.append(cells);
    }
    grid[row][column] = text;
    // Other kinds leave an earlier style in place.
    if (columnKind >= 1 && columnKind <= 3)
        cellStyles[{element, {row, column}}] = columnKind;
    return true;
}

std::optional<DocumentFileRaster> FakeDocument::raster(int kind, int copy) const {
    const auto it = state.rasters.find({kind, copy});
    if (it == state.rasters.end())
        return std::nullopt;
    return *it;
}

std::optional<FieldValue> FakeDocument::fieldValue(int element, ValueKind kind) const {
    if (!hasPage(element))
        return std::nullopt;
    if (const auto it = state.values.find(element); it != state.values.end())
        return *it;
    // A page without a stored value yields an empty one of the requested kind; nullopt means no
    // page.
    FieldValue empty;
    empty.kind = kind;
    return empty;
}

int FakeDocument::tableRowCount(int element) const {
    return hasPage(element) ? int(state.grids.value(element).size()) : 0;
}

int FakeDocument::tableColumnCount(int element) const {
    return hasPage(element) ? columnCountOf(fieldIndexOfElement(element)) : 0;
}

QString FakeDocument::tableCell(int element, int row, int column) const {
    const QList<QStringList> grid = state.grids.value(element);
    return row < grid.size() && column < grid[row].size() ? grid[row][column] : QString();
}

}  // namespace veredan::testing
