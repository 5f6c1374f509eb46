#pragma once

#include <QString>

#include <vector>

namespace veredan {

class GridModel;

// A table of point coordinates or boundaries whose paste can spare the
// title rows (rows naming contours, parts and plots) between its filled rows.
struct CoordinateTableEntry {
    QString tableKey;
    // The selection must lie within these grid columns.
    int firstColumn = 0;
    int lastColumn = 0;
    // The columns examined to tell filled rows from title rows.
    int filledFirstColumn = 0;
    int filledLastColumn = 0;
    // 1: the question speaks of point coordinates; any other value: of boundaries.
    int questionKind = 1;
    // 1: a row is filled when every examined cell holds text; any other
    // value: when at least one does.
    int filledRule = 1;
};

// The coordinate tables of this program's documents: none, so no paste asks
// about title rows. Tests pass their own entries.
const std::vector<CoordinateTableEntry>& ProgramCoordinateTables();

// The entry of the table with this field key; null when it is none.
const CoordinateTableEntry* FindCoordinateTable(const std::vector<CoordinateTableEntry>& tables,
                                                const QString& tableKey);

// Whether a row is filled by the entry's rule. A cell holding only blanks or
// a lone "-" counts as empty.
bool IsFilledCoordinateRow(const GridModel& grid, int row, const CoordinateTableEntry& entry);

// Whether rows r1..r2 hold both a row with some examined cell filled and a
// title row with all of them empty: only then is the question worth asking.
bool MixesFilledAndTitleRows(const GridModel& grid, int r1, int r2, const CoordinateTableEntry& entry);

// The question offering to paste into every row or only into filled rows.
QString FilledRowsQuestion(int questionKind);

}  // namespace veredan
