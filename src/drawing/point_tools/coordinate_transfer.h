#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "drawing/point_tools/point_table_pages.h"

namespace veredan {

class DocumentDefinition;
class DocumentState;
class GridModel;
class GridUpdateFlag;
class Prompts;
struct StyleImageLists;

// One coordinate table that can give or take coordinates, or one column set
// of a table with an existing and a refined coordinate pair.
struct PointTableCatalogueEntry {
    // The table's field key, or (suffixed) the field key followed by "С"
    // (existing coordinates) or "У" (refined coordinates).
    QString key;
    QString caption;  // as the copy-coordinates dialog lists it
    // 1: points table of a graphic section (four style columns after Y);
    // 0: coordinate table of a text section.
    int kind = 0;
    int textGroup = 0;  // splits the tables of kind 0 into two groups
    // Keys taken together with this one when all tables of a section are
    // wanted, each followed by "|".
    QString groupKeys;
    // 0: key is the field key; else the field key is key less its last
    // letter, and 1 also marks a pair table (refined pair two columns right).
    int suffixed = 0;
    // A field of the same section copy whose text designates the parcel.
    QString designationFieldKey;
    int nameColumn = 0;
    int xColumn = 0;
    int yColumn = 0;
    // A further column copied as it is when both tables have one; 11 also
    // narrows the blank-row test to columns 1 to 4.
    int noteColumn = 0;
    // 1: every point new; 2: every point existing; else by the designation.
    int pointStatus = 0;
};

using PointTableCatalogue = std::vector<PointTableCatalogueEntry>;

// The catalogue of this program's document definition: none of its tables
// takes part, so it is empty. A definition that adds such tables supplies its
// own entries.
PointTableCatalogue builtinPointTableCatalogue();

// Styles written into the four style columns of a graphic points table.
struct PointStyleSet {
    QString pointSymbol;
    QString pointColor;
    QString lineStyle;
    QString lineColor;
    // Take the styles of the source table's row instead.
    bool fromSourceTable = false;
};

// What the copy-coordinates dialog answers when it is confirmed.
struct CoordinateCopyChoice {
    // "-4" every table, "-3" the graphic ones, "-2" and "-1" the two text
    // groups, or the catalogue key of the chosen table.
    QString chosenSection;
    int chosenCopy = 1;
    bool copyAllTables = false;  // "все таблицы раздела"
    bool copyAllCopies = false;  // "все экземпляры раздела"
    PointStyleSet existingPointStyles;  // frame "Типы для существующих точек"
    PointStyleSet newPointStyles;       // frame "Типы для новых точек"
};

// The copy-coordinates dialog. Shown for a graphic target table
// (fromGraphicTable) or a text one, over the catalogue; nothing when the user
// does not confirm it (with an empty catalogue it tells the user there is
// nothing to copy and answers nothing).
class CoordinateCopyDialog {
public:
    virtual ~CoordinateCopyDialog() = default;
    virtual std::optional<CoordinateCopyChoice> choose(bool fromGraphicTable, const PointTableCatalogue& catalogue) = 0;
};

struct CoordinateTransferContext {
    const DocumentDefinition& definition;
    const DocumentState& state;
    const PointTablePages& pages;
    const PointTableCatalogue& catalogue;
    Prompts& prompts;
    CoordinateCopyDialog& dialog;
    GridUpdateFlag& gridUpdating;
    const StyleImageLists& styleImages;
};

// A new point is one whose designation begins with "н" or "Н".
bool IsNewPointName(const QString& designation);

// Appends to the target grid the rows of the tables the user picks in the
// copy-coordinates dialog: designations, coordinates, notes, contour
// separators, parcel labels and, in graphic points tables, the four styles.
// Existing rows are never overwritten; an empty row 1 left at the end is
// removed and the rows renumbered. False when the run stopped before copying
// (a question or the dialog declined, or no table chosen); the target is
// then untouched. The grid's redraw is left off for the caller to turn on.
bool TransferTableCoordinates(GridModel& target, const QString& tableKey, CoordinateTransferContext& context);

}  // namespace veredan
