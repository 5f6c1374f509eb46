#include "platform/window_close_request.h"

#include <QApplication>
#include <QWidget>

#include "platform/modal_cancel.h"
#include "platform/qt_long_work.h"

namespace veredan {

namespace {

// A menu that would not close is left after a few tries.
constexpr int kPopupCloseTries = 8;

// Whether a menu left open was closed.
bool closePopups() {
    bool closed = false;
    for (int tries = 0; tries < kPopupCloseTries && QApplication::activePopupWidget(); ++tries) {
        QApplication::activePopupWidget()->close();
        closed = true;
    }
    return closed;
}

}  // namespace

WindowCloseRequest::WindowCloseRequest(int retryMs) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { step(true); });
}

WindowCloseRequest::~WindowCloseRequest() { setPending(false); }

void WindowCloseRequest::setWindow(QWidget* window) {
    m_window = window;
    // Tried from the event loop: a window closed before the program's loop
    // runs would not end it.
    if (m_pending) lookAgain();
}

void WindowCloseRequest::request() {
    if (m_acting) return;
    // A request repeated while one waits cancels what has come up since; the
    // close itself is left to the look the waiting request has coming.
    if (m_pending) {
        step(false);
        return;
    }
    setPending(true);
    step(true);
}

void WindowCloseRequest::setPending(bool pending) {
    if (pending == m_pending) return;
    m_pending = pending;
    // The windows shown are looked at while the request waits, and only then.
    if (!qApp) return;
    if (pending) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool WindowCloseRequest::eventFilter(QObject* watched, QEvent* event) {
    // A modal window shown while the request waits (the next question of a
    // command whose dialog was cancelled) is cancelled once its own event loop
    // runs: cancelled as it shows, its exec() would wait on for good.
    if (event->type() == QEvent::Show && m_pending && !m_acting && watched->isWidgetType()) {
        const auto* window = static_cast<const QWidget*>(watched);
        if (window->isWindow() && window->isModal()) lookAgain();
    }
    return false;
}

void WindowCloseRequest::lookAgain() {
    // A posted call: an event loop takes it as it begins a round, never at the
    // end of a round after which it stops (the loop of a dialog just
    // cancelled), so the command that dialog's exec() returns to goes on first.
    // One at a time: a second one, taken in the same round as the first,
    // would find the dialog the first cancelled gone and close the windows
    // before its command went on.
    if (m_lookPosted) return;
    m_lookPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lookPosted = false;
            step(true);
        },
        Qt::QueuedConnection);
}

void WindowCloseRequest::step(bool mayClose) {
    if (!m_pending || m_acting) return;
    const QPointer<WindowCloseRequest> alive(this);
    m_acting = true;
    const bool popupsClosed = closePopups();
    const ModalCancel cancelled = cancelModalWindows();
    if (!alive) return;
    m_acting = false;
    // A dialog its user kept open (Cancel to its question whether to save
    // what it holds) keeps the program, as a main window's close check does.
    if (cancelled == ModalCancel::Kept) {
        m_retry.stop();
        setPending(false);
        return;
    }
    // Long work is asked to stop as its Cancel does, not waited for: the
    // windows close once it has stopped. So is work that runs before the
    // main window is set (the plan named on the command line is opened
    // while the window is made): the request is tried again until then.
    if (longWorkRunning()) cancelLongWork();
    if (popupsClosed || cancelled == ModalCancel::Cancelled) {
        // The retry's timer could fire in what is left of the round of a
        // cancelled dialog's loop, before its command goes on.
        m_retry.stop();
        lookAgain();
        return;
    }
    if (!mayClose) return;
    if (!m_window || QApplication::activeModalWidget() || longWorkRunning()) {
        m_retry.start();
        return;
    }
    closeWindows();
}

void WindowCloseRequest::closeWindows() {
    setPending(false);
    m_acting = true;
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
    if (alive) m_acting = false;
}

}  // namespace veredan
