// The edit lock on a share where another editor holds the folder's guard for
// seconds: the open waits for it in its long work, an editor ending meanwhile
// leaves no lock naming it, and a kept drop is taken back only while its lock
// file is still the one this editor made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

#include "busy_folder.h"
#include "platform/files/unique_descriptor.h"
#include "shell/files/plan_file_guard.h"
#include "shell/files/plan_lock.h"
#include "support/plan_lock_owner.h"
#include "support/scripted_prompts.h"
#include "support/scripted_work.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::BusyFolder;
using testing::ChangingEditor;
using testing::readBytes;
using testing::ScriptedPrompts;
using testing::ScriptedWork;
using testing::slipUnder;
using testing::writeBytes;
using testing::writtenLockOwner;

constexpr char kGuardWaitStage[] = "Ожидание: другое окно программы меняет блокировку плана...";

// The open's long work as ScriptedWork runs it, each of its polls for Cancel
// counted: the guard's wait asks at each of its pauses, some milliseconds
// apart, and the holder may let go at a given poll.
class PolledWork final : public LongWorkRunner, public WorkProgress {
public:
    PolledWork(ScriptedWork& work, int letGoAt, std::function<void()> letGo)
        : m_work(work), m_letGoAt(letGoAt), m_letGo(std::move(letGo)) {}
    bool run(const std::function<void(WorkProgress&)>& work) override {
        return m_work.run([&](WorkProgress& progress) {
            m_progress = &progress;
            work(*this);
        });
    }
    bool runHere(const std::function<void(WorkProgress&)>& work) override { return run(work); }
    void beginStage(const QString& text, qint64 total) override { m_progress->beginStage(text, total); }
    void advance(qint64 done) override { m_progress->advance(done); }
    bool cancelRequested() const override {
        if (++polls == m_letGoAt) m_letGo();
        return m_progress->cancelRequested();
    }

    mutable int polls = 0;

private:
    ScriptedWork& m_work;
    int m_letGoAt;
    std::function<void()> m_letGo;
    WorkProgress* m_progress = nullptr;
};

ino_t inodeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_ino;
}

// A colleague's share holds the folder's guard past the window's brief wait:
// the open waits for it in its long work, shown with Cancel. Let go while
// waited for - only after many polls, well past the window's 300 ms - the
// plan opens locked with nothing told; Cancel gives the open up at once with
// nothing made, and so does Cancel pressed just as the lock was taken (the
// lock is given back); held all through the open's bound, the plan opens
// read-only, without a lock, and the user is told the folder was busy.
TEST(PlanLockStalledShare, AnOpenWaitsForTheGuardInItsLongWork) {
    enum class Holder { LetsGoWhileWaited, Cancelled, CancelledAsTaken, NeverLetsGo };
    const struct {
        const char* what;
        Holder holder;
    } cases[] = {
        {"let go while the open's long work waits", Holder::LetsGoWhileWaited},
        {"the wait cancelled", Holder::Cancelled},
        {"Cancel pressed as the lock was taken", Holder::CancelledAsTaken},
        {"held all through the open's bound", Holder::NeverLetsGo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        PlanFileGuard window(folder.editorOf("ivanov", 100), folder.processes.probe());
        // A bound that runs out at once where the holder never lets go: its length makes no difference.
        if (c.holder == Holder::NeverLetsGo) window.setLongWait(20);
        ChangingEditor changing(folder.plan);
        // The first wait is the window's brief one; the second, the long work's.
        int waits = 0;
        window.setLockHooks({nullptr, nullptr, nullptr, [&] { ++waits; }});
        // At least 3 ms apart: 200 polls outlast the window's wait twice over.
        constexpr int kPollsHeld = 200;
        ScriptedWork work = c.holder == Holder::Cancelled          ? ScriptedWork(0, 0)
                            : c.holder == Holder::CancelledAsTaken ? ScriptedWork(0, ScriptedWork::StageEnd::AsTheRunReturns)
                                                                   : ScriptedWork();
        const int letGoAt = c.holder == Holder::LetsGoWhileWaited ? kPollsHeld
                            : c.holder == Holder::CancelledAsTaken ? 1
                                                                   : -1;
        PolledWork polled(work, letGoAt, [&] { changing.letGo(); });
        ScriptedPrompts prompts;
        if (c.holder == Holder::NeverLetsGo) prompts.then(Answer::Ok);
        const bool opening = window.beforeOpening(folder.plan, prompts, &polled);
        EXPECT_EQ(work.runs, 1);
        EXPECT_EQ(work.stages, QStringList{kGuardWaitStage});
        EXPECT_EQ(work.cancelOffered, std::vector<bool>{true});
        EXPECT_EQ(waits, 2);
        switch (c.holder) {
        case Holder::LetsGoWhileWaited:
            ASSERT_TRUE(opening);
            window.opened(folder.plan);
            EXPECT_GE(polled.polls, kPollsHeld);
            EXPECT_TRUE(prompts.messages().empty());
            ASSERT_TRUE(writtenLockOwner(folder.plan));
            EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
            break;
        case Holder::Cancelled:
            EXPECT_FALSE(opening);
            EXPECT_EQ(polled.polls, 1) << "the wait heard Cancel at its first pause";
            EXPECT_TRUE(prompts.messages().empty());
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
            break;
        case Holder::CancelledAsTaken:
            EXPECT_FALSE(opening);
            EXPECT_TRUE(prompts.messages().empty());
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan))) << "the lock taken as Cancel was pressed stays";
            break;
        case Holder::NeverLetsGo:
            ASSERT_TRUE(opening);
            window.opened(folder.plan);
            EXPECT_TRUE(window.readOnly());
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(folder.plan)));
            ASSERT_EQ(prompts.messages().size(), 1u);
            EXPECT_TRUE(prompts.messages()[0].text.contains("открыт только для чтения"))
                << prompts.messages()[0].text.toStdString();
            EXPECT_TRUE(prompts.messages()[0].text.contains("как раз меняет блокировку"))
                << prompts.messages()[0].text.toStdString();
            break;
        }
    }
}

