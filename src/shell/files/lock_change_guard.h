#pragma once

#include <QByteArray>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

namespace veredan {

// The side file beside a folder's lock files whose flock() the editor
// changing one of them holds: one short name for the whole folder, whatever
// the plans are called. No plan's lock (".~lock.<name>#") nor temporary file
// (".~vrd" and ten letters) is ever so named.
QByteArray LockChangeGuardPath(const QByteArray& lockName);

// Lets the editors of this program change a folder's lock files one at a
// time, each comparing the lock it read with the one it changes: held, it is
// the flock() of the folder's side file (LockChangeGuardPath). Whoever holds
// it removes the side file as it lets go, so that nothing is left beside the
// plans (a folder with the sticky bit lets only the side file's owner remove
// it: another user's stays, and serves the next editor alike); an editor that
// got the flock of a side file no longer under that name tries the one there
// now. The side file is readable by everyone, whatever the umask: an flock
// needs no more, and any user who may read the folder can hold it. It is
// made whole before it is named (see lock_change_files::make), so that an
// editor ended at any moment leaves none that others may not open. One that
// others may not open all the same (left by an older editor, or by one whose
// file system takes no links) is never held, not even by those who may open
// it, since another editor may be removing it: unchanged for longer than a
// lock file takes to be written, it is removed where the folder lets this
// user remove it, and made anew; changed more lately it is waited for (an
// editor makes it where the file system takes no links). Where the folder
// keeps it, the guard is not held, and says whose it is (keptBy) at once
// rather than after the wait. A holder removes the side file as it lets go
// only while it is still its own under the name. Once held, the guard removes
// what editors of this user ended meanwhile left among the temporaries of the
// folder's lock files (see lock_temporaries). The side file is opened
// relative to its folder's descriptor, never through a link, and counts only
// as the regular file its descriptor shows.
class LockChangeGuard {
public:
    struct Settings {
        // How long to wait for another editor to finish changing a lock (a
        // change takes moments; one held longer is held by no editor): none,
        // the guard only tried, unless a caller off the window's thread sets one.
        std::chrono::milliseconds wait{0};
        // Called between taking the flock and checking that its side file
        // still stands under its name (for tests to replace it there); none by default.
        std::function<void()> locked = nullptr;
        // Called once this editor has created a side file, before it has its
        // mode and its name (for tests to end the editor there); none by default.
        std::function<void()> made = nullptr;
    };

    LockChangeGuard(const QByteArray& lockName, const Settings& settings);
    ~LockChangeGuard();
    LockChangeGuard(const LockChangeGuard&) = delete;
    LockChangeGuard& operator=(const LockChangeGuard&) = delete;

    // The system's error number when the guard could not be held; 0 while it is.
    int error() const { return m_error; }
    // Whether the wait ran out: another editor held the side file all that while.
    bool waitedOut() const { return m_waitedOut; }
    // The owner of a side file this user may not open and the folder keeps
    // from being removed (error() is then EACCES); none otherwise.
    std::optional<uid_t> keptBy() const { return m_keptBy; }

private:
    using Deadline = std::chrono::steady_clock::time_point;
    static constexpr int kTryAgain = -2;

    // The side file opened, made where there is none; kTryAgain where another
    // editor made or removed it meanwhile, or this one removed one it may not
    // open; -1 with m_error set where it cannot be.
    int openOrCreate(const std::function<void()>& made);
    // What becomes of a side file this user may not open: removed (kTryAgain),
    // or -1 with m_error set (and m_keptBy where the folder keeps it).
    int removeClosed();
    // Whether the open side file still stands under its name.
    bool stillNamed(int fd) const;

    int m_folder = -1;
    int m_fd = -1;
    int m_error = 0;
    bool m_waitedOut = false;
    std::optional<uid_t> m_keptBy;
};

}  // namespace veredan
