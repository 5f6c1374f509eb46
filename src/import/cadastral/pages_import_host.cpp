/*
 * Connects the import to the open document by passing its calls on to the document pages, their
 * state and the status display. The questions about section kinds are answered in the base class
 * from the definition's flag lists and the selected tab, through the virtual methods that
 * PagesImportHost supplies. The host keeps references to the pages and the status sink, so both
 * must outlive it.
 */
#include "import/cadastral/pages_import_host.h"

#include <QCoreApplication>
#include <QTabBar>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "platform/status_sink.h"

namespace veredan {

// The bounds check makes an unknown kind answer false, including the -1 that selectedKind gives
// when no tab is selected.
bool ImportHost::isGraphicKind(int kind) const {
    const QList<bool>& flags = definition().bGraphicSectionKinds;
    return kind >= 0 && kind < flags.size() && flags[kind];
}

bool ImportHost::isMultiCopyKind(int kind) const {
    const QList<bool>& flags = definition().bMultiCopySectionKinds;
    return kind >= 0 && kind < flags.size() && flags[kind];
}

// Tests the key first, so the definition is not asked about an empty one; callers must expect -1
// before using the result as an index.
int ImportHost::selectedKind() const {
    const QString key = selectedTabKey();
    return key.isEmpty() ? -1 : definition().НомерРаздела(key);
}

PagesImportHost::PagesImportHost(DocumentPages& pages, StatusSink& status, ImportWindowLinks links)
    : m_pages(pages), m_status(status), m_links(std::move(links)) {}

const DocumentDefinition& PagesImportHost::definition() const { return m_pages.definition(); }

int PagesImportHost::tabCount() const { return m_pages.tabStrip()->count(); }

QString PagesImportHost::selectedTabKey() const { return m_pages.selectedTabKey(); }

QString PagesImportHost::selectedTabCaption() const {
    const QTabBar* tabs = m_pages.tabStrip();
    // QTabBar reports index -1 when it has no current tab; that case gives an empty caption.
    return tabs->currentIndex() < 0 ? QString() : tabs->tabText(tabs->currentIndex());
}

int PagesImportHost::selectedTabCopy() const { return m_pages.selectedTabCopy(); }

bool PagesImportHost::copyPresent(int kind, int copy) const { return m_pages.state().copyPresent(kind, copy); }

int PagesImportHost::copyCount(int kind) const { return m_pages.state().copyCount(kind); }

void PagesImportHost::ДобавитьРаздел(QString& sectionKey, bool quiet) { m_pages.ДобавитьРаздел(sectionKey, quiet); }

void PagesImportHost::withdrawAddedCopy(int copy, int countBefore, int shownCopy) {
    m_pages.WithdrawAddedCopy(copy, countBefore, shownCopy);
}

void PagesImportHost::очиститьВкладку(const QString& sectionKey, int copy) {
    m_pages.очиститьВкладку(sectionKey, copy);
}

void PagesImportHost::ОчиститьТаблицу(GridModel* grid) { m_pages.ОчиститьТаблицу(grid); }

void PagesImportHost::УбратьКомбо() { m_pages.УбратьКомбо(); }

std::optional<QString> PagesImportHost::fieldText(int element) const { return m_pages.fieldText(element); }

bool PagesImportHost::setFieldText(int element, const QString& text) { return m_pages.setFieldText(element, text); }

std::optional<QDate> PagesImportHost::fieldDate(int element) const { return m_pages.fieldDate(element); }

std::optional<bool> PagesImportHost::fieldChecked(int element) const { return m_pages.fieldChecked(element); }

GridModel* PagesImportHost::grid(int element) const { return m_pages.grid(element); }

// The flag lives in the document state, not in this host, so it outlasts the import: a caller that
// raises it has to lower it again.
void PagesImportHost::setGridUpdating(bool raised) { m_pages.state().bGridUpdating.set(raised); }

bool PagesImportHost::modified() const { return m_pages.state().flags.bModified; }

// Changes the flag alone; the window title follows when refreshTitle is called.
void PagesImportHost::setModified(bool modified) { m_pages.state().flags.bModified = modified; }

void PagesImportHost::refreshTitle() {
    // The links are optional and default to empty, and calling an empty std::function throws,
    // hence the test here and in rememberRecentFile.
    if (m_links.refreshTitle) m_links.refreshTitle();
}

void PagesImportHost::rememberRecentFile() {
    if (m_links.rememberRecentFile) m_links.rememberRecentFile();
}

// Handles pending events such as repaints before returning, so other slots and timers may run
// inside this call. User input is held back until a later event pass, which keeps clicks and keys
// from starting another command in the middle of the import.
void PagesImportHost::showStatus(const QString& text) {
    m_status.showStatus(text);
    // The text shows while the import goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace veredan