// The guard held all through the open's bound, whatever the user answers: the
// told plan opens read-only, and so does the plan a colleague holds, read-only
// by choice or taken over in vain (the take-over waits out the guard too);
// Cancel opens nothing. No save writes it, and a colleague opening it meanwhile
// takes it as free. Opened again once the guard is free, it is locked and
// editable, and an editor opening it then is told who edits it.
TEST(PlanLockStalledShare, AnOpenThatCannotTakeItsLockIsNeverEditableWithoutIt) {
    const struct {
        const char* what;
        bool colleagueHolds;
        Answer answer;  // to the told plan's message, or to the question about the colleague
    } cases[] = {
        {"told, OK", false, Answer::Ok},
        {"a colleague holds it, opened read-only", true, Answer::Yes},
        {"a colleague holds it, taken over in vain", true, Answer::No},
        {"a colleague holds it, cancelled", true, Answer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        folder.processes.start(300);
        PlanFileGuard window(folder.editorOf("ivanov", 100), folder.processes.probe());
        window.setLongWait(0);  // the bound runs out at once: its length makes no difference
        PlanLock colleague(folder.editorOf("petrov", 200), folder.processes.probe());
        if (c.colleagueHolds) {
            ASSERT_TRUE(colleague.take(folder.plan).taken());
        }
        const QByteArray lockBefore = c.colleagueHolds ? readBytes(PlanLockPath(folder.plan)) : QByteArray();
        auto changing = std::make_unique<ChangingEditor>(folder.plan);
        ScriptedPrompts prompts;
        prompts.then(c.answer);
        if (c.answer == Answer::No) prompts.then(Answer::Ok);  // told it opens read-only
        ScriptedWork work;
        const bool opening = window.beforeOpening(folder.plan, prompts, &work);
        EXPECT_TRUE(prompts.allAnswered());
        if (c.answer == Answer::Cancel) {
            EXPECT_FALSE(opening);
            window.openingFailed();
        } else {
            ASSERT_TRUE(opening);
            window.opened(folder.plan);
            EXPECT_TRUE(window.readOnly());
            if (c.answer != Answer::Yes) {
                EXPECT_TRUE(prompts.messages().back().text.contains("открыт только для чтения"))
                    << prompts.messages().back().text.toStdString();
            }
            prompts.then(Answer::Ok);
            EXPECT_FALSE(window.beforeSaving(folder.plan, prompts)) << "saved without its lock";
        }
        EXPECT_EQ(readBytes(PlanLockPath(folder.plan)), lockBefore) << "no lock of this window made or taken over";
        changing->letGo();
        if (!c.colleagueHolds) {
            // Nobody is told of a window that may not save the plan.
            EXPECT_TRUE(colleague.take(folder.plan).taken());
            colleague.drop();
        }

        // Opened again with the guard free: locked and editable; the next editor is told who edits it.
        ScriptedPrompts again;
        if (c.colleagueHolds) again.then(Answer::No);  // edit it beside the colleague: taken over
        ASSERT_TRUE(window.beforeOpening(folder.plan, again));
        window.opened(folder.plan);
        EXPECT_FALSE(window.readOnly());
        EXPECT_TRUE(again.allAnswered());
        EXPECT_EQ(again.messages().size(), c.colleagueHolds ? 1u : 0u);
        ASSERT_TRUE(writtenLockOwner(folder.plan));
        EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
        EXPECT_TRUE(window.beforeSaving(folder.plan, again));
        PlanFileGuard next(folder.editorOf("sidorov", 300), folder.processes.probe());
        ScriptedPrompts nexts;
        nexts.then(Answer::Cancel);
        EXPECT_FALSE(next.beforeOpening(folder.plan, nexts));
        ASSERT_EQ(nexts.messages().size(), 1u);
        EXPECT_TRUE(nexts.messages()[0].text.contains("уже открыт для правки: ivanov"))
            << nexts.messages()[0].text.toStdString();
    }
}

// A save whose lock cannot be taken, the folder's guard held all through its wait: a locked plan saved under a new
// name, a new plan's first save, a save over another plan whose editor the user agreed to (the take-over waits out the
// guard too), or that wait cancelled. The plan is written, then held read-only, told as an open is: no save writes it,
// no lock of this window is made or taken over. Opened again once the guard is free, it is locked and editable. A name
// the folder takes no lock for is saved editable, told it stays unlocked.
TEST(PlanLockStalledShare, ASaveThatCannotTakeItsLockLeavesThePlanReadOnlyUntilOpenedAgain) {
    enum class Save { UnderNewName, NewPlan, OverAgreedEditor, WaitCancelled, NameTooLongForALock };
    const struct {
        const char* what;
        Save save;
        const char* told;
    } cases[] = {
        {"a locked plan saved under a new name", Save::UnderNewName, "открыт только для чтения"},
        {"a new plan's first save", Save::NewPlan, "открыт только для чтения"},
        {"saved over a plan whose editor the user agreed to", Save::OverAgreedEditor, "открыт только для чтения"},
        {"the wait for the lock cancelled", Save::WaitCancelled, "открыт только для чтения"},
        {"a name too long for a lock, the guard free", Save::NameTooLongForALock, "не заблокирован"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        PlanFileGuard window(folder.editorOf("ivanov", 100), folder.processes.probe());
        window.setLongWait(0);  // the bound runs out at once: its length makes no difference
        PlanLock colleague(folder.editorOf("petrov", 200), folder.processes.probe());
        ScriptedPrompts prompts;
        if (c.save != Save::NewPlan) {
            ASSERT_TRUE(window.beforeOpening(folder.plan, prompts));
            window.opened(folder.plan);
        }
        QString target = folder.dir.filePath("План 3.vrd");
        if (c.save == Save::NameTooLongForALock) target = folder.dir.filePath(QString(123, QChar(0x43F)) + ".vrd");
        if (c.save == Save::OverAgreedEditor) {
            target = folder.other;
            ASSERT_TRUE(colleague.take(target).taken());
            prompts.then(Answer::Yes);  // replace it all the same
        }
        const QByteArray lockBefore = c.save == Save::OverAgreedEditor ? readBytes(PlanLockPath(target)) : QByteArray();
        ASSERT_TRUE(window.beforeSaving(target, prompts));
        writeBytes(target, "saved");
        const bool busy = c.save != Save::NameTooLongForALock;
        auto changing = std::make_unique<ChangingEditor>(folder.plan);
        if (!busy) changing->letGo();
        ScriptedWork work = c.save == Save::WaitCancelled ? ScriptedWork(0, 0) : ScriptedWork();
        prompts.then(Answer::Ok);  // told
        window.saved(target, prompts, &work, false);
        EXPECT_TRUE(prompts.allAnswered());
        ASSERT_FALSE(prompts.messages().empty());
        EXPECT_TRUE(prompts.messages().back().text.contains(c.told)) << prompts.messages().back().text.toStdString();
        EXPECT_EQ(readBytes(target), "saved");
        EXPECT_EQ(window.planFile(), target);
        EXPECT_EQ(window.readOnly(), busy);
        if (!busy) {
            EXPECT_TRUE(window.beforeSaving(target, prompts)) << "a name the folder takes no lock for is edited";
            continue;
        }
        prompts.then(Answer::Ok);  // told to save it under another name
        EXPECT_FALSE(window.beforeSaving(target, prompts)) << "saved without its lock";
        EXPECT_EQ(readBytes(PlanLockPath(target)), lockBefore) << "no lock of this window made or taken over";
        changing->letGo();

        // Opened again with the guard free: locked and editable.
        ScriptedPrompts again;
        if (c.save == Save::OverAgreedEditor) again.then(Answer::No);  // edit it beside the colleague: taken over
        ASSERT_TRUE(window.beforeOpening(target, again));
        window.opened(target);
        EXPECT_TRUE(again.allAnswered());
        EXPECT_FALSE(window.readOnly());
        ASSERT_TRUE(writtenLockOwner(target));
        EXPECT_EQ(writtenLockOwner(target)->pid, 100);
        EXPECT_TRUE(window.beforeSaving(target, again));
    }
}

// An editor ended - its lock dropped as the object ends, or its window closed
// first (a close, or the session's SIGTERM, which closes it alike) - while
// another editor holds the folder's guard: let go while the end waits, the
// lock goes; held all through, the end strikes itself out of its own lock file
// - marked free, read by every editor as naming nobody, or given back to the
// colleague it took the plan over from. A colleague's lock put under the
// name meanwhile, and another plan's lock in the folder, stay as they were.
TEST(PlanLockStalledShare, AnEditorEndedWhileTheGuardIsHeldLeavesNoLockNamingIt) {
    enum class Ends { Lock, ClosedWindow };
    enum class Meanwhile { Nothing, TookOverFromColleague, ReplacedByColleague, RewrittenByColleague };
    const struct {
        const char* what;
        Ends ends;
        Meanwhile meanwhile;
        bool letsGo;       // the guard is let go as the end waits for it
        qint64 ownerAfter;  // whom the lock names after the end: 0 for nobody
    } cases[] = {
        {"the lock ends, the guard let go as it waits", Ends::Lock, Meanwhile::Nothing, true, 0},
        {"the lock ends, the guard held all through", Ends::Lock, Meanwhile::Nothing, false, 0},
        {"the window closed, then ended, the guard held all through", Ends::ClosedWindow, Meanwhile::Nothing, false,
         0},
        {"taken over from a colleague still editing, the guard held all through", Ends::Lock,
         Meanwhile::TookOverFromColleague, false, 200},
        {"a colleague's lock put under the name meanwhile", Ends::ClosedWindow, Meanwhile::ReplacedByColleague, false,
         200},
        {"the lock rewritten in place by a colleague meanwhile", Ends::Lock, Meanwhile::RewrittenByColleague, false,
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        const QByteArray otherLock = PlanLockText(folder.editorOf("petrov", 200));
        writeBytes(PlanLockPath(folder.other), otherLock);
        PlanLock colleague(folder.editorOf("petrov", 200), folder.processes.probe());
        if (c.meanwhile == Meanwhile::TookOverFromColleague) {
            ASSERT_TRUE(colleague.take(folder.plan).taken());
        }

        auto window = std::make_unique<PlanFileGuard>(folder.editorOf("ivanov", 100), folder.processes.probe());
        ScriptedPrompts prompts;
        if (c.meanwhile == Meanwhile::TookOverFromColleague) prompts.then(Answer::No);  // edit it all the same
        ASSERT_TRUE(window->beforeOpening(folder.plan, prompts));
        window->opened(folder.plan);
        ASSERT_EQ(writtenLockOwner(folder.plan)->pid, 100);

        auto changing = std::make_unique<ChangingEditor>(folder.plan);
        if (c.ends == Ends::ClosedWindow) {
            window->releaseLock();
            EXPECT_TRUE(window->retriesKeptDrops());
        }
        QByteArray colleagues;
        if (c.meanwhile == Meanwhile::ReplacedByColleague || c.meanwhile == Meanwhile::RewrittenByColleague) {
            colleagues = PlanLockText(folder.editorOf("petrov", 200));
            if (c.meanwhile == Meanwhile::ReplacedByColleague) slipUnder(PlanLockPath(folder.plan), colleagues);
            else writeBytes(PlanLockPath(folder.plan), colleagues);
        }
        window->setLockHooks({nullptr, nullptr, nullptr, [&] {
                                  if (c.letsGo) changing->letGo();
                              }});
        window.reset();

        if (c.ownerAfter == 0) {
            if (QFileInfo::exists(PlanLockPath(folder.plan))) {
                EXPECT_FALSE(c.letsGo) << "the guard was free: the lock is removed";
                EXPECT_EQ(readBytes(PlanLockPath(folder.plan)), "free\n");
            }
            EXPECT_FALSE(writtenLockOwner(folder.plan));
            // Read as naming nobody by another editor: taken without a question.
            changing.reset();
            EXPECT_TRUE(colleague.take(folder.plan).taken());
        } else {
            ASSERT_TRUE(writtenLockOwner(folder.plan));
            EXPECT_EQ(writtenLockOwner(folder.plan)->pid, c.ownerAfter);
            EXPECT_FALSE(readBytes(PlanLockPath(folder.plan)).contains("ivanov"));
            if (!colleagues.isEmpty()) {
                EXPECT_EQ(readBytes(PlanLockPath(folder.plan)), colleagues);
            }
        }
        EXPECT_EQ(readBytes(PlanLockPath(folder.other)), otherLock);
    }
}

// An editor ending while the guard is held strikes itself out of its lock file
// only under that file's own flock: a colleague rewriting the lock in place
// holds it from its look at the text until its own text is written, and the
// end, which finds that flock held all through its wait, writes nothing into
// the file for the colleague's text to land on.
TEST(PlanLockStalledShare, TheEndWritesNothingIntoALockFileAColleagueIsRewriting) {
    BusyFolder folder;
    const QString lock = PlanLockPath(folder.plan);
    auto editor = std::make_unique<PlanLock>(folder.editorOf("ivanov", 100), folder.processes.probe());
    ASSERT_TRUE(editor->take(folder.plan).taken());
    const QByteArray taken = readBytes(lock);
    const ChangingEditor changing(folder.plan);
    const UniqueDescriptor rewriting(::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(::flock(rewriting.get(), LOCK_EX | LOCK_NB), 0);

    editor.reset();

    EXPECT_EQ(readBytes(lock), taken);
}

// A plan let go while the guard was busy all through (its drop kept), opened
// again in the same window while the guard is busy again: held again as it
// stands, with no question, only while its lock file is still the very one
// the window made and names it. A colleague who took the plan over meanwhile,
// or another file put under the lock's name with this editor's line copied
// in, is asked about as any holder is; once the guard is free the kept drop
// is made: this editor struck out of the colleague's lock, the lock naming it
// removed.
TEST(PlanLockStalledShare, AKeptDropIsTakenBackOnlyWhileItsLockFileIsTheOneMade) {
    enum class Meanwhile { Nothing, ColleagueTookOver, CopiedUnderTheName };
    const struct {
        const char* what;
        Meanwhile meanwhile;
        const char* asksAbout;  // nullptr: opened with no question
    } cases[] = {
        {"nothing changed", Meanwhile::Nothing, nullptr},
        {"a colleague took the plan over", Meanwhile::ColleagueTookOver, "petrov на компьютере plan-pc (процесс 200)"},
        {"another file with this editor's line copied in", Meanwhile::CopiedUnderTheName,
         "ivanov на компьютере plan-pc (процесс 100)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyFolder folder;
        PlanFileGuard window(folder.editorOf("ivanov", 100), folder.processes.probe());
        PlanLock colleague(folder.editorOf("petrov", 200), folder.processes.probe());
        ScriptedPrompts prompts;
        ASSERT_TRUE(window.beforeOpening(folder.plan, prompts));
        window.opened(folder.plan);
        auto changing = std::make_unique<ChangingEditor>(folder.plan);
        window.closed();
        ASSERT_TRUE(window.retriesKeptDrops());
        changing->letGo();
        const QString lock = PlanLockPath(folder.plan);
        const ino_t made = inodeOf(lock);
        switch (c.meanwhile) {
        case Meanwhile::Nothing: break;
        case Meanwhile::ColleagueTookOver: ASSERT_TRUE(colleague.takeOver(folder.plan).taken()); break;
        case Meanwhile::CopiedUnderTheName: slipUnder(lock, readBytes(lock)); break;
        }
        const QByteArray before = readBytes(lock);

        changing = std::make_unique<ChangingEditor>(folder.plan);
        if (c.asksAbout) prompts.then(Answer::Cancel);
        const bool opening = window.beforeOpening(folder.plan, prompts);
        changing->letGo();
        if (!c.asksAbout) {
            ASSERT_TRUE(opening);
            window.opened(folder.plan);
            EXPECT_TRUE(prompts.messages().empty());
            EXPECT_FALSE(window.readOnly());
            EXPECT_FALSE(window.retriesKeptDrops());
            EXPECT_EQ(inodeOf(lock), made);
            EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
            continue;
        }
        EXPECT_FALSE(opening);
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_TRUE(prompts.messages()[0].text.contains("уже открыт для правки")) << prompts.messages()[0].text.toStdString();
        EXPECT_TRUE(prompts.messages()[0].text.contains(c.asksAbout)) << prompts.messages()[0].text.toStdString();
        EXPECT_EQ(readBytes(lock), before) << "asked about, the lock stays as it was";
        window.retryKeptDrops();
        EXPECT_FALSE(window.retriesKeptDrops());
        if (c.meanwhile == Meanwhile::ColleagueTookOver) {
            EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 200);
            EXPECT_FALSE(readBytes(lock).contains("ivanov")) << readBytes(lock).constData();
        } else {
            EXPECT_FALSE(QFileInfo::exists(lock));
        }
    }
}

// A kept drop that is not taken back (a colleague took the plan over
// meanwhile) and the plan taken over again by this editor while the drop
// still waits: the drop, made once the guard is free, leaves the lock this
// editor holds now alone, which it gives back to the colleague when it lets
// the plan go.
TEST(PlanLockStalledShare, AKeptDropLeavesTheLockTakenAnewAlone) {
    BusyFolder folder;
    PlanLock editor(folder.editorOf("ivanov", 100), folder.processes.probe());
    PlanLock colleague(folder.editorOf("petrov", 200), folder.processes.probe());
    ASSERT_TRUE(editor.take(folder.plan).taken());
    {
        const ChangingEditor changing(folder.plan);
        editor.drop();
    }
    ASSERT_TRUE(editor.dropsLeft());
    ASSERT_TRUE(colleague.takeOver(folder.plan).taken());
    // The take-over's retry of the kept drop finds the guard held all through; the take-over itself gets it.
    auto changing = std::make_unique<ChangingEditor>(folder.plan);
    int waits = 0;
    editor.setHooks({nullptr, nullptr, nullptr, [&] {
                         if (++waits == 2) changing->letGo();
                     }});
    EXPECT_TRUE(editor.takeOver(folder.plan).taken());
    EXPECT_EQ(waits, 2);
    editor.setHooks({});
    ASSERT_TRUE(editor.dropsLeft());
    editor.retryDrops();
    EXPECT_FALSE(editor.dropsLeft());
    ASSERT_TRUE(writtenLockOwner(folder.plan));
    EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 100);
    editor.drop();
    ASSERT_TRUE(writtenLockOwner(folder.plan));
    EXPECT_EQ(writtenLockOwner(folder.plan)->pid, 200);
}

}  // namespace
}  // namespace veredan
