#pragma once

#include <QString>

namespace veredan {

class DocumentPages;
class SettingsStore;

// A run of fields of one section of the settings window kept in the
// per-user settings, under the same records as the window's own values
// (section "Settings", the field key as the name), each value as its control
// holds it: a check box as "0"/"1", a date as dd.MM.yyyy, a text as it
// stands. The last key "-1" runs to the end of the template.

// СохранитьЛист: stores copy 1's fields of the run when a tab shows a present
// copy of the section. Tables are not stored: each table with data is
// appended to pageValuesText as a block of the default table form.
// МППутьПлана and password fields are never stored.
void СохранитьЛист(DocumentPages& pages, SettingsStore& store, const QString& sectionKey, const QString& firstKey,
                   const QString& lastKey, QString& pageValuesText);

// ЗагрузитьЛист: puts the stored values of the run into every tab of the
// section, present or not; an empty or missing record leaves its field as
// it is. МППутьПлана and password fields are never restored.
void ЗагрузитьЛист(DocumentPages& pages, const SettingsStore& store, const QString& sectionKey,
                   const QString& firstKey, const QString& lastKey);

}  // namespace veredan
