// The guard the editors change a folder's lock files under: one editor at a
// time however the side file was left, and nothing an ended editor left half
// made stays among the lock files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "office_folder.h"
#include "shell/files/lock_change_guard.h"
#include "shell/files/plan_lock.h"

namespace veredan {
namespace {

using testing::Colleague;
using testing::kColleagues;
using testing::kFourthUser;
using testing::OfficeFolder;
using testing::RunAsUser;
using testing::writeBytes;

// How a guard taken as that colleague, on the window's thread, ended: "held", "waited out", "wait longer" or the
// system's error number.
QByteArray guardTakenAs(uid_t colleague, const QByteArray& lockName) {
    return RunAsUser(Colleague(colleague), [&] {
        const LockChangeGuard guard(lockName, {});
        if (guard.error() == 0) return QByteArray("held");
        if (guard.mustWaitLonger()) return QByteArray("wait longer");
        return guard.waitedOut() ? QByteArray("waited out") : QByteArray::number(guard.error());
    });
}

// A side file another user's editor left that the others may not open
// (0400), in a group folder without the sticky bit, where every member may
// remove it: an editor that may open it all the same (root here) does not
// hold it, since a colleague who may not would remove it from under it, but
// removes it and holds one open to all; the colleague then waits for it and
// does not get the guard while the first holds it.
TEST(LockChangeGuard, ASideFileClosedToOthersIsNeverHeldSoTwoEditorsNeverBothPass) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may run a process as another user";
    OfficeFolder office(02770, 0);
    office.leaveSideFile(kFourthUser, 0400);
    const QString side = PlanLockChangePath(office.plan());
    const QByteArray lockName = QFile::encodeName(office.lock());

    struct stat held {};
    QByteArray colleague;
    const auto whileHeld = [&] {
        if (!colleague.isEmpty()) return;
        held = OfficeFolder::statOf(side);
        colleague = guardTakenAs(kColleagues[0], lockName);
    };
    {
        const LockChangeGuard guard(lockName, {{}, whileHeld});
        ASSERT_EQ(guard.error(), 0);
        EXPECT_EQ(colleague, "waited out");
        // The one held is open to all (the one left was removed: its number may well be the new one's).
        EXPECT_EQ(held.st_mode & 07777, 0444u);
    }
    EXPECT_EQ(office.files(), QStringList{"План 1.vrd"});
}

// A side file closed to others that changed only a moment ago may be one
// an editor makes where the file system takes no links, which it opens to
// all at once: it is waited for, not removed (not on the window's thread,
// which is told to wait longer elsewhere). Left longer, it is removed.
TEST(LockChangeGuard, ASideFileClosedToOthersIsRemovedOnlyOnceItIsNoLongerBeingMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may run a process as another user";
    const struct {
        const char* what;
        time_t secondsAgo;
        const char* taken;
        bool stays;
    } cases[] = {
        {"just made", 0, "wait longer", true},
        {"left a minute ago", 60, "held", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OfficeFolder office(02770, 0);
        office.leaveSideFile(kFourthUser, 0400);
        const QString side = PlanLockChangePath(office.plan());
        OfficeFolder::age(side, c.secondsAgo);
        const ino_t left = OfficeFolder::statOf(side).st_ino;
        EXPECT_EQ(guardTakenAs(kColleagues[0], QFile::encodeName(office.lock())), c.taken);
        EXPECT_EQ(QFile::exists(side) && OfficeFolder::statOf(side).st_ino == left, c.stays);
    }
}

// The temporaries of a folder's lock files that an editor of this user left
// when it ended go as this user's next editor first changes a lock in that
// folder: only those, only this user's regular files, only once nobody can be
// writing them. A save's temporary not yet that old, another user's, a link,
// a folder and one made a moment ago stay.
TEST(LockChangeGuard, TemporariesOfTheLockFilesThisUsersEndedEditorsLeftAreRemoved) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may run a process as another user";
    OfficeFolder office(02770, 0);
    const uid_t me = kColleagues[0];
    const auto made = [&](const char* name, uid_t owner, time_t secondsAgo) {
        const QString path = office.folder() + '/' + name;
        writeBytes(path, "side");
        OfficeFolder::setOwnerAndMode(path, owner, testing::kOfficeGroup, 0444);
        OfficeFolder::age(path, secondsAgo);
    };
    made(".~vrd.lock.AAAAAAAAAA", me, 60);              // goes
    made(".~vrd.lock.BBBBBBBBBB", me, 60);              // goes
    made(".~vrd.lock.CCCCCCCCCC", me, 0);               // being written
    made(".~vrd.lock.DDDDDDDDDD", kFourthUser, 60);     // another user's
    made(".~vrdEEEEEEEEEE", me, 60);                    // a save's temporary
    made(".~vrd.lock.FFFFFFFFF", me, 60);               // not such a name
    ASSERT_TRUE(QFile::link(office.plan(), office.folder() + "/.~vrd.lock.GGGGGGGGGG"));
    ::lchown(QFile::encodeName(office.folder() + "/.~vrd.lock.GGGGGGGGGG").constData(), me, testing::kOfficeGroup);
    OfficeFolder::age(office.folder() + "/.~vrd.lock.GGGGGGGGGG", 60);
    ASSERT_TRUE(QDir(office.folder()).mkdir(".~vrd.lock.HHHHHHHHHH"));

    EXPECT_EQ(RunAsUser(Colleague(me), [&] {
                  PlanLock lock;
                  return lock.take(office.plan()).taken() ? QByteArray("taken") : QByteArray("not taken");
              }),
              "taken");
    EXPECT_EQ(office.files(), QStringList({".~vrd.lock.CCCCCCCCCC", ".~vrd.lock.DDDDDDDDDD", ".~vrd.lock.FFFFFFFFF",
                                           ".~vrd.lock.GGGGGGGGGG", ".~vrdEEEEEEEEEE", "План 1.vrd"}));
    EXPECT_TRUE(QFileInfo(office.folder() + "/.~vrd.lock.HHHHHHHHHH").isDir());
    EXPECT_EQ(testing::readBytes(office.plan()), "plan");
}

}  // namespace
}  // namespace veredan
