/*
 * Finds the points table an import writes to and settles what happens when that table already
 * holds rows. The question's answer becomes a choice for the caller; the one change made here is
 * adding a section copy.
 */
#include "import/cadastral/target_section.h"

#include <algorithm>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/import_host.h"
#include "platform/prompts.h"

namespace veredan {

GridModel* TargetPointTable(const ImportHost& host, const ImportTargets& targets, int kindIndex, int copy) {
    // A bad kind, an empty table name and an unknown field each end in null, so callers must test
    // the result.
    if (kindIndex < 0 || kindIndex >= ImportTargets::kCount) return nullptr;
    const QString& table = targets.pointTable(kindIndex);
    if (table.isEmpty()) return nullptr;
    const int field = host.definition().НомерЗакладки(table);
    return isFieldIndex(field) ? host.grid(elementNumber(copy, field)) : nullptr;
}

bool AddSectionCopy(ImportHost& host, int& copy) {
    const int tabsBefore = host.tabCount();
    QString key;
    host.ДобавитьРаздел(key, true);
    // The tab count tells whether a copy was added. On refusal copy keeps its old value; otherwise
    // it is at least 1.
    if (host.tabCount() == tabsBefore) return false;
    copy = std::max(1, host.selectedTabCopy());
    return true;
}

FilledTableChoice AskAboutFilledPointTable(Prompts& prompts, ImportHost& host, int section, int& copy) {
    const Answer answer =
        prompts.message({kFilledTableQuestion, MessageButtons::YesNoCancel, MessageIcon::Exclamation, 1});
    if (answer == Answer::Yes) return FilledTableChoice::Clear;
    // Any answer other than Yes or Cancel keeps the rows.
    if (answer != Answer::Cancel) return FilledTableChoice::Keep;
    if (host.isMultiCopyKind(section)) return FilledTableChoice::AddCopyLater;
    return AddSectionCopy(host, copy) ? FilledTableChoice::CopyAdded : FilledTableChoice::Refused;
}

}  // namespace veredan
