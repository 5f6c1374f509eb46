#include "platform/modal_cancel.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include "platform/qt_long_work.h"

namespace veredan {

namespace {

// Windows that open another window each time they are cancelled are left
// after this many.
constexpr int kMostCancels = 64;

}  // namespace

void cancelModalWindow(QWidget* window) {
    const QPointer<QWidget> alive(window);
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        // The box itself knows which of its buttons Escape presses.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
        // A box that gives Escape no answer is rejected as other dialogs are.
        if (!alive || !alive->isVisible()) return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
    else window->close();
}

ModalCancel cancelModalWindows() {
    ModalCancel outcome = ModalCancel::NoneStood;
    for (int cancels = 0; cancels < kMostCancels; ++cancels) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || isLongWorkDialog(modal)) return outcome;
        const QPointer<QWidget> alive(modal);
        cancelModalWindow(modal);
        if (alive && alive->isVisible() && QApplication::activeModalWidget() == alive) return ModalCancel::Kept;
        outcome = ModalCancel::Cancelled;
    }
    return ModalCancel::Kept;
}

}  // namespace veredan
