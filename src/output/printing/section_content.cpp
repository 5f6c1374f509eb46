#include "output/printing/section_content.h"

#include "document/document_definition.h"
#include "output/templates/print_templates.h"

namespace veredan {

QString printedFieldText(const PrintedFieldReading& reading) {
    if (reading.checked) return *reading.checked ? QStringLiteral("Да") : QStringLiteral("Нет");
    if (reading.date) return reading.date->isValid() ? reading.date->toString(QStringLiteral("dd.MM.yyyy")) : QString();
    return reading.text;
}

SectionContent collectSectionContent(const DocumentDefinition& definition, int kind, int copy,
                                     const PrintFieldReader& reader, bool dashes) {
    SectionContent content;
    if (kind < 0 || kind + 1 >= definition.lSectionKindFirstFields.size()) return content;
    const int first = definition.lSectionKindFirstFields[kind];
    const int end = definition.lSectionKindFirstFields[kind + 1];
    for (int index = first; index < end && index < definition.fieldCount(); ++index) {
        const int element = (copy - 1) * 1000 + index;
        const QString& key = definition.sFieldKeys[index];
        if (isPrintedValueField(definition, index)) {
            const auto reading = reader.field(element, definition.sFieldControlKinds[index]);
            content.values.insert(key, reading ? printedFieldText(*reading) : QString());
        } else if (isPrintedTableField(definition, index)) {
            std::vector<QStringList> rows;
            const int columns = reader.tableColumnCount(element);
            for (int row = 1; row < reader.tableRowCount(element); ++row) {
                QStringList cells;
                bool filled = false;
                for (int column = 0; column < columns; ++column) {
                    QString cell = reader.tableCell(element, row, column);
                    if (column > 0 && !cell.trimmed().isEmpty()) filled = true;
                    if (column > 0 && dashes && cell.trimmed().isEmpty()) cell = QStringLiteral("-");
                    cells << cell;
                }
                if (filled) rows.push_back(cells);
            }
            content.tables.insert(key, rows);
        }
    }
    return content;
}

}  // namespace veredan
