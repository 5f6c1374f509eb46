/*
 * Translates a classifier text to its code, finds the dictionary row of a grid column, and finds
 * coordinate rows by designation or by position. The functions keep no state: each walks the
 * definition's parallel lists or the grid's rows from the top and returns at the first match. Grid
 * scans start at row 1, so row 0 never matches and 0 can stand for no row.
 */
#include "editing/classifier_lookups.h"

#include <algorithm>

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"

namespace veredan {
namespace {

constexpr int kLastSearchedColumn = 90;

bool isEmptyOrDash(const QString& text) { return text.isEmpty() || text == QStringLiteral("-"); }

bool isEmptyDataRow(const GridModel& grid, int row) {
    return IsGridRowEmptyWithin(&grid, row, false, false, kLastSearchedColumn);
}

}  // namespace

// Letter case is ignored in the text only; the classifier's name must match exactly once both
// sides are trimmed. For a row named "Лес" with code "01", the texts "лес (01)", "01 - Лес", "01"
// and "ЛЕС" all give "01". The code comes back as the definition stores it, neither trimmed nor
// lowered.
QString НайтиВКлассификаторе(const DocumentDefinition& definition, const QString& text, const QString& classifier) {
    const QString wantedClassifier = TrimBlanks(classifier);
    const QString wanted = TrimBlanks(text.toLower());
    for (qsizetype row = 0; row < definition.sDictionaryNames.size(); ++row) {
        if (TrimBlanks(definition.sDictionaryNames.at(row)) != wantedClassifier) continue;
        // value() yields an empty string past the end of a list, so the texts and codes may be
        // shorter than the names.
        const QString name = TrimBlanks(definition.sDictionaryTexts.value(row)).toLower();
        const QString code = TrimBlanks(definition.sDictionaryCodes.value(row)).toLower();
        if (wanted == name + QStringLiteral(" (") + code + QLatin1Char(')') ||
            wanted == code + QStringLiteral(" - ") + name || wanted == code || wanted == name)
            return definition.sDictionaryCodes.value(row);
    }
    return QString();
}

int НайтиИдентификаторСправочника(const DocumentDefinition& definition, const QString& columnKey) {
    const QString wanted = columnKey.toUpper();
    for (qsizetype row = 0; row < definition.sColumnDictionaries.size(); ++row) {
        // A matching key with an empty dictionary does not end the search: a later row with the
        // same key may still have one.
        if (definition.sColumnKeys.value(row).toUpper() == wanted && !definition.sColumnDictionaries.at(row).isEmpty())
            return int(row);
    }
    return -1;
}

int найтиСовпадениеНаоборот(const GridModel* grid, QString& value, bool firstColumn) {
    // Trimmed before the grid check, so the caller's string changes even when there is no grid.
    value = TrimBlanks(value);
    if (!grid) return 0;
    for (int row = 1; row < grid->rows(); ++row) {
        if (isEmptyDataRow(*grid, row)) continue;
        QString designation = TrimBlanks(grid->textMatrix(row, firstColumn ? 1 : 2));
        if (!firstColumn && isEmptyOrDash(designation)) designation = TrimBlanks(grid->textMatrix(row, 1));
        if (designation == value) return row;
    }
    return 0;
}

QString найтиСовпадение04(const GridModel* gridA, const GridModel* gridB, int rowB) {
    if (!gridA || !gridB) return kNotFound;
    for (int row = 1; row < gridA->rows(); ++row) {
        if (isEmptyDataRow(*gridA, row)) continue;
        bool same = true;
        for (int col = 2; col <= 5 && same; ++col) same = gridA->textMatrix(row, col) == gridB->textMatrix(rowB, col + 1);
        if (same) return gridA->textMatrix(row, 1);
    }
    return kNotFound;
}

QString найтиСовпадение(const GridModel* grid, const QString& x, const QString& y, bool shortLayout) {
    // Two blank coordinates would match the first non-empty row that has none. With only one of
    // them blank the search goes on, and there "" and "-" are different values.
    if (isEmptyOrDash(x) && isEmptyOrDash(y)) return kNotFound;
    if (!grid) return kNotFound;
    const int xColumn = shortLayout ? 2 : 5;
    for (int row = 1; row < grid->rows(); ++row) {
        if (isEmptyDataRow(*grid, row)) continue;
        if (grid->textMatrix(row, xColumn) != x || grid->textMatrix(row, xColumn + 1) != y) continue;
        if (shortLayout) return grid->textMatrix(row, 1);
        const QString designation = grid->textMatrix(row, 2);
        return isEmptyOrDash(designation) ? grid->textMatrix(row, 1) : designation;
    }
    return kNotFound;
}

}  // namespace veredan
