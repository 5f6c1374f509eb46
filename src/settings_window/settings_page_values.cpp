/*
 * Moves a run of field values between the window's pages and the per-user settings. The free
 * functions wrap the pages in a value adapter and pass it, with the definition and section tabs,
 * to the shared store and load routines; the window's methods supply its own pages, settings and
 * text. Tables part from this path when storing, as their adapter writes them to a text.
 */
#include "settings_window/settings_page_values.h"

#include "document/default_tables.h"
#include "document/document_pages.h"
#include "document/remembered_values.h"
#include "platform/grid_checks.h"
#include "settings_window/settings_window.h"

namespace veredan {
namespace {

// The page's values, its tables appended to the page-values text.
class SettingsPageValueTexts final : public PageValueTexts {
public:
    SettingsPageValueTexts(DocumentPages& pages, QString& pageValuesText)
        : PageValueTexts(pages), m_pageValuesText(pageValuesText) {}
    void rememberTable(int element, const QString& fieldKey) const override {
        const GridModel* grid = pages().grid(element);
        // A missing grid or one without data adds nothing. Blocks are appended and the text is not
        // emptied here, so calls for several runs add up.
        if (grid && !IsGridEmpty(grid, 0)) m_pageValuesText += defaultTableBlock(*grid, fieldKey);
    }

private:
    // Refers to the caller's string, which must outlive this object.
    QString& m_pageValuesText;
};

}  // namespace

void СохранитьЛист(DocumentPages& pages, SettingsStore& store, const QString& sectionKey, const QString& firstKey,
                   const QString& lastKey, QString& pageValuesText) {
    SettingsPageValueTexts values(pages, pageValuesText);
    storeRememberedValues(pages.definition(), store, sectionTabsOf(pages), sectionKey, firstKey, lastKey, values);
}

void ЗагрузитьЛист(DocumentPages& pages, const SettingsStore& store, const QString& sectionKey,
                   const QString& firstKey, const QString& lastKey) {
    // Loading uses the plain adapter, so the page-values text plays no part.
    PageValueTexts values(pages);
    loadRememberedValues(pages.definition(), store, sectionTabsOf(pages), sectionKey, firstKey, lastKey, values);
}

void SettingsWindow::СохранитьЛист(const QString& sectionKey, const QString& firstKey, const QString& lastKey) {
    // The namespace is needed: inside the class the bare name finds this method, which hides the
    // free function.
    veredan::СохранитьЛист(*m_pages, *m_services.settings, sectionKey, firstKey, lastKey, m_pageValuesText);
}

void SettingsWindow::ЗагрузитьЛист(const QString& sectionKey, const QString& firstKey, const QString& lastKey) {
    veredan::ЗагрузитьЛист(*m_pages, *m_services.settings, sectionKey, firstKey, lastKey);
}

}  // namespace veredan
