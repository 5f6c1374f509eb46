/*
 * Ties the coordinate import to the live window. One class answers its questions about tabs,
 * copies, focus and grids from the pages and their state at the moment of asking; the other builds
 * that host together with the settings, dialogs and status the import works with. Both refer to
 * the window and the document, which must outlive them.
 */
#include "shell/pages_coordinate_host.h"

#include <QCoreApplication>
#include <QTabBar>

#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_registry.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/user_manual.h"

namespace veredan {

PagesCoordinateHost::PagesCoordinateHost(MainWindow& window, OpenDocument& document,
                                         const DocumentPointNumbers& numbers)
    : m_window(window), m_document(document), m_pages(document.pages()), m_numbers(numbers) {}

const DocumentDefinition& PagesCoordinateHost::definition() const { return m_pages.definition(); }
QString PagesCoordinateHost::selectedTabKey() const { return m_pages.selectedTabKey(); }

QString PagesCoordinateHost::selectedTabCaption() const {
    const QTabBar* tabs = m_pages.tabStrip();
    // A tab bar without a current tab reports index -1, which gives an empty caption.
    return tabs->currentIndex() < 0 ? QString() : tabs->tabText(tabs->currentIndex());
}

bool PagesCoordinateHost::copyPresent(int kind, int copy) const { return m_pages.state().copyPresent(kind, copy); }

std::optional<int> PagesCoordinateHost::focusedElement() const {
    // The window's own focus: the toolbar and the menu take none.
    const QWidget* focused = m_window.focusWidget();
    if (!focused) return std::nullopt;
    static const QStringList cellEditors{QStringLiteral("CmU2"), QStringLiteral("ICm1"), QStringLiteral("txtEdit"),
                                         QStringLiteral("CmT")};
    // A control with one of these names is answered with FGIndex and not with a number of its own,
    // so this test comes before ЭлементНомер.
    if (cellEditors.contains(focused->objectName())) return m_pages.FGIndex();
    const int element = ЭлементНомер(focused);
    // A negative number means that the focused control belongs to no element, so the result is
    // empty.
    if (element >= 0) return element;
    return std::nullopt;
}

GridModel* PagesCoordinateHost::grid(int element) const { return m_pages.grid(element); }
GridUpdateFlag& PagesCoordinateHost::gridUpdating() { return m_pages.state().bGridUpdating; }
const StyleImageLists& PagesCoordinateHost::stylePictures() const { return m_pages.styleImages(); }

void PagesCoordinateHost::markModified() {
    // Raised before the title is refreshed, so that the refresh already finds the plan modified.
    m_pages.state().flags.bModified = true;
    m_document.refreshTitle();
}

// The dialogs use settings, pointNumbers and openManual, and the host uses pointNumbers. C++
// initialises members in the order of their declaration, not of this list, so the class must
// declare these before their users.
WindowCoordinateImport::WindowCoordinateImport(MainWindow& window, OpenDocument& document, Prompts& prompts)
    : settings(window.context().settings ? *window.context().settings : noSettings),
      openManual([&window, &prompts] {
          openUserManual(window.context().programFolder, prompts, documentOpener(window.context()));
      }),
      pointNumbers(document.pages()),
      host(window, document, pointNumbers),
      dialogs(&window, settings, pointNumbers, prompts, window.rememberedFolders().sTxtLineW, openManual),
      status(window.status()) {}

}  // namespace veredan
