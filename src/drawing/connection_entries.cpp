/*
 * Lists the points of a coordinate table as selectable entries and writes the ticked ones to a
 * lines table as rows that share one start, style and note. ConnectionEntriesOf makes the entries
 * unticked; the caller sets the ticks and passes the list to AppendConnections.
 */
#include "drawing/connection_entries.h"

#include "common/text_helpers.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"

namespace veredan {

QString PointsTableOfLinesTable(const QString& linesTableKey) {
    return linesTableKey == QStringLiteral("ЧЛинии") ? QStringLiteral("ЧТочки") : QString();
}

std::vector<ConnectionEntry> ConnectionEntriesOf(const GridModel& points) {
    std::vector<ConnectionEntry> entries;
    if (points.rows() < 2) return entries;
    for (int row = 1; row < points.rows(); ++row) {
        const QString x = CleanCellText(points.textMatrix(row, 3), true);
        const QString y = CleanCellText(points.textMatrix(row, 4), true);
        if (x.isEmpty() || y.isEmpty()) continue;
        const QString name = CleanCellText(points.textMatrix(row, 2), true);
        const QString text =
            name.isEmpty()
                ? QStringLiteral("Строка ") + points.textMatrix(row, 0)
                : CleanCellText(CleanCellText(points.textMatrix(row, 1), true) + QStringLiteral(" | ") + name, true);
        entries.push_back({text, false});
    }
    return entries;
}

int AppendConnections(GridModel& lines, const QString& start, const std::vector<ConnectionEntry>& entries,
                      const ConnectionRow& row, bool clearFirst, const std::function<void()>& clearTable,
                      const std::function<void(int)>& decorate) {
    int count = 0;
    for (const ConnectionEntry& entry : entries) {
        // The start is matched by its text, so another point with the same text is skipped too.
        if (!entry.ticked || entry.text == start) continue;
        // Clearing waits for the first entry that really gets written, so with nothing to add the
        // old rows stay.
        if (clearFirst && count == 0 && clearTable) clearTable();
        ++count;
        // Read after the clearing, which changes the row count. A filled last row, or a caption
        // row alone, calls for a new row; target is read again because addItem moves the end.
        const int last = lines.rows() - 1;
        if (last < 1 || !IsGridRowEmpty(&lines, last)) lines.addItem();
        const int target = lines.rows() - 1;
        lines.setTextMatrix(target, 1, start);
        lines.setTextMatrix(target, 2, entry.text);
        lines.setTextMatrix(target, 3, row.lineType);
        lines.setTextMatrix(target, 4, row.lineColor);
        lines.setTextMatrix(target, 5, row.showLength ? QStringLiteral("+") : QString());
        lines.setTextMatrix(target, 6, row.note);
        if (decorate) decorate(target);
    }
    return count;
}

}  // namespace veredan
