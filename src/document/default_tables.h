#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veredan {

class GridModel;

// One table of a default table contents file: the field key and its rows,
// each row the texts of grid columns 1, 2, ... (column 0 holds the row number).
struct DefaultTableRows {
    QString fieldKey;
    QList<QStringList> rows;
    friend bool operator==(const DefaultTableRows&, const DefaultTableRows&) = default;
};

// The default table contents text: blocks after each "|", key on line 1,
// rows on line 2 cut at "*", cells after each "//".
QList<DefaultTableRows> parseDefaultTables(const QString& text);

// Fills a grid fresh from the page builder (a header row and one blank data
// row) with the rows: one data row per row of the table, cells beyond the
// grid's last column dropped; then numbers the rows in column 0. A table
// without rows changes nothing.
void fillDefaultTableGrid(GridModel& grid, const DefaultTableRows& table);

// The block of one table in that text: CR LF, "|", the key, CR LF, then the
// data rows joined by "*", each cell of columns 1 to the last after "//".
// Cell texts are written as they stand.
QString defaultTableBlock(const GridModel& grid, const QString& fieldKey);

}  // namespace veredan
