#include "platform/window_close_request.h"

#include <QApplication>
#include <QWidget>

#include "platform/qt_long_work.h"

namespace veredan {

namespace {

// A menu that would not close is left after a few tries.
constexpr int kPopupCloseTries = 8;

}  // namespace

WindowCloseRequest::WindowCloseRequest(int retryMs) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &WindowCloseRequest::tryClose);
}

void WindowCloseRequest::setWindow(QWidget* window) {
    m_window = window;
    // Tried from the event loop: a window closed before the program's loop
    // runs would not end it.
    if (m_pending) QTimer::singleShot(0, this, &WindowCloseRequest::tryClose);
}

void WindowCloseRequest::request() {
    if (m_closing) return;
    m_pending = true;
    tryClose();
}

void WindowCloseRequest::tryClose() {
    if (!m_pending || m_closing) return;
    // Long work is asked to stop as its Cancel does, not waited for: the
    // windows close once it has stopped. So is work that runs before the
    // main window is set (the plan named on the command line is opened
    // while the window is made): the request is tried again until then.
    if (longWorkRunning()) cancelLongWork();
    if (!m_window || QApplication::activeModalWidget() || longWorkRunning()) {
        m_retry.start();
        return;
    }
    for (int tries = 0; tries < kPopupCloseTries && QApplication::activePopupWidget(); ++tries) {
        QApplication::activePopupWidget()->close();
    }
    m_pending = false;
    m_closing = true;
    const QPointer<WindowCloseRequest> alive(this);
    QList<QPointer<QWidget>> others;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != m_window) others.append(other);
    }
    bool closed = m_window->close();
    for (const QPointer<QWidget>& other : others) {
        if (!closed || !alive) break;
        if (other && other->isVisible()) closed = other->close();
    }
    if (alive) m_closing = false;
}

}  // namespace veredan
