/*
 * Connects the import to its Qt dialogs. Each method builds or calls one form from the shared
 * links, waits for the user and answers true for acceptance. Choices travel back through the state
 * or the reference parameters, while the insertion options stay in m_runOptions for runOptions()
 * to read.
 */
#include "import/cadastral/qt_import_dialogs.h"

#include "drawing/default_styles_dialog.h"
#include "drawing/point_insertion_prompt.h"
#include "import/cadastral/exchange_choice_dialog.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_choice_dialog.h"
#include "import/cadastral/plan_options_dialog.h"

namespace veredan {

bool QtImportDialogs::showInsertionOptions(const ImportState& state) {
    PointInsertionDialogContext context;
    context.lateSchemaImport = state.bLateSchemaImport;
    context.ukrainianImport = state.bUkrainianImportOptions;
    // The answer replaces that of an earlier call, so runOptions() is empty whenever this method
    // returns false.
    m_runOptions = m_links.insertionOptions.ask(m_links.keptOptions, context);
    return m_runOptions.has_value();
}

bool QtImportDialogs::chooseDefaultStyles(QString& pointSymbol, QString& pointColor, QString& lineStyle,
                                          QString& lineColor) {
    // The order differs from the parameters': lineStyle comes before pointColor. All four are
    // QString, so a swap would still compile.
    NewPointStyles styles{pointSymbol, lineStyle, pointColor, lineColor};
    if (!ChooseDefaultStyles(styles, m_links.lineWidth, m_links.prompts, m_links.openManual, m_links.parent)) {
        return false;
    }
    pointSymbol = styles.sNewPointSymbol;
    pointColor = styles.sNewPointColor;
    lineStyle = styles.sNewLineStyle;
    lineColor = styles.sNewLineColor;
    return true;
}

bool QtImportDialogs::chooseParcels(ImportState& state, const ImportHost& host) {
    // The tab count and the multi-copy answer are taken once, before the dialog opens.
    ParcelChoiceDialog dialog(state, host.tabCount(), host.isMultiCopyKind(host.selectedKind()), m_links.prompts,
                              m_links.openManual, m_links.parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtImportDialogs::chooseExchangeFileItems(ImportState& state) {
    ExchangeChoiceDialog dialog(state, m_links.openManual, m_links.parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtImportDialogs::chooseCadastralPlanOptions(ImportState& state, const ImportHost& host) {
    PlanOptionsDialog dialog(state, host.tabCount(), m_links.prompts, m_links.openManual, m_links.parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace veredan
