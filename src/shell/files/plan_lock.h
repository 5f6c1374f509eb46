#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/files/file_identity.h"
#include "platform/files/file_replacement.h"
#include "platform/files/unique_descriptor.h"
#include "platform/process_info.h"
#include "shell/files/lock_change_guard.h"

namespace veredan {

// Who holds a plan open for editing: written into the lock file beside the plan, so that another editor can name them.
struct PlanLockOwner {
    QString user;
    QString host;
    qint64 pid = 0;
    // When the lock was taken.
    QDateTime since;
    // When the holder's process started, in clock ticks since the system's start (see ProcessInfo): tells the holder
    // from a later process given its number, whatever the wall clock does; none when not known.
    std::optional<qint64> startTicks = std::nullopt;
    // The lock file could not be read (this user has no right to): user is the user owning the file as the system names
    // them, nothing else is known.
    bool unreadable = false;

    // This process, as of now.
    static PlanLockOwner thisProcess();
    // The same process of the same machine: the same number and the same start (the time does not count). A lock that
    // tells no start names this process only where this process's start is not known either: with the start known, its
    // number is another, earlier process's.
    bool sameProcess(const PlanLockOwner& other) const {
        return pid == other.pid && host == other.host && startTicks == other.startTicks;
    }
    // False for the editor of a lock file still being written, which names no one yet, and for the holder of a lock
    // that cannot be read.
    bool named() const { return pid > 0; }
};

// The side file beside the plan's lock whose flock() the editor changing a lock of that folder holds (see
// LockChangeGuard).
QString PlanLockChangePath(const QString& planPath);

// The lock file of a plan, beside the plan's real file (links resolved, see RealPlanPath) as office suites keep theirs:
// "dir/План 1.vrd" has "dir/.~lock.План 1.vrd#".
QString PlanLockPath(const QString& planPath);

// The lock file's text: the line "user,host,pid,since start=ticks\n" in UTF-8, commas, tabs and line breaks in the
// names replaced by blanks. "since" is the ISO time with its offset from UTC ("2026-12-14T09:15:00+10:00"), so that an
// editor in another time zone reads the same moment; " start=ticks" is left out when the start is not known. A lock
// taken over from an editor still editing keeps the earlier holders, to be given back to, on the lines after:
// "previous=" and one holder's line with tabs for its commas, nearest first (previous is the lock text of the holder it
// is taken over from). An older editor, which reads four comma-separated fields of the whole text, finds the owner in
// it and takes the rest of the fourth field for an unknown time: it holds the lock while that process runs.
QByteArray PlanLockText(const PlanLockOwner& owner, const QByteArray& previous = {});

// The owner a lock file names; none when the text is not such a line (an empty, foreign or damaged lock file names
// nobody and is taken over). A time without an offset, as older editors wrote it, is the local time (Qt::LocalTime),
// which tells the moment meant only to within a zone's offset from UTC.
std::optional<PlanLockOwner> ParsePlanLockText(const QByteArray& text);
// The lock text of the editor a lock was taken over from, naming the holders before it; empty for none. Also read from
// the form the editors before wrote, the earlier holder's whole lock text in base64.
QByteArray PreviousPlanLockText(const QByteArray& text);

// Whether a lock names an editor that still holds it: a lock of this machine whose process has ended, or whose process
// number now belongs to another process (the number was handed out again, typically after a restart), is left over from
// an editor that crashed. Another process is told by its start in ticks where the lock records it, else by its start
// after the lock's time (by more than any zone's offset from UTC, 14 hours, where the lock's time has no offset).
// Whether a process of another machine runs cannot be known: its lock holds.
bool PlanLockAlive(const PlanLockOwner& owner, const QString& thisHost, const ProcessInfo& process);

// How a take or a drop waits for the folder's guard. waitsLonger also waits for a lock file another editor is writing
// this moment, and a guard held all through waitMilliseconds then leaves the plan unlocked (on the window's thread the
// take says Failure::WaitLonger instead).
using PlanLockPatience = LockChangeWait;

// The locks of the plans one window holds (the open plan's, and the one of a plan being opened beside it), and every
// drop of them the busy guard kept. Taking a plan's lock creates the lock file naming us only when no lock file is
// there (an exclusive create: of two editors taking one plan at once, one gets it); a lock left over (see
// PlanLockAlive), or a lock file that names nobody, is taken over. A lock file still being written (empty or without
// its end of line, and only just changed) is another editor's that takes it this moment: it holds. A lock naming this
// very process is never left over: held or kept by this object it is ours, else another window's. Only a regular file
// is read as a lock: a link is not followed, and anything else under the lock's name names nobody. A plan is one plan
// however its path is written (see SamePlanFile).
//
// The lock file is readable by every user and writable by those who may write the plan (the plan's group and other
// write bits), whatever the umask. A lock the folder keeps from being removed or replaced (a folder with the sticky bit
// keeps each user's files from the others) is rewritten in place instead: taken over when left over, and given back at
// drop in a form every editor reads as free (a whole line naming nobody). A lock that this user may not read names an
// unknown holder (the file's owner): it holds, and is never removed nor replaced.
//
// Editors of this program change a lock file one at a time (see LockChangeGuard), each comparing the file under the
// lock's name with the one it read at the moment of the change: a lock is removed or replaced only while it is the very
// one read, so that of any number of editors taking a plan with a left-over lock exactly one holds it. Where the folder
// takes none of that, or the new text cannot be written, another editor's lock stays exactly as it is. A lock this
// editor made is known by its file (a descriptor kept of it, see take and ~PlanLock): only a killed editor leaves one
// naming it, which the next editor finds left over. Each folder's first change removes the temporaries this user's
// ended editors left there (RemoveLeftTemporaries).
class PlanLock {
public:
    using ProcessProbe = std::function<ProcessInfo(qint64 pid)>;
    // The wall clock the age rules of the folder's files read, in seconds since the epoch; none: the system's.
    using Clock = std::function<qint64()>;

