// The edit lock in a folder where other editors change lock files: the
// folder's guard held by another editor at the open and at the drop, a side
// file another editor is making, and a save after a save left unlocked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "platform/files/unique_descriptor.h"
#include "shell/files/plan_file_guard.h"
#include "shell/files/plan_lock.h"
#include "busy_folder.h"
#include "support/plan_lock_owner.h"
#include "support/scripted_prompts.h"
#include "support/scripted_work.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::BusyFolder;
using testing::ChangingEditor;
using testing::ScriptedPrompts;
using testing::ScriptedWork;
using testing::writeBytes;
using testing::writtenLockOwner;

// The guard another editor holds as this one takes or drops a plan's lock:
// let go while this one waits (the wait begins, the other's change ends),
// the take holds the lock and the drop removes it, nothing told; held all
// through the window's brief wait, the take is told to wait longer (in the
// open's long work) and the drop is made again later - at the next take, at
// the next drop, or as the editor ends - so that no lock of this editor stays.
TEST(PlanLockBusyFolder, TheGuardHeldAtTheOpenOrTheDropNeverLeavesALockUnmadeOrBehind) {
    enum class Busy { AtTheTake, AtTheDrop };
    enum class Then { Nothing, NextTake, NextDrop, EditorEnds };
    const struct {
        const char* what;
        Busy busy;
        bool letsGoWhileWaited;
        Then then;
    } cases[] = {
        {"the take, let go while waited for", Busy::AtTheTake, true, Then::Nothing},
        {"the drop, let go while waited for", Busy::AtTheDrop, true, Then::Nothing},
        {"the take, held all through the wait", Busy::AtTheTake, false, Then::Nothing},
        {"the drop, held all through the wait, then another plan taken", Busy::AtTheDrop, false, Then::NextTake},
        {"the drop, held all through the wait, then another drop", Busy::AtTheDrop, false, Then::NextDrop},
        {"the drop, held all through the wait, then the editor ends", Busy::AtTheDrop, false, Then::EditorEnds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        auto editor = std::make_unique<PlanLock>(folder.editorOf("ivanov", 100), folder.processes.probe());
        if (c.busy == Busy::AtTheDrop) {
            ASSERT_TRUE(editor->take(folder.plan).taken());
        }
        auto changing = std::make_unique<ChangingEditor>(folder.plan);
        int waits = 0;
        editor->setHooks({nullptr, nullptr, nullptr, [&] {
                              ++waits;
                              if (c.letsGoWhileWaited) changing->letGo();
                          }});
        std::optional<PlanLock::Taking> taking;
        if (c.busy == Busy::AtTheTake) taking = editor->take(folder.plan);
        else editor->drop();
        EXPECT_EQ(waits, 1);
        editor->setHooks({});
        if (c.letsGoWhileWaited) {
            EXPECT_FALSE(editor->dropsLeft());
            if (taking) {
                EXPECT_TRUE(taking->taken());
                ASSERT_TRUE(writtenLockOwner(folder.plan));
                EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
            } else {
                EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
            }
            continue;
        }
        if (taking) {
            EXPECT_FALSE(taking->taken());
            EXPECT_FALSE(taking->holder);
            EXPECT_EQ(taking->failure, PlanLock::Failure::WaitLonger);
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
            continue;
        }
        // Left for later: the lock still names this editor until the drop is made again.
        EXPECT_TRUE(editor->dropsLeft());
        ASSERT_TRUE(writtenLockOwner(folder.plan));
        EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
        changing.reset();
        switch (c.then) {
        case Then::NextTake:
            EXPECT_TRUE(editor->take(folder.other).taken());
            EXPECT_EQ(writtenLockOwner(folder.other)->pid, 100);
            break;
        case Then::NextDrop: editor->drop(); break;
        case Then::EditorEnds: editor.reset(); break;
        case Then::Nothing: break;
        }
        EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
        if (editor) {
            EXPECT_FALSE(editor->dropsLeft());
        }
    }
}

// Another editor whose change of the folder's locks lasts a while: it lets
// go only once this one has polled its flock many times (each poll some
// milliseconds apart), well within the guard's wait. The take, the take-over
// and the retry of a kept drop all wait for it and then do their work.
TEST(PlanLockBusyFolder, AChangeOfSomeTensOfMillisecondsIsWaitedFor) {
    enum class Act { Take, TakeOver, RetryKeptDrop };
    const struct {
        const char* what;
        Act act;
    } cases[] = {
        {"a take", Act::Take},
        {"a take-over", Act::TakeOver},
        {"a kept drop made again", Act::RetryKeptDrop},
    };
    // Polls some milliseconds apart: more than a guard waiting only a few tens of milliseconds makes.
    constexpr int kPollsHeld = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        PlanLock editor(folder.editorOf("ivanov", 100), folder.processes.probe());
        if (c.act == Act::RetryKeptDrop) {
            ASSERT_TRUE(editor.take(folder.plan).taken());
            const ChangingEditor changing(folder.plan);
            editor.drop();
            ASSERT_TRUE(editor.dropsLeft());
        }
        ChangingEditor changing(folder.plan);
        int polls = 0;
        const PlanLockPatience patience{false, [&] {
                                            if (++polls == kPollsHeld) changing.letGo();
                                            return false;
                                        }};
        switch (c.act) {
        case Act::Take: EXPECT_TRUE(editor.take(folder.plan, patience).taken()); break;
        case Act::TakeOver: EXPECT_TRUE(editor.takeOver(folder.plan, patience).taken()); break;
        case Act::RetryKeptDrop: editor.retryDrops(patience); break;
        }
        EXPECT_GE(polls, kPollsHeld);
        if (c.act == Act::RetryKeptDrop) {
            EXPECT_FALSE(editor.dropsLeft());
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
        } else {
            ASSERT_TRUE(writtenLockOwner(folder.plan));
            EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
        }
    }
}

