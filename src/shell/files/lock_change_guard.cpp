#include "shell/files/lock_change_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/files/file_age_rules.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/left_temporaries.h"
#include "platform/files/lock_wait.h"
#include "platform/files/temporary_names.h"

namespace veredan {

namespace {

// The side file on disk, made and removed relative to the folder's
// descriptor, so that a folder renamed or replaced meanwhile is never written
// in its stead.
namespace lock_change_files {

constexpr char kName[] = ".~vrd.lock";  // see LockChangeGuardPath
// Readable by everyone who may read the folder, whatever the umask (an flock needs no more); written by nobody.
constexpr mode_t kMode = 0444;

// Whether the mode keeps some user who may read the folder from opening it: it is no side file whole.
bool closedToOthers(const struct stat& info) {
    return (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) != (S_IRUSR | S_IRGRP | S_IROTH);
}

// Temporary names are made relative to the folder's descriptor: "./" and the name.
constexpr char kThisFolder[] = ".";
constexpr int kSideFileCreateFlags = O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Calls made (when given), then holds the new file's flock, so that its maker is its first holder, and gives it
// its mode whatever the umask left of it.
void readyForAll(int fd, const std::function<void()>& made) {
    if (made) made();
    (void)FlockOf(fd, LOCK_EX | LOCK_NB);
    (void)::fchmod(fd, kMode);
}

// Whether the file under the name is the one found closed to others: its
// identity (which the system may give a removed file's successor at once),
// and still a mode that keeps some user from opening it (which no whole side
// file has).
bool stillClosedOne(int folder, const char* name, const FileIdentity& found) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && FileIdentity::of(info) == found &&
           closedToOthers(info);
}

// Makes the side file in the folder, held (flocked) by this editor from the first: whole with its mode under
// a temporary name, then linked under its name, which never replaces a file standing there, so that however
// the editor ends meanwhile no other editor meets it without its mode. Where the file system takes no links
// it is created under its name and given its mode after. made (when given) is called once the file is
// created, before it has its mode or its name. Answers 0 with fd its open descriptor, EEXIST where another
// editor made one meanwhile, or the system's error number.
int make(int folder, const std::function<void()>& made, int& fd) {
    fd = -1;
    QByteArray aside;
    const auto create = [&](const QByteArray& name) {
        fd = ::openat(folder, name.constData(), kSideFileCreateFlags, kMode);
        return fd < 0 ? errno : 0;
    };
    const int created = MakeTemporaryIn(kThisFolder, aside, create, kLockTemporaryPrefix);
    if (created != 0) return created;
    readyForAll(fd, made);
    const int linked = ::linkat(folder, aside.constData(), folder, kName, 0) == 0 ? 0 : errno;
    (void)::unlinkat(folder, aside.constData(), 0);
    if (linked == 0) return 0;
    ::close(fd);
    fd = -1;
    if (linked != EPERM && linked != EOPNOTSUPP) return linked;
    const int inPlace = create(kName);
    if (inPlace == 0) readyForAll(fd, made);
    return inPlace;
}

// Removes the side file closed to others standing under its name while it is still the one found: moved
// aside under a temporary name first, and put back where it proves another, or one open to all by now. 0 once
// it is removed or gone; EPERM or EACCES where the folder keeps it; else the system's error number.
int removeIfStill(int folder, const FileIdentity& found) {
    // Moved aside in one step: whatever stood under the name by then is what is looked at, and nobody meets
    // it under the name meanwhile.
    QByteArray aside;
    const auto moveAside = [&](const QByteArray& name) {
        struct stat there {};
        if (::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
        return ::renameat(folder, kName, folder, name.constData()) == 0 ? 0 : errno;
    };
    const int moved = MakeTemporaryIn(kThisFolder, aside, moveAside, kLockTemporaryPrefix);
    if (moved == ENOENT) return 0;  // removed meanwhile by another editor
    if (moved != 0) return moved;
    if (!stillClosedOne(folder, aside.constData(), found)) {
        // Another editor's side file, made once the one found was gone: back under its name, unless a
        // third one stands there by now.
        (void)::linkat(folder, aside.constData(), folder, kName, 0);
    }
    (void)::unlinkat(folder, aside.constData(), 0);
    return 0;
}

}  // namespace lock_change_files

// The pause before a side file changed meanwhile is opened again, and how often another editor's flock is tried.
constexpr std::chrono::milliseconds kGuardPause(2);
constexpr qint64 kGuardPollMilliseconds = 3;
// How often a side file being made is looked at again, and how much longer than its age rule it is waited for.
constexpr std::chrono::milliseconds kBeingMadePause(50);
constexpr qint64 kBeingMadeSlackSeconds = 2;
// How often a side file that changed under the guard is opened again, however short its wait.
constexpr int kChangesTried = 8;
constexpr int kGuardOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

}  // namespace

QByteArray LockChangeGuardPath(const QByteArray& lockName) {
    return FolderOfPath(lockName) + '/' + lock_change_files::kName;
}

LockChangeGuard::LockChangeGuard(const QByteArray& lockName, const Settings& settings) {
    m_folder.reset(::open(FolderOfPath(lockName).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder.valid()) {
        m_error = errno;
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto now = [&settings] { return settings.now ? settings.now() : qint64(std::time(nullptr)); };
    const qint64 aged = now() + kLockBeingWrittenSeconds + kBeingMadeSlackSeconds;
    const auto wait = std::chrono::milliseconds(std::max<qint64>(0, settings.waitMilliseconds));
    auto deadline = Clock::now() + wait;
    // A side file made, removed or replaced meanwhile (by this editor too) is no wait for another's change: it is
    // opened again a few times, whatever is left of the wait.
    for (int changed = 0; changed <= kChangesTried || Clock::now() < deadline; ++changed) {
        const int fd = openOrCreate(settings.made, now());
        if (fd == kBeingMade) {
            m_mustWaitLonger = !settings.waitsLonger;
            if (m_mustWaitLonger || now() >= aged || (settings.stop && settings.stop())) break;
            std::this_thread::sleep_for(kBeingMadePause);
            deadline = Clock::now() + wait;
            continue;
        }
        if (fd == kTryAgain) {
            std::this_thread::sleep_for(kGuardPause);
            continue;
        }
        if (fd < 0) return;
        const qint64 left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int locked = WaitForLock(fd, LOCK_EX, {left, settings.stop, settings.waits, kGuardPollMilliseconds});
        if (locked == 0) {
            if (settings.locked) settings.locked();
            if (NameLeadsTo(m_folder.get(), lock_change_files::kName, fd)) {
                m_fd.reset(fd);
                return;
            }
        }
        ::close(fd);
        if (locked == EWOULDBLOCK || locked == ECANCELED) break;
        if (locked != 0) {
            m_error = locked;
            return;
        }
    }
    m_error = EWOULDBLOCK;
    m_waitedOut = !m_mustWaitLonger;
}

LockChangeGuard::~LockChangeGuard() {
    // Only its own: a side file another editor put under the name is that editor's to remove.
    if (m_fd.valid() && NameLeadsTo(m_folder.get(), lock_change_files::kName, m_fd.get()))
        ::unlinkat(m_folder.get(), lock_change_files::kName, 0);
}

int LockChangeGuard::openOrCreate(const std::function<void()>& made, qint64 now) {
    int fd = ::openat(m_folder.get(), lock_change_files::kName, kGuardOpenFlags);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            const int madeNow = lock_change_files::make(m_folder.get(), made, fd);
            if (madeNow == EEXIST) return kTryAgain;  // made by another editor meanwhile
            return madeNow == 0 ? fd : failed(madeNow);
        }
        if (error == EINTR) return kTryAgain;
        if (error == EACCES) return removeClosed(now);
        return failed(error);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return failed(S_ISDIR(opened.st_mode) ? EISDIR : EEXIST);
    }
    // One that others may not open is never held, even by those who may: another editor may have found it
    // closed and be about to remove it, and its holder would then not be alone.
    if (lock_change_files::closedToOthers(opened)) {
        ::close(fd);
        return removeClosed(now);
    }
    return fd;
}

int LockChangeGuard::removeClosed(qint64 now) {
    // Looked at through a descriptor of its own, which asks for no right to read it.
    const UniqueDescriptor path(::openat(m_folder.get(), lock_change_files::kName, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!path.valid()) {
        if (errno == ENOENT) return kTryAgain;  // removed meanwhile
        return failed(errno);                   // the folder itself may not be searched
    }
    struct stat found {};
    const bool looked = ::fstat(path.get(), &found) == 0;
    if (!looked || !S_ISREG(found.st_mode)) return failed(looked && S_ISDIR(found.st_mode) ? EISDIR : EEXIST);
    // Changed this recently, it may be another editor's being made where the file system takes no links,
    // which it opens to all in a moment: waited for, not removed.
    if (ChangedWithin(found, kLockBeingWrittenSeconds, now)) return kBeingMade;
    const int removed = lock_change_files::removeIfStill(m_folder.get(), FileIdentity::of(found));
    if (removed == 0) return kTryAgain;
    if (removed != EPERM && removed != EACCES) return failed(removed);
    m_keptBy = found.st_uid;
    return failed(EACCES);
}

int LockChangeGuard::failed(int error) {
    m_error = error;
    return -1;
}

}  // namespace veredan
