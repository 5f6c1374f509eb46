/*
 * Fills a combo box from the definition's parallel dictionary lists, where one index describes one
 * entry, and decides how an entry is worded.
 */
#include "document/dictionary_combo.h"

#include <QComboBox>

#include "document/document_definition.h"

namespace veredan {

void FillDictionaryCombo(QComboBox* combo, const DocumentDefinition& definition, const QString& listName,
                         const QString& codePrefix) {
    if (!combo)
        return;
    combo->clear();
    // The shortest of the four lists sets the limit, so each index below is valid in all of them.
    const qsizetype rows = std::min({definition.sDictionaryNames.size(), definition.sDictionaryCodes.size(),
                                     definition.sDictionaryTexts.size(), definition.sDictionaryFlags.size()});
    for (qsizetype row = 0; row < rows; ++row) {
        if (definition.sDictionaryNames[row] != listName)
            continue;
        const QString& code = definition.sDictionaryCodes[row];
        if (!codePrefix.isEmpty() && !code.startsWith(codePrefix))
            continue;
        combo->addItem(
            dictionaryEntryDisplay(listName, code, definition.sDictionaryTexts[row], definition.sDictionaryFlags[row]));
    }
}

QString dictionaryEntryDisplay(const QString& listName, const QString& code, const QString& text, const QString& flag) {
    // The list name is tested before the flag, so these lists show "text (code)" even when the
    // flag is "1". For other lists code "12" with flag "1" shows as "12 - text".
    if (listName.contains(QStringLiteral("dAllDocuments")))
        return text + QStringLiteral(" (") + code + QStringLiteral(")");
    if (flag == QStringLiteral("1"))
        return code + QStringLiteral(" - ") + text;
    return text;
}

}  // namespace veredan
