#pragma once

#include <QString>

namespace veredan {

class DocumentDefinition;

// The name of a code in a built-in dictionary: the first row whose list name
// and code, blanks trimmed at both ends, equal the trimmed arguments (letter
// case counts) gives its text as it stands; "" when no row matches.
QString НайтиВКлассификатореТекст(const DocumentDefinition& definition, const QString& code,
                                   const QString& dictionary);

// ClassifierTextOfCode: the same row, shown in the form a list shows it
// (FillDictionaryCombo's forms); "" when no row matches.
QString ClassifierTextOfCode(const DocumentDefinition& definition, const QString& code, const QString& dictionary);

}  // namespace veredan
