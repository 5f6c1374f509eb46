#include "settings_window/shown_field_text.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include "document/document_pages.h"
#include "document/element_numbers.h"

namespace veredan {

bool IsCodedClassifier(const QString& classifier) {
    return !classifier.isEmpty() && classifier != QLatin1String("dVibrat") &&
           !classifier.contains(QLatin1String("NotXML_"));
}

void ShowFieldText(DocumentPages& pages, int element, QString text) {
    const QWidget* control = pages.control(element, kElementMain);
    const bool multiLine = qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
    if (multiLine && !text.contains(QLatin1Char('\r'))) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    pages.setFieldText(element, text);
}

}  // namespace veredan
