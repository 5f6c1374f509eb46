#pragma once

#include <QString>

class QComboBox;

namespace veredan {

class DocumentDefinition;
class DocumentPages;

// The entry that starts the classifier search; a list keeps it first only
// when it holds more than this many entries without the code flag.
inline const QString kClassifierSearchEntry = QStringLiteral("Найти...");
inline constexpr int kShortClassifierList = 7;

// ЗаполнитьСправочник: refills a list with the entries of the classifier
// `id` in template order ("text (code)" for a "dAllDocuments" classifier,
// "code - text" for a flagged entry, else the text), headed by "Найти..."
// when more than seven unflagged entries are listed. A template without
// classifier entries leaves the list empty. The documents filter of the main
// window never applies here (its option field does not exist).
void ЗаполнитьСправочник(QComboBox* combo, const DocumentDefinition& definition, const QString& id);

// FindColumnClassifierRow: the first grid-column row whose key equals
// `columnKey` in any letter case and that names a classifier; -1 when none.
int FindColumnClassifierRow(const DocumentDefinition& definition, const QString& columnKey);

// Fills the list editor of every classifier column of the tables (not a
// structured column: kind 20, or a classifier naming "NotXML_") from the
// classifier of the first column anywhere with the same key, as the cell
// lookups find it. Columns without a list editor are passed over.
void FillClassifierColumnLists(DocumentPages& pages);

// Fills the list of every "Комбо" field with a classifier in every built
// copy, keeping the text each shows.
void FillClassifierFieldLists(DocumentPages& pages);

}  // namespace veredan
