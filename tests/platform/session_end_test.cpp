#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QThread>
#include <csignal>
#include <vector>

#include "platform/qt_long_work.h"
#include "platform/termination_signals.h"
#include "platform/window_close_request.h"

namespace veredan {
namespace {

// Lets the event loop run until done() holds or a second has passed.
template <typename Done>
bool runEventsUntil(Done done) {
    const QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// A signal taken is handed on by the event loop, not inside the handler, and
// the process lives on.
TEST(TerminationSignals, EachSignalReachesTheEventLoop) {
    for (const int signalNumber : TerminationSignals::kTaken) {
        SCOPED_TRACE(signalNumber);
        std::vector<int> received;
        const TerminationSignals taken([&received](int number) { received.push_back(number); });
        ASSERT_EQ(::raise(signalNumber), 0);
        ASSERT_EQ(::raise(signalNumber), 0);
        EXPECT_TRUE(received.empty());
        EXPECT_TRUE(runEventsUntil([&] { return received.size() == 2; }));
        EXPECT_EQ(received, std::vector<int>(2, signalNumber));
    }
}

volatile std::sig_atomic_t g_earlierHandlerRan = 0;
extern "C" void earlierHandler(int) { g_earlierHandlerRan = 1; }

// The handling in place before comes back once the object goes.
TEST(TerminationSignals, TheHandlingBeforeComesBack) {
    struct sigaction earlier = {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved[std::size(TerminationSignals::kTaken)] = {};
    for (std::size_t i = 0; i < std::size(TerminationSignals::kTaken); ++i) {
        ASSERT_EQ(::sigaction(TerminationSignals::kTaken[i], &earlier, &saved[i]), 0);
    }
    { const TerminationSignals taken([](int) {}); }
    for (const int signalNumber : TerminationSignals::kTaken) {
        g_earlierHandlerRan = 0;
        ASSERT_EQ(::raise(signalNumber), 0);
        EXPECT_EQ(g_earlierHandlerRan, 1) << signalNumber;
    }
    for (std::size_t i = 0; i < std::size(TerminationSignals::kTaken); ++i) {
        ::sigaction(TerminationSignals::kTaken[i], &saved[i], nullptr);
    }
}

// A window that counts its close checks and says yes or no to them.
class CheckedWindow final : public QWidget {
public:
    int checks = 0;
    bool refuse = false;
    std::function<void()> duringCheck;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++checks;
        if (duringCheck) duringCheck();
        if (refuse) event->ignore();
        else event->accept();
    }
};

// A request closes the window through its close check, then every other
// window still shown; a window whose check says no keeps the rest open.
TEST(WindowCloseRequest, ClosesTheWindowsThroughTheirCloseChecks) {
    struct Case {
        const char* what;
        bool mainRefuses;
        bool otherRefuses;
        bool mainClosed;
        bool otherChecked;
        bool otherClosed;
    };
    const Case cases[] = {
        {"both close", false, false, true, true, true},
        {"the main window says no", true, false, false, false, false},
        {"the other window says no", false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedWindow main;
        CheckedWindow other;  // a text window beside the main one
        main.refuse = c.mainRefuses;
        other.refuse = c.otherRefuses;
        main.show();
        other.show();
        WindowCloseRequest request(10);
        request.setWindow(&main);
        request.request();
        EXPECT_EQ(main.checks, 1);
        EXPECT_EQ(main.isVisible(), !c.mainClosed);
        EXPECT_EQ(other.checks, c.otherChecked ? 1 : 0);
        EXPECT_EQ(other.isVisible(), !c.otherClosed);
        // A window that said no is not asked again unrequested.
        QCoreApplication::processEvents();
        EXPECT_FALSE(request.pending());
        EXPECT_EQ(main.checks, 1);
    }
}

// A request waits while a question stands, while long work runs and until
// the window is known, then closes; a request made while the close check
// asks is the same request.
TEST(WindowCloseRequest, WaitsUntilNothingStandsInTheWay) {
    {
        SCOPED_TRACE("a modal dialog");
        CheckedWindow window;
        window.show();
        QDialog question(&window);
        question.setModal(true);
        question.show();
        WindowCloseRequest request(10);
        request.setWindow(&window);
        request.request();
        QThread::msleep(30);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.checks, 0);
        EXPECT_TRUE(request.pending());
        question.hide();
        EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
        EXPECT_EQ(window.checks, 1);
    }
    {
        SCOPED_TRACE("long work on the window's thread");
        CheckedWindow window;
        window.show();
        WindowCloseRequest request(10);
        request.setWindow(&window);
        QtLongWorkRunner runner(&window, QStringLiteral("Открытие"), 0);
        int checksDuringWork = -1;
        EXPECT_TRUE(runner.runHere([&](WorkProgress& progress) {
            progress.beginStage(QStringLiteral("Чтение файла..."), 5);
            request.request();
            for (int step = 1; step <= 5; ++step) {
                QThread::msleep(20);
                progress.advance(step);
            }
            checksDuringWork = window.checks;
        }));
        EXPECT_EQ(checksDuringWork, 0);
        EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
        EXPECT_EQ(window.checks, 1);
    }
    {
        SCOPED_TRACE("a request before the window is known");
        WindowCloseRequest request(10);
        request.request();
        EXPECT_TRUE(request.pending());
        CheckedWindow window;
        window.show();
        request.setWindow(&window);
        EXPECT_EQ(window.checks, 0);  // from the event loop, not at once
        EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
        EXPECT_EQ(window.checks, 1);
    }
    {
        SCOPED_TRACE("a request while the close check asks");
        CheckedWindow window;
        window.show();
        WindowCloseRequest request(10);
        request.setWindow(&window);
        window.refuse = true;
        window.duringCheck = [&request] { request.request(); };
        request.request();
        QThread::msleep(30);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.checks, 1);
        EXPECT_FALSE(request.pending());
    }
}

}  // namespace
}  // namespace veredan
