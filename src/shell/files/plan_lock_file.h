#pragma once

#include <sys/types.h>

#include <cerrno>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "platform/files/file_identity.h"
#include "shell/files/plan_lock.h"

// The lock file of a plan on disk: read, made, and changed only while it is
// still the very one read. The lock's own reasoning (who holds it) is
// PlanLock's; these calls only read and write.
namespace veredan::plan_lock_files {

// A lock file is one short line; anything much longer is no lock of ours.
constexpr qint64 kMaxLockFileBytes = 4096;

// What stands under the lock's name.
struct Found {
    bool exists = false;
    bool folder = false;      // a folder under the lock's name: nothing can be locked
    bool writing = false;     // a regular file whose writer has not finished it yet
    bool unreadable = false;  // a regular file this user may not read
    uid_t fileOwner = 0;
    FileIdentity identity;
    std::optional<PlanLockOwner> owner;  // whom it names: none for nobody
    QByteArray text;
};
Found find(const QByteArray& name);

// The rights of the lock files of a plan: readable by everyone who may open
// the plan, whatever the umask, writable by whoever may write the plan (its
// group and other write bits), in the plan's group where the user may give it.
struct Rights {
    mode_t mode = 0644;
    std::optional<gid_t> group;

    static Rights forPlan(const QByteArray& realPlanPath);
    // Gives the open file these rights (as far as the user may).
    void applyTo(int fd) const;
};

using Writer = std::function<int(int fd, const QByteArray& bytes)>;
using Hook = std::function<void()>;

// A new file beside the lock holding text, with the rights, under a
// temporary name (see TemporaryNameIn) put into side; the system's error
// number when none can be written (side is then empty).
int writeSideFile(const QByteArray& lockName, const QByteArray& text, const Rights& rights, const Writer& write,
                  QByteArray& side);

enum class Creation { Created, Exists, Failed };
struct Created {
    Creation result = Creation::Failed;
    int error = 0;  // the system's error number of Failed
};
// Creates the lock file holding text when no file is under its name. The
// text is written aside and linked under the lock's name, so that no other
// editor ever reads a half written lock; where the folder cannot hold links
// the lock file is created exclusively and written in place.
Created create(const QByteArray& name, const QByteArray& text, const Rights& rights, const Writer& write);

// The outcome of changing the lock file only while it is the one seen.
struct Change {
    enum Result { Done, NotTheOneSeen, Failed } result = Done;
    int error = 0;  // the system's error number of Failed
    bool refused() const { return result == Failed && (error == EPERM || error == EACCES); }
};
// Each calls beforeChange (when given) between reading the file again and
// comparing it with the one seen: where another lock stands there by then,
// it is left in place.
//
// Removes the file under the lock's name.
Change removeIfStill(const QByteArray& name, const Found& seen, const Hook& beforeChange);
// Puts text under the lock's name in one step (a rename of a side file).
Change replaceIfStill(const QByteArray& name, const Found& seen, const QByteArray& text, const Rights& rights,
                      const Writer& write, const Hook& beforeChange);
// Writes text over the lock file itself: for a lock the folder keeps from
// being removed or replaced (a folder with the sticky bit keeps each user's
// files from the others), which whoever may write it can still rewrite.
// Where the text cannot be written whole, the text seen is written back.
Change rewriteIfStill(const QByteArray& name, const Found& seen, const QByteArray& text, const Writer& write,
                      const Hook& beforeChange);

// The user that owns the folder of the lock; "" when it cannot be told.
QString folderOwner(const QByteArray& lockName);

}  // namespace veredan::plan_lock_files
