/*
 * Finds a dictionary entry by list name and code, and returns either its bare text or its display
 * form. Both public functions share one row search, so they agree on which entry a code means.
 */
#include "document/dictionary_lookup.h"

#include "common/text_helpers.h"
#include "document/dictionary_combo.h"
#include "document/document_definition.h"

namespace veredan {
namespace {

qsizetype dictionaryRows(const DocumentDefinition& d) {
    // The flags list is left out of this limit, so a row found here may lie past its end.
    return std::min({d.sDictionaryNames.size(), d.sDictionaryCodes.size(), d.sDictionaryTexts.size()});
}

// The first row of the dictionary with the code (both trimmed); -1 when none.
qsizetype rowOfCode(const DocumentDefinition& d, const QString& code, const QString& dictionary) {
    // Both sides of each comparison are trimmed, so " 12 " finds the code "12".
    const QString wantedName = TrimBlanks(dictionary);
    const QString wantedCode = TrimBlanks(code);
    for (qsizetype row = 0; row < dictionaryRows(d); ++row) {
        if (TrimBlanks(d.sDictionaryNames[row]) == wantedName && TrimBlanks(d.sDictionaryCodes[row]) == wantedCode)
            return row;
    }
    return -1;
}

}  // namespace

QString НайтиВКлассификатореТекст(const DocumentDefinition& definition, const QString& code,
                                   const QString& dictionary) {
    const qsizetype row = rowOfCode(definition, code, dictionary);
    return row < 0 ? QString() : definition.sDictionaryTexts[row];
}

QString ClassifierTextOfCode(const DocumentDefinition& d, const QString& code, const QString& dictionary) {
    const qsizetype row = rowOfCode(d, code, dictionary);
    // value() gives "" for a row without a flag, and the entry then takes the form of an unflagged
    // one.
    return row < 0 ? QString()
                   : dictionaryEntryDisplay(dictionary, d.sDictionaryCodes[row], d.sDictionaryTexts[row],
                                            d.sDictionaryFlags.value(row));
}

}  // namespace veredan
