#pragma once

#include <QString>

#include "document/dictionary_lookup.h"

namespace veredan {

class DocumentDefinition;
class GridModel;

// Translations between the codes and the names of the document's classifiers
// (the dictionary rows of the definition), the classifier of a grid column,
// and three row searches in coordinate grids that lay a designation column
// before each X and Y pair. Every lookup is a scan in definition or row order;
// the first match wins.

// The name of the code in the classifier: НайтиВКлассификатореТекст of
// document/dictionary_lookup.h.

// The code of the classifier row the text names: its name, its code, "code -
// name" or "name (code)", compared without regard to letter case and to
// blanks at both ends; "" when none. A text equal to a row's code is that
// code even when a later row has it as its name.
QString НайтиВКлассификаторе(const DocumentDefinition& definition, const QString& text, const QString& classifier);

// The grid-column row with that key (any letter case) that has a classifier;
// -1 when none.
int НайтиИдентификаторСправочника(const DocumentDefinition& definition, const QString& columnKey);

// The designation searches skip data rows that are empty in columns 1 to
// min(90, last column) ("" and "-" count as empty); cells compare exactly.
inline const QString kNotFound = QStringLiteral("Не найдено");

// The first data row whose designation equals the value (trimmed in place):
// column 1 when firstColumn, else column 2, or column 1 where column 2 is ""
// or "-". 0 when none or without a grid.
int найтиСовпадениеНаоборот(const GridModel* grid, QString& value, bool firstColumn);

// Column 1 of the first data row of A whose columns 2 to 5 equal columns 3 to
// 6 of row rowB of B; kNotFound when none or a grid is missing.
QString найтиСовпадение04(const GridModel* gridA, const GridModel* gridB, int rowB);

// The designation of the first data row at (x, y): columns 2 and 3 with
// shortLayout (designation in column 1), else columns 5 and 6 (designation in
// column 2, or column 1 where that is "" or "-"). kNotFound when none, and at
// once when x and y are both "" or "-".
QString найтиСовпадение(const GridModel* grid, const QString& x, const QString& y, bool shortLayout);

}  // namespace veredan
