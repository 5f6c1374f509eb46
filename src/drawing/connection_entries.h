#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace veredan {

class GridModel;

// The rows of a points table offered as ends of separate lines, and the
// appending of such lines to a lines table. Pure over the grids.

// The points table paired with a lines table ("ЧЛинии" → "ЧТочки"); "" when
// the key is no lines table.
QString PointsTableOfLinesTable(const QString& linesTableKey);

struct ConnectionEntry {
    QString text;
    bool ticked = false;
};

// One entry per row of the points table that holds both coordinates ("" and
// "-" count as empty), in row order: "plot | point" by the designations, or
// "Строка " and the row number when the point has no designation.
std::vector<ConnectionEntry> ConnectionEntriesOf(const GridModel& points);

// What every new line row gets besides its two ends.
struct ConnectionRow {
    QString lineType;
    QString lineColor;
    bool showLength = false;
    QString note;
};

// Appends one row per ticked entry whose text is not the start's: the start
// and the entry, type, colour, "+" when the length is shown, the note. The
// table's empty last row is filled before any row is added. With clearFirst
// the table is emptied once, before the first new row. decorate(row) runs
// for every written row. Answers the number of rows written.
int AppendConnections(GridModel& lines, const QString& start, const std::vector<ConnectionEntry>& entries,
                      const ConnectionRow& row, bool clearFirst, const std::function<void()>& clearTable,
                      const std::function<void(int)>& decorate);

}  // namespace veredan
