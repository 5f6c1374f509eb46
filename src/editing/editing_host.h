#pragma once

#include <QString>

#include "editing/field_events.h"

namespace veredan {

class DocumentPages;
class GridModel;
class Prompts;
class StatusSink;
class TextClipboard;

// What the editing shared by the main window and the settings window asks of
// the window that shows the pages: the pages themselves (template lists,
// element registry, FGIndex, grid-update flag, loading flag, overlay editors),
// the questions, the status line, the clipboard and the modified mark. The
// field events' own questions (FieldEventHost) come with it.
class EditingHost : public FieldEventHost {
public:
    virtual DocumentPages& pages() = 0;
    virtual Prompts& prompts() = 0;
    virtual StatusSink& status() = 0;
    virtual TextClipboard& clipboard() = 0;
    // Sets the modified mark and shows it in the title.
    virtual void markModified() = 0;
    // A command changed the rows of the table grid of this element (and
    // numbered them again): a window that colours cells by column does it here.
    virtual void gridRowsChanged(GridModel& /*grid*/, int /*element*/) {}
    // The status a completed block paste into a grid leaves.
    virtual QString blockPasteStatus() const;
};

}  // namespace veredan
