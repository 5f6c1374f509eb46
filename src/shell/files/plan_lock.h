#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "platform/process_info.h"

namespace veredan {

// Who holds a plan open for editing: written into the lock file beside the
// plan, so that another editor can name them.
struct PlanLockOwner {
    QString user;
    QString host;
    qint64 pid = 0;
    QDateTime since;

    // This process, as of now.
    static PlanLockOwner thisProcess();
    // The same process of the same machine (the time does not count).
    bool sameProcess(const PlanLockOwner& other) const { return pid == other.pid && host == other.host; }
};

// The lock file of a plan, beside it as office suites keep theirs:
// "dir/План 1.vrd" has "dir/.~lock.План 1.vrd#".
QString PlanLockPath(const QString& planPath);

// The lock file's text: one line "user,host,pid,since" (since in ISO form,
// commas in the names replaced by blanks), UTF-8.
QByteArray PlanLockText(const PlanLockOwner& owner);

// The owner a lock file names; none when the text is not such a line (an
// empty, foreign or damaged lock file names nobody and is taken over).
std::optional<PlanLockOwner> ParsePlanLockText(const QByteArray& text);

// Whether a lock names an editor that still holds it: a lock of this
// machine whose process has ended, or whose process number now belongs to a
// process started after the lock was taken (the number was handed out
// again, typically after a restart), is left over from an editor that
// crashed. Whether a process of another machine runs cannot be known: its
// lock holds.
bool PlanLockAlive(const PlanLockOwner& owner, const QString& thisHost, const ProcessInfo& process);

// The lock of one plan file, held by this editor while the plan is open.
// Taking it creates the lock file naming us only when no lock file is there
// (an exclusive create: of two editors taking one plan at once, one gets
// it); a lock left over (see PlanLockAlive), or a lock file that names
// nobody, is taken over. Only a regular file is read as a lock: a link is
// not followed, and anything else under the lock's name names nobody.
// Dropping the lock removes the file while it still names us. A folder the
// lock file cannot be written into leaves the plan unlocked: locking never
// keeps a plan from being opened.
class PlanLock {
public:
    using ProcessProbe = std::function<ProcessInfo(qint64 pid)>;

    explicit PlanLock(PlanLockOwner me = PlanLockOwner::thisProcess(), ProcessProbe probe = ProcessOfThisComputer);
    ~PlanLock();
    PlanLock(const PlanLock&) = delete;
    PlanLock& operator=(const PlanLock&) = delete;

    // The editor holding the plan's lock, when it is another one that still
    // holds it; none when the plan is free, left over or ours.
    std::optional<PlanLockOwner> heldByOther(const QString& planPath) const;

    struct Taking {
        bool taken = false;
        // The editor that holds the lock, when that kept it from being taken.
        std::optional<PlanLockOwner> holder;
    };
    // Takes the lock of the plan (dropping the one held before, unless it is
    // this plan's).
    Taking take(const QString& planPath);
    // Takes the lock of the plan over from whoever holds it: the lock file
    // names us from now on, so the next editor is told of us. False when it
    // cannot be written.
    bool takeOver(const QString& planPath);
    // Holds the lock the other held, dropping its own: the other holds none.
    void takeFrom(PlanLock& other);

    // Drops the lock held, if any.
    void drop();

    // The plan whose lock is held; "" for none.
    const QString& heldPlan() const { return m_plan; }

private:
    // The owner the lock file names, when it names one that holds it.
    std::optional<PlanLockOwner> liveOwner(const std::optional<PlanLockOwner>& named) const;

    PlanLockOwner m_me;
    ProcessProbe m_probe;
    QString m_plan;
};

// What a plan file looked like on disk when it was read or written: a save
// that finds it otherwise knows another program changed it since.
struct PlanFileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;

    static PlanFileStamp of(const QString& path);
    bool operator==(const PlanFileStamp&) const = default;
};

}  // namespace veredan
