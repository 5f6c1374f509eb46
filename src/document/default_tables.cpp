/*
 * Converts default table contents between their text form and grid rows. Parsing gives a field key
 * with its rows, which then fill a fresh grid; defaultTableBlock writes a grid back in the same
 * form.
 */
#include "document/default_tables.h"

#include "platform/grid_model.h"
#include "platform/grid_operations.h"

namespace veredan {

QList<DefaultTableRows> parseDefaultTables(const QString& text) {
    QList<DefaultTableRows> tables;
    const QStringList blocks = text.split(QLatin1Char('|'));
    for (qsizetype b = 1; b < blocks.size(); ++b) {
        const QStringList lines = blocks.at(b).split(QStringLiteral("\r\n"));
        if (lines.size() < 2) continue;
        DefaultTableRows table;
        table.fieldKey = lines.at(0);
        for (const QString& row : lines.at(1).split(QLatin1Char('*'))) {
            QStringList cells = row.split(QStringLiteral("//"));
            cells.removeFirst();  // the text before the first "//" is not a cell
            table.rows.append(cells);
        }
        tables.append(table);
    }
    return tables;
}

void fillDefaultTableGrid(GridModel& grid, const DefaultTableRows& table) {
    if (table.rows.isEmpty()) return;
    // The new table's one blank data row takes the first row.
    grid.setRows(grid.rows() + int(table.rows.size()) - 1);
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const int row = int(i) + 1;
        if (row >= grid.rows()) break;
        const QStringList& cells = table.rows.at(i);
        // Cell n - 1 goes to column n, because column 0 is kept for the row number.
        for (qsizetype n = 1; n <= cells.size() && n < grid.cols(); ++n) grid.setTextMatrix(row, int(n), cells.at(n - 1));
    }
    RenumberGridRows(grid, 2);
}

QString defaultTableBlock(const GridModel& grid, const QString& fieldKey) {
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QString row;
        // A blank cell still writes its "//", so later cells keep their columns: "a", "" and "b"
        // give "//a////b".
        for (int c = 1; c < grid.cols(); ++c) row += QStringLiteral("//") + grid.textMatrix(r, c);
        rows.append(row);
    }
    return QStringLiteral("\r\n|") + fieldKey + QStringLiteral("\r\n") + rows.join(QLatin1Char('*'));
}

}  // namespace veredan
