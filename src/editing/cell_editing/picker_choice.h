#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

class GridModel;

// Which entry a style picker shows when it is laid over a cell, and the text
// it carries. index -1 means no entry: the picker holds the cell's own text.
struct PickerChoice {
    int index = 0;
    QString text;
};

// The picker kinds of a grid column: 1 point symbol, 2 line style, 3 colour.
// The entry equal to the cell text (any case) is chosen; a colour number, a
// line width ("0,25") or a symbol with a radius chooses the free-value entry
// (the last) with the cell's text. An empty cell chooses the default entry
// (the first). Any other text is kept as it stands, so passing through a cell
// never replaces what the user wrote with the default entry.
PickerChoice ChoosePickerEntry(int pickerKind, const QStringList& entries, const QString& cellText);

// The entries of the point-reference list from a points table: for each data
// row with both coordinates (columns 3 and 4, neither "-"), "parcel | point"
// (columns 1 and 2) or, without a point designation, "Строка N".
QStringList PointReferenceEntries(const GridModel& points);

// The first entry equal to the text, trimmed, ignoring case; -1 when none.
int FindPointReference(const QStringList& entries, const QString& cellText);

// The part designations of a parcel: its number p followed by "/чзу" and k for
// each contour k of the boundaries grid (data rows whose column 3, trimmed,
// begins with "Контур"); "/чзу1" alone when it has no contour row.
QStringList PartDesignationEntries(const QString& parcelNumber, const GridModel& boundaries);

}  // namespace veredan
