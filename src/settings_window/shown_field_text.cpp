/*
 * Decides which classifiers stand for codes and puts loaded values into the pages' controls,
 * whatever kind of text widget the element has.
 */
#include "settings_window/shown_field_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "settings_window/printed_only_keys.h"

namespace veredan {

bool IsCodedClassifier(const QString& classifier) {
    return !classifier.isEmpty() && classifier != QLatin1String("dVibrat") &&
           !classifier.contains(kPrintedOnlyPrefix);
}

void ShowFieldText(DocumentPages& pages, int element, QString text) {
    const QWidget* control = pages.control(element, kElementMain);
    const bool multiLine = qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
    // A text that already has a CR is left as it is: replacing again would turn "a\r\nb" into
    // "a\r\r\nb".
    if (multiLine && !text.contains(QLatin1Char('\r'))) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    pages.setFieldText(element, text);
    // The caret goes to the start, so a long value shows its beginning.
    QWidget* shown = pages.control(element, kElementMain);
    // A combo box has a line edit only while it is editable; otherwise the pointer becomes null,
    // the casts below fail and no caret moves.
    if (auto* combo = qobject_cast<QComboBox*>(shown)) shown = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(shown)) line->setCursorPosition(0);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(shown)) plain->moveCursor(QTextCursor::Start);
    else if (auto* rich = qobject_cast<QTextEdit*>(shown)) rich->moveCursor(QTextCursor::Start);
}

}  // namespace veredan
