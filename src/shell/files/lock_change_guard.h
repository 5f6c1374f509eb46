#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>

#include <functional>
#include <optional>

#include "platform/files/unique_descriptor.h"

namespace veredan {

// How long the window's thread waits for another editor's change of a folder's lock files.
inline constexpr qint64 kLockChangeWaitMilliseconds = 300;

// The side file beside a folder's lock files whose flock() the editor
// changing one of them holds: one short name for the whole folder, whatever
// the plans are called. No plan's lock (".~lock.<name>#") nor temporary file
// (".~vrd" and ten letters) is ever so named.
QByteArray LockChangeGuardPath(const QByteArray& lockName);

// How an editor waits for a folder's guard (LockChangeGuard).
struct LockChangeWait {
    // Whether a side file another editor may be making is waited for until
    // it is old enough (off the window's thread only); false: the guard
    // is not held and says so at once (mustWaitLonger).
    bool waitsLonger = false;
    // Asked at each pause of the waits (a long work's Cancel): true ends them, the guard not held.
    std::function<bool()> stop = nullptr;
    // How long another editor's flock is waited for; 0: only tried, held by another the guard is waited out
    // at once.
    qint64 waitMilliseconds = kLockChangeWaitMilliseconds;
};

// Lets the editors of this program change a folder's lock files one at a time, each comparing the lock it read with
// the one it changes: held, it is the flock() of the folder's side file (LockChangeGuardPath), tried every few
// milliseconds for as long as the caller waits (Settings::waitMilliseconds: on the window's thread 300 ms at most);
// an editor holds it for the moments a change takes. Whoever holds it removes the side file as it lets go, while it
// is still its own under the name, so that nothing is left beside the plans (a sticky folder lets only its owner
// remove it: another user's stays, and serves the next editor alike); an editor that got the flock of a side file no
// longer under that name tries the one there now. The side file is readable by everyone, whatever the umask, and is
// made whole before it is named, so that an editor ended at any moment leaves none that others may not open. One
// that others may not open all the same (left by an older editor, or one whose file system takes no links) is never
// held, since another editor may be removing it: unchanged for longer than a lock file takes to be written, it is
// removed where the folder lets this user remove it, and made anew; changed more lately it may be another editor's
// being made (see waitsLonger). Where the folder keeps it, the guard is not held, and says at once whose it is
// (keptBy). The side file is opened relative to its folder's descriptor, never through a link, and counts only as
// the regular file its descriptor shows.
class LockChangeGuard {
public:
    struct Settings : LockChangeWait {
        // Calls for tests, none by default: locked between taking the flock and checking that its side file still
        // stands under its name (to replace it there); made once this editor has created a side file, before it
        // has its mode and its name (to end the editor there); waits as a wait for another editor's flock begins.
        std::function<void()> locked = nullptr;
        std::function<void()> made = nullptr;
        std::function<void()> waits = nullptr;
        // The wall clock the side file's age is judged by, in seconds since the epoch; none: the system's.
        std::function<qint64()> now = nullptr;
    };

    LockChangeGuard(const QByteArray& lockName, const Settings& settings);
    ~LockChangeGuard();
    LockChangeGuard(const LockChangeGuard&) = delete;
    LockChangeGuard& operator=(const LockChangeGuard&) = delete;

    // The system's error number when the guard could not be held; 0 while it is.
    int error() const { return m_error; }
    // Whether the wait ran out: another editor held the side file all that while.
    bool waitedOut() const { return m_waitedOut; }
    // Whether a side file another editor may be making is to be waited for off the window's thread.
    bool mustWaitLonger() const { return m_mustWaitLonger; }
    // The owner of a side file this user may not open and the folder keeps
    // from being removed (error() is then EACCES); none otherwise.
    std::optional<uid_t> keptBy() const { return m_keptBy; }

private:
    static constexpr int kTryAgain = -2;
    static constexpr int kBeingMade = -3;

    // The side file opened, made where there is none; kTryAgain where another
    // editor made or removed it meanwhile, or this one removed one it may not
    // open; kBeingMade for one it may not open that changed too lately to be
    // removed; -1 with m_error set where it cannot be.
    int openOrCreate(const std::function<void()>& made, qint64 now);
    // What becomes of a side file this user may not open: removed (kTryAgain),
    // waited for (kBeingMade), or -1 with m_error set (and m_keptBy where the folder keeps it).
    int removeClosed(qint64 now);  // now: the clock's seconds, which the side file's age is judged by
    // -1, the guard not held for the system's error number.
    int failed(int error);

    UniqueDescriptor m_folder;
    UniqueDescriptor m_fd;  // the side file held
    int m_error = 0;
    bool m_waitedOut = false;
    bool m_mustWaitLonger = false;
    std::optional<uid_t> m_keptBy;
};

}  // namespace veredan
