#pragma once

#include <QString>

namespace veredan {

class DocumentPointNumbers;
class GridModel;
class Prompts;

// Gives every row of rows first..last of a points table ("ЧТочки") that has
// no designation one, after a question: the designation of a numbered point
// of the document's drawing tables at exactly the same coordinates, else the
// next free point number, with the prefix "н" when the range's first row has
// it or has no designation. Rows at one place share one new designation.
// Rows without both coordinates are separators and stay unnumbered; rows
// outside the table are never touched. Answers how many rows were numbered.
int NumberUnnamedPoints(const QString& tableKey, GridModel& grid, int firstRow, int lastRow, Prompts& prompts,
                        const DocumentPointNumbers& points, const QString& currentTabName);

}  // namespace veredan