// A plan whose drop the busy guard kept (Ctrl+N, or another plan opened),
// taken again while the guard is busy for a moment (all through the window's
// open): its lock is taken back as it stands - the very file, still naming this editor, is neither removed
// nor made anew - and no later retry removes it. The window asks nothing,
// and the plan opens for editing locked.
TEST(PlanLockBusyFolder, APlansKeptDropIsTakenBackWhenThePlanIsTakenAgain) {
    enum class Again { Take, TakeOver, Window };
    const struct {
        const char* what;
        Again again;
    } cases[] = {
        {"taken again", Again::Take},
        {"taken over", Again::TakeOver},
        {"opened again in the window", Again::Window},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        PlanLock lock(folder.editorOf("ivanov", 100), folder.processes.probe());
        PlanFileGuard window(folder.editorOf("ivanov", 100), folder.processes.probe());
        ScriptedPrompts prompts;
        auto changing = std::make_unique<ChangingEditor>(folder.plan);
        changing->letGo();
        const auto busyNow = [&] { changing = std::make_unique<ChangingEditor>(folder.plan); };
        if (c.again == Again::Window) {
            ASSERT_TRUE(window.beforeOpening(folder.plan, prompts));
            window.opened(folder.plan);
            busyNow();
            window.closed();
            EXPECT_TRUE(window.retriesKeptDrops());
        } else {
            ASSERT_TRUE(lock.take(folder.plan).taken());
            busyNow();
            lock.drop();
            ASSERT_TRUE(lock.dropsLeft());
        }
        // Held open, the kept lock file's number is taken by no file made meanwhile: a lock removed and made again
        // shows as another number, and as the kept one gone.
        const UniqueDescriptor keptLock(::open(QFile::encodeName(PlanLockPath(folder.plan)).constData(),
                                               O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(keptLock.valid());
        struct stat kept {};
        ASSERT_EQ(::fstat(keptLock.get(), &kept), 0);
        // Busy for a moment: the take's retry of the kept drop waits it out, the take itself gets the guard.
        int polls = 0;
        const PlanLockPatience patience{false, [&] {
                                            if (++polls == 1) changing->letGo();
                                            return false;
                                        }};
        switch (c.again) {
        case Again::Take: EXPECT_TRUE(lock.take(folder.plan, patience).taken()); break;
        case Again::TakeOver: EXPECT_TRUE(lock.takeOver(folder.plan, patience).taken()); break;
        case Again::Window:
            // Busy all through: the open's retry of the kept drop gives up, the plan's own lock holds.
            ASSERT_TRUE(window.beforeOpening(folder.plan, prompts));
            window.opened(folder.plan);
            changing->letGo();
            EXPECT_TRUE(prompts.messages().empty());
            EXPECT_FALSE(window.readOnly());
            EXPECT_FALSE(window.retriesKeptDrops());
            break;
        }
        lock.retryDrops();
        EXPECT_FALSE(lock.dropsLeft());
        struct stat now {};
        ASSERT_EQ(::stat(QFile::encodeName(PlanLockPath(folder.plan)).constData(), &now), 0);
        if (c.again != Again::TakeOver) {
            EXPECT_EQ(now.st_ino, kept.st_ino);
            ASSERT_EQ(::fstat(keptLock.get(), &kept), 0);
            EXPECT_EQ(kept.st_nlink, 1u);
        }
        ASSERT_TRUE(writtenLockOwner(folder.plan));
        EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
        lock.drop();
        window.closed();
        EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
    }
}

// The window left idle after its plan was let go with the guard busy all
// through: the kept drop is tried again while idle (the timer's call), in
// vain while the guard is still held - only tried, never waited for, so that
// the idle window never stalls - and made once it is free; the retries then
// stop.
TEST(PlanLockBusyFolder, AKeptDropIsGivenBackWhileTheWindowIsIdle) {
    BusyFolder folder;
    PlanFileGuard window(folder.editorOf("ivanov", 100), folder.processes.probe());
    ScriptedPrompts prompts;
    ASSERT_TRUE(window.beforeOpening(folder.plan, prompts));
    window.opened(folder.plan);
    EXPECT_FALSE(window.retriesKeptDrops());
    ChangingEditor changing(folder.plan);
    int waits = 0;
    window.setLockHooks({nullptr, nullptr, nullptr, [&] { ++waits; }});
    window.closed();
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(window.retriesKeptDrops());
    window.retryKeptDrops();
    EXPECT_EQ(waits, 1) << "the idle retry waited for the guard";
    EXPECT_TRUE(window.retriesKeptDrops());
    EXPECT_TRUE(QFileInfo::exists(PlanLockPath(folder.plan)));
    changing.letGo();
    window.retryKeptDrops();
    EXPECT_FALSE(window.retriesKeptDrops());
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
    EXPECT_TRUE(prompts.messages().empty());
}

// The open's long work, in which the seconds a side file takes to grow old
// pass at once: its time of change is set back as the work begins.
class AgingLongWork final : public LongWorkRunner {
public:
    AgingLongWork(QString side, bool ages, ScriptedWork& work) : m_side(std::move(side)), m_ages(ages), m_work(work) {}
    bool run(const std::function<void(WorkProgress&)>& work) override {
        if (m_ages) {
            const struct timespec times[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(m_side).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
        return m_work.run(work);
    }
    bool runHere(const std::function<void(WorkProgress&)>& work) override { return run(work); }

private:
    QString m_side;
    bool m_ages;
    ScriptedWork& m_work;
};

// A colleague's side file closed to others (0400), changed a moment ago: it
// may be one an editor is making, waited for until it is old enough - not on
// the window's thread, where the take only says so, but in the open's long
// work, shown with Cancel. Waited for, it is removed and the plan's lock
// taken; Cancel gives the open up with nothing changed.
TEST(PlanLockBusyFolder, AColleaguesHalfMadeSideFileIsWaitedForInTheOpensLongWork) {
    const struct {
        const char* what;
        bool cancelled;
    } cases[] = {
        {"waited for until old enough", false},
        {"the wait cancelled", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        const QString side = PlanLockChangePath(folder.plan);
        writeBytes(side, QByteArray());
        ASSERT_TRUE(QFile::setPermissions(side, QFileDevice::ReadOwner));
        struct stat left {};
        ASSERT_EQ(::stat(QFile::encodeName(side).constData(), &left), 0);

        // On the window's thread the take waits for nothing and says it must wait longer.
        PlanLock window(folder.editorOf("ivanov", 100), folder.processes.probe());
        EXPECT_EQ(window.take(folder.plan).failure, PlanLock::Failure::WaitLonger);

        PlanFileGuard guard(folder.editorOf("ivanov", 100), folder.processes.probe());
        ScriptedWork work = c.cancelled ? ScriptedWork(0, 0) : ScriptedWork();
        AgingLongWork longWork(side, !c.cancelled, work);
        ScriptedPrompts prompts;
        EXPECT_EQ(guard.beforeOpening(folder.plan, prompts, &longWork), !c.cancelled);
        EXPECT_TRUE(prompts.messages().empty());
        EXPECT_EQ(work.runs, 1);
        EXPECT_EQ(work.stages, QStringList{"Ожидание: другое окно программы меняет блокировку плана..."});
        if (c.cancelled) {
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
            struct stat now {};
            ASSERT_EQ(::stat(QFile::encodeName(side).constData(), &now), 0);
            EXPECT_EQ(now.st_ino, left.st_ino);
            continue;
        }
        guard.opened(folder.plan);
        ASSERT_TRUE(writtenLockOwner(folder.plan));
        EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
        EXPECT_FALSE(QFileInfo::exists(side));
    }
}

// A save takes over a lock another editor holds only where the user agreed
// to that very editor: a new plan saved under the plan's name that a colleague
// opened once the save had asked its questions leaves the colleague's lock as
// it is, told; a save over another plan whose editor the user was asked
// about holds that plan's lock from then on.
TEST(PlanLockBusyFolder, ASaveTakesOverALiveEditorsLockOnlyWhereTheUserAgreed) {
    const struct {
        const char* what;
        bool agreed;
    } cases[] = {
        {"a new plan saved under the plan's name, a colleague's lock since its questions", false},
        {"another plan saved over, its editor agreed to", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        PlanFileGuard window(folder.editorOf("ivanov", 100), folder.processes.probe());
        PlanFileGuard colleague(folder.editorOf("petrov", 200), folder.processes.probe());
        ScriptedPrompts prompts;
        ScriptedPrompts colleagues;
        QString saved = folder.plan;
        if (c.agreed) {
            ASSERT_TRUE(window.beforeOpening(folder.other, prompts));
            window.opened(folder.other);
            ASSERT_TRUE(colleague.beforeOpening(folder.plan, colleagues));
            colleague.opened(folder.plan);
            prompts.then(Answer::Yes);  // replace it all the same
            ASSERT_TRUE(window.beforeSaving(folder.plan, prompts));
        } else {
            ASSERT_TRUE(window.beforeSaving(folder.plan, prompts));
            ASSERT_TRUE(colleague.beforeOpening(folder.plan, colleagues));
            colleague.opened(folder.plan);
            prompts.then(Answer::Ok);  // told the plan stays unlocked
        }
        EXPECT_TRUE(colleagues.messages().empty());
        window.saved(saved, prompts);
        EXPECT_TRUE(prompts.allAnswered());
        if (!c.agreed) {
            EXPECT_TRUE(prompts.messages().back().text.contains("не заблокирован: его держит другое окно программы: petrov"))
                << prompts.messages().back().text.toStdString();
        }
        ASSERT_TRUE(writtenLockOwner(folder.plan));
        EXPECT_EQ(writtenLockOwner(folder.plan)->pid, c.agreed ? 100 : 200);
    }
}

}  // namespace
}  // namespace veredan
