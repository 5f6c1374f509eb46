#pragma once

#include <functional>

#include "drawing/tab_point_numbers.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/qt_coordinate_import_dialogs.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "shell/repainting_status.h"

namespace veredan {

class DocumentPages;
class MainWindow;
class OpenDocument;

// The open document's pages as the coordinate imports see them.
class PagesCoordinateHost final : public CoordinateImportHost {
public:
    PagesCoordinateHost(MainWindow& window, OpenDocument& document, const DocumentPointNumbers& numbers);

    const DocumentDefinition& definition() const override;
    QString selectedTabKey() const override;
    QString selectedTabCaption() const override;
    bool copyPresent(int kind, int copy) const override;
    std::optional<int> focusedElement() const override;
    GridModel* grid(int element) const override;
    GridUpdateFlag& gridUpdating() override;
    const StyleImageLists& stylePictures() const override;
    const DocumentPointNumbers& pointNumbers() const override { return m_numbers; }
    void markModified() override;

private:
    MainWindow& m_window;
    OpenDocument& m_document;
    DocumentPages& m_pages;
    const DocumentPointNumbers& m_numbers;
};

// What every coordinate import of the main window runs with: the window's
// settings, the open document's numbered points and pages, the import
// dialogs and the repainting status. Lives for one command.
struct WindowCoordinateImport {
    WindowCoordinateImport(MainWindow& window, OpenDocument& document, Prompts& prompts);

    MemorySettingsStore noSettings;  // when the program runs without stored settings
    SettingsStore& settings;
    std::function<void()> openManual;
    const TabPointNumbers pointNumbers;
    PagesCoordinateHost host;
    QtCoordinateImportDialogs dialogs;
    RepaintingStatus status;
};

}  // namespace veredan
