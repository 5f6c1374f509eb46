// In the window: an open that must wait for the plan's lock (another window
// saves it, another program holds it) waits off the window's thread, in the
// open's progress window, which says what it waits for and offers Cancel.
// Cancel or Escape ends the wait: the plan is not opened, the window keeps
// what it showed, and nothing is written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QStatusBar>

#include <sys/stat.h>

#include <ctime>

#include "editor_fixture.h"
#include "platform/settings_store.h"
#include "shell/files/plan_lock.h"
#include "support/scripted_prompts.h"
#include "support/shown_progress_dialog.h"
#include "support/temp_home.h"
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

// The editor started with a plan that another program holds: the progress
// window comes while the window's thread runs its events (it is what shows
// it), says that the open waits, and Cancel or Escape ends the wait. The
// window then holds a new plan, the plan on disk is as it was, and the next
// open, once the plan is free, reads it.
TEST(WaitingOpenWindow, AnOpenWaitingForThePlansLockWaitsInItsProgressWindowAndCancelEndsIt) {
    const struct {
        const char* what;
        bool escape;
    } cases[] = {{"Отмена pressed", false}, {"Escape pressed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavedPlan saved;
        ASSERT_FALSE(saved.saved.isEmpty());
        OthersExclusiveHold other(saved.plan);
        QString label;
        bool cancelShown = false;
        ProgressDialogShows shows([&] {
            QProgressDialog* dialog = shownProgressDialog();
            if (!dialog) return;
            label = dialog->labelText();
            cancelShown = cancelWaitIn(dialog, c.escape);
        });
        const QStringList filesBefore = filesIn(QFileInfo(saved.plan).path());

        Editor editor(saved.context);
        editor.activate();

        EXPECT_EQ(shows.count(), 1);
        EXPECT_TRUE(label.startsWith(
            QStringLiteral("Ожидание: файл сохраняет другое окно программы или держит другая программа")))
            << label.toStdString();
        EXPECT_TRUE(cancelShown);
        EXPECT_EQ(saved.calls.waits.load(), 1);
        EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Файл не открыт."));
        EXPECT_TRUE(saved.prompts.messages().empty());
        EXPECT_NE(editor.window->fileNameBox()->text(), QStringLiteral("План 1"));
        EXPECT_NE(qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")))->text(), QStringLiteral("55"));
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_EQ(readBytes(saved.plan), saved.saved);
        EXPECT_EQ(filesIn(QFileInfo(saved.plan).path()), filesBefore);
        EXPECT_EQ(shownProgressDialog(), nullptr);

        other.release();
        Editor next(saved.context);
        next.activate();
        EXPECT_EQ(qobject_cast<QLineEdit*>(next.control(QStringLiteral("ТЛНомер")))->text(), QStringLiteral("55"));
        EXPECT_EQ(saved.calls.waits.load(), 1);
    }
}

// A colleague's side file of the folder's lock changes, closed to others
// (0400) and made a moment ago, may be one another editor is making: the
// open waits until it is old enough off the window's thread, in its progress
// window, with Cancel. Cancel gives the open up with nothing changed; the
// side file grown old meanwhile (its time set back as the window shows) is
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
        QString label;
        ProgressDialogShows shows([&] {
            QProgressDialog* dialog = shownProgressDialog();
            if (!dialog || !label.isEmpty()) return;
            label = dialog->labelText();
            if (c.cancel) {
                cancelWaitIn(dialog, false);
                return;
            }
            const struct timespec times[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, sideName.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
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
