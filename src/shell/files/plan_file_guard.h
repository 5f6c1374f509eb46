#pragma once

#include <QString>
#include <QTimer>

#include <optional>
#include <utility>

#include "platform/files/access_list_rights.h"
#include "platform/files/file_replacement.h"

#include "shell/files/held_plan_folder.h"
#include "shell/files/name_at_save.h"
#include "shell/files/plan_lock.h"

namespace veredan {

class LongWorkRunner;
class Prompts;

// Keeps one plan from being edited in two editors unawares. The plan's lock is taken before the plan is read, so of two
// editors opening it at once the second is asked: open it read-only (it is then saved only under another name), for
// editing anyway (the lock is taken over, so a third editor is told of this one), or not at all. A lock the user may
// not read is asked about alike, naming the user that owns it (it is never taken over). A plan that cannot be saved
// where it lies (the user may not write its folder or its file, or the file has no write bit for anyone, root included)
// opens read-only without a lock and without a word of one. Where no lock can be made the user is told why in the
// lock's own words (see PlanLockFailureText), and the plan opens for editing unlocked: a folder that takes no lock file
// does not keep the plan from being worked on. Only the folder's guard held all through an open's or a save's wait
// leaves it read-only until an open takes its lock, told so. A save takes over another editor's lock only where the
// user agreed to edit the plan beside that very editor (at the open, or asked before the save). A save into the plan's
// file asks before it overwrites that file changed on disk since it was read or written, or another file that stands
// under its name since (the plan saved anew by another editor, or another plan of that name), showing whose that file
// is; what is no regular file there is never written over (see DecideNameAtSave).
class PlanFileGuard {
public:
    // lookUnderName: how what stands under the plan's name is looked at (a test's drops what a file system keeps not).
    using LookUnderName = UnderPlanName (*)(const QString& path);
    explicit PlanFileGuard(PlanLockOwner me = PlanLockOwner::thisProcess(),
                           PlanLock::ProcessProbe probe = ProcessOfThisComputer,
                           LookUnderName lookUnderName = UnderPlanName::at);

    // Before the plan at path is read: takes its lock, asking when another editor holds it, or, for a plan that cannot
    // be saved where it lies, makes the open read-only. A longer wait a rule of the folder's locks asks for, or for the
    // folder's guard another editor holds beyond the window's brief wait, is made in longWork, shown with Cancel (none:
    // the wait is made here), within the open's bound (setLongWait); the guard held all through it, the plan opens
    // read-only, told (opened again, it is editable once its lock is taken). False when the user chose not to open it,
    // or cancelled that wait.
    bool beforeOpening(const QString& path, Prompts& prompts, LongWorkRunner* longWork = nullptr);
    // The plan beforeOpening allowed is to open read-only all the same (the user may not finish its save that was cut
    // short): its lock, if one was taken for it, is given back.
    void openReadOnly();
    // The read that beforeOpening allowed failed or was cancelled: the lock taken for it is given back; the plan open
    // before keeps its own.
    void openingFailed();
    // The plan at path has been read: the lock taken for it becomes the plan's (none when opened read-only), the lock
    // of the plan open before is given back, and the file's state is kept.
    void opened(const QString& path);
    // Before the plan is written to path: false when the save must not go on (the plan is read-only, or the user keeps
    // the file changed on disk).
    bool beforeSaving(const QString& path, Prompts& prompts);
    // The file as it was when beforeSaving (or replaceChangedFile) let the save go on: the one the user agreed to
    // replace. A save finds it so under its lock, or writes nothing (see AgreedFileCalls).
    const PlanFileStamp& agreedStamp() const { return m_plan.agreed; }
    // The rights the save's file takes where the user agreed to replace another's file under the plan's name: the
    // plan's own, as it was opened or last saved (see AgreedFileCalls). None for any other save.
    std::optional<FileRights> rightsForReplacement() const;
    // The save found the file at path changed since the user agreed to replace it (another window's save landed while
    // this one waited for its turn): asks whether to replace it all the same. True for yes: the file as it is now is
    // the one agreed.
    bool replaceChangedFile(const QString& path, Prompts& prompts);
    // The plan has been written to path (a file resolved before the save, see planFile): it is the plan's file from now
    // on, locked (the user is told when it cannot be, and the guard held all through the wait, made in longWork, or
    // that wait cancelled leaves it read-only as an open does). intoHeldFolder: the plan's own file was written into
    // planFolder(), which stays held while it has a name; else the folder path leads to now is the plan's from now on.
    void saved(const QString& path, Prompts& prompts, LongWorkRunner* longWork = nullptr, bool intoHeldFolder = true);
    // A new plan replaces the open one: its lock is dropped.
    void closed();
    // The editor lets the plan go (its window closes): the lock is given back.
    void releaseLock();
    // Drops the busy guard kept are tried again every few seconds while the window is idle (one try of the guard, no
    // wait), so that no colleague is shown a plan let go as open: retryKeptDrops is what the timer calls,
    // retriesKeptDrops whether it runs (only while a drop is kept).
    void retryKeptDrops();
    bool retriesKeptDrops() const { return m_keptDropsRetry.isActive(); }
    // The clock the age rules of the plan's folder are judged by (see PlanLock::setClock).
    void setClock(PlanLock::Clock now) { m_lock.setClock(std::move(now)); }
    // The longest a long work waits for the folder's guard: the open's bound on its waits for other editors.
    void setLongWait(qint64 milliseconds) { m_longWaitMs = milliseconds; }
    // Calls made where the lock's races meet, for tests (see PlanLock::Hooks).
    void setLockHooks(PlanLock::Hooks hooks) { m_lock.setHooks(std::move(hooks)); }

