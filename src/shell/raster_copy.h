#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "drawing/raster_chooser_dialog.h"

namespace veredan {

class DocumentPages;
class DocumentState;
class LongWorkRunner;
class Prompts;
class StatusSink;
struct DrawingLists;
struct RememberedFolders;

// Lets the user pick one registered raster of a plan's tables ("Копирование
// растра"); nothing when the user cancels or there is nothing to offer.
class RasterSourceChooser {
public:
    virtual ~RasterSourceChooser() = default;
    virtual std::optional<ChosenRaster> choose(const DocumentState& source) = 0;
};

struct RasterCopyContext {
    DocumentPages& pages;
    DrawingLists& lists;  // lViewSection/lViewCopy: the target copy
    Prompts& prompts;
    StatusSink& status;
    RememberedFolders& folders;  // sOpenPath: where the plan dialog opens
    QString programFolder;
    RasterSourceChooser& chooser;
    std::function<void()> markModified;  // the modified mark and the window title
    // Where the other plan is read, with its progress and Cancel; none: on the calling thread, unwatched.
    LongWorkRunner* longWork = nullptr;
};

// "VstPic": copies the registered raster (picture path, registration and
// extent) of another section copy of the open plan into the selected copy.
void CopyRasterFromSection(const RasterCopyContext& context);

// "VstMP": reads the section and raster lines of another plan file and
// copies one of its registered rasters into the selected copy. The open plan
// is untouched when the file cannot be read, its read is cancelled or
// nothing is chosen.
void CopyRasterFromDocumentFile(const RasterCopyContext& context);

}  // namespace veredan
