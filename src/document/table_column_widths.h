#pragma once

#include <QString>

#include <optional>

#include "platform/file_notice.h"

namespace veredan {

class DocumentDefinition;
class DocumentPages;
class DocumentState;

// The grid-column width in twips of a width in percent of the grid width
// (fractional twips rounded to the nearest, halves to even).
int columnTwipsOfPercent(double percent, double gridWidth);

// ApplyTableColumnWidths: fits every table grid of the pages and its columns.
// Widths are in twips; sColumnWidths holds percent of the grid width.
//
// - width W other than -1 with applyPercentages false: every grid becomes W
//   wide and keeps its columns (W = 0 changes nothing).
// - W = -1 with applyPercentages false: after a resize (state's
//   dGridWidthBeforeResize above 0 and the measured grid width differs from
//   it), each column is rescaled to the same share of the new width and that
//   share is stored in sColumnWidths; at any other time nothing changes.
// - applyPercentages true: every column gets sColumnWidths percent of its
//   grid's width; with keepPercentages false the built-in widths are taken
//   first.
// Column 0 (row numbers) gets a tenth of the grid width whenever the columns
// are set. A column whose width is -1 is left alone. While the settings box
// "МПШиринаГраф" is not ticked (or absent) applyPercentages counts as true.
// Nothing changes while the window is minimised.
//
// Answers applyPercentages as it was used, for the caller's by-reference flag.
bool ApplyTableColumnWidths(DocumentPages& pages, DocumentDefinition& definition, const DocumentState& state,
                            double width, bool applyPercentages, bool keepPercentages);
// The same for a window whose pages do not carry "МПШиринаГраф" itself: the
// caller gives the box's state (nothing when it cannot be read).
bool ApplyTableColumnWidths(DocumentPages& pages, DocumentDefinition& definition, const DocumentState& state,
                            double width, bool applyPercentages, bool keepPercentages,
                            std::optional<bool> keepWidthsTicked);

// The user ticked or cleared "МПШиринаГраф": ticked reads the stored widths
// of the table-settings file in the program folder and applies them; cleared
// shows the built-in widths. Answers the reading's notice.
FileNotice ColumnWidthSettingChanged(DocumentPages& pages, DocumentDefinition& definition, const DocumentState& state,
                                     const QString& programFolder, bool ticked);

// After a document was opened or created: unless "МПШиринаГраф" is ticked,
// every grid shows the built-in widths.
void ShowBuiltinColumnWidthsUnlessKept(DocumentPages& pages, DocumentDefinition& definition,
                                       const DocumentState& state);
// The same for a window that is given the box's state (nothing: cannot be read).
void ShowBuiltinColumnWidthsUnlessKept(DocumentPages& pages, DocumentDefinition& definition,
                                       const DocumentState& state, std::optional<bool> keepWidthsTicked);

// The state of the pages' own "МПШиринаГраф" box; nothing when they lack it.
std::optional<bool> KeepColumnWidthsTicked(const DocumentPages& pages);

}  // namespace veredan
