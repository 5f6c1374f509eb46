/*
 * Passes undo to the control's own edit history by trying the editing classes in turn; a null
 * pointer matches none, and a combo box without a line edit is skipped.
 */
#include "platform/control_undo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace veredan {

void undoInControl(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->lineEdit()) combo->lineEdit()->undo();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->undo();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        text->undo();
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->undo();
    }
}

}  // namespace veredan
