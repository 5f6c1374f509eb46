#pragma once

#include <QString>

namespace veredan {

// What the MapInfo column dialog leaves for the imports: the columns whose
// values become point designations, contour designations and notes, and
// whether contours are numbered instead. The columns are list positions as
// text ("1" the first column; "0", "-1", "(нет)" and "" for none) for the
// interchange-file import, column names for the import from a running
// MapInfo. Kept by the window for the whole run: a cancelled dialog leaves
// the last confirmed choice.
struct MifColumnChoice {
    QString pointColumn;
    QString contourColumn;
    QString noteColumn;
    bool numberContours = false;
};

}  // namespace veredan
