#include "shell/coordinate_import_menu.h"

#include <QCoreApplication>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_registry.h"
#include "drawing/tab_point_numbers.h"
#include "import/coordinates/coordinate_import_command.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/qt_coordinate_import_dialogs.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/repainting_status.h"
#include "shell/user_manual.h"

namespace veredan {

namespace {

// The open document's pages as the coordinate import sees them.
class PagesCoordinateHost final : public CoordinateImportHost {
public:
    PagesCoordinateHost(MainWindow& window, OpenDocument& document, const DocumentPointNumbers& numbers)
        : m_window(window), m_document(document), m_pages(document.pages()), m_numbers(numbers) {}

    const DocumentDefinition& definition() const override { return m_pages.definition(); }
    QString selectedTabKey() const override { return m_pages.selectedTabKey(); }
    QString selectedTabCaption() const override {
        const QTabBar* tabs = m_pages.tabStrip();
        return tabs->currentIndex() < 0 ? QString() : tabs->tabText(tabs->currentIndex());
    }
    bool copyPresent(int kind, int copy) const override { return m_pages.state().copyPresent(kind, copy); }
    std::optional<int> focusedElement() const override {
        // The window's own focus: the toolbar and the menu take none.
        const QWidget* focused = m_window.focusWidget();
        if (!focused) return std::nullopt;
        static const QStringList cellEditors{QStringLiteral("CmU2"), QStringLiteral("ICm1"), QStringLiteral("txtEdit"),
                                             QStringLiteral("CmT")};
        if (cellEditors.contains(focused->objectName())) return m_pages.FGIndex();
        const int element = ЭлементНомер(focused);
        if (element >= 0) return element;
        return std::nullopt;
    }
    GridModel* grid(int element) const override { return m_pages.grid(element); }
    GridUpdateFlag& gridUpdating() override { return m_pages.state().bGridUpdating; }
    const StyleImageLists& stylePictures() const override { return m_pages.styleImages(); }
    const DocumentPointNumbers& pointNumbers() const override { return m_numbers; }
    void markModified() override {
        m_pages.state().flags.bModified = true;
        m_document.refreshTitle();
    }

private:
    MainWindow& m_window;
    OpenDocument& m_document;
    DocumentPages& m_pages;
    const DocumentPointNumbers& m_numbers;
};

void runCoordinateImport(MainWindow& window, OpenDocument& document) {
    const AppContext& context = window.context();
    if (!context.prompts) return;
    Prompts& prompts = *context.prompts;
    MemorySettingsStore noSettings;
    SettingsStore& settings = context.settings ? *context.settings : noSettings;
    const auto openManual = [&context, &prompts] {
        openUserManual(context.programFolder, prompts, desktopUrlOpener());
    };
    const TabPointNumbers pointNumbers(document.pages());
    PagesCoordinateHost host(window, document, pointNumbers);
    RememberedFolders& folders = window.rememberedFolders();
    QtCoordinateImportDialogs dialogs(&window, settings, pointNumbers, prompts, folders.sTxtLineW, openManual);
    RepaintingStatus status(window.status());
    CoordinateImportContext importContext{host,
                                          dialogs,
                                          prompts,
                                          status,
                                          settings,
                                          folders.sImpPath,
                                          context.programFolder,
                                          window.insertionOptions(),
                                          window.newPointStyles(),
                                          window.mifColumns()};
    ImportCoordinatesFromFile(importContext);
}

}  // namespace

void connectCoordinateImport(MainWindow& window, OpenDocument& document) {
    window.menuCommands().connect(QStringLiteral("ImpToch"),
                                  [&window, &document] { runCoordinateImport(window, document); });
}

}  // namespace veredan
