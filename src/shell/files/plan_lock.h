#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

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

// Whether a process of this machine is running.
bool ProcessRunning(qint64 pid);

// The lock of one plan file, held by this editor while the plan is open.
// Taking it writes the lock file; a lock file that names a process of this
// machine that has ended (the editor crashed) is stale and taken over; one
// that names a running process or another machine is held by another
// editor. Dropping the lock removes the file while it still names us. A
// folder the lock file cannot be written into leaves the plan unlocked:
// locking never keeps a plan from being opened.
class PlanLock {
public:
    using ProcessProbe = std::function<bool(qint64 pid)>;

    explicit PlanLock(PlanLockOwner me = PlanLockOwner::thisProcess(), ProcessProbe running = ProcessRunning);
    ~PlanLock();
    PlanLock(const PlanLock&) = delete;
    PlanLock& operator=(const PlanLock&) = delete;

    // The editor holding the plan's lock, when it is another one (alive, or
    // on another machine); none when the plan is free, stale or ours.
    std::optional<PlanLockOwner> heldByOther(const QString& planPath) const;

    // Takes the lock of the plan (dropping the one held before): writes the
    // lock file naming us unless another editor holds it. False when it
    // was not taken (held by another, or not writable).
    bool take(const QString& planPath);

    // Drops the lock held, if any.
    void drop();

    // The plan whose lock is held; "" for none.
    const QString& heldPlan() const { return m_plan; }

private:
    PlanLockOwner m_me;
    ProcessProbe m_running;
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
