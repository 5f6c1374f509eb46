#pragma once

#include <QStringList>

#include "import/coordinates/mif_column_choice.h"

namespace veredan {

// What a MapInfo import puts into the column dialog.
struct MifColumnRequest {
    QStringList columns;           // column names (or numbers) in column order
    int pointEntry = -1;           // entry chosen in the point list: 0 "(нет)", 1 the first column, -1 none
    bool noteColumnPresent = true; // the target table has a note column
    bool numberContours = false;   // the last confirmed choice numbered contours
    // OK gives list positions ("0" for "(нет)", "-1" for no choice) when
    // true, the chosen entries' texts ("" for no choice) when false.
    bool positions = true;
};

// The dialog's state: three equal lists ("(нет)" then the columns), the
// chosen entry of each (-1 none) and which lists can be changed.
struct MifColumnForm {
    QStringList entries;
    int pointEntry = -1;
    int contourEntry = -1;
    int noteEntry = -1;
    bool contourEnabled = true;
    bool noteEnabled = true;
    bool numberContours = false;
    bool positions = true;
};

inline const QString kNoMifColumn = QStringLiteral("(нет)");

MifColumnForm LoadMifColumnForm(const MifColumnRequest& request);
// "Автоматически нумеровать контуры": ticked, the contour list cannot be changed.
void SetMifNumberContours(MifColumnForm& form, bool ticked);
// What OK stores: each list's choice, the contour list's also while it is disabled.
MifColumnChoice ConfirmMifColumnForm(const MifColumnForm& form);

}  // namespace veredan
