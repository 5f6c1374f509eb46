#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFont>
#include <QMessageBox>
#include <QThread>
#include <atomic>
#include <optional>
#include <utility>
#include <csignal>
#include <unistd.h>
#include <vector>

#include "platform/prompts.h"
#include "platform/qt_long_work.h"
#include "platform/termination_signals.h"
#include "platform/window_close_request.h"
#include "support/shown_modal_windows.h"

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

// A shown window whose end the session's signal requests, with the real prompts over it.
struct SignalledWindow {
    CheckedWindow window;
    WindowCloseRequest request{10};
    TerminationSignals taken{[this](int) { request.request(); }};
    QtPrompts prompts{&window, QStringLiteral("Вередан")};
    SignalledWindow() {
        window.show();
        request.setWindow(&window);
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

// A request waits while long work runs and until the window is known, then
// closes; a request made while the close check asks is the same request.
TEST(WindowCloseRequest, WaitsUntilNothingStandsInTheWay) {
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
// cancels it as its Cancel does, then the work behind it, and the window
// closes once the work has stopped.
TEST(WindowCloseRequest, AQuestionOfTheWorkIsCancelledThenTheWork) {
    CheckedWindow window;
    window.show();
    WindowCloseRequest request(10);
    request.setWindow(&window);
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"), 0);
    std::optional<int> questionResult;
    const bool finished = runner.runHere([&](WorkProgress& progress) {
        progress.beginStage(QStringLiteral("Чтение файла..."), 0);
        QDialog question(&window);
        question.setModal(true);
        question.show();
        request.request();
        if (!question.isVisible()) questionResult = question.result();
        const QDeadlineTimer limit(30000);
        for (qint64 step = 1; !progress.cancelRequested() && !limit.hasExpired(); ++step) {
            QThread::msleep(10);
            progress.advance(step);
        }
    });
    EXPECT_EQ(questionResult, std::optional<int>(QDialog::Rejected));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.checks, 1);
}

// The file dialog for a plan to open, or to save as.
FileDialogRequest planFiles(bool save) {
    FileDialogRequest request;
    request.title = save ? QStringLiteral("Сохранить как") : QStringLiteral("Открыть");
    request.filter = QStringLiteral("План (*.vrd)|*.vrd|");
    request.save = save;
    return request;
}

// Dialogs open one inside another (a box, and the file dialog its command
// opened from it) when the session ends: each is cancelled as its Cancel
// does, innermost first, and the window's close check comes only once both
// commands have gone on from their answers.
TEST(WindowCloseRequest, CancelsNestedDialogsInnermostFirstThenCloses) {
    SignalledWindow signalled;
    CheckedWindow& window = signalled.window;
    WindowCloseRequest& request = signalled.request;
    QtPrompts& prompts = signalled.prompts;
    QStringList steps;
    window.duringCheck = [&steps] { steps << QStringLiteral("close check"); };
    FileDialogResult chosen;
    chosen.accepted = true;
    const testing::ShownModalWindows shown([&](QWidget& dialog) {
        if (qobject_cast<QMessageBox*>(&dialog)) {
            chosen = prompts.chooseFiles(planFiles(false));
            steps << QStringLiteral("files answered");
        } else {
            ASSERT_EQ(::raise(SIGTERM), 0);
        }
    });
    const Answer answer =
        prompts.message({QStringLiteral("Сохранить изменения?"), MessageButtons::YesNoCancel, MessageIcon::Question, 1});
    steps << QStringLiteral("box answered");
    EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(answer, Answer::Cancel);
    EXPECT_FALSE(chosen.accepted);
    EXPECT_EQ(steps.join(" | ").toStdString(), "files answered | box answered | close check");
    EXPECT_EQ(shown.shown.join(" | ").toStdString(), "Сохранить изменения? | QFileDialog");
    EXPECT_EQ(window.checks, 1);
    EXPECT_FALSE(request.pending());
}

// A command that asks one question after another: once the session ends at
// its first, each takes the answer its Cancel gives (a box: the one its
// Escape gives), the later ones as soon as they stand, so that none holds the
// end up; the window closes once, after the command.
TEST(WindowCloseRequest, EveryLaterQuestionOfACommandTakesItsCancel) {
    SignalledWindow signalled;
    CheckedWindow& window = signalled.window;
    QtPrompts& prompts = signalled.prompts;
    bool ended = false;
    const testing::ShownModalWindows shown([&ended](QWidget&) {
        if (std::exchange(ended, true)) return;
        ASSERT_EQ(::raise(SIGTERM), 0);
    });
    struct Box {
        MessageButtons buttons;
        Answer escape;
    };
    const Box boxes[] = {
        {MessageButtons::YesNoCancel, Answer::Cancel}, {MessageButtons::Ok, Answer::Ok},
        {MessageButtons::OkCancel, Answer::Cancel},    {MessageButtons::YesNo, Answer::No},
        {MessageButtons::RetryCancel, Answer::Cancel},
    };
    for (const Box& box : boxes) {
        EXPECT_EQ(prompts.message({QStringLiteral("Вопрос"), box.buttons, MessageIcon::Question, 1}), box.escape)
            << int(box.buttons);
    }
    EXPECT_EQ(prompts.inputText(QStringLiteral("Имя плана:"), QStringLiteral("План 1")), std::nullopt);
    EXPECT_EQ(prompts.chooseColor(0x00FF00), std::nullopt);
    EXPECT_EQ(prompts.chooseFont(QFont()), std::nullopt);
    EXPECT_FALSE(prompts.chooseFiles(planFiles(true)).accepted);
    EXPECT_EQ(prompts.chooseFolder(QStringLiteral("Папка"), QString()), std::nullopt);
    EXPECT_EQ(window.checks, 0) << "the close cut in on the command";
    // Each question stood, and went at once.
    EXPECT_EQ(shown.shown.size(), qsizetype(std::size(boxes)) + 5) << shown.shown.join(' ').toStdString();
    EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.checks, 1);
}

// A dialog that asks on its Cancel whether to save what it holds: that
// question stands and is answered by its user. No lets the dialog go and the
// window close; Cancel keeps the dialog and the window open, and the request
// ends. A dialog shown on its own, with no exec() of its own, goes as well.
TEST(WindowCloseRequest, ADialogsOwnQuestionOnItsCancelIsAsked) {
    // Asks whether to save its values when rejected, as the values window does.
    class ValuesDialog final : public QDialog {
    public:
        ValuesDialog(QWidget* parent, Prompts& prompts) : QDialog(parent), m_prompts(prompts) { setModal(true); }
        void reject() override {
            const Answer answer = m_prompts.message(
                {QStringLiteral("Сведения не были сохранены. Сохранить?"), MessageButtons::YesNoCancel,
                 MessageIcon::Exclamation, 1});
            if (answer != Answer::Cancel) QDialog::reject();
        }

    private:
        Prompts& m_prompts;
    };
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool closes;
    };
    const Case cases[] = {{"No", QMessageBox::No, true}, {"Cancel", QMessageBox::Cancel, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedWindow window;
        window.show();
        QtPrompts prompts(&window, QStringLiteral("Вередан"));
        WindowCloseRequest request(10);
        request.setWindow(&window);
        ValuesDialog values(&window, prompts);
        values.show();
        const testing::ShownModalWindows shown([&c](QWidget& box) { testing::pressBoxButton(box, c.answer); });
        request.request();
        EXPECT_EQ(shown.shown.join(" | ").toStdString(), "Сведения не были сохранены. Сохранить?");
        EXPECT_EQ(values.isVisible(), !c.closes);
        EXPECT_EQ(request.pending(), c.closes);
        EXPECT_EQ(window.checks, 0);
        if (c.closes) {
            EXPECT_TRUE(runEventsUntil([&] { return !window.isVisible(); }));
            EXPECT_EQ(window.checks, 1);
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.checks, 0);
        }
        EXPECT_EQ(shown.shown.size(), 1);
    }
}

}  // namespace
}  // namespace veredan
