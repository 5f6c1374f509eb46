#pragma once

#include <QtGlobal>

#include <functional>

namespace veredan {

class FileCalls;

// flock() of the open file, made again where a signal interrupted it: 0, or the error number the call left (EWOULDBLOCK
// where LOCK_NB was given and another holds a lock in the way). Every flock of the program goes through it.
int FlockOf(int descriptor, int operation);

// How often a wait tries a lock another holds, unless it says otherwise: also the longest a stop asked meanwhile goes
// unheard.
inline constexpr qint64 kLockPollMilliseconds = 50;

// What a wait for a file's lock may last, and what ends it sooner.
struct LockWait {
    // The longest the wait lasts; 0 or less: the lock is only tried.
    qint64 milliseconds = 0;
    // Asked before each pause of the wait, on the waiting thread: true ends the wait at once (a long work's Cancel,
    // WorkProgress::cancelRequested). None: only the bound ends it.
    std::function<bool()> stop;
    // Called once, before the first pause: where the wait is shown.
    std::function<void()> began;
    qint64 pollMilliseconds = kLockPollMilliseconds;  // how often the lock is tried while another holds it
};

// The one wait for a file's lock: tries the flock (LOCK_SH or LOCK_EX) at once, and while another holds it, again every
// wait.pollMilliseconds until it is taken (0), the bound is spent (EWOULDBLOCK), the stop is asked (ECANCELED), or the
// try fails otherwise (that error: EOPNOTSUPP, ENOLCK where the file's system keeps no such locks). wait.began is
// called once, before the first pause, and the stop asked after it. No wait is endless, however long another holds the
// lock, and none outlasts its stop by more than one poll.
int WaitForLock(int descriptor, int operation, const LockWait& wait);

// Whether another holds the open file's flock exclusively this moment (a save, or a look acting on the file's records);
// a lock that readers share is no such lock. Takes nothing, waits for nothing. The descriptor holds no lock of its own.
bool HeldExclusivelyByAnother(int descriptor);

// The one wait a read of a file makes for the file's lock, however many locks its tries take (the look's, the read's
// own): a lock that is free is taken at once; one another holds is waited for only as long as is left of
// calls.lockWaitMilliseconds() after the read's earlier waits, so that all its waits add up to that bound at most, and
// none once stop was asked: the locks are then only tried. FileCalls::waitingForLock, then waiting, is called before
// each wait that begins (none once the bound is spent or the stop asked): waiting tells the person who waits, byReaders
// where only reads of the file (shared locks) hold it up.
class ReadLockWait {
public:
    using Waiting = std::function<void(bool byReaders)>;
    explicit ReadLockWait(const FileCalls& calls, std::function<bool()> stop = nullptr, Waiting waiting = nullptr)
        : m_calls(calls), m_stop(std::move(stop)), m_waiting(std::move(waiting)) {}

    const FileCalls& calls() const { return m_calls; }
    // Takes the open file's flock (LOCK_SH or LOCK_EX), answering as WaitForLock does.
    int lock(int descriptor, int operation);
    // A wait was stopped: the read is to end, unread.
    bool stopped() const { return m_stopped; }

private:
    const FileCalls& m_calls;
    std::function<bool()> m_stop;
    Waiting m_waiting;
    qint64 m_waited = 0;
    bool m_stopped = false;
};

}  // namespace veredan
