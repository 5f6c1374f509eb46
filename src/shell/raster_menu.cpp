#include "shell/raster_menu.h"

#include "drawing/drawing_view_window_launcher.h"
#include "drawing/raster_insertion.h"
#include "shell/main_window.h"
#include "shell/open_document.h"

namespace veredan {

void connectRasterCommands(MainWindow& window, OpenDocument& document) {
    window.menuCommands().connect(QStringLiteral("InsPic"), [&window, &document] {
        const DrawingViewServices services = document.drawingViewServices();
        DrawingViewWindowLauncher launcher(services, document.definition().bGraphicSectionKinds, &window);
        InsertRaster({document.pages(), document.drawingLists(), *services.prompts, window.status(),
                      window.rememberedFolders(), window.context().programFolder, launcher});
    });
}

}  // namespace veredan
