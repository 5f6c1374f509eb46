#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace veredan {

// Closes the program's windows on a request from outside (the end of the
// session), as their close buttons do: each window's close check asks what
// it asks (a modified plan, an unsaved text), and a window whose check says
// no stays open with the rest. The main window goes first, then every other
// window still shown. Long work under way is asked to stop as its Cancel
// button does (a stage that offers no Cancel, such as the writing of a save,
// is let finish). While a modal dialog or long work holds the windows, the
// request waits and is tried again, so it neither cuts in on a question nor
// changes what the work reads; menus left open are closed. A request made
// while a close check asks is the same request. While a request waits, the
// program opens no documents with the desktop's applications (see
// documentsOpener): they would outlive the program that was asked to end.
class WindowCloseRequest final : public QObject {
public:
    explicit WindowCloseRequest(int retryMs = 250);

    // The main window; a request made before it is set waits for it, long
    // work under way meanwhile asked to stop.
    void setWindow(QWidget* window);
    void request();
    // A request waits for its turn.
    bool pending() const { return m_pending; }

private:
    void tryClose();

    QPointer<QWidget> m_window;
    QTimer m_retry;
    bool m_pending = false;
    bool m_closing = false;
};

}  // namespace veredan
