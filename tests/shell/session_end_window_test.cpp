// The end of the desktop's session as the editor sees it: the session
// manager's request to keep the data, and SIGTERM or SIGHUP.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <optional>
#include <utility>

#include "common/cell_escaping.h"
#include "editor_fixture.h"
#include "platform/qt_long_work.h"
#include "platform/text_file.h"
#include "shell/document_commands.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "platform/process_info.h"
#include "platform/prompts.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/termination_signals.h"
#include "platform/window_close_request.h"
#include "shell/files/plan_lock.h"
#include "support/fake_office_worker.h"
#include "support/scripted_prompts.h"
#include "support/shown_modal_windows.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

const QString kSaveQuestion = QStringLiteral("Сохранить изменения в плане \"План 1\"?");

// Lets the event loop run until done() holds, giving up only after a limit no
// loaded machine reaches.
bool runEventsUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// A plan whose point table has `rows` rows, four lines each: the filling of
// its pages reports its progress every 1024 lines, so a few hundred rows give
// a report past the first line.
void writeLargePlan(const QString& path, int rows) {
    QStringList lines = {R"("Раздел","Титульный","1","1","1")", R"("Раздел","Чертеж","1","1","1")"};
    for (int row = 1; row <= rows; ++row) {
        const QString number = QString::number(row);
        lines << JoinQuotedFields({"Чертеж", "1", "ЧТочки", number, "ППНомерТочки", number})
              << JoinQuotedFields({"Чертеж", "1", "ЧТочки", number, "ППX", QString::number(512000 + row * 0.37, 'f', 2)})
              << JoinQuotedFields({"Чертеж", "1", "ЧТочки", number, "ППY", QString::number(2204000 + row * 0.41, 'f', 2)})
              << JoinQuotedFields({"Чертеж", "1", "ЧТочки", number, "ПППримечание", "точка " + number});
    }
    ASSERT_TRUE(writeTextFile(path, lines).ok);
}