    // calls are how the lock's files are made and written.
    explicit PlanLock(PlanLockOwner me = PlanLockOwner::thisProcess(), ProcessProbe probe = ProcessOfThisComputer,
                      const FileCalls& calls = systemFileCalls());
    // Lets every lock go within the moments a session manager waits for a program it ends: the guard waited for a short
    // while, and a lock whose drop it still keeps written over through its own descriptor, under that file's flock,
    // while it names this editor (given back to the editor it was taken over from, else marked free as a lock the
    // folder keeps is).
    ~PlanLock();
    PlanLock(const PlanLock&) = delete;
    PlanLock& operator=(const PlanLock&) = delete;

    // The editor holding the plan's lock, when it is another one that still holds it (an unnamed one while its lock
    // file is being written); none when the plan is free, left over or ours.
    std::optional<PlanLockOwner> heldByOther(const QString& planPath) const;

    // Why the lock was not taken.
    enum class Failure {
        None,
        Held,          // another editor holds it (see holder)
        Unreadable,    // a lock this user may not read holds it (holder names the file's owner)
        LeftOverKept,  // left over (see namedByLock), and the folder keeps it from being removed or rewritten
        HolderKept,    // a take-over: the folder keeps the holder's lock from being replaced or rewritten
        Busy,          // another editor was changing a lock of the folder all the while this one waited
        WaitLonger,    // a wait the window's thread does not make (a file being made, the guard held past its brief
                       // wait): take it again off that thread (PlanLockPatience::waitsLonger)
        NameInUse,     // a folder stands under the lock's name
        CannotWrite,   // the folder takes no new file (see error)
        NameTooLong,   // the lock's name is longer than the file system allows
        SideFileKept,  // the folder's side file (PlanLockChangePath) this user may not open, and the folder keeps
                       // it from being removed (see fileOwner, folderOwner)
    };
    struct Taking {
        Failure failure = Failure::None;  // None: taken
        // The editor that holds the lock, when that kept it from being taken (Held, Unreadable).
        std::optional<PlanLockOwner> holder = std::nullopt;
        int error = 0;  // the system's error number of CannotWrite; 0 when it told none
        // LeftOverKept, HolderKept: the editor the lock names (none when it names nobody).
        std::optional<PlanLockOwner> namedByLock = std::nullopt;
        // LeftOverKept, HolderKept: the lock file's owner and its folder's, who alone may remove it; SideFileKept: the
        // side file's owner and its folder's.
        QString fileOwner = {};
        QString folderOwner = {};

        bool taken() const { return failure == Failure::None; }
    };
    // Calls made where races meet, for tests to slip another editor's change in; none by default.
    struct Hooks {
        // Between reading the lock file again and comparing it with the one read before changing it (removal,
        // replacement, rewrite in place).
        std::function<void()> beforeChange = nullptr;
        // The guard's locked, made and waits (see LockChangeGuard::Settings).
        std::function<void()> changeGuardLocked = nullptr;
        std::function<void()> changeGuardMade = nullptr;
        std::function<void()> changeGuardWaits = nullptr;
    };
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setClock(Clock now) { m_now = std::move(now); }
    // Takes the lock of the plan beside those held. Taking a plan held again keeps its lock as it stands, and makes its
    // lock file anew when it went (its folder was removed and made again); a lock another editor took over meanwhile
    // stays theirs. A plan whose drop was kept is held again, as it stands, only while its lock file is still the one
    // this editor made and names it; else it is taken as any plan is.
    Taking take(const QString& planPath, const PlanLockPatience& patience = {}) {
        return takeLock(planPath, false, patience);
    }
    // Takes the lock of the plan over from whoever holds it, beside those held: the lock file names us from now on, so
    // the next editor is told of us. The editor it is taken from gets it back when this one drops it, if it still holds
    // the plan then.
    Taking takeOver(const QString& planPath, const PlanLockPatience& patience = {}) {
        return takeLock(planPath, true, patience);
    }

