#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/qt_long_work.h"
#include "platform/xml/xml_document.h"
#include "support/scripted_work.h"
#include "support/temp_home.h"
#include "support/shown_progress_dialog.h"

namespace veredan {
namespace {

using testing::ScriptedWork;
using testing::writeBytes;

// A well-formed file of about the given size: many small elements.
QByteArray manyElements(qsizetype bytes) {
    const QByteArray item = "<item kind=\"point\">0123456789</item>";
    QByteArray xml = "<list>";
    xml.reserve(bytes + 64);
    while (xml.size() < bytes) xml += item;
    return xml + "</list>";
}

TEST(XmlFileProgress, ReportsTheBytesReadAndCancelDropsTheTree) {
    testing::TempHome home;
    const QByteArray bytes = manyElements(10 * 1024 * 1024);  // more than two reading blocks
    writeBytes(home.file("large.xml"), bytes);
    struct Case {
        const char* what;
        qint64 cancelAt;  // bytes read when Cancel is pressed; -1 never
        XmlLoadError error;
    };
    const std::vector<Case> cases{
        {"never cancelled", -1, XmlLoadError::None},
        {"cancelled before the first block", 0, XmlLoadError::Cancelled},
        {"cancelled after the first block", 1, XmlLoadError::Cancelled},
        {"cancelled with the last byte, before the tree is handed out", bytes.size(), XmlLoadError::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument doc;
        ASSERT_TRUE(doc.loadBytes("<earlier/>").ok());
        ScriptedWork work(c.cancelAt < 0 ? -1 : 0, c.cancelAt);
        const XmlLoadStatus status = doc.loadFile(home.file("large.xml"), kXmlFileByteLimit, &work);
        EXPECT_EQ(status.error, c.error);
        EXPECT_EQ(work.totals[0], bytes.size());
        if (c.error == XmlLoadError::None) {
            // The bar is full only once the reading ends; the parsing has a
            // stage of its own, whose length nobody knows beforehand.
            ASSERT_EQ(work.stages, (QStringList{QStringLiteral("Чтение файла..."), QStringLiteral("Разбор файла...")}));
            EXPECT_EQ(work.totals[1], 0);
            EXPECT_EQ(work.done[0], bytes.size());
            EXPECT_EQ(doc.rootElement().name(), QStringLiteral("list"));
        } else {
            ASSERT_EQ(work.stages.size(), 1);  // not parsed once cancelled
            EXPECT_LT(work.done[0], c.cancelAt + 4 * 1024 * 1024 + 1);  // stops at the block after Cancel
            EXPECT_TRUE(doc.rootElement().isNull());  // neither the earlier tree nor half of this one
        }
    }
}

// A file is read in blocks: a character split by the end of a block is
// whole, and a fault is reported at the same line and column as when the
// same bytes are loaded at once, wherever it lies against the blocks.
TEST(XmlFileProgress, Utf8IsCheckedAcrossTheReadingBlocks) {
    testing::TempHome home;
    constexpr qsizetype kBlock = 4 * 1024 * 1024;
    struct Case {
        const char* what;
        qsizetype at;  // where the bytes below are put, inside one long text
        QByteArray put;
        bool loads;
    };
    const std::vector<Case> cases{
        {"two-byte character split by the block end", kBlock - 1, "\xD0\xB0", true},
        {"three-byte character, two bytes before the end", kBlock - 2, "\xE2\x84\x96", true},
        {"three-byte character, one byte before the end", kBlock - 1, "\xE2\x84\x96", true},
        {"four-byte character split by the block end", kBlock - 3, "\xF0\x9F\x98\x80", true},
        {"character cut off by the block end", kBlock - 1, "\xD0" "a", false},
        {"bad byte last in the block", kBlock - 1, "\xFF", false},
        {"bad byte first in the next block", kBlock, "\xFF", false},
        {"continuation byte without a lead after the block", kBlock, "\x80", false},
        {"encoded surrogate split by the block end", kBlock - 1, "\xED\xA0\x80", false},
        {"bad byte in the last block", kBlock + 4096, "\xC0\xAF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = "<?xml version=\"1.0\"?>\n<t>\n" + QByteArray(kBlock + 8192, 'a') + "\n</t>";
        bytes.replace(c.at, c.put.size(), c.put);
        writeBytes(home.file("split.xml"), bytes);
        XmlDocument fromFile;
        const XmlLoadStatus read = fromFile.loadFile(home.file("split.xml"));
        XmlDocument fromBytes;
        const XmlLoadStatus atOnce = fromBytes.loadBytes(bytes);
        EXPECT_EQ(read.ok(), c.loads);
        EXPECT_EQ(read.error, atOnce.error);
        EXPECT_EQ(read.line, atOnce.line);
        EXPECT_EQ(read.column, atOnce.column);
        if (!c.loads) {
            EXPECT_EQ(read.error, XmlLoadError::InvalidBytes);
            EXPECT_EQ(read.line, 3);
        }
    }
}

TEST(XmlFileProgress, AFileBeyondTheLimitIsRefusedBeforeReading) {
    testing::TempHome home;
    writeBytes(home.file("big.xml"), manyElements(2000));
    XmlDocument doc;
    ScriptedWork work;
    EXPECT_EQ(doc.loadFile(home.file("big.xml"), 1000, &work).error, XmlLoadError::TooLarge);
    EXPECT_TRUE(work.stages.isEmpty());
}

TEST(QtLongWork, RunsTheWorkOnAnotherThreadAndShowsNoDialogForShortWork) {
    QWidget window;
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"));
    Qt::HANDLE workThread = nullptr;
    int result = 0;
    EXPECT_TRUE(runner.run([&](WorkProgress& progress) {
        workThread = QThread::currentThreadId();
        progress.beginStage(QStringLiteral("Чтение файла..."), 10);
        progress.advance(10);
        result = 42;
    }));
    EXPECT_NE(workThread, QThread::currentThreadId());
    EXPECT_EQ(result, 42);
    EXPECT_EQ(testing::shownProgressDialog(), nullptr);
}

TEST(QtLongWork, WhatTheWorkThrowsReachesTheCaller) {
    QtLongWorkRunner runner(nullptr, QStringLiteral("Импорт"));
    EXPECT_THROW(runner.run([](WorkProgress&) { throw std::runtime_error("broken"); }), std::runtime_error);
}

TEST(QtLongWork, CancelInTheDialogStopsTheWork) {
    QWidget window;
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"), 0);
    QString label;
    bool clicked = false;
    // Presses Cancel once the dialog stands and shows the stage.
    QTimer presser;
    presser.setInterval(20);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        QProgressDialog* dialog = testing::shownProgressDialog();
        if (clicked || !dialog || !dialog->labelText().startsWith(QStringLiteral("Составление"))) return;
        label = dialog->labelText();
        dialog->grab().save(testing::artifactPath(QStringLiteral("long_work_progress.png")));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Импорт"));
        EXPECT_TRUE(dialog->isModal());
        const auto buttons = dialog->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("Отмена"));
        buttons[0]->click();
        clicked = true;
    });
    presser.start();
    bool sawCancel = false;
    const bool finished = runner.run([&](WorkProgress& progress) {
        progress.beginStage(QStringLiteral("Составление списка участков..."), 0);
        // Waits for Cancel; the deadline only keeps a broken runner from hanging the test.
        const QDeadlineTimer deadline(20000);
        for (qint64 n = 1; !progress.cancelRequested() && !deadline.hasExpired(); ++n) {
            progress.advance(n);
            QThread::msleep(5);
        }
        sawCancel = progress.cancelRequested();
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(label.startsWith(QStringLiteral("Составление списка участков..."))) << label.toStdString();
    EXPECT_EQ(testing::shownProgressDialog(), nullptr);
}

// A widget that counts the clicks it gets.
class ClickCounter final : public QWidget {
public:
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// A click that reaches the window from its event queue, as the platform's
// clicks do. The event is made on the window's thread: asked from another
// thread, the click is queued there first.
void click(QWidget& widget) {
    const auto post = [&widget] {
        const QPointF at(5, 5);
        QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, at, widget.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    if (QThread::currentThread() == widget.thread())
        post();
    else
        QMetaObject::invokeMethod(&widget, post, Qt::QueuedConnection);
}

// A click given to the window while long work runs, on its own thread or on
// the window's, is dropped: neither taken during the work nor played back
// after it onto what the work has changed meanwhile. The window takes clicks
// again once the work is over.
TEST(QtLongWork, ClicksDuringTheWorkAreDroppedNotPlayedBackLater) {
    ClickCounter window;
    window.resize(50, 50);
    window.show();
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"));
    const auto clickDuring = [&](WorkProgress& progress) {
        progress.beginStage(QStringLiteral("Запись строк в таблицу..."), 3);
        for (int step = 1; step <= 3; ++step) {
            click(window);
            QThread::msleep(60);
            progress.advance(step);
        }
    };
    EXPECT_TRUE(runner.run(clickDuring));
    EXPECT_TRUE(runner.runHere(clickDuring));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.clicks, 0);
    click(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.clicks, 1);
}

// A window with a field that has the focus and an action on Ctrl+F12, as the
// main window has.
struct ShortcutWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QAction* action = new QAction(&window);
    int triggered = 0;

    ShortcutWindow() {
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [this] { ++triggered; });
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    // Ctrl+F12 as the platform gives it: to the window handle, whose
    // shortcuts are tried before any widget sees the key.
    void pressShortcut() { QTest::keyClick(window.windowHandle(), Qt::Key_F12, Qt::ControlModifier); }
    // Text an input method composed, committed to the focused field.
    void commitText(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
    }
};

// Shortcuts and the text of an input method reach neither the window's
// actions nor its fields while long work runs, before the dialog shows as
// after; the same keys and text act once the work is over.
TEST(QtLongWork, ShortcutsAndInputMethodTextDuringTheWorkAreDropped) {
    ShortcutWindow shown;
    ASSERT_TRUE(shown.window.isActiveWindow());
    struct Case {
        const char* what;
        bool onWindowThread;
        int showAfterMs;
    };
    const Case cases[] = {
        {"work on its own thread, before the dialog", false, 60000},
        {"work on its own thread, dialog shown", false, 0},
        {"work on the window's thread, before the dialog", true, 60000},
        {"work on the window's thread, dialog shown", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtLongWorkRunner runner(&shown.window, QStringLiteral("Открытие"), c.showAfterMs);
        const testing::ProgressDialogShows shows;
        const auto giveInput = [&] {
            shown.pressShortcut();
            shown.commitText(QStringLiteral("текст"));
        };
        const auto work = [&](WorkProgress& progress) {
            progress.beginStage(QStringLiteral("Чтение файла..."), 3);
            // A dialog due at once stands before the input comes (on the window's thread, as the stage
            // begins). The deadline only keeps a broken runner from hanging the test.
            const QDeadlineTimer deadline(60000);
            while (c.showAfterMs == 0 && shows.count() == 0 && !deadline.hasExpired()) QThread::msleep(1);
            for (int step = 1; step <= 3; ++step) {
                if (c.onWindowThread) {
                    giveInput();
                } else {
                    QMetaObject::invokeMethod(qApp, giveInput, Qt::QueuedConnection);
                }
                progress.advance(step);
            }
        };
        EXPECT_TRUE(c.onWindowThread ? runner.runHere(work) : runner.run(work));
        EXPECT_EQ(shows.count(), c.showAfterMs == 0 ? 1 : 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.triggered, 0);
        EXPECT_EQ(shown.field->text(), QString());
    }
    // The window takes them again once the work is over.
    QApplication::setActiveWindow(&shown.window);
    shown.pressShortcut();
    shown.commitText(QStringLiteral("текст"));
    EXPECT_EQ(shown.triggered, 1);
    EXPECT_EQ(shown.field->text(), QStringLiteral("текст"));
}

// A run started inside a run of the same runner (an import that reads a file
// through another command) shares the outer run's dialog and input dropping:
// the outer run goes on with both once the inner one ends, and a Cancel
// pressed during the inner run stops both.
TEST(QtLongWork, ARunInsideARunSharesItsDialogAndItsCancel) {
    ClickCounter window;
    window.resize(50, 50);
    window.show();
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"), 0);
    struct Case {
        const char* what;
        bool innerOnWindowThread;
        bool cancelInside;
    };
    const Case cases[] = {
        {"inner run on its own thread, to its end", false, false},
        {"inner run on the window's thread, to its end", true, false},
        {"inner run on its own thread, cancelled", false, true},
        {"inner run on the window's thread, cancelled", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.clicks = 0;
        QProgressDialog* outerDialog = nullptr;
        QProgressDialog* innerDialog = nullptr;
        bool innerFinished = false;
        bool outerSawCancel = false;
        int outerStepsAfterInner = 0;
        // Notes the dialog that stands while the inner run works, on the
        // window's thread, and presses its Cancel when the case says so.
        const auto lookAtDialog = [&] {
            innerDialog = testing::shownProgressDialog();
            if (c.cancelInside && innerDialog) innerDialog->findChild<QPushButton*>()->click();
        };
        const auto inner = [&](WorkProgress& progress) {
            progress.beginStage(QStringLiteral("Чтение файла..."), 0);
            // The deadline only keeps a broken runner from hanging the test.
            const QDeadlineTimer deadline(20000);
            for (int n = 1; !progress.cancelRequested() && !deadline.hasExpired(); ++n) {
                QThread::msleep(30);
                progress.advance(n);
                if (n == 3) QMetaObject::invokeMethod(qApp, lookAtDialog, Qt::QueuedConnection);
                if (n == 10 && !c.cancelInside) break;
            }
        };
        const bool outerFinished = runner.runHere([&](WorkProgress& progress) {
            progress.beginStage(QStringLiteral("Импорт участков..."), 4);
            progress.advance(1);
            outerDialog = testing::shownProgressDialog();
            innerFinished = c.innerOnWindowThread ? runner.runHere(inner) : runner.run(inner);
            // The outer run goes on: its input is still dropped.
            for (int step = 2; step <= 4 && !progress.cancelRequested(); ++step) {
                click(window);
                QThread::msleep(60);
                progress.advance(step);
                ++outerStepsAfterInner;
            }
            outerSawCancel = progress.cancelRequested();
        });
        ASSERT_NE(outerDialog, nullptr);
        EXPECT_EQ(innerDialog, outerDialog);
        EXPECT_EQ(innerFinished, !c.cancelInside);
        EXPECT_EQ(outerFinished, !c.cancelInside);
        EXPECT_EQ(outerSawCancel, c.cancelInside);
        EXPECT_EQ(outerStepsAfterInner, c.cancelInside ? 0 : 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.clicks, 0);
        EXPECT_EQ(testing::shownProgressDialog(), nullptr);
        EXPECT_FALSE(longWorkRunning());
    }
}

// Work on the window's thread shows the same dialog once it lasts, and its
// Cancel reaches the work through the progress reports.
TEST(QtLongWork, WorkOnTheWindowThreadShowsProgressAndHearsCancel) {
    QWidget window;
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"), 0);
    Qt::HANDLE workThread = nullptr;
    QString label;
    qint64 stoppedAt = 0;
    const bool finished = runner.runHere([&](WorkProgress& progress) {
        workThread = QThread::currentThreadId();
        progress.beginStage(QStringLiteral("Запись строк в таблицу..."), 1000);
        const QDeadlineTimer deadline(20000);
        for (qint64 n = 1; n <= 1000 && !progress.cancelRequested() && !deadline.hasExpired(); ++n) {
            QThread::msleep(1);
            progress.advance(n);
            QProgressDialog* dialog = testing::shownProgressDialog();
            if (n >= 100 && dialog && label.isEmpty()) {
                label = dialog->labelText();
                EXPECT_GT(dialog->value(), 0);
                dialog->findChild<QPushButton*>()->click();
            }
            stoppedAt = n;
        }
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(workThread, QThread::currentThreadId());
    EXPECT_EQ(label, QStringLiteral("Запись строк в таблицу..."));
    EXPECT_LT(stoppedAt, 1000);
    EXPECT_EQ(testing::shownProgressDialog(), nullptr);
}

// The program's close (the end of the session) stops work as its Cancel
// does, and also a stage that offers no Cancel but allows the stop. A stage
// that offers no Cancel runs on when the dialog is closed, and past a close
// it does not allow, which then waits for it. On a thread and on the
// window's thread alike. The work waits at a step, reporting its progress,
// until its dialog stands and the program has asked it to stop.
TEST(QtLongWork, TheProgramsCloseStopsOnlyWorkThatOffersCancelOrAllowsTheStop) {
    struct Case {
        const char* what;
        bool offersCancel;
        bool allowsStop;
        bool stoppedByClose;
    };
    const Case cases[] = {
        {"Cancel offered", true, false, true},
        {"no Cancel", false, false, false},
        {"no Cancel, the stop allowed", false, true, true},
    };
    for (const bool onThread : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onThread ? ", on a thread" : ", on the window's thread"));
            QWidget window;
            QtLongWorkRunner runner(&window, QStringLiteral("Открытие файла"), 0);
            constexpr qint64 kSteps = 400;
            constexpr qint64 kCloseAt = 20;
            std::atomic<qint64> stoppedAt{0};
            std::atomic<bool> closeAsked{false};
            // On the window's thread, once the work waits at its step and its dialog stands: the dialog is
            // closed where it offers no Cancel, then the program closes, as separate events.
            bool atStep = false;
            bool dialogShown = false;
            std::optional<bool> allAsked;
            const auto closeWhenDue = [&] {
                if (!atStep || !dialogShown || allAsked) return;
                QProgressDialog* dialog = testing::shownProgressDialog();
                ASSERT_NE(dialog, nullptr);
                if (!c.offersCancel) dialog->close();
                QMetaObject::invokeMethod(
                    &window,
                    [&] {
                        allAsked = cancelLongWork();
                        closeAsked = true;
                    },
                    Qt::QueuedConnection);
            };
            const testing::ProgressDialogShows shows([&] {
                dialogShown = true;
                closeWhenDue();
            });
            const auto work = [&](WorkProgress& progress) {
                progress.beginStage(QStringLiteral("Заполнение страниц..."), kSteps);
                progress.offerCancel(c.offersCancel);
                progress.allowStopToClose(c.allowsStop);
                for (qint64 n = 1; n <= kSteps && !progress.cancelRequested(); ++n) {
                    if (n == kCloseAt) {
                        QMetaObject::invokeMethod(
                            &window,
                            [&] {
                                atStep = true;
                                closeWhenDue();
                            },
                            Qt::QueuedConnection);
                        // The deadline only keeps a broken runner from hanging the test.
                        const QDeadlineTimer deadline(60000);
                        while (!closeAsked && !deadline.hasExpired()) {
                            progress.advance(n - 1);
                            QThread::msleep(1);
                        }
                        if (progress.cancelRequested()) break;
                    }
                    progress.advance(n);
                    stoppedAt = n;
                }
            };
            const bool finished = onThread ? runner.run(work) : runner.runHere(work);
            EXPECT_TRUE(closeAsked);
            EXPECT_EQ(allAsked, std::optional<bool>(c.stoppedByClose));
            EXPECT_EQ(finished, !c.stoppedByClose);
            EXPECT_EQ(stoppedAt, c.stoppedByClose ? kCloseAt - 1 : kSteps);
        }
    }
}

// Takes, as it goes, the quit the application was asked for: until the
// application's own loop has run and ended, a pending quit ends every event
// loop of the window's thread at once, those of the tests after this one too.
class PendingQuitTaken final {
public:
    PendingQuitTaken() = default;
    PendingQuitTaken(const PendingQuitTaken&) = delete;
    PendingQuitTaken& operator=(const PendingQuitTaken&) = delete;
    ~PendingQuitTaken() {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

// The application quitting while work runs on a thread of its own (the
// session ends, the last window closes) ends the run's wait from outside:
// the work is asked to stop as for the program's close, and the window's
// events go on until it has, rather than the window's thread waiting in a
// join for as long as the work lasts. A stage that neither offers Cancel nor
// allows the stop runs to its end meanwhile. Before the dialog stands and
// after. The work asks for the quit from the window's thread once it waits
// at its stage, then waits for an event of the window's thread to be handled
// and, where it may stop, for the cancel.
TEST(QtLongWork, TheApplicationQuittingStopsWorkOnAThreadAndTheWindowsEventsGoOnUntilItEnds) {
    struct Case {
        const char* what;
        bool offersCancel;
        bool allowsStop;
        bool stoppedByQuit;
        int showAfterMs;
    };
    const Case cases[] = {
        {"Cancel offered, before the dialog", true, false, true, 60000},
        {"Cancel offered, dialog shown", true, false, true, 0},
        {"no Cancel, the stop allowed", false, true, true, 60000},
        {"no Cancel, no stop", false, false, false, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        std::atomic<bool> quitAsked{false};
        std::atomic<bool> eventHandled{false};
        bool sawCancel = false;
        bool eventHandledDuringWork = false;
        bool finished = true;
        {
            const PendingQuitTaken taken;
            QtLongWorkRunner runner(&window, QStringLiteral("Открытие файла"), c.showAfterMs);
            const testing::ProgressDialogShows shows;
            finished = runner.run([&](WorkProgress& progress) {
                progress.beginStage(QStringLiteral("Ожидание доступа к файлу..."), 0);
                progress.offerCancel(c.offersCancel);
                progress.allowStopToClose(c.allowsStop);
                // The count of polls only keeps a broken runner from hanging the test.
                int pollsLeft = 10000;
                const auto poll = [&] {
                    progress.advance(10000 - pollsLeft);
                    QThread::msleep(1);
                    return --pollsLeft > 0;
                };
                while (c.showAfterMs == 0 && shows.count() == 0 && poll()) {
                }
                QMetaObject::invokeMethod(
                    &window,
                    [&] {
                        QCoreApplication::exit(0);
                        quitAsked = true;
                    },
                    Qt::QueuedConnection);
                while (!quitAsked && poll()) {
                }
                QMetaObject::invokeMethod(&window, [&] { eventHandled = true; }, Qt::QueuedConnection);
                while (!eventHandled && poll()) {
                }
                eventHandledDuringWork = eventHandled;
                while (c.stoppedByQuit && !progress.cancelRequested() && poll()) {
                }
                sawCancel = progress.cancelRequested();
            });
        }
        EXPECT_TRUE(quitAsked);
        EXPECT_TRUE(eventHandledDuringWork);
        EXPECT_EQ(sawCancel, c.stoppedByQuit);
        EXPECT_EQ(finished, !c.stoppedByQuit);
        EXPECT_EQ(testing::shownProgressDialog(), nullptr);
        // The quit is no longer pending: a loop runs until it is ended.
        QEventLoop after;
        QTimer::singleShot(0, &after, [&after] { after.exit(7); });
        EXPECT_EQ(after.exec(), 7);
    }
}

// A watcher of the runner is told of the work's progress on the window's
// thread: each stage as it begins, however short the work on a thread of its
// own, before the run ends, and each report of work on the window's thread.
// What it does then acts at that moment: asked to stop there, the work stops.
TEST(QtLongWork, AWatcherIsToldOfTheProgressOnTheWindowsThreadAndActsAtThatMoment) {
    struct Told {
        QString stage;
        qint64 done;
        bool onWindowThread;
        bool operator==(const Told&) const = default;
    };
    for (const bool onThread : {true, false}) {
        SCOPED_TRACE(onThread ? "on a thread" : "on the window's thread");
        QWidget window;
        QtLongWorkRunner runner(&window, QStringLiteral("Открытие файла"));
        std::vector<Told> told;
        const QString stopAt = onThread ? QStringLiteral("Второй") : QStringLiteral("Первый");
        const qint64 stopDone = onThread ? 0 : 2;
        runner.watchProgress([&](const QString& stage, qint64 done) {
            told.push_back({stage, done, QThread::currentThread() == window.thread()});
            if (stage == stopAt && done == stopDone) {
                EXPECT_TRUE(cancelLongWork());
            }
        });
        std::optional<qint64> heardAt;
        const auto work = [&](WorkProgress& progress) {
            progress.beginStage(QStringLiteral("Первый"), 3);
            for (qint64 n = 1; n <= 3 && !heardAt; ++n) {
                progress.advance(n);
                if (progress.cancelRequested()) heardAt = n;
            }
            progress.beginStage(QStringLiteral("Второй"), 0);
        };
        const bool finished = onThread ? runner.run(work) : runner.runHere(work);
        EXPECT_FALSE(finished);
        if (onThread) {
            EXPECT_EQ(told, (std::vector<Told>{{"Первый", 0, true}, {"Второй", 0, true}}));
        } else {
            EXPECT_EQ(heardAt, std::optional<qint64>(2));
            EXPECT_EQ(told, (std::vector<Told>{{"Первый", 0, true}, {"Первый", 1, true}, {"Первый", 2, true},
                                               {"Второй", 0, true}}));
        }
    }
}

// Runs that follow one another with nothing else in between (the parcels
// read, then their rows written) keep one dialog up: a Cancel pressed on it
// as the first run ends is not lost but stops the second. A question or any
// other event loop in between ends the dialog.
TEST(QtLongWork, OneDialogSpansRunsThatFollowOneAnotherAndTakesACancelPressedBetweenThem) {
    QWidget window;
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"), 0);
    const testing::ProgressDialogShows shows;
    // The dialogs shown once the reading ends: it waits for its dialog, due at once, to stand.
    int dialogsByTheEnd = 1;
    const auto readParcels = [&](WorkProgress& progress) {
        progress.beginStage(QStringLiteral("Импорт участков..."), 10);
        // The deadline only keeps a broken runner from hanging the test.
        const QDeadlineTimer deadline(60000);
        while (shows.count() < dialogsByTheEnd && !deadline.hasExpired()) QThread::msleep(1);
        for (int n = 1; n <= 10; ++n) progress.advance(n);
    };
    ASSERT_TRUE(runner.run(readParcels));
    QProgressDialog* shown = testing::shownProgressDialog();
    ASSERT_NE(shown, nullptr);
    // Pressed as the reading ended; the press reaches the dialog only when
    // events run again.
    QMetaObject::invokeMethod(shown->findChild<QPushButton*>(), "click", Qt::QueuedConnection);
    QProgressDialog* shownWhileWriting = nullptr;
    qint64 rowsWritten = 0;
    const bool finished = runner.runHere([&](WorkProgress& progress) {
        shownWhileWriting = testing::shownProgressDialog();
        progress.beginStage(QStringLiteral("Запись строк в таблицу..."), 100);
        for (qint64 n = 1; n <= 100 && !progress.cancelRequested(); ++n) {
            progress.advance(n);
            rowsWritten = n;
        }
    });
    EXPECT_EQ(shownWhileWriting, shown);
    EXPECT_FALSE(finished);
    EXPECT_LT(rowsWritten, 100);
    EXPECT_EQ(testing::shownProgressDialog(), nullptr);

    // An event loop between two runs (a question asked) ends the first one's dialog.
    dialogsByTheEnd = 2;
    ASSERT_TRUE(runner.run(readParcels));
    ASSERT_NE(testing::shownProgressDialog(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::shownProgressDialog(), nullptr);
}

// A question the work on the window's thread asks (a warning that not every
// point fitted) takes its answer while the work runs: the input dropping
// spares it, or the question would wait for ever.
TEST(QtLongWork, AQuestionAskedByTheWorkTakesItsAnswer) {
    QWidget window;
    window.show();
    QtLongWorkRunner runner(&window, QStringLiteral("Импорт"), 0);
    bool answered = false;
    EXPECT_TRUE(runner.runHere([&](WorkProgress& progress) {
        progress.beginStage(QStringLiteral("Запись строк в таблицу..."), 2);
        progress.advance(1);
        QDialog question(&window);
        question.setModal(true);
        auto* ok = new QPushButton(QStringLiteral("OK"), &question);
        QObject::connect(ok, &QPushButton::clicked, &question, &QDialog::accept);
        QTimer::singleShot(50, ok, [ok] {
            const QPointF at(5, 5);
            QCoreApplication::postEvent(ok, new QMouseEvent(QEvent::MouseButtonPress, at, ok->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(ok, new QMouseEvent(QEvent::MouseButtonRelease, at, ok->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        // The deadline only keeps a broken filter from hanging the test.
        QTimer::singleShot(10000, &question, &QDialog::reject);
        answered = question.exec() == QDialog::Accepted;
        progress.advance(2);
    }));
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace veredan
