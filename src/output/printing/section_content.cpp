/*
 * Gathers the printable fields of one section copy through a PrintFieldReader into texts and table
 * rows, stored under the field keys. The definition decides which fields and columns go in, the
 * reader supplies what they hold. A parcel column that is not needed stays in the rows and is only
 * noted in leftOutCells; rowsWithoutCell can take such a cell out.
 */
#include "output/printing/section_content.h"

#include "document/document_definition.h"
#include "output/templates/print_templates.h"

#include <QSet>

namespace veredan {
namespace {

const QString kParcelColumnKey = QStringLiteral("ППНомерЗемУч");

}  // namespace

std::vector<QStringList> rowsWithoutCell(const std::vector<QStringList>& rows, int cell) {
    std::vector<QStringList> result = rows;
    for (QStringList& row : result) {
        if (cell >= 0 && cell < row.size()) row.removeAt(cell);
    }
    return result;
}

QString printedFieldText(const PrintedFieldReading& reading) {
    // A check mark wins over a date and a date over the text; an invalid date prints as empty.
    if (reading.checked) return *reading.checked ? QStringLiteral("Да") : QStringLiteral("Нет");
    if (reading.date) return reading.date->isValid() ? reading.date->toString(QStringLiteral("dd.MM.yyyy")) : QString();
    return reading.text;
}

SectionContent collectSectionContent(const DocumentDefinition& definition, int kind, int copy,
                                     const PrintFieldReader& reader, bool dashes) {
    SectionContent content;
    // The fields of a kind end where those of the next begin, so entry kind + 1 must exist too;
    // otherwise the content stays empty.
    if (kind < 0 || kind + 1 >= definition.lSectionKindFirstFields.size()) return content;
    const int first = definition.lSectionKindFirstFields[kind];
    const int end = definition.lSectionKindFirstFields[kind + 1];
    for (int index = first; index < end && index < definition.fieldCount(); ++index) {
        // The copies lie 1000 element numbers apart: field 37 is element 37 in copy 1 and 1037 in
        // copy 2.
        const int element = (copy - 1) * 1000 + index;
        const QString& key = definition.sFieldKeys[index];
        if (isPrintedValueField(definition, index)) {
            const auto reading = reader.field(element, definition.sFieldControlKinds[index]);
            content.values.insert(key, reading ? printedFieldText(*reading) : QString());
        } else if (isPrintedTableField(definition, index)) {
            // Grid column k (after the row number in column 0) is the
            // table's k-th column of the definition; only printed ones go in.
            std::vector<QStringList> rows;
            const int columns = reader.tableColumnCount(element);
            const int firstColumn = definition.lFieldFirstColumns.value(index, -1);
            QList<int> gridColumns;
            int parcelCell = -1;
            for (int column = 1; column < columns; ++column) {
                // Without a known first column every grid column goes in and no parcel column is
                // looked for.
                if (firstColumn >= 0 && !isPrintedColumn(definition, firstColumn + column - 1)) continue;
                gridColumns << column;
                if (firstColumn >= 0 && definition.sColumnKeys.value(firstColumn + column - 1) == kParcelColumnKey) {
                    // The size after appending is the cell's place in the output row, since the
                    // row number takes place 0. If grid columns 1 and 3 are printed and 3 is the
                    // parcel column, parcelCell is 2.
                    parcelCell = int(gridColumns.size());
                }
            }
            QSet<QString> parcels;
            for (int row = 1; row < reader.tableRowCount(element); ++row) {
                QStringList cells{reader.tableCell(element, row, 0)};
                bool filled = false;
                for (const int column : gridColumns) {
                    QString cell = reader.tableCell(element, row, column);
                    // Tested before the dash goes in; otherwise a blank row would count as filled
                    // and be kept. The row number alone does not keep a row.
                    if (!cell.trimmed().isEmpty()) filled = true;
                    if (cells.size() == parcelCell && !cell.trimmed().isEmpty()) parcels.insert(cell.trimmed());
                    if (dashes && cell.trimmed().isEmpty()) cell = QStringLiteral("-");
                    cells << cell;
                }
                if (filled) rows.push_back(cells);
            }
            content.tables.insert(key, rows);
            // The official form names the parcel of each point only where
            // several parcels are drawn.
            if (parcelCell > 0 && parcels.size() <= 1) content.leftOutCells.insert(key, parcelCell);
        }
    }
    return content;
}

}  // namespace veredan
