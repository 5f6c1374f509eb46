#pragma once

#include <QList>
#include <QString>

#include "settings_window/settings_field_rules.h"

namespace veredan {

class DocumentDefinition;
class GridModel;

// What the cell checks need to know about one column of a table.
struct TableColumnRule {
    QString key;           // "Clients/Organization/INN", ...
    QString caption;
    QString kind;          // "10": a classifier list, "30": a date
    QString lengthRule;    // most characters; for INN and OGRN the exact number of digits
    QString classifier;
    QString requiredFlag;  // "1": required
};

// What the table checks of a save need to know about one table field.
struct TableRuleInput {
    QString caption;
    QString tabName;
    QString requiredFlag;  // "1": the table must hold a value
    const GridModel* grid = nullptr;
    bool enabled = true;   // a disabled grid is not checked
    // Grid column j (from 1) is described by columns[j - 1]; a column without
    // a description is not checked.
    QList<TableColumnRule> columns;
    const DocumentDefinition* classifiers = nullptr;  // rows of the classifiers; none: no text has a code
};

// The findings for one table: a required table left empty ("" and "-" are
// empty), else per filled row and column, in grid order, the required
// columns, lengths, list values, dates, the country of a foreign
// organisation and the INN and OGRN digits.
QList<FieldFinding> checkTableRules(const TableRuleInput& table);

}  // namespace veredan