    bool readOnly() const { return m_plan.readOnly; }
    // The plan's file as it was resolved when the plan was opened or last saved (links followed then, once): the file
    // its saves write, whatever is put under a name on the way to it since. "" for a new plan.
    const QString& planFile() const { return m_plan.path; }
    // The folder of planFile(), held from the open (or the save that made the file the plan's): the one folder its
    // saves may write into.
    const HeldPlanFolder& planFolder() const { return m_plan.folder; }

private:
    // Whether the save may write in place of what stands under the plan's name now (see DecideNameAtSave): asks or
    // tells the user as it decides.
    bool agreedToWhatStandsThere(const QString& path, Prompts& prompts, bool afterWait);
    // What the lock's take or takeOver of path gives, tried here and, where a rule asks for a longer wait, made
    // again in longWork: Failure::WaitLonger where that wait was cancelled (nothing then taken).
    using Take = PlanLock::Taking (PlanLock::*)(const QString&, const PlanLockPatience&);
    PlanLock::Taking takenWithWait(Take take, const QString& path, LongWorkRunner* longWork);
    // Runs the timer that retries kept drops while any is kept, and stops it once none is.
    void watchKeptDrops();
    // Drops every lock held but the plan's at path (all for ""), the retries watched.
    void keepLockOf(const QString& path);
    // The open allowed though no lock was taken (see beforeOpening): true, the user told.
    bool openedUnlocked(const QString& path, const PlanLock::Taking& taking, Prompts& prompts);
    // Tells the user that the plan stays unlocked, once for a plan, or that it is read-only (see ReadOnlyUntilLocked).
    void tellUnlocked(const QString& path, const PlanLock::Taking& taking, Prompts& prompts);
    // Keeps what stands under the plan's name at path as the plan's file, its rights with it.
    void keepPlanFile(const QString& path);

    LookUnderName m_lookUnderName;
    PlanLock m_lock;  // the open plan's, the one being read beside it, and the drops kept of them
    QTimer m_keptDropsRetry;
    qint64 m_longWaitMs = kFileLockWaitMilliseconds;
    bool m_taking = false;  // a take runs in a long work: the window's thread leaves the lock alone meanwhile
    // What is known of the open plan (and of the one beforeOpening allowed), all of it let go as it closes.
    struct OpenPlan {
        bool pendingReadOnly = false;  // the plan beforeOpening allowed opens read-only
        QString path;  // the file the plan was read from or written to, resolved then
        HeldPlanFolder folder;  // path's
        UnderPlanName opened;  // what stood under the plan's name when it was opened or last saved
        std::optional<FileRights> rights;  // that file's rights, its access list read from it
        bool replacingOther = false;  // the user agreed to replace another's file under the plan's name
        PlanFileStamp agreed;  // the file the save under way may replace
        bool readOnly = false;
        QString toldUnlocked;  // the plan the user was told stays unlocked
        // The plan and the editor holding its lock that the user agreed to edit it beside.
        std::optional<std::pair<QString, PlanLockOwner>> agreedHolder;
    } m_plan;
};

}  // namespace veredan
