#include "document/dictionary_combo.h"

#include <QComboBox>

#include "document/document_definition.h"

namespace veredan {

void FillDictionaryCombo(QComboBox* combo, const DocumentDefinition& definition, const QString& listName,
                         const QString& codePrefix) {
    if (!combo)
        return;
    combo->clear();
    const qsizetype rows = std::min({definition.sDictionaryNames.size(), definition.sDictionaryCodes.size(),
                                     definition.sDictionaryTexts.size(), definition.sDictionaryFlags.size()});
    const bool codeAfterText = listName.contains(QStringLiteral("dAllDocuments"));
    for (qsizetype row = 0; row < rows; ++row) {
        if (definition.sDictionaryNames[row] != listName)
            continue;
        const QString& code = definition.sDictionaryCodes[row];
        if (!codePrefix.isEmpty() && !code.startsWith(codePrefix))
            continue;
        const QString& text = definition.sDictionaryTexts[row];
        if (codeAfterText)
            combo->addItem(text + QStringLiteral(" (") + code + QStringLiteral(")"));
        else if (definition.sDictionaryFlags[row] == QStringLiteral("1"))
            combo->addItem(code + QStringLiteral(" - ") + text);
        else
            combo->addItem(text);
    }
}

}  // namespace veredan
