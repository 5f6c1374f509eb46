#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QThread>
#include <atomic>
#include <csignal>
#include <unistd.h>
#include <vector>

#include "platform/qt_long_work.h"
#include "platform/termination_signals.h"
#include "platform/window_close_request.h"

namespace veredan {
namespace {

// Lets the event loop run until done() holds, giving up only after a limit no
// loaded machine reaches.
template <typename Done>
bool runEventsUntil(Done done) {
    const QDeadlineTimer deadline(30000);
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

// SIGTERM during long work stops it as its Cancel does, whether the work runs
// on a thread of its own or on the window's, and the window then closes
// through its close check; work whose stage offers no Cancel (the writing of
// a save) goes on to its end first. The work is never waited for by timing:
// it runs until it hears Cancel or, offering none, until the signal was taken.
TEST(WindowCloseRequest, ATerminationSignalCancelsLongWorkThenCloses) {
    struct Case {
        const char* what;
        bool onThread;
        bool offersCancel;
    };
    const Case cases[] = {
        {"a conversion on a thread", true, true},
        {"an open on the window's thread", false, true},
        {"a save's writing on a thread", true, false},
        {"a save's snapshot on the window's thread", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedWindow window;
        window.show();
        WindowCloseRequest request(10);
        std::atomic<bool> taken{false};
        const TerminationSignals termination([&](int) {
            taken = true;
            request.request();
        });
        request.setWindow(&window);
        QtLongWorkRunner runner(&window, QStringLiteral("Печать"), 0);
        std::atomic<int> checksDuringWork{-1};
        bool heardCancel = false;
        const auto work = [&](WorkProgress& progress) {
            progress.offerCancel(c.offersCancel);
            progress.beginStage(QStringLiteral("Преобразование в формат pdf..."), 0);
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
            const QDeadlineTimer limit(30000);
            qint64 step = 0;
            // Offering no Cancel, the work goes on for a while after the
            // signal was taken, as retries of the request come and go.
            int afterTaken = 0;
            while (!progress.cancelRequested() && !limit.hasExpired() && afterTaken < 20) {
                QThread::msleep(10);
                progress.advance(++step);
                if (taken) ++afterTaken;
            }
            heardCancel = progress.cancelRequested();
            checksDuringWork = window.checks;
        };
        const bool finished = c.onThread ? runner.run(work) : runner.runHere(work);
        EXPECT_TRUE(taken);
        EXPECT_EQ(finished, !c.offersCancel);
        EXPECT_EQ(heardCancel, c.offersCancel);
        EXPECT_EQ(checksDuringWork, 0);  // no close check cuts in on the work
        EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
        EXPECT_EQ(window.checks, 1);
    }
}

// A question the work asks stands in front of its progress: the request
// neither cancels the work behind it nor closes anything until it is
// answered; then the work is cancelled and the window closes.
TEST(WindowCloseRequest, AQuestionOfTheWorkIsNotCutInOn) {
    CheckedWindow window;
    window.show();
    WindowCloseRequest request(10);
    request.setWindow(&window);
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"), 0);
    bool cancelledBehindQuestion = true;
    const bool finished = runner.runHere([&](WorkProgress& progress) {
        progress.beginStage(QStringLiteral("Чтение файла..."), 0);
        QDialog question(&window);
        question.setModal(true);
        question.show();
        request.request();
        for (int step = 1; step <= 5; ++step) {
            QThread::msleep(20);
            QCoreApplication::processEvents();
        }
        cancelledBehindQuestion = progress.cancelRequested();
        question.hide();
        const QDeadlineTimer limit(30000);
        for (qint64 step = 1; !progress.cancelRequested() && !limit.hasExpired(); ++step) {
            QThread::msleep(10);
            progress.advance(step);
        }
    });
    EXPECT_FALSE(cancelledBehindQuestion);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.checks, 1);
}

}  // namespace
}  // namespace veredan