    // Drops the lock of the plan, of every plan but one, or of all. While a lock names us it is given back to the
    // editor it was taken over from, when that still holds the plan (the nearest such, when the lock passed through
    // several), else removed; a lock another editor took over from us is left to it, with us struck out of it.
    void drop(const QString& planPath);
    void keepOnly(const QString& planPath);
    void drop() { keepOnly(QString()); }
    // Whether drops were kept (the guard was busy all the while), and making them now. A kept drop is made again at the
    // next take, drop or retryDrops, and as the PlanLock ends. A drop made again changes a lock naming this editor
    // unless it is the file of a lock held now.
    bool dropsLeft() const { return !m_kept.empty(); }
    void retryDrops(const PlanLockPatience& patience = {});

    // Whether the lock held is that plan's.
    bool holds(const QString& planPath) const;
    // The editor this lock names.
    const PlanLockOwner& owner() const { return m_me; }

private:
    struct LockFile {
        QString plan;  // as its path was given
        QString path;  // its lock file's
        UniqueDescriptor file;  // the lock file this editor made (read and write); none where it made none
    };
    // Takes the plan's lock, or takes it over.
    Taking takeLock(const QString& planPath, bool over, const PlanLockPatience& patience);
    // Makes the lock file naming us beside the plan's resolved file, unless another holds it (where not taken over).
    Taking createLock(const QString& realPlanPath, const QString& lockPath, bool held, bool over,
                      const PlanLockPatience& patience);
    // Drops the lock: false where the guard was busy all the while.
    bool dropLock(const LockFile& lock, const PlanLockPatience& patience);
    // The lock file at path opened for this editor's keeping, while it names this editor; none otherwise.
    UniqueDescriptor ownLockFile(const QString& path) const;
    // Whether the lock's file is still under its name and names this editor.
    bool stillOwn(const LockFile& lock) const;
    // Writes this editor out of its own lock file without the guard (see ~PlanLock).
    void strikeOut(const LockFile& lock) const;
    // Drops the locks held that the predicate picks, the guard waited for with that patience.
    void dropWhere(const std::function<bool(const LockFile&)>& picked, const PlanLockPatience& patience = {});
    // The lock of the plan held, a kept drop of it taken back first; none where this lock has none of it.
    LockFile* heldOrTakenBack(const QString& planPath);
    // The guard's settings for a change of the lock file of that name, its folder looked at first for this user's left
    // temporaries where this lock has not looked at it yet.
    LockChangeGuard::Settings guardFor(const QByteArray& name, const PlanLockPatience& patience);
    // Whether the owner a lock names is this editor.
    bool isMe(const std::optional<PlanLockOwner>& owner) const { return owner && owner->sameProcess(m_me); }
    // The owner the lock file names, when it names another that holds it.
    std::optional<PlanLockOwner> liveOwner(const std::optional<PlanLockOwner>& named) const;
    // The lock text that stands after us: the nearest editor we took the lock over from that still holds it; empty for
    // none.
    QByteArray handedBackText(const QByteArray& text) const;
    // The lock text with us struck out of those it was taken over from.
    QByteArray withoutMe(const QByteArray& text) const;

    PlanLockOwner m_me;
    ProcessProbe m_probe;
    const FileCalls& m_calls;
    Hooks m_hooks;
    Clock m_now;
    std::vector<LockFile> m_held;
    std::vector<LockFile> m_kept;  // drops the busy guard kept, made again later
    QList<QByteArray> m_looked;  // the folders looked at for left temporaries
};

// What a plan file looked like on disk when it was read or written (see FileStamp): a save that finds it otherwise
// knows another program changed it since.
struct PlanFileStamp {
    std::optional<FileStamp> file;  // none: no regular file

    // The regular file the path leads to (links followed); none for anything else.
    static PlanFileStamp of(const QString& path);
    // The file as its descriptor's fstat() shows it.
    static PlanFileStamp ofFile(const struct stat& info);
    bool operator==(const PlanFileStamp&) const = default;
};

}  // namespace veredan
