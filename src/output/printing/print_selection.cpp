/*
 * Turns the document's per-copy print flags into a check list and back, and runs the print
 * commands on them. The flags in DocumentState are shared by all steps: printCurrentSection
 * narrows them to one copy, goes through printSelectedSections as preselected and then restores
 * them, while without a preselection the selection dialog comes first. What the printer wrote ends
 * as a short status text, with the file names as details when they do not fit.
 */
#include "output/printing/print_selection.h"

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_state.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace veredan {
namespace {


int copyOfCaption(const QString& caption) {
    const int copy = int(DigitsToNumber(caption));
    return copy > 0 ? copy : 1;
}

QString questionFor(PrintApplication application) {
    switch (application) {
    case PrintApplication::Word: return QStringLiteral("Печатать текущий раздел?");
    case PrintApplication::Writer: return QStringLiteral("Печатать текущий раздел в Writer (OpenOffice.org)?");
    case PrintApplication::Excel: return QStringLiteral("Печатать текущий раздел в Excel?");
    }
    return {};
}

}  // namespace

std::vector<PrintSelectionItem> printSelectionItems(const DocumentDefinition& definition, const DocumentState& state) {
    std::vector<PrintSelectionItem> items;
    for (int kind = 0; kind < definition.sectionKindCount(); ++kind) {
        if (definition.sSectionKindKeys[kind] == kSettingsSectionKey) continue;
        for (int copy = 1; copy <= state.copyCount(kind); ++copy) {
            // Numbers may have gaps: with copies 1 and 3 present the list holds the plain caption
            // and the one ending in " (3)", without renumbering.
            if (!state.copyPresent(kind, copy)) continue;
            QString caption = definition.sSectionKindCaptions[kind];
            if (copy > 1) caption += QStringLiteral(" (%1)").arg(copy);
            items.push_back({caption, kind, copy, state.copyPrinted(kind, copy)});
        }
    }
    return items;
}

bool applyPrintSelection(const std::vector<PrintSelectionItem>& items, DocumentState& state) {
    bool changed = false;
    for (const PrintSelectionItem& item : items) {
        // The copy is read back from the caption, so the " (j)" that printSelectionItems appends
        // is data as well as display text; changing its form could send a tick to another copy.
        const int copy = copyOfCaption(item.caption);
        // Compared before the flag is overwritten; afterwards the two would agree and no change
        // would be reported.
        if (state.copyPrinted(item.kind, copy) != item.ticked) changed = true;
        state.setCopyPrinted(item.kind, copy, item.ticked);
    }
    return changed;
}

int pagedFirstColumn(int itemCount, int firstColumn, int step) {
    if (step < 0) return std::max(0, firstColumn - 1);
    // The last page still shows two columns, so the limit is the column before the last filled
    // one. For 46 items 45 / 15 - 1 = 2, which shows columns 2 and 3; for 30 items or fewer, or
    // none, the limit is 0.
    const int last = std::max(0, (itemCount - 1) / kItemsPerColumn - 1);
    return std::max(0, std::min(firstColumn + 1, last));
}

std::vector<PlacedItem> pagedItemPlaces(int itemCount, int firstColumn, int secondColumnLeft) {
    std::vector<PlacedItem> places;
    for (int k = 0; k < 2 * kItemsPerColumn; ++k) {
        const int index = firstColumn * kItemsPerColumn + k;
        // Places past the end of the list are skipped, so fewer than 30 may come back. With
        // firstColumn 1, k = 16 is item 31, in the second column at 240 + 360 * 1 = 600.
        if (index < 0 || index >= itemCount) continue;
        places.push_back({index, k < kItemsPerColumn ? 240 : secondColumnLeft, 240 + 360 * (k % kItemsPerColumn)});
    }
    return places;
}

void printCurrentSection(PrintCommandContext& context, PrintApplication application, const CurrentSection& current) {
    DocumentState& state = context.state;
    const DocumentDefinition& definition = context.definition;
    // The user's selection is put back on every path below.
    const DocumentState saved = state;
    const int kind = definition.НомерРаздела(current.key);
    const int copy = copyOfCaption(current.tabCaption);
    // Every slot is cleared, not just those of existing kinds and copies, so no leftover flag can
    // add another section to this print.
    for (int k = 0; k < DocumentState::kKindSlots; ++k) {
        for (int j = 1; j < DocumentState::kCopySlots; ++j) state.setCopyPrinted(k, j, false);
    }
    state.setCopyPrinted(kind, copy, true);

    const bool present = state.copyPresent(kind, copy);
    if (present && current.key != kSettingsSectionKey) {
        const Answer answer =
            context.prompts.message({questionFor(application), MessageButtons::YesNo, MessageIcon::Question, 1});
        // Passes preselected as true so that the selection dialog does not open and replace the
        // single flag just set.
        if (answer == Answer::Yes) printSelectedSections(context, application, true, current);
    } else if (present) {
        context.prompts.inform(QStringLiteral("Данный раздел не предназначен для печати."));
    } else {
        context.prompts.warn(QStringLiteral(
            "Данный раздел невозможно распечатать, так как он не добавлен в Градостроительный план. Нажмите кнопку "
            "\"Добавить раздел\" на панели инструментов, заполните раздел, затем выполните печать."));
    }

    for (int k = 0; k < DocumentState::kKindSlots; ++k) {
        for (int j = 1; j < DocumentState::kCopySlots; ++j) {
            // Restoring goes flag by flag instead of assigning saved back, so anything else that
            // changed in state meanwhile stays. Slots beyond the kind and copy counts come back as
            // false even if they were set in saved.
            const bool listed = k < definition.sectionKindCount() && j <= state.copyCount(k);
            state.setCopyPrinted(k, j, listed && saved.copyPrinted(k, j));
        }
    }
}

void printSelectedSections(PrintCommandContext& context, PrintApplication application, bool preselected,
                           const CurrentSection& current) {
    // An unset chooseSections counts as a dialog that was not confirmed. With preselected true it
    // is not looked at, and the flags are used as they stand.
    if (!preselected && !(context.chooseSections && context.chooseSections())) {
        context.status.showStatus(QStringLiteral("Печать не была выполнена."));
        return;
    }
    const int kind = context.definition.НомерРаздела(current.key);
    const int copy = copyOfCaption(current.tabCaption);
    if (application == PrintApplication::Excel) {
        const bool graphic = kind >= 0 && kind < context.definition.bGraphicSectionKinds.size() &&
                             context.definition.bGraphicSectionKinds[kind];
        if (!graphic) {
            context.prompts.inform(QStringLiteral(
                "Печать в Microsoft Excel предусмотрена в данной версии для чертежей больших форматов. Шаблоны для "
                "текстовой части не предусмотрены. Выберите графический раздел для распечатки. Выберите шаблон Excel "
                "(например, ЧертежА1.xlt), соответствующий размеру бумаги чертежа и снова выполните печать."));
            return;
        }
    }
    context.status.showStatus(QStringLiteral("Идет заполнение документа..."));
    const PrintedDocuments printed = context.printer.printSections(application, kind, copy);
    // A cancelled print is let through, because printedStatus has its own wording for one that
    // left no files.
    if (application == PrintApplication::Excel && printed.files.isEmpty() && !printed.cancelled) {
        // The workbook was refused, and why has been said.
        context.status.showStatus(QStringLiteral("Печать не была выполнена."));
        return;
    }
    showPrintedStatus(context.status, context.showStatusDetails, printed);
}

namespace {

// The written files by name; nothing when their names are too long for the
// status line together.
QStringList namesFittingTheLine(const PrintedDocuments& printed) {
    constexpr int kMostNames = 3;
    constexpr qsizetype kLongestNames = 100;
    QStringList names;
    for (const QString& file : printed.files) names << QFileInfo(file).fileName();
    // Exactly three names, and a joined length of exactly 100 with the separators, still fit. An
    // empty file list gives an empty result too, so callers test for that first.
    if (names.size() > kMostNames || names.join(QStringLiteral(", ")).size() > kLongestNames) return {};
    return names;
}

}  // namespace

QString printedStatus(const PrintedDocuments& printed) {
    if (printed.files.isEmpty()) {
        return printed.cancelled ? QStringLiteral("Печать прервана. Документы не сохранены.")
                                 : QStringLiteral("Документы не сформированы.");
    }
    const QStringList names = namesFittingTheLine(printed);
    // A failed run on the printer replaces "Готово." with its reason, a successful one adds its
    // words after it, and a cancelled print overrides both.
    QString outcome = printed.notPrinted ? printed.printerStatus : QStringLiteral("Готово.");
    if (printed.cancelled) {
        outcome = QStringLiteral("Печать прервана.");
    } else if (!printed.notPrinted && !printed.printerStatus.isEmpty()) {
        outcome += QLatin1Char(' ') + printed.printerStatus;
    }
    // One arg call with all three texts fills the places in a single pass, so a "%1" inside a
    // folder or file name is not taken for a placeholder.
    return QStringLiteral("%1 Сохранено в папку %2: %3.")
        .arg(outcome, QDir::toNativeSeparators(printed.folder),
             names.isEmpty() ? countedNoun(printed.files.size(), "файл", "файла", "файлов") : names.join(QStringLiteral(", ")));
}

QString printedStatusDetails(const PrintedDocuments& printed) {
    if (printed.files.isEmpty() || !namesFittingTheLine(printed).isEmpty()) return {};
    QStringList names;
    for (const QString& file : printed.files) names << QFileInfo(file).fileName();
    return names.join(QLatin1Char('\n'));
}

void showPrintedStatus(StatusSink& status, const std::function<void(const QString&)>& showDetails,
                       const PrintedDocuments& printed) {
    status.showStatus(printedStatus(printed));
    if (showDetails) showDetails(printedStatusDetails(printed));
}

}  // namespace veredan
