#pragma once

#include <atomic>

#include "shell/files/forwarding_file_calls.h"

namespace veredan {

class WorkProgress;

// The calls of a save whose wait for another's lock of its file offers
// Cancel: nothing of the save is written while it waits, so a Cancel pressed
// then (or as the wait ends) stops it, and it writes nothing: the lock
// answers as after a wait that ran out, and cancelled() tells why. Before
// and after the wait the save offers no Cancel, as it told the progress.
// The wait itself is made here, with the given calls' hook and limit; the
// lock once got is taken again through the given calls, at once, with what
// they do once it is held.
class LockWaitOfferingCancel final : public ForwardingFileCalls {
public:
    LockWaitOfferingCancel(const FileCalls& calls, WorkProgress& progress);

    bool cancelled() const { return m_cancelled.load(); }

    int lockFile(int descriptor, int operation) const override;
    qint64 lockWaitMilliseconds() const override;
    void waitingForLock(int descriptor, int operation) const override;

private:
    WorkProgress& m_progress;
    // Of the save's own thread; read once it has ended.
    mutable std::atomic<bool> m_waiting{false};
    mutable std::atomic<bool> m_cancelled{false};
};

}  // namespace veredan
