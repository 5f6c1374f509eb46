/*
 * Builds the check-list dialogs for sections, drawing sheets and import entries, and turns their
 * ticks back into stored data. Items and ticks are matched by index alone, so the list given to a
 * builder must reach the matching store function in the same order. Only choosePrintSelection runs
 * its dialog itself; the other builders leave that to the caller.
 */
#include "output/printing/print_selection_dialog.h"

#include "document/document_definition.h"
#include "document/document_state.h"
#include "platform/settings_store.h"

namespace veredan {
namespace {

const QString kEmptySheetsKey = QStringLiteral("isPust");

CheckListLayout printSelectionLayout(const QString& frameCaption) {
    CheckListLayout layout;
    layout.objectName = QStringLiteral("frmUrDial");
    layout.frameCaption = frameCaption;
    return layout;
}

}  // namespace

std::unique_ptr<CheckListDialog> makeSectionSelectionDialog(const std::vector<PrintSelectionItem>& items,
                                                            std::function<void()> openManual, QWidget* parent) {
    QStringList captions;
    std::vector<bool> ticks;
    for (const PrintSelectionItem& item : items) {
        captions << item.caption;
        ticks.push_back(item.ticked);
    }
    return std::make_unique<CheckListDialog>(printSelectionLayout(QStringLiteral("Выберите разделы для печати")),
                                             captions, ticks, std::move(openManual), parent);
}

bool storeSectionSelection(std::vector<PrintSelectionItem> items, const std::vector<bool>& ticks,
                           DocumentState& state) {
    // Stops at the shorter list, so items without a matching tick keep the one they came with.
    for (size_t i = 0; i < items.size() && i < ticks.size(); ++i) items[i].ticked = ticks[i];
    return applyPrintSelection(items, state);
}

bool choosePrintSelection(const DocumentDefinition& definition, DocumentState& state,
                          std::function<void()> openManual, QWidget* parent) {
    const std::vector<PrintSelectionItem> items = printSelectionItems(definition, state);
    auto dialog = makeSectionSelectionDialog(items, std::move(openManual), parent);
    if (dialog->exec() != QDialog::Accepted) return false;
    // The flag is only raised here; an unchanged selection leaves an earlier modification mark in
    // place.
    if (storeSectionSelection(items, dialog->ticks(), state)) state.flags.bModified = true;
    return true;
}

std::unique_ptr<CheckListDialog> makeSheetSelectionDialog(const QString& razd, int iKolGr, const SettingsStore& settings,
                                                          std::function<void()> openManual, QWidget* parent) {
    CheckListLayout layout = printSelectionLayout(QStringLiteral("Выберите листы чертежа для печати:"));
    layout.optionCaption = QStringLiteral("Печатать пустые листы");
    bool numeric = false;
    const double stored = settings.value(kUserSection, kEmptySheetsKey, QStringLiteral("0")).toDouble(&numeric);
    // Text that is not a number reads as off and any number but 0 as on, so "2" ticks the option,
    // while storeSheetSelection writes back just "1" or "0".
    layout.optionTicked = numeric && stored != 0;
    QStringList captions;
    for (int n = 1; n <= iKolGr; ++n) captions << QStringLiteral("%1 [%2]").arg(razd).arg(n);
    // The count is clamped before the conversion to size_t, since a negative iKolGr would
    // otherwise become a huge size. The ticks then match the captions, which are empty as well.
    return std::make_unique<CheckListDialog>(layout, captions, std::vector<bool>(size_t(std::max(0, iKolGr)), true),
                                             std::move(openManual), parent);
}

SheetSelection storeSheetSelection(const CheckListDialog& dialog, SettingsStore& settings) {
    SheetSelection selection{dialog.ticks(), dialog.optionTicked()};
    settings.setValue(kUserSection, kEmptySheetsKey,
                      selection.bPrintEmptySheets ? QStringLiteral("1") : QStringLiteral("0"));
    return selection;
}

std::vector<ImportChoiceItem> importChoiceItems(const QString& list) {
    std::vector<ImportChoiceItem> items;
    const QStringList parts = list.split(QLatin1Char('/'));
    // Part 0 is the text before the first "/" and is left out. Empty entries are dropped but still
    // use up a position: "/A//B" gives A at 0 and B at 2.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!parts[i].isEmpty()) items.push_back({parts[i], int(i - 1)});
    }
    return items;
}

std::unique_ptr<CheckListDialog> makeImportChoiceDialog(const std::vector<ImportChoiceItem>& items,
                                                        std::function<void()> openManual, QWidget* parent) {
    QStringList captions;
    for (const ImportChoiceItem& item : items) captions << item.caption;
    auto dialog = std::make_unique<CheckListDialog>(
        printSelectionLayout(QStringLiteral("Выберите участки, которые необходимо импортировать:")), captions,
        std::vector<bool>(items.size(), true), std::move(openManual), parent);
    dialog->setWindowTitle(QStringLiteral("Импорт ГКН"));
    return dialog;
}

QString importChoiceList(const std::vector<ImportChoiceItem>& items, const std::vector<bool>& ticks) {
    QString list;
    for (size_t i = 0; i < items.size() && i < ticks.size(); ++i) {
        // Writes the position and not i, since dropped entries make them differ: for "/A//B" with
        // both ticked the result is "/0/2", with B alone "/2". Nothing ticked gives an empty text.
        if (ticks[i]) list += QStringLiteral("/%1").arg(items[i].position);
    }
    return list;
}

}  // namespace veredan
