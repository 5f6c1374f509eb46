#include "document/dictionary_lookup.h"

#include "common/text_helpers.h"
#include "document/document_definition.h"

namespace veredan {

QString НайтиВКлассификатореТекст(const DocumentDefinition& definition, const QString& code,
                                   const QString& dictionary) {
    const QString wantedName = TrimBlanks(dictionary);
    const QString wantedCode = TrimBlanks(code);
    const qsizetype rows = std::min({definition.sDictionaryNames.size(), definition.sDictionaryCodes.size(),
                                     definition.sDictionaryTexts.size()});
    for (qsizetype row = 0; row < rows; ++row) {
        if (TrimBlanks(definition.sDictionaryNames[row]) == wantedName &&
            TrimBlanks(definition.sDictionaryCodes[row]) == wantedCode) {
            return definition.sDictionaryTexts[row];
        }
    }
    return QString();
}

}  // namespace veredan
