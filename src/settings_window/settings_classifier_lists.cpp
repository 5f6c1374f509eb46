/*
 * Combo boxes get their classifier entries from the template here. Both batch functions walk the
 * definition's columns or fields, look up the matching combo in the page set and hand it to the
 * shared refill routine, which clears it before filling. The pages must therefore be built first:
 * a combo that does not exist is passed over.
 */
#include "settings_window/settings_classifier_lists.h"

#include <QComboBox>

#include "document/dictionary_combo.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "editing/classifier_lookups.h"
#include "settings_window/printed_only_keys.h"

namespace veredan {

void ЗаполнитьСправочник(QComboBox* combo, const DocumentDefinition& definition, const QString& id) {
    if (!combo) return;
    combo->clear();
    if (definition.sDictionaryNames.isEmpty()) return;
    FillDictionaryCombo(combo, definition, id, QString());
    // A row without a stored flag counts as unflagged, since value() gives an empty text there.
    // Seven such entries leave the list plain; the eighth brings the search entry in at the top.
    int unflagged = 0;
    for (qsizetype r = 0; r < definition.sDictionaryNames.size(); ++r) {
        if (definition.sDictionaryNames[r] == id && definition.sDictionaryFlags.value(r) != QStringLiteral("1"))
            ++unflagged;
    }
    if (unflagged > kShortClassifierList) combo->insertItem(0, kClassifierSearchEntry);
}

int FindColumnClassifierRow(const DocumentDefinition& definition, const QString& columnKey) {
    return НайтиИдентификаторСправочника(definition, columnKey);
}

void FillClassifierColumnLists(DocumentPages& pages) {
    const DocumentDefinition& d = pages.definition();
    for (int row = 0; row < d.columnCount(); ++row) {
        const QString id = d.sColumnDictionaries.value(row);
        if (id.isEmpty() || id.contains(kPrintedOnlyPrefix) || d.sColumnKinds.value(row) == QLatin1String("20"))
            continue;
        const QString table = d.sColumnTables.value(row);
        const int field = d.НомерЗакладки(table);
        if (field < 0) continue;
        const int first = d.lFieldFirstColumns.value(field, -1);
        const int gridColumn = d.НомерГрафы(table, d.sColumnKeys.value(row));
        const int source = FindColumnClassifierRow(d, d.sColumnKeys.value(row));
        // gridColumn counts from 1 within its table, hence the minus one: a table starting at
        // column row 10 has its third column at 10 + 3 - 1 = 12.
        if (first < 0 || gridColumn <= 0 || source < 0) continue;
        ЗаполнитьСправочник(pages.valueListCombo(first + gridColumn - 1), d, d.sColumnDictionaries.value(source));
    }
}

void FillClassifierFieldLists(DocumentPages& pages) {
    const DocumentDefinition& d = pages.definition();
    for (int f = 0; f < d.fieldCount(); ++f) {
        const QString id = d.sFieldDictionaries.value(f);
        if (d.sFieldControlKinds.value(f) != QStringLiteral("Комбо") || id.isEmpty()) continue;
        for (int copy = 1; copy <= kMaxCopies; ++copy) {
            auto* combo = qobject_cast<QComboBox*>(pages.control(elementNumber(copy, f), kElementMain));
            if (!combo) continue;
            // The shown text is saved first because the refill clears the combo. Dropping the
            // selection before restoring the text keeps a typed value from being tied to some
            // entry.
            const QString shown = combo->currentText();
            ЗаполнитьСправочник(combo, d, id);
            combo->setCurrentIndex(-1);
            combo->setEditText(shown);
        }
    }
}

}  // namespace veredan
