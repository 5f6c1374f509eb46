#include "platform/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace veredan {

const QKeyEvent* previewedKeyPress(const QWidget* window, QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window || !watched->isWidgetType()) return nullptr;
    const auto* target = static_cast<QWidget*>(watched);
    if (target->window() != window) return nullptr;
    // A key a control ignores travels on to its parents; it is previewed once,
    // at the control that has the focus.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus != target) return nullptr;
    // A modal window of its own takes the keys while it is open.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window) return nullptr;
    return static_cast<const QKeyEvent*>(event);
}

}  // namespace veredan
