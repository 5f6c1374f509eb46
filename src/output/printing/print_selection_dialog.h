#pragma once

#include "output/printing/check_list_dialog.h"
#include "output/printing/print_selection.h"

#include <memory>

namespace veredan {

class SettingsStore;

// The print-selection dialog "frmUrDial" in its three modes. Each builder
// gives the dialog; the caller runs it and, when it was accepted, hands its
// ticks to the matching store function.

// Sections mode: the present copies, to set the print selection.
std::unique_ptr<CheckListDialog> makeSectionSelectionDialog(const std::vector<PrintSelectionItem>& items,
                                                            std::function<void()> openManual,
                                                            QWidget* parent = nullptr);
// Stores the ticks; answers whether the selection changed.
bool storeSectionSelection(std::vector<PrintSelectionItem> items, const std::vector<bool>& ticks,
                           DocumentState& state);

// Runs the sections mode modally over the document's selection; true when OK
// was pressed. A changed selection marks the document modified, since it is
// saved with the plan.
bool choosePrintSelection(const DocumentDefinition& definition, DocumentState& state,
                          std::function<void()> openManual, QWidget* parent = nullptr);

// Sheets mode: the sheets "<razd> [n]" of a drawing, all ticked, and the
// option "Печатать пустые листы" from the setting "isPust" of "User".
struct SheetSelection {
    std::vector<bool> bSheetPrintFlags;
    bool bPrintEmptySheets = false;
};
std::unique_ptr<CheckListDialog> makeSheetSelectionDialog(const QString& razd, int iKolGr, const SettingsStore& settings,
                                                          std::function<void()> openManual,
                                                          QWidget* parent = nullptr);
SheetSelection storeSheetSelection(const CheckListDialog& dialog, SettingsStore& settings);

// Import-choice mode: the entries of a "/"-joined list, titled "Импорт ГКН".
struct ImportChoiceItem {
    QString caption;
    int position = 0;  // the entry's place in the list, from 0 after the leading "/"
};
std::vector<ImportChoiceItem> importChoiceItems(const QString& list);
std::unique_ptr<CheckListDialog> makeImportChoiceDialog(const std::vector<ImportChoiceItem>& items,
                                                        std::function<void()> openManual,
                                                        QWidget* parent = nullptr);
// "/0/2" for the first and third entries ticked.
QString importChoiceList(const std::vector<ImportChoiceItem>& items, const std::vector<bool>& ticks);

}  // namespace veredan