class SessionEnd : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    QString planFile() const { return home.file(QStringLiteral("Планы ВРД/План 1.vrd")); }
    // An editor whose new plan has a typed change.
    std::unique_ptr<Editor> modifiedEditor() {
        auto editor = std::make_unique<Editor>(context());
        editor->activate();
        Editor::type(editor->control(QStringLiteral("ТЛНомер")), QStringLiteral("12"));
        return editor;
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

// The session manager asks before the session ends: a modified plan is asked
// about as closing the window asks; a Cancel, or a plan nobody may be asked
// about, keeps the session from ending. The window stays: the session
// manager ends the program afterwards.
TEST_F(SessionEnd, TheSessionManagersRequestAsksAboutAModifiedPlan) {
    struct Case {
        const char* what;
        bool modified;
        bool mayAsk;
        std::optional<Answer> answer;
        bool sessionMayEnd;
        bool saved;
    };
    const Case cases[] = {
        {"unmodified", false, true, std::nullopt, true, false},
        {"modified, no question allowed", true, false, std::nullopt, false, false},
        {"modified, Cancel", true, true, Answer::Cancel, false, false},
        {"modified, No", true, true, Answer::No, true, false},
        {"modified, Yes", true, true, Answer::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(planFile());
        prompts = ScriptedPrompts();
        auto editor = c.modified ? modifiedEditor() : std::make_unique<Editor>(context());
        if (!c.modified) editor->activate();
        if (c.answer) prompts.then(*c.answer);
        int interactionsAsked = 0;
        EXPECT_EQ(editor->window->mayEndSession([&] {
            ++interactionsAsked;
            return c.mayAsk;
        }),
                  c.sessionMayEnd);
        EXPECT_EQ(interactionsAsked, c.modified ? 1 : 0);
        EXPECT_EQ(prompts.asked(), c.answer ? QStringList{kSaveQuestion} : QStringList());
        EXPECT_EQ(QFile::exists(planFile()), c.saved);
        EXPECT_EQ(editor->window->isModified(), c.modified && !c.saved);
        EXPECT_TRUE(editor->window->isVisible());
    }
}

// SIGTERM or SIGHUP closes the window as its close button does: a modified
// plan is asked about, Cancel keeps the window and the changes, Yes saves
// and closes; the lock of the saved plan is given back as the editor ends.
TEST_F(SessionEnd, ATerminationSignalClosesTheWindowAsItsCloseButtonDoes) {
    auto editor = modifiedEditor();
    ASSERT_TRUE(editor->window->isModified());
    WindowCloseRequest closeRequest(10);
    const TerminationSignals taken([&closeRequest](int) { closeRequest.request(); });
    closeRequest.setWindow(editor->window.get());

    prompts.then(Answer::Cancel);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(runEventsUntil([&] { return !prompts.asked().isEmpty(); }));
    EXPECT_EQ(prompts.asked(), QStringList{kSaveQuestion});
    EXPECT_TRUE(editor->window->isVisible());
    EXPECT_TRUE(editor->window->isModified());
    EXPECT_FALSE(QFile::exists(planFile()));

    prompts.then(Answer::Yes);
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_TRUE(runEventsUntil([&] { return !editor->window->isVisible(); }));
    EXPECT_EQ(prompts.asked(), (QStringList{kSaveQuestion, kSaveQuestion}));
    EXPECT_TRUE(QFile::exists(planFile()));
    EXPECT_FALSE(editor->window->isModified());
    editor.reset();
    EXPECT_FALSE(QFile::exists(PlanLockPath(planFile())));
}

// The end of the session during a print: the conversion to PDF under way is
// cancelled as its Cancel does (its worker killed, no PDF written), no
// document is handed to the desktop, and the window then closes as its close
// button does, the modified plan asked about. SIGTERM and the session
// manager's request alike; the session manager is told that a modified plan
// keeps the session meanwhile, and no question comes while the print runs.
TEST_F(SessionEnd, TheEndOfTheSessionDuringAPrintCancelsItOpensNothingAndCloses) {
    ASSERT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
    for (const bool signalled : {true, false}) {
        SCOPED_TRACE(signalled ? "SIGTERM" : "the session manager");
        QDir(home.file(QStringLiteral("Документы ВРД"))).removeRecursively();
        prompts = ScriptedPrompts();
        // The worker hangs on the first document handed to it, as LibreOffice
        // busy with a long one.
        FakeOfficeWorker worker(kCopyingWorker);
        qputenv("FAKE_HALT", "d1");
        QStringList opened;
        WindowCloseRequest closeRequest(10);
        AppContext withOpener = context();
        withOpener.openUrls = [&opened](const QList<QUrl>& urls) {
            for (const QUrl& url : urls) opened << url.toLocalFile();
            return true;
        };
        withOpener.closeRequest = &closeRequest;
        const TerminationSignals taken([&closeRequest](int) { closeRequest.request(); });
        Editor editor(withOpener);
        editor.activate();
        closeRequest.setWindow(editor.window.get());
        QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
        Editor::type(field, QStringLiteral("12"));
        ASSERT_TRUE(editor.window->isModified());

        // Once the worker holds the document, the session ends.
        std::optional<bool> sessionMayEnd;
        int questionsAllowed = 0;
        QTimer endOfSession;
        endOfSession.setInterval(20);
        QObject::connect(&endOfSession, &QTimer::timeout, [&] {
            if (!readBytes(worker.file(QStringLiteral("record"))).contains("halting")) return;
            endOfSession.stop();
            if (signalled) {
                ::raise(SIGTERM);
            } else {
                sessionMayEnd = editor.window->mayEndSession([&] {
                    ++questionsAllowed;
                    return true;
                });
            }
        });
        endOfSession.start();
        prompts.then(Answer::Yes);  // "Печатать текущий раздел?"
        const QDeadlineTimer limit(60000);
        Editor::press(field, Qt::Key_P, Qt::ControlModifier);
        endOfSession.stop();
        qunsetenv("FAKE_HALT");
        ASSERT_FALSE(limit.hasExpired()) << "the print waited for the worker";
        EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
        const QString document = home.file(QStringLiteral("Документы ВРД/План 1 Титульный.doc"));
        EXPECT_TRUE(QFile::exists(document));
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Документы ВРД/План 1 Титульный.pdf"))));
        const QString record = QString::fromUtf8(readBytes(worker.file(QStringLiteral("record"))));
        EXPECT_TRUE(record.contains(QRegularExpression("convert \\S+/d1\\.doc \\S+ pdf"))) << record.toStdString();
        const QRegularExpressionMatch pid = QRegularExpression("pid (\\d+)").match(record);
        ASSERT_TRUE(pid.hasMatch());
        EXPECT_FALSE(ProcessOfThisComputer(pid_t(pid.captured(1).toLongLong())).running);
        if (!signalled) {
            EXPECT_EQ(sessionMayEnd, std::optional<bool>(false));
            EXPECT_EQ(questionsAllowed, 0);
        }
        EXPECT_EQ(prompts.asked(), QStringList{QStringLiteral("Печатать текущий раздел?")});

        // The window closes once the print has stopped, asking about the plan.
        prompts.then(Answer::No);
        EXPECT_TRUE(runEventsUntil([&] { return !editor.window->isVisible(); }));
        EXPECT_EQ(prompts.asked(), (QStringList{QStringLiteral("Печатать текущий раздел?"), kSaveQuestion}));
        EXPECT_FALSE(closeRequest.pending());
    }
}

// The end of the session during the open of a large plan. While the file is
// read, the open is cancelled as its Cancel does: the window keeps the plan it
// showed. While the pages are filled (no Cancel is offered there: the plan
// shown before is gone), the filling stops and a new, unmodified plan takes
// the half-filled pages' place. Either way the plan on disk is untouched, its
// lock is given back and the window then closes as its close button does,
// asking nothing. SIGHUP and the session manager's request alike, for a plan
// opened from the window and for the plan named on the command line, which is
// opened while the main window is made, before the close request knows the
// window.
TEST_F(SessionEnd, TheEndOfTheSessionDuringAnOpenStopsItAndCloses) {
    const QString large = home.file(QStringLiteral("Большой.vrd"));
    // The session ends at a stage's report (the watcher below), not after a
    // while: a plan just long enough to report the filling under way does.
    writeLargePlan(large, 2000);
    const QByteArray onDisk = readBytes(large);
    const QString reading = QStringLiteral("Чтение файла...");
    const QString filling = QStringLiteral("Заполнение страниц...");
    for (const bool whileFilling : {false, true}) {
        for (const bool signalled : {true, false}) {
            for (const bool atStart : {true, false}) {
                SCOPED_TRACE(std::string(whileFilling ? "filling" : "reading") +
                             (signalled ? ", SIGHUP" : ", the session manager") +
                             (atStart ? ", the plan named at start" : ", the plan opened from the window"));
                prompts = ScriptedPrompts();
                WindowCloseRequest closeRequest(10);
                AppContext withRequest = context();
                withRequest.closeRequest = &closeRequest;
                const TerminationSignals taken([&closeRequest](int) { closeRequest.request(); });

                // The session ends as the file's reading begins, or once the
                // filling has filled part of the pages (the plan shown
                // before is gone by then).
                std::optional<bool> sessionMayEnd;
                std::optional<QString> endedIn;
                withRequest.openProgressWatcher = [&](const QString& stage, qint64 done) {
                    const bool now = whileFilling ? stage == filling && done > 0 : stage == reading;
                    if (endedIn || !now) return;
                    endedIn = stage;
                    if (signalled) {
                        ::raise(SIGHUP);
                        // The signal is taken at the window thread's next look, here and now.
                        QCoreApplication::processEvents();
                        return;
                    }
                    for (QWidget* window : QApplication::topLevelWidgets()) {
                        auto* main = qobject_cast<MainWindow*>(window);
                        if (main) sessionMayEnd = main->mayEndSession([] { return true; });
                    }
                };
                std::unique_ptr<MainWindow> window;
                std::unique_ptr<Editor> editor;
                if (atStart) {
                    window = startUp(withRequest, {}, large);
                } else {
                    editor = std::make_unique<Editor>(withRequest);
                    editor->activate();
                    closeRequest.setWindow(editor->window.get());
                    prompts.thenFiles({large});
                    editor->window->dispatchToolbarButton(QStringLiteral("Open"));
                }
                EXPECT_EQ(endedIn, std::optional<QString>(whileFilling ? filling : reading));
                MainWindow& shown = atStart ? *window : *editor->window;
                ASSERT_TRUE(shown.documentCommands());
                EXPECT_NE(shown.documentCommands()->documentFile().toStdString(), large.toStdString())
                    << "the open was not stopped";
                EXPECT_EQ(shown.fileNameBox()->text().toStdString(), "План 1");
                EXPECT_FALSE(shown.isModified());
                EXPECT_FALSE(QFile::exists(PlanLockPath(large)));
                if (!signalled) {
                    EXPECT_EQ(sessionMayEnd, std::optional<bool>(true));
                }

                if (atStart) closeRequest.setWindow(window.get());
                EXPECT_TRUE(runEventsUntil([&] { return !shown.isVisible(); }));
                EXPECT_FALSE(closeRequest.pending());
                EXPECT_TRUE(prompts.allAnswered());
                EXPECT_TRUE(prompts.messages().empty());
                EXPECT_EQ(readBytes(large), onDisk);
                EXPECT_FALSE(QFile::exists(PlanLockPath(large)));
            }
        }
    }
}

// The end of the session while «Сохранить как» shows its file dialog (the
// real one, through the program's own prompts): the dialog is cancelled as
// its Cancel does and nothing is written. An unchanged plan's window then
// closes and gives its lock back; a changed plan is asked about as at the
// close button, the one question of the end: No closes without saving, Cancel
// keeps the window, the changes and the lock.
TEST_F(SessionEnd, TheEndOfTheSessionCancelsSaveAsThenEndsOrAsks) {
    struct Case {
        const char* what;
        bool modified;
        QMessageBox::StandardButton answer;
        bool closes;
    };
    const Case cases[] = {
        {"unchanged", false, QMessageBox::NoButton, true},
        {"changed, No", true, QMessageBox::No, true},
        {"changed, Cancel", true, QMessageBox::Cancel, false},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(planFile()).path()));
    writeLargePlan(planFile(), 3);
    const QByteArray onDisk = readBytes(planFile());
    const QDir plans = QFileInfo(planFile()).dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtPrompts realPrompts(nullptr, kApplicationTitle);
        WindowCloseRequest closeRequest(10);
        AppContext real = context();
        real.prompts = &realPrompts;
        real.closeRequest = &closeRequest;
        const TerminationSignals taken([&closeRequest](int) { closeRequest.request(); });
        Editor editor(real);
        realPrompts.setParent(editor.window.get());
        closeRequest.setWindow(editor.window.get());
        editor.activate();
        ASSERT_EQ(editor.window->documentCommands()->documentFile().toStdString(), planFile().toStdString());
        ASSERT_TRUE(QFile::exists(PlanLockPath(planFile())));
        if (c.modified) Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("12"));
        const QStringList filesBefore = plans.entryList(QDir::Files | QDir::Hidden, QDir::Name);

        const ShownModalWindows shown([&c](QWidget& window) {
            if (qobject_cast<QFileDialog*>(&window)) {
                ASSERT_EQ(::raise(SIGTERM), 0);
            } else {
                pressBoxButton(window, c.answer);
            }
        });
        editor.window->menuCommands().dispatch(QStringLiteral("SaveAs"));
        EXPECT_EQ(plans.entryList(QDir::Files | QDir::Hidden, QDir::Name), filesBefore);
        EXPECT_TRUE(runEventsUntil([&] { return !closeRequest.pending(); }));
        EXPECT_EQ(shown.shown.join(" | ").toStdString(),
                  c.modified ? "QFileDialog | " + kSaveQuestion.toStdString() : "QFileDialog");
        EXPECT_EQ(editor.window->isVisible(), !c.closes);
        EXPECT_EQ(editor.window->isModified(), c.modified);
        EXPECT_EQ(QFile::exists(PlanLockPath(planFile())), !c.closes);
        EXPECT_EQ(readBytes(planFile()), onDisk);
    }
}

