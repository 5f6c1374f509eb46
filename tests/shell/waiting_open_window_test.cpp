// In the window: an open that must wait for the plan's lock (another window
// saves it, another program holds it) waits off the window's thread, in the
// open's progress window, which says what it waits for and offers Cancel.
// Cancel or Escape ends the wait at once: the plan is not opened, the window keeps
// what it showed, and nothing is written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QStatusBar>

#include <sys/stat.h>

#include <atomic>
#include <optional>

#include "common/cyrillic_codepages.h"
#include "editor_fixture.h"
#include "platform/settings_store.h"
#include "shell/files/plan_lock.h"
#include "support/scripted_prompts.h"
#include "support/program_file_bytes.h"
#include "support/shown_progress_dialog.h"
#include "support/temp_home.h"
#include "support/torn_rewrite.h"
#include "support/window_lock_wait.h"

namespace veredan::testing {
namespace {

// An editor's home whose "План 1" holds a number typed and saved; the next
// editor started there opens it at its first activation, as at start-up.
struct SavedPlan {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    WaitCountingCalls calls;
    AppContext context{home.path(), &settings, &prompts};
    const QString plan = home.file(QStringLiteral("Планы ВРД/План 1.vrd"));
    QByteArray saved;

    SavedPlan() {
        context.fileCalls = &calls;
        Editor first(context);
        first.activate();
        Editor::type(first.control(QStringLiteral("ТЛНомер")), QStringLiteral("55"));
        if (first.saveAndClose()) saved = readBytes(plan);
    }
};

// The editor started with a plan that another program holds, or whose
// colleague's save cut short waits to be finished until another window's
// read of it ends: the progress window comes while the window's thread runs
// its events (it is what shows it), says what the open waits for in the
// words of that wait, and Cancel or Escape ends the wait at its next poll
// (the wait's stop heard, not its bound spent). The window then holds a new
// plan, the plan on disk is as it was, and the next open, once the plan is
// free, reads it (and tells the save cut short it finished).
TEST(WaitingOpenWindow, AnOpenWaitingForThePlansLockWaitsInItsProgressWindowAndCancelEndsIt) {
    const QString bySaver = QStringLiteral("Ожидание: файл сохраняет другое окно программы или держит другая программа");
    const QString byReaders = QStringLiteral("Ожидание: файл читает другое окно программы");
    const struct {
        const char* what;
        bool escape;
        bool torn;  // a save cut short, the plan read by another: a shared hold
        QString label;
    } cases[] = {
        {"Отмена pressed", false, false, bySaver},
        {"Escape pressed", true, false, bySaver},
        {"Escape pressed while a read holds up a save cut short", true, true, byReaders},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavedPlan saved;
        ASSERT_FALSE(saved.saved.isEmpty());
        // The number changed and the plan made twice as long: the half a save cut short leaves holds the change.
        QByteArray finished = saved.saved;
        finished.replace(encodeWindows1251(R"("ТЛНомер","55")").bytes, encodeWindows1251(R"("ТЛНомер","77")").bytes);
        finished += windows1251Lines(QStringList(saved.saved.size() / 16 + 1, R"("Титульный","1","ТЛНомер","77")"));
        if (c.torn) tearRewrite(saved.plan, saved.saved, finished);
        const QByteArray onDisk = readBytes(saved.plan);
        OthersExclusiveHold other(saved.plan, c.torn ? LOCK_SH : LOCK_EX);
        QString label;
        bool cancelShown = false;
        int pollsAtCancel = -1;
        // Cancels the first open's wait only: the next open, slow on a loaded
        // machine, may show its own progress window, which must not be cancelled.
        std::optional<ProgressDialogShows> shows;
        shows.emplace([&] {
            QProgressDialog* dialog = shownProgressDialog();
            if (!dialog) return;
            label = dialog->labelText();
            pollsAtCancel = saved.calls.polls.load();
            cancelShown = cancelWaitIn(dialog, c.escape);
        });
        const QStringList filesBefore = filesIn(QFileInfo(saved.plan).path());

        Editor editor(saved.context);
        editor.activate();

        EXPECT_EQ(shows->count(), 1);
        shows.reset();
        EXPECT_TRUE(label.startsWith(c.label)) << label.toStdString();
        EXPECT_TRUE(cancelShown);
        EXPECT_EQ(saved.calls.waits.load(), 1);
        // The press reaches the wait at its next poll: one more ask of its stop, two where a poll was under way.
        EXPECT_EQ(saved.calls.stoppedWaits.load(), 1) << "the wait ran out instead of hearing Cancel";
        EXPECT_GE(pollsAtCancel, 0);
        EXPECT_LE(saved.calls.polls.load() - pollsAtCancel, 2) << "the wait polled on after Cancel";
        EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Файл не открыт."));
        EXPECT_TRUE(saved.prompts.messages().empty());
        EXPECT_NE(editor.window->fileNameBox()->text(), QStringLiteral("План 1"));
        EXPECT_NE(qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")))->text(), QStringLiteral("55"));
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_EQ(readBytes(saved.plan), onDisk);
        EXPECT_EQ(filesIn(QFileInfo(saved.plan).path()), filesBefore);
        EXPECT_EQ(shownProgressDialog(), nullptr);

        other.release();
        if (c.torn) answerOk(saved.prompts);
        Editor next(saved.context);
        next.activate();
        EXPECT_EQ(qobject_cast<QLineEdit*>(next.control(QStringLiteral("ТЛНомер")))->text(),
                  c.torn ? QStringLiteral("77") : QStringLiteral("55"));
        EXPECT_EQ(saved.prompts.messages().size(), c.torn ? 1u : 0u);
        EXPECT_EQ(saved.calls.waits.load(), 1);
        if (c.torn) {
            EXPECT_EQ(readBytes(saved.plan), finished);
        }
    }
}

// A colleague's side file of the folder's lock changes, closed to others
// (0400) and made a moment ago, may be one another editor is making: the
// open waits until it is old enough off the window's thread, in its progress
// window, with Cancel. The clock its age is judged by stands still until the
// window shows: Cancel gives the open up with nothing changed; the clock
// moved a minute on as the window shows, the side file is old enough and
// removed, and the plan opens locked, nothing told.
TEST(WaitingOpenWindow, AColleaguesHalfMadeSideFileIsWaitedForInTheOpensProgressWindow) {
    const struct {
        const char* what;
        bool cancel;
    } cases[] = {{"Отмена pressed", true}, {"the side file old enough meanwhile", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavedPlan saved;
        ASSERT_FALSE(saved.saved.isEmpty());
        const QString side = PlanLockChangePath(saved.plan);
        writeBytes(side, QByteArray());
        ASSERT_TRUE(QFile::setPermissions(side, QFileDevice::ReadOwner));
        const QByteArray sideName = QFile::encodeName(side);
        struct stat left {};
        ASSERT_EQ(::stat(sideName.constData(), &left), 0);
        // Read by the open's work off the window's thread, moved on the window's.
        std::atomic<qint64> clock{left.st_mtime};
        saved.context.lockClock = [&clock] { return clock.load(); };
        QString label;
        ProgressDialogShows shows([&] {
            QProgressDialog* dialog = shownProgressDialog();
            if (!dialog || !label.isEmpty()) return;
            label = dialog->labelText();
            if (c.cancel) {
                cancelWaitIn(dialog, false);
                return;
            }
            clock += 60;
        });

        Editor editor(saved.context);
        editor.activate();

        EXPECT_GE(shows.count(), 1);
        EXPECT_EQ(label, QStringLiteral("Ожидание: другое окно программы меняет блокировку плана..."));
        EXPECT_TRUE(saved.prompts.messages().empty());
        EXPECT_EQ(readBytes(saved.plan), saved.saved);
        struct stat now {};
        const bool sideStays = ::stat(sideName.constData(), &now) == 0 && now.st_ino == left.st_ino;
        if (c.cancel) {
            EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Файл не открыт."));
            EXPECT_NE(editor.window->fileNameBox()->text(), QStringLiteral("План 1"));
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(saved.plan)));
            EXPECT_TRUE(sideStays);
            continue;
        }
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")))->text(), QStringLiteral("55"));
        const std::optional<PlanLockOwner> holder = ParsePlanLockText(readBytes(PlanLockPath(saved.plan)));
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->pid, QCoreApplication::applicationPid());
        EXPECT_FALSE(sideStays);
    }
}

}  // namespace
}  // namespace veredan::testing
