#include "shell/files/lock_wait_offering_cancel.h"

#include <sys/file.h>

#include <cerrno>

#include "platform/long_work.h"

namespace veredan {

LockWaitOfferingCancel::LockWaitOfferingCancel(const FileCalls& calls, WorkProgress& progress)
    : ForwardingFileCalls(calls), m_progress(progress) {}

int LockWaitOfferingCancel::lockFile(int descriptor, int operation) const {
    const int waited = FileCalls::lockFile(descriptor, operation);
    if (m_waiting.exchange(false)) m_progress.offerCancel(false);
    if (m_progress.cancelRequested()) {
        if (waited == 0) (void)::flock(descriptor, LOCK_UN);
        m_cancelled.store(true);
        return EWOULDBLOCK;
    }
    // A wait that ran out is answered as it is; a file whose system keeps no locks, as the given calls answer it.
    if (waited == EWOULDBLOCK) return waited;
    return ForwardingFileCalls::lockFile(descriptor, operation);
}

qint64 LockWaitOfferingCancel::lockWaitMilliseconds() const {
    // Cancel ends the wait at its next look.
    return m_progress.cancelRequested() ? 0 : ForwardingFileCalls::lockWaitMilliseconds();
}

void LockWaitOfferingCancel::waitingForLock(int descriptor, int operation) const {
    m_waiting.store(true);
    m_progress.offerCancel(true);
    ForwardingFileCalls::waitingForLock(descriptor, operation);
}

}  // namespace veredan
