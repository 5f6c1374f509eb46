#pragma once

#include <QString>

namespace veredan {

class DocumentPages;
class Prompts;
class StatusSink;
struct DrawingLists;
struct RememberedFolders;

// Opens the drawing window in registration mode for a picture file over the
// collected lists of lViewSection/lViewCopy.
class RasterRegistrationLauncher {
public:
    virtual ~RasterRegistrationLauncher() = default;
    // Answers whether the user registered the picture: only then has the
    // copy's raster record been replaced (path, size, extent, registered).
    virtual bool registerRaster(DrawingLists& lists, const QString& path) = 0;
};

struct RasterInsertionContext {
    DocumentPages& pages;
    DrawingLists& lists;
    Prompts& prompts;
    StatusSink& status;
    RememberedFolders& folders;  // sOpenRisPath: where the picture dialog opens
    QString programFolder;
    RasterRegistrationLauncher& launcher;
};

enum class RasterTarget { Accepted, NoRasterKind, KeepExisting };

// The section copy of the selected tab as the target of a new raster: sets
// lViewSection/lViewCopy, refuses (with the message) a kind that takes no
// raster, and asks before a registered raster is replaced.
RasterTarget CheckRasterTarget(DocumentPages& pages, DrawingLists& lists, Prompts& prompts);

// The raster insertion of the menu item "InsPic": for a section copy that
// takes a raster, asks before replacing a registered one, lets the user pick
// a picture file, collects the copy's drawing and opens the window to
// register the picture by two points. The copy's old raster stays until the
// new one is registered. Reports its course in the status bar.
void InsertRaster(const RasterInsertionContext& context);

// The folder the picture dialog opens in: the remembered one when it exists,
// else "Растры" in the program folder, else the program folder.
QString RasterDialogFolder(const QString& remembered, const QString& programFolder);

}  // namespace veredan
