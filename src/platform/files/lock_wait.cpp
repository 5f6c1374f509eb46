/*
 * Takes flock() locks by polling instead of blocking in the kernel, so a bound or a stop can end
 * the wait between tries. FlockOf makes the calls, WaitForLock repeats them, and ReadLockWait
 * carries the time spent and the stop from one lock of a read to the next.
 */
#include "platform/files/lock_wait.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/file.h>
#include <thread>

#include "platform/files/file_replacement.h"

namespace veredan {

int FlockOf(int descriptor, int operation) {
    for (;;) {
        if (::flock(descriptor, operation) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int WaitForLock(int descriptor, int operation, const LockWait& wait) {
    QElapsedTimer waited;
    waited.start();
    for (bool first = true;; first = false) {
        const int error = FlockOf(descriptor, operation | LOCK_NB);
        if (error != EWOULDBLOCK) return error;
        const qint64 left = wait.milliseconds - waited.elapsed();
        if (left <= 0) return EWOULDBLOCK;
        if (first && wait.began) wait.began();
        if (wait.stop && wait.stop()) return ECANCELED;
        // The pause never overshoots the bound: with 20 ms left and a 50 ms poll it sleeps 20 ms,
        // and the lock is tried once more before the bound is judged spent.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, wait.pollMilliseconds)));
    }
}

bool HeldExclusivelyByAnother(int descriptor) {
    // A shared lock conflicts with an exclusive one but not with other shared ones, so EWOULDBLOCK
    // here means an exclusive holder.
    const int tried = FlockOf(descriptor, LOCK_SH | LOCK_NB);
    if (tried == 0) FlockOf(descriptor, LOCK_UN);
    return tried == EWOULDBLOCK;
}

int ReadLockWait::lock(int descriptor, int operation) {
    const qint64 left = m_stopped ? 0 : m_calls.lockWaitMilliseconds() - m_waited;
    QElapsedTimer waiting;
    waiting.start();
    const auto began = [&] {
        if (m_waiting) m_waiting(!HeldExclusivelyByAnother(descriptor));
    };
    int error = m_calls.lockFile(descriptor, left > 0 ? operation : operation | LOCK_NB, {left, m_stop, began});
    m_waited += waiting.elapsed();
    // After a stop the lock is only tried, and a busy one would read as a spent bound; ECANCELED
    // keeps telling the caller why.
    if (m_stopped && error == EWOULDBLOCK) error = ECANCELED;
    m_stopped = m_stopped || error == ECANCELED;
    return error;
}

}  // namespace veredan
