#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veredan {

class DocumentDefinition;

// The block of a declarant record a settings page shows: the person fields
// (keys containing "Person") or the organisation fields ("Organization").
enum class DeclarantView { None, Person, Organisation };

// The declarant ranges of a "DeclarantD" page: rewrites the first-field table
// so that each section kind starts at its first field of the chosen block and
// answers the fields of the other block to hide. With no view chosen every
// range is empty. Only when the first kind is "DeclarantD"; otherwise the
// table is left as it is and nothing is hidden.
QList<int> ApplyDeclarantRanges(DocumentDefinition& d, DeclarantView view);

// The fragment filter of a "Declarant03" page: a field is left out when its
// key lacks the selected fragment but holds another of the list (the search
// stops at the first fragment found). With an empty list nothing is left out.
bool LeftOutByFragments(const QString& key, const QStringList& fragments, int selected);

}  // namespace veredan
