// The settings window's page set: built fresh for every value load, for the
// "New" command and for clearing every field.
#include "settings_window/settings_page_set.h"

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"
#include "document/every_tab_layout.h"
#include "document/table_column_widths.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/grid_view.h"
#include "platform/status_sink.h"
#include "settings_window/settings_default_tables.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_editing.h"
#include "settings_window/settings_window_storage.h"

namespace veredan {

void ReformatAllGrids(DocumentPages& pages, const SettingsTemplate& t) {
    const GridUpdateGuard gridUpdating(pages.state().bGridUpdating);
    for (GridView* view : pages.findChildren<GridView*>()) {
        const int element = ЭлементНомер(view);
        GridModel* grid = view->gridModel();
        if (element < 0 || !grid || pages.gridView(element) != view) continue;
        RenumberGridRows(*grid, 2);
        MarkStructuredCells(*grid, t, fieldIndexOfElement(element));
    }
}

void SettingsWindow::buildPageSet() {
    m_pages->ResetDocument();
    m_pages->BuildSectionPages(false, 0);
    if (m_declarantMenus) applyDeclarantRanges();
    if (m_ownEditing) m_ownEditing->watchPages();
}

void SettingsWindow::showBuiltinColumnWidthsUnlessKept() {
    ShowBuiltinColumnWidthsUnlessKept(*m_pages, m_template.definition, m_state, keepColumnWidths());
}

void SettingsWindow::LoadWindowValues() {
    const bool wasLoading = m_state.flags.bDocumentLoading;
    m_state.flags.bDocumentLoading = true;
    {
        const GridUpdateGuard gridUpdating(m_state.bGridUpdating);
        setModified(false);
        buildPageSet();
        if (m_services.storage) m_services.storage->loadValues(m_template, m_opening, *m_pages);
        LayOutEveryTab(*m_pages);
        ReformatAllGrids(*m_pages, m_template);
        // The caller shows a tab afterwards: its click handling (the
        // optional-section question among it) runs once per load.
        m_pages->УбратьКомбо();
        showBuiltinColumnWidthsUnlessKept();
        // A window opened on a copy, or on values the load did not take from its
        // own document, starts marked as changed.
        if (m_opening.itsCopy || m_state.flags.bModified) setModified(true);
    }
    m_state.flags.bDocumentLoading = wasLoading;
}

void SettingsWindow::СоздатьФайл() {
    buildPageSet();
    LayOutEveryTab(*m_pages);
    fillSettingsDefaultTables(*m_pages, m_template, programFolder());
    m_pages->selectTab(0);
    showBuiltinColumnWidthsUnlessKept();
    update();
}

std::optional<Answer> SettingsWindow::AskToSaveValues() {
    // The question is decided once what a cell editor shows is among the values.
    if (!m_pages->commitPlacedEditor()) return Answer::Cancel;
    if (!modified()) return std::nullopt;
    m_status->showStatus(QStringLiteral("Сведения не сохранены!"));
    const Answer answer = m_services.prompts->message({QStringLiteral("Сведения не были сохранены. Сохранить?"),
                                                       MessageButtons::YesNoCancel, MessageIcon::Exclamation, 1});
    // A save that failed keeps its own status text (why it failed) and counts as Cancel.
    if (answer == Answer::Yes && !SaveSettingsCommand(false)) return Answer::Cancel;
    m_status->showStatus(QStringLiteral("Готово."));
    return answer;
}

void SettingsWindow::ReloadValues() {
    m_pages->УбратьКомбо();
    if (AskToSaveValues() == Answer::Cancel) return;
    LoadWindowValues();
    m_pages->selectTab(0);
}

}  // namespace veredan
