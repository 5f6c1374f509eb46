/*
 * Runs the table import dialog, built either for columns and rows or for a list of parcels, and
 * turns a cancel into nullopt.
 */
#include "import/coordinates/qt_table_import_dialogs.h"

#include "import/coordinates/table_import_dialog.h"

namespace veredan {

std::optional<TableImportSettings> QtTableImportDialogs::tableLayout(TableImportLayout layout,
                                                                     const TableImportSettings& kept) {
    TableImportDialog dialog(layout, kept, m_prompts, m_status, m_openManual, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.confirmed();
}

std::optional<int> QtTableImportDialogs::chooseParcel(const QStringList& captions) {
    TableImportDialog dialog(captions, m_prompts, m_status, m_openManual, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // May be -1, when no caption is selected; that is an answer, unlike the nullopt of a cancel.
    return dialog.chosenParcel();
}

}  // namespace veredan
