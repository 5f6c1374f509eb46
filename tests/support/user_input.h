#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace veredan::testing {

// A left click in the middle of a widget, pressed and released as the
// platform delivers it; the press gives the focus as the widget's policy says.
inline void clickMiddle(QWidget* target) {
    QApplication::setActiveWindow(target->window());
    if (target->focusPolicy() & Qt::ClickFocus) target->setFocus(Qt::MouseFocusReason);
    const QPointF at = QRectF(target->rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// A key sent where the focus is, through the window's key filters.
inline void pressWhereFocused(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

// Types text key by key where the focus is; '\b' presses Backspace.
inline void typeWhereFocused(const QString& keys) {
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b')) pressWhereFocused(Qt::Key_Backspace);
        else pressWhereFocused(0, Qt::NoModifier, QString(key));
    }
}

}  // namespace veredan::testing