// The end of the session while the start-up shows its box: the splash (left
// standing, as a box that waits for its user), or the question about the plan
// named at start that an editor on another computer holds. The box is
// cancelled as its Cancel does, the start-up goes on to its window, and that
// window closes: its own lock given back, the other editor's lock as it was,
// the plan untouched.
TEST_F(SessionEnd, TheEndOfTheSessionDuringTheStartUpsBoxEnds) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(planFile()).path()));
    writeLargePlan(planFile(), 3);
    const QByteArray onDisk = readBytes(planFile());
    const QByteArray othersLock =
        PlanLockText({"petrov", "other-pc", 4242, QDateTime(QDate(2026, 12, 14), QTime(9, 15))});
    for (const bool splash : {true, false}) {
        SCOPED_TRACE(splash ? "the splash" : "the question about the plan's lock");
        QFile::remove(PlanLockPath(planFile()));
        if (!splash) writeBytes(PlanLockPath(planFile()), othersLock);
        QtPrompts realPrompts(nullptr, kApplicationTitle);
        WindowCloseRequest closeRequest(10);
        AppContext real = context();
        real.prompts = &realPrompts;
        real.closeRequest = &closeRequest;
        const TerminationSignals taken([&closeRequest](int) { closeRequest.request(); });
        std::optional<int> splashResult;
        const auto showSplash = [&splashResult] {
            SplashWindow window;
            window.closeTimer()->setInterval(std::chrono::hours(24));
            splashResult = window.exec();
        };
        bool ended = false;
        const ShownModalWindows shown([&ended](QWidget&) {
            if (std::exchange(ended, true)) return;
            ASSERT_EQ(::raise(SIGTERM), 0);
        });

        const std::unique_ptr<MainWindow> window =
            startUp(real, splash ? std::function<void()>(showSplash) : std::function<void()>(), planFile());
        realPrompts.setParent(window.get());
        closeRequest.setWindow(window.get());
        EXPECT_TRUE(runEventsUntil([&] { return !window->isVisible(); }));
        ASSERT_EQ(shown.shown.size(), 1) << shown.shown.join(" | ").toStdString();
        if (splash) {
            EXPECT_EQ(shown.shown.front().toStdString(), "veredan::SplashWindow");
            EXPECT_EQ(splashResult, std::optional<int>(QDialog::Rejected));
            EXPECT_FALSE(QFile::exists(PlanLockPath(planFile())));
        } else {
            EXPECT_TRUE(shown.shown.front().contains(QStringLiteral("уже открыт для правки")))
                << shown.shown.front().toStdString();
            EXPECT_EQ(readBytes(PlanLockPath(planFile())), othersLock);
        }
        EXPECT_FALSE(closeRequest.pending());
        EXPECT_EQ(readBytes(planFile()), onDisk);
    }
}

}  // namespace
}  // namespace veredan::testing
