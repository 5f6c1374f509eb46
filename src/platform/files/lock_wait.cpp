#include "platform/files/lock_wait.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/file.h>
#include <thread>

namespace veredan {

namespace {

// How often a lock another holds is tried again.
constexpr qint64 kLockRetryMilliseconds = 20;

}  // namespace

int RetryLockWithin(const std::function<int()>& tryLock, qint64 milliseconds) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int error = tryLock();
        if (error != EWOULDBLOCK) return error;
        const qint64 left = milliseconds - waited.elapsed();
        if (left <= 0) return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kLockRetryMilliseconds)));
    }
}

bool HeldExclusivelyByAnother(int descriptor) {
    int tried = 0;
    while ((tried = ::flock(descriptor, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (tried == 0) ::flock(descriptor, LOCK_UN);
    return tried != 0 && errno == EWOULDBLOCK;
}

int ReadLockWait::lock(int descriptor, int operation) {
    const auto tryLock = [&] { return m_calls.lockFile(descriptor, operation | LOCK_NB); };
    const int tried = tryLock();
    if (tried != EWOULDBLOCK) return tried;
    const qint64 left = m_calls.lockWaitMilliseconds() - m_waited;
    if (left <= 0) return EWOULDBLOCK;
    m_calls.waitingForLock(descriptor, operation);
    QElapsedTimer waiting;
    waiting.start();
    const int error = RetryLockWithin(tryLock, left);
    m_waited += waiting.elapsed();
    return error;
}

}  // namespace veredan
