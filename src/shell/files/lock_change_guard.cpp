#include "shell/files/lock_change_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files/file_age_rules.h"
#include "platform/files/file_identity.h"
#include "platform/files/lock_wait.h"
#include "platform/files/temporary_names.h"
#include "shell/files/lock_change_file.h"
#include "shell/files/lock_temporaries.h"

namespace veredan {

namespace {

constexpr std::chrono::milliseconds kGuardPause(2);
// How often a side file that changed under the guard is opened again, however short its wait.
constexpr int kChangesTried = 8;
constexpr int kGuardOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

}  // namespace

QByteArray LockChangeGuardPath(const QByteArray& lockName) {
    return FolderOfPath(lockName) + '/' + lock_change_files::kName;
}

LockChangeGuard::LockChangeGuard(const QByteArray& lockName, const Settings& settings) {
    m_folder = ::open(FolderOfPath(lockName).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        m_error = errno;
        return;
    }
    const Deadline deadline = std::chrono::steady_clock::now() + settings.wait;
    // A side file made, removed or replaced meanwhile (by this editor too) is no wait for another's change: it is
    // opened again a few times, whatever is left of the wait.
    for (int changed = 0; changed <= kChangesTried || std::chrono::steady_clock::now() < deadline; ++changed) {
        const int fd = openOrCreate(settings.made);
        if (fd == kTryAgain) {
            std::this_thread::sleep_for(kGuardPause);
            continue;
        }
        if (fd < 0) return;
        const auto left = deadline - std::chrono::steady_clock::now();
        const qint64 milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        const int locked = WaitForLock(fd, LOCK_EX, {milliseconds, nullptr, nullptr});
        if (locked == 0) {
            if (settings.locked) settings.locked();
            if (stillNamed(fd)) {
                m_fd = fd;
                // Held, this editor alone changes the folder's lock files: what an ended one of this user
                // left half made among them goes.
                lock_temporaries::RemoveLeftIn(m_folder);
                return;
            }
        }
        ::close(fd);
        if (locked == EWOULDBLOCK) break;
        if (locked != 0) {
            m_error = locked;
            return;
        }
    }
    m_error = EWOULDBLOCK;
    m_waitedOut = true;
}

LockChangeGuard::~LockChangeGuard() {
    if (m_fd >= 0) {
        // Only its own: a side file another editor put under the name is that editor's to remove.
        if (stillNamed(m_fd)) ::unlinkat(m_folder, lock_change_files::kName, 0);
        ::close(m_fd);
    }
    if (m_folder >= 0) ::close(m_folder);
}

int LockChangeGuard::openOrCreate(const std::function<void()>& made) {
    int fd = ::openat(m_folder, lock_change_files::kName, kGuardOpenFlags);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            const int madeNow = lock_change_files::make(m_folder, made, fd);
            if (madeNow == EEXIST) return kTryAgain;  // made by another editor meanwhile
            if (madeNow != 0) {
                m_error = madeNow;
                return -1;
            }
            return fd;
        }
        if (error == EINTR) return kTryAgain;
        if (error == EACCES) return removeClosed();
        m_error = error;
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        m_error = S_ISDIR(opened.st_mode) ? EISDIR : EEXIST;
        ::close(fd);
        return -1;
    }
    // One that others may not open is never held, even by those who may: another editor may have found it
    // closed and be about to remove it, and its holder would then not be alone.
    if (lock_change_files::closedToOthers(opened)) {
        ::close(fd);
        return removeClosed();
    }
    return fd;
}

int LockChangeGuard::removeClosed() {
    // Looked at through a descriptor of its own, which asks for no right to read it.
    const int path = ::openat(m_folder, lock_change_files::kName, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0) {
        if (errno == ENOENT) return kTryAgain;  // removed meanwhile
        m_error = errno;  // the folder itself may not be searched
        return -1;
    }
    struct stat found {};
    const bool looked = ::fstat(path, &found) == 0;
    ::close(path);
    if (!looked || !S_ISREG(found.st_mode)) {
        m_error = looked && S_ISDIR(found.st_mode) ? EISDIR : EEXIST;
        return -1;
    }
    // Changed this recently, it may be another editor's being made where the file system takes no links,
    // which it opens to all in a moment: waited for, not removed.
    if (ChangedWithin(found, kLockBeingWrittenSeconds)) return kTryAgain;
    const int removed = lock_change_files::removeIfStill(m_folder, FileIdentity::of(found));
    if (removed == 0) return kTryAgain;
    m_error = removed;
    if (removed == EPERM || removed == EACCES) {
        m_error = EACCES;
        m_keptBy = found.st_uid;
    }
    return -1;
}

bool LockChangeGuard::stillNamed(int fd) const {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 &&
           ::fstatat(m_folder, lock_change_files::kName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           FileIdentity::of(named) == FileIdentity::of(opened);
}

}  // namespace veredan
