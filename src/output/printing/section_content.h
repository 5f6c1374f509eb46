#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veredan {

class DocumentDefinition;

// A field's value as its control holds it.
struct PrintedFieldReading {
    QString text;                  // text fields and combos (line breaks as CR LF)
    std::optional<QDate> date;     // date fields
    std::optional<bool> checked;   // check boxes
};

// Reads the controls of the open document for a print. Elements are
// (copy - 1) * 1000 + field index; grid row 0 is the header, column 0 the
// row number.
class PrintFieldReader {
public:
    virtual ~PrintFieldReader() = default;
    virtual std::optional<PrintedFieldReading> field(int element, const QString& controlKind) const = 0;
    virtual int tableRowCount(int element) const = 0;
    virtual int tableColumnCount(int element) const = 0;
    virtual QString tableCell(int element, int row, int column) const = 0;
};

// What one section copy's printed document carries: the text of each value
// field by key, and the non-empty rows of each table by key (cell 0 the row
// number, then the table's printed columns in order).
struct SectionContent {
    QHash<QString, QString> values;
    QHash<QString, std::vector<QStringList>> tables;
    // Per table, the cell of its rows whose column the printed document
    // leaves out when its template allows: the parcel's designation when the
    // rows name at most one parcel.
    QHash<QString, int> leftOutCells;
};

// The rows without cell `cell`.
std::vector<QStringList> rowsWithoutCell(const std::vector<QStringList>& rows, int cell);

// The printed text of a value: a date as dd.MM.yyyy, a check box "Да"/"Нет".
QString printedFieldText(const PrintedFieldReading& reading);

// Reads the copy's printed fields and tables; with dashes an empty table
// cell (beyond the row number) prints as "-".
SectionContent collectSectionContent(const DocumentDefinition& definition, int kind, int copy,
                                     const PrintFieldReader& reader, bool dashes);

}  // namespace veredan
