#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>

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
// needs no more, and any user who may read the folder can hold it.
class LockChangeGuard {
public:
    struct Settings {
        // How long to wait for another editor to finish changing a lock: a
        // change takes moments; one held longer is held by no editor.
        std::chrono::milliseconds wait{std::chrono::seconds(5)};
        // Called between taking the flock and checking that its side file
        // still stands under its name (for tests to replace it there); none by default.
        std::function<void()> locked = nullptr;
    };

    LockChangeGuard(const QByteArray& lockName, const Settings& settings);
    ~LockChangeGuard();
    LockChangeGuard(const LockChangeGuard&) = delete;
    LockChangeGuard& operator=(const LockChangeGuard&) = delete;

    // The system's error number when the guard could not be held; 0 while it is.
    int error() const { return m_error; }
    // Whether the wait ran out: another editor held the side file all that while.
    bool waitedOut() const { return m_waitedOut; }

private:
    using Deadline = std::chrono::steady_clock::time_point;
    static constexpr int kTryAgain = -2;

    // The side file opened, made where there is none; kTryAgain where another
    // editor made or removed it meanwhile; -1 with m_error set where it cannot be.
    int openOrCreate();
    // Readies the side file this editor has just made.
    static void madeHere(int fd);
    // Takes the flock of the open side file, waiting for its holder until the
    // deadline: 0, or the system's error number (EWOULDBLOCK: waited out).
    static int lockBefore(int fd, Deadline deadline);
    // Whether the open side file still stands under its name.
    bool stillNamed(int fd) const;

    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_waitedOut = false;
};

}  // namespace veredan
