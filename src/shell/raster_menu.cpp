/*
 * Connects three raster commands to the menu. Inserting a picture calls InsertRaster with a
 * launcher of its own, while both copy commands share copyRaster, which builds the context and
 * hands it to the function it was given. The services, dialogs and status objects are made anew
 * for each command, so they match the document's state at that moment.
 */
#include "shell/raster_menu.h"

#include "drawing/drawing_view_window_launcher.h"
#include "drawing/raster_chooser_dialog.h"
#include "drawing/raster_insertion.h"
#include "platform/qt_long_work.h"
#include "shell/files/document_file_format.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/raster_copy.h"
#include "shell/repainting_status.h"
#include "shell/user_manual.h"

namespace veredan {

namespace {

// "Копирование растра" over the window, previewing the rasters found by the stored paths.
class WindowRasterChooser final : public RasterSourceChooser {
public:
    WindowRasterChooser(MainWindow& window, OpenDocument& document) : m_window(window), m_document(document) {}
    // The section captions come from the open document's definition even when the source holds
    // another plan's tables. The stored picture paths are resolved against the program folder,
    // which both callbacks hold by value.
    std::optional<ChosenRaster> choose(const DocumentState& source) override {
        Prompts& prompts = *m_document.drawingViewServices().prompts;
        const QString programFolder = m_window.context().programFolder;
        const UrlOpener opener = documentOpener(m_window.context());
        return ChooseRasterSource(
            source, m_document.definition().sSectionKindCaptions, prompts,
            [programFolder](const QString& path) { return resolveRasterFile(path, programFolder); },
            [programFolder, &prompts, opener] { openUserManual(programFolder, prompts, opener); }, &m_window);
    }

private:
    MainWindow& m_window;
    OpenDocument& m_document;
};

// The command is a plain function pointer, so the two copy commands differ in nothing but the
// function passed. The chooser, the status and the runner are locals that the context refers to;
// the command must finish with them before it returns.
void copyRaster(MainWindow& window, OpenDocument& document, void (*command)(const RasterCopyContext&)) {
    const DrawingViewServices services = document.drawingViewServices();
    WindowRasterChooser chooser(window, document);
    RepaintingStatus status(window.status());
    // The runner is given to both commands, though just the one that reads a file uses it.
    QtLongWorkRunner longWork(&window, QStringLiteral("Открытие файла"));
    const RasterCopyContext context{document.pages(),
                                    document.drawingLists(),
                                    *services.prompts,
                                    status,
                                    window.rememberedFolders(),
                                    window.context().programFolder,
                                    chooser,
                                    services.markModified,
                                    &longWork};
    command(context);
}

}  // namespace

void connectRasterCommands(MainWindow& window, OpenDocument& document) {
    // The handlers keep references to the window and the document, so both must outlive the
    // connections.
    window.menuCommands().connect(QStringLiteral("InsPic"), [&window, &document] {
        const DrawingViewServices services = document.drawingViewServices();
        // The launcher is a local as well and serves this one insertion. Unlike the copy commands,
        // this one writes to the window's status directly, without the repainting wrapper.
        DrawingViewWindowLauncher launcher(services, document.definition().bGraphicSectionKinds, &window);
        InsertRaster({document.pages(), document.drawingLists(), *services.prompts, window.status(),
                      window.rememberedFolders(), window.context().programFolder, launcher});
    });
    window.menuCommands().connect(QStringLiteral("VstPic"),
                                  [&window, &document] { copyRaster(window, document, CopyRasterFromSection); });
    window.menuCommands().connect(QStringLiteral("VstMP"),
                                  [&window, &document] { copyRaster(window, document, CopyRasterFromDocumentFile); });
}

}  // namespace veredan
