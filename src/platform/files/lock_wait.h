#pragma once

#include <QtGlobal>

#include <functional>

#include "platform/files/file_replacement.h"

namespace veredan {

// Tries the lock again and again (tryLock answers 0, EWOULDBLOCK while
// another holds it, or another error) until it is taken, fails otherwise,
// or the milliseconds given have passed: EWOULDBLOCK then. No wait is
// endless, however long another holds the lock.
int RetryLockWithin(const std::function<int()>& tryLock, qint64 milliseconds);

// Whether another holds the open file's flock exclusively this moment (a
// save, or a look acting on the file's records); a lock that readers share
// is no such lock. Takes nothing, waits for nothing. The descriptor holds
// no lock of its own.
bool HeldExclusivelyByAnother(int descriptor);

// The one wait a read of a file makes for the file's lock, however many
// locks its tries take (the look's, the read's own): a lock that is free is
// taken at once; one another holds is waited for only as long as is left of
// calls.lockWaitMilliseconds() after the read's earlier waits, so that all
// its waits add up to that bound at most. FileCalls::waitingForLock is
// called before each wait that begins: none once the bound is spent.
class ReadLockWait {
public:
    explicit ReadLockWait(const FileCalls& calls) : m_calls(calls) {}

    const FileCalls& calls() const { return m_calls; }
    // Takes the open file's flock (LOCK_SH or LOCK_EX): 0; EWOULDBLOCK where
    // the wait ran out; or the error of a file system that keeps no such locks.
    int lock(int descriptor, int operation);

private:
    const FileCalls& m_calls;
    qint64 m_waited = 0;
};

}  // namespace veredan
