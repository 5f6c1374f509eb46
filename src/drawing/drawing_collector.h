#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "drawing/drawing_lists.h"

namespace veredan {

class GridModel;

// One coordinate table the drawing is collected from.
struct DrawingTableConfig {
    QString pointTable;
    // Where a point's contour designation comes from: a column number other
    // than the point column; "0" or the point column itself for designations
    // standing in header rows of the point column; or the field key of a
    // field of the same section copy.
    QString designation;
    int pointColumn = 2;
    int xColumn = 3;
    int yColumn = 4;
    // Tables without style columns: 1 draws red lines, anything else black.
    int defaultLineColor = 0;
    // The style columns follow the Y column: symbol, point colour, line
    // style, line colour, italic, underline.
    bool styled = true;
    // Field key of the table of separate lines; empty for none.
    QString lineTable;
};

// The one built-in configuration: "ЧТочки" with its lines in "ЧЛинии".
const std::vector<DrawingTableConfig>& BuiltinDrawingTables();

// What the collector reads of the selected section copy.
class DrawingTableSource {
public:
    virtual ~DrawingTableSource() = default;
    // Key of the section kind the field belongs to; nothing when the
    // document has no field of that key.
    virtual std::optional<QString> fieldSectionKind(const QString& fieldKey) const = 0;
    // The grid of a table field in the selected copy; null when there is none.
    virtual const GridModel* table(const QString& fieldKey) const = 0;
    // The text of a field in the selected copy ("" when there is none).
    virtual QString fieldText(const QString& fieldKey) const = 0;
};

struct SelectedSectionCopy {
    QString sectionKey;
    int sectionIndex = 0;
    int copy = 1;
};

struct DrawingCollection {
    // The selected section kind owns at least one configured point table.
    bool tablesFound = false;
    // At least one point record was made.
    bool pointsFound = false;
    // The status naming a coordinate cell that did not read as a number (its
    // row made no point); empty when every coordinate did.
    QString skippedCoordinates;
};

// Replaces the point and line lists of `lists` by the drawing of the selected
// section copy and records the copy in lViewSection and lViewCopy. Every row
// of a point table whose two coordinate cells hold numbers (ReadCoordinateCell)
// becomes a point; the last point of each contour gets the line style "нет". A contour
// ends at an empty row, at the point that repeats its first point, at the
// table's last row, or where the designation changes (the changing point then
// opens the next contour). Every row of a line table whose two references
// ("Строка N", or "designation | point", the first row of that pair) name a
// row that made a point becomes a line; a reference to a row past the table
// or to a row that made no point makes no line. `filter` empty collects every configuration, else
// only the one of that point table.
DrawingCollection CollectDrawingFromTables(DrawingLists& lists, const SelectedSectionCopy& selected,
                                           const DrawingTableSource& source,
                                           const std::vector<DrawingTableConfig>& configs = BuiltinDrawingTables(),
                                           const QString& filter = QString());

}  // namespace veredan
