/*
 * Tells the filled rows of a coordinate table from its title rows, so that a paste can ask whether
 * to spare the latter. An entry is looked up by table key, and its column range and rule then
 * drive the row tests. Those tests share one count of filled and examined cells, but only
 * IsFilledCoordinateRow applies the entry's rule.
 */
#include "editing/clipboard/coordinate_tables.h"

#include "common/text_helpers.h"
#include "platform/grid_model.h"

namespace veredan {

const std::vector<CoordinateTableEntry>& ProgramCoordinateTables() {
    static const std::vector<CoordinateTableEntry> tables;
    return tables;
}

const CoordinateTableEntry* FindCoordinateTable(const std::vector<CoordinateTableEntry>& tables,
                                                const QString& tableKey) {
    // An empty key finds nothing, even if an entry has an empty key. The result points into tables
    // and lasts only as long as that vector stays unchanged.
    if (tableKey.isEmpty()) return nullptr;
    for (const CoordinateTableEntry& entry : tables)
        if (entry.tableKey == tableKey) return &entry;
    return nullptr;
}

namespace {

bool cellFilled(const GridModel& grid, int row, int col) {
    return !CleanCellText(grid.textMatrix(row, col), true).isEmpty();
}

// How many of the examined cells of the row hold text, and how many there are.
std::pair<int, int> filledCells(const GridModel& grid, int row, const CoordinateTableEntry& entry) {
    int filled = 0, examined = 0;
    // Columns outside the grid are not counted as examined: a range of 2 to 5 in a grid of 4
    // columns examines columns 2 and 3 only.
    for (int c = entry.filledFirstColumn; c <= entry.filledLastColumn && c < grid.cols(); ++c) {
        if (c < 0) continue;
        ++examined;
        if (cellFilled(grid, row, c)) ++filled;
    }
    return {filled, examined};
}

}  // namespace

bool IsFilledCoordinateRow(const GridModel& grid, int row, const CoordinateTableEntry& entry) {
    const auto [filled, examined] = filledCells(grid, row, entry);
    // With 3 of 4 examined cells filled, rule 1 says no and any other rule says yes. Without the
    // test for examined > 0, a row with nothing to examine would pass rule 1 as 0 == 0.
    return entry.filledRule == 1 ? examined > 0 && filled == examined : filled > 0;
}

bool MixesFilledAndTitleRows(const GridModel& grid, int r1, int r2, const CoordinateTableEntry& entry) {
    bool filledRow = false, titleRow = false;
    // The scan stops once both kinds have been seen, and rows outside the grid are passed over. A
    // partly filled row counts as filled here whatever the rule.
    for (int r = std::max(r1, 0); r <= r2 && r < grid.rows() && !(filledRow && titleRow); ++r) {
        if (filledCells(grid, r, entry).first > 0)
            filledRow = true;
        else
            titleRow = true;
    }
    return filledRow && titleRow;
}

QString FilledRowsQuestion(int questionKind) {
    return QStringLiteral("Вставить во все строки - \"Да\", вставить только в строки с заполненными ") +
           (questionKind == 1 ? QStringLiteral("координатами точек") : QStringLiteral("границами")) +
           QStringLiteral(", т.е. не вставлять в строки с названиями контуров, частей и участков - \"Нет\", не "
                          "вставлять - \"Отмена\".");
}

}  // namespace veredan
