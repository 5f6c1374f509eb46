#pragma once

#include <QString>

class QComboBox;

namespace veredan {

class DocumentDefinition;

// Refills a combo box with the entries of one built-in value list, in row
// order: rows whose list name equals listName exactly and, when codePrefix is
// not empty, whose code begins with it. An entry shows as "text (code)" for a
// list whose name contains "dAllDocuments", as "code - text" when its flag is
// "1", otherwise as its text alone. The selection and the edit text are not
// set. Does nothing for a null combo.
void FillDictionaryCombo(QComboBox* combo, const DocumentDefinition& definition, const QString& listName,
                         const QString& codePrefix);

// How a list shows one entry (the forms above).
QString dictionaryEntryDisplay(const QString& listName, const QString& code, const QString& text, const QString& flag);

}  // namespace veredan
