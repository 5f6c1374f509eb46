/*
 * Runs the two MapInfo menu commands. Each run builds its helpers on the stack (a coordinate host,
 * a status object, a map link), puts them in a context and passes that to the import. A run ends
 * at once when the window's context has no prompts. No helper outlives its run, so the next one
 * starts from the pages and options as they then are.
 */
#include "shell/map_info_menu.h"

#include <QLineEdit>

#include "document/document_pages.h"
#include "drawing/tab_point_numbers.h"
#include "import/coordinates/map_info_import.h"
#include "import/coordinates/map_info_picture.h"
#include "import/coordinates/qt_coordinate_import_dialogs.h"
#include "platform/map_info_link.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/pages_coordinate_host.h"
#include "shell/user_manual.h"

namespace veredan {

namespace {

// The picture field and the plan name of the open document.
class PagesPictureFields final : public MapPictureFields {
public:
    PagesPictureFields(MainWindow& window, DocumentPages& pages) : m_window(window), m_pages(pages) {}
    std::optional<QString> fieldText(int element) const override { return m_pages.fieldText(element); }
    void setFieldText(int element, const QString& text) override { m_pages.setFieldText(element, text); }
    // Read from the box at the time of the call, so a name edited since the document was opened is
    // the one used.
    QString planName() const override { return m_window.fileNameBox()->text(); }

private:
    MainWindow& m_window;
    DocumentPages& m_pages;
};

void runMapInfoImport(MainWindow& window, OpenDocument& document) {
    if (!window.context().prompts) return;
    Prompts& prompts = *window.context().prompts;
    // The context below is filled from parts of this object, so it has to be built first and stay
    // alive until the import returns.
    WindowCoordinateImport run(window, document, prompts);
    UnavailableMapInfoLink mapInfo;
    MapInfoImportContext importContext{run.host,    run.dialogs, prompts, run.status, mapInfo, window.insertionOptions(),
                                       window.mifColumns()};
    ImportFromMapInfo(importContext);
}

void runMapInfoPicture(MainWindow& window, OpenDocument& document) {
    const AppContext& context = window.context();
    if (!context.prompts) return;
    // Declared before the host that is given it, and therefore destroyed after it.
    const TabPointNumbers pointNumbers(document.pages());
    PagesCoordinateHost host(window, document, pointNumbers);
    PagesPictureFields fields(window, document.pages());
    RepaintingStatus status(window.status());
    UnavailableMapInfoLink mapInfo;
    MapPictureContext pictureContext{host, fields, *context.prompts, status, mapInfo, context.programFolder};
    ImportMapInfoWindowPicture(pictureContext);
}

}  // namespace

void connectMapInfoImport(MainWindow& window, OpenDocument& document) {
    // The lambdas hold references: window and document must live as long as the commands can be
    // run.
    window.menuCommands().connect(QStringLiteral("ImpMI"), [&window, &document] { runMapInfoImport(window, document); });
    window.menuCommands().connect(QStringLiteral("ImpPicMI"),
                                  [&window, &document] { runMapInfoPicture(window, document); });
}

}  // namespace veredan
