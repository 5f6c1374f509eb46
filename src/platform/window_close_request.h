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
// window still shown. First every modal dialog in front of the windows
// (nested ones too) is cancelled as its Cancel does, and while the request
// waits, each modal window a command goes on to show is cancelled as soon as
// it runs: a command asking several questions in a row takes its Cancel path
// without holding the end up. The one question let stand is the one a window
// asks as it goes (its close check, or a dialog's own question on its Cancel:
// whether to save what it holds); a Cancel to it keeps that window open and
// ends the request. Long work under way is asked to stop as its Cancel button
// does (a stage that offers no Cancel, such as the writing of a save, is let
// finish). The windows close from the event loop the cancelled commands
// return to, once no dialog nor long work is left; menus left open are
// closed. A request made while a close check asks is the same request. While
// a request waits, the program opens no documents with the desktop's
// applications (see documentsOpener): they would outlive the program that was
// asked to end.
class WindowCloseRequest final : public QObject {
public:
    explicit WindowCloseRequest(int retryMs = 250);
    ~WindowCloseRequest() override;

    // The main window; a request made before it is set waits for it, dialogs
    // and long work under way meanwhile cancelled.
    void setWindow(QWidget* window);
    void request();
    // A request waits for its turn.
    bool pending() const { return m_pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Cancels what stands in front of the windows; then, where nothing did
    // and mayClose, closes them or waits for what still holds them.
    void step(bool mayClose);
    void lookAgain();
    void setPending(bool pending);
    void closeWindows();

    QPointer<QWidget> m_window;
    QTimer m_retry;
    bool m_pending = false;
    bool m_lookPosted = false;
    // A window is being cancelled or closed: the question it asks is let stand.
    bool m_acting = false;
};

}  // namespace veredan
