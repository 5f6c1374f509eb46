#pragma once

#include <QString>

namespace veredan {

class DocumentPages;

// A classifier whose codes a value holds: not the file-choice list
// ("dVibrat"), not a printed-only one ("NotXML_").
bool IsCodedClassifier(const QString& classifier);

// Shows a loaded value in a field's text control, the caret at its start: a
// multi-line control gets CR LF line breaks where the text has bare LF ones.
void ShowFieldText(DocumentPages& pages, int element, QString text);

}  // namespace veredan
