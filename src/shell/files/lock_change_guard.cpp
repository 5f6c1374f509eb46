#include "shell/files/lock_change_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files/file_identity.h"
#include "platform/files/temporary_names.h"

namespace veredan {

namespace {

constexpr char kGuardFileName[] = ".~vrd.lock";
constexpr std::chrono::milliseconds kGuardPause(2);
constexpr mode_t kGuardFileMode = 0444;
constexpr int kGuardOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

}  // namespace

QByteArray LockChangeGuardPath(const QByteArray& lockName) { return FolderOfPath(lockName) + '/' + kGuardFileName; }

LockChangeGuard::LockChangeGuard(const QByteArray& lockName, const Settings& settings)
    : m_path(LockChangeGuardPath(lockName)) {
    const Deadline deadline = std::chrono::steady_clock::now() + settings.wait;
    do {
        const int fd = openOrCreate();
        if (fd == kTryAgain) {
            std::this_thread::sleep_for(kGuardPause);
            continue;
        }
        if (fd < 0) return;
        const int locked = lockBefore(fd, deadline);
        if (locked == 0) {
            if (settings.locked) settings.locked();
            if (stillNamed(fd)) {
                m_fd = fd;
                return;
            }
        }
        ::close(fd);
        if (locked != 0 && locked != EWOULDBLOCK) {
            m_error = locked;
            return;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    m_error = EWOULDBLOCK;
    m_waitedOut = true;
}

LockChangeGuard::~LockChangeGuard() {
    if (m_fd < 0) return;
    ::unlink(m_path.constData());
    ::close(m_fd);
}

int LockChangeGuard::openOrCreate() {
    int fd = ::open(m_path.constData(), kGuardOpenFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(m_path.constData(), kGuardOpenFlags | O_CREAT | O_EXCL, kGuardFileMode);
        if (fd >= 0) madeHere(fd);
        else if (errno == EEXIST) return kTryAgain;  // made by another editor meanwhile
    } else if (fd < 0) {
        // Made by another editor that very moment, its mode not yet set; or its folder cannot be read.
        const int error = errno;
        struct stat there {};
        if (error == EINTR || (error == EACCES && ::lstat(m_path.constData(), &there) == 0)) return kTryAgain;
        errno = error;
    }
    if (fd < 0) {
        m_error = errno;
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        m_error = S_ISDIR(opened.st_mode) ? EISDIR : EEXIST;
        ::close(fd);
        return -1;
    }
    return fd;
}

void LockChangeGuard::madeHere(int fd) {
    // Locked at once, so that its maker holds it first; readable by all whatever the umask left of its mode.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, kGuardFileMode);
}

int LockChangeGuard::lockBefore(int fd, Deadline deadline) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
        std::this_thread::sleep_for(kGuardPause);
    }
}

bool LockChangeGuard::stillNamed(int fd) const {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(m_path.constData(), &named) == 0 &&
           FileIdentity::of(named) == FileIdentity::of(opened);
}

}  // namespace veredan
