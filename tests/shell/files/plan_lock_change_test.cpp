// Each change of a lock file is made only while the file is the very one
// read, and only by the editor holding the folder's side file: the hooks
// slip another editor's doing in between.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "shell/files/plan_lock.h"
#include "busy_folder.h"
#include "fake_processes.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::slipUnder;
using testing::writeBytes;

struct Office {
    Office() {
        for (const qint64 pid : {100, 200, 300}) processes.start(pid);
        writeBytes(plan, "plan");
    }
    PlanLock editor(const QString& user, qint64 pid) {
        return PlanLock({user, "plan-pc", pid, QDateTime::currentDateTime()}, processes.probe());
    }
    QTemporaryDir dir;
    QString plan = dir.filePath("План 1.vrd");
    testing::FakeProcesses processes;
};

// Whatever an editor changes - a left-over lock it takes over, its own lock
// it drops, a lock it gives back or strikes itself out of - it changes only
// while the lock is the one it read: a lock another editor put there after
// the read stays in place.
TEST(PlanLockChange, ALockSlippedInAfterTheReadStaysInPlace) {
    const struct {
        const char* what;
        // Brings the lock to where the change is due; answers the editor that makes it.
        std::function<PlanLock*(PlanLock& first, PlanLock& second, const QString& plan)> prepare;
        std::function<void(PlanLock& changing, const QString& plan)> change;
    } cases[] = {
        {"a left-over lock taken over",
         [](PlanLock&, PlanLock& second, const QString& plan) {
             writeBytes(PlanLockPath(plan), PlanLockText({"sidorov", "plan-pc", 400, QDateTime::currentDateTime()}));
             return &second;
         },
         [](PlanLock& changing, const QString& plan) {
             const PlanLock::Taking taking = changing.take(plan);
             EXPECT_FALSE(taking.taken());
             EXPECT_EQ(taking.failure, PlanLock::Failure::Held);
         }},
        {"its own lock dropped",
         [](PlanLock& first, PlanLock&, const QString& plan) {
             EXPECT_TRUE(first.take(plan).taken());
             return &first;
         },
         [](PlanLock& changing, const QString&) { changing.drop(); }},
        {"a lock given back to the editor it was taken over from",
         [](PlanLock& first, PlanLock& second, const QString& plan) {
             EXPECT_TRUE(first.take(plan).taken());
             EXPECT_TRUE(second.takeOver(plan).taken());
             return &second;
         },
         [](PlanLock& changing, const QString&) { changing.drop(); }},
        {"an editor striking itself out of a lock taken over from it",
         [](PlanLock& first, PlanLock& second, const QString& plan) {
             EXPECT_TRUE(first.take(plan).taken());
             EXPECT_TRUE(second.takeOver(plan).taken());
             return &first;
         },
         [](PlanLock& changing, const QString&) { changing.drop(); }},
    };
    for (const auto& c : cases) {
        Office office;
        PlanLock first = office.editor("ivanov", 100);
        PlanLock second = office.editor("petrov", 200);
        PlanLock* changing = c.prepare(first, second, office.plan);
        const QByteArray slipped = PlanLockText({"sidorov", "plan-pc", 300, QDateTime::currentDateTime()});
        bool slippedIn = false;
        changing->setHooks({[&] {
            if (std::exchange(slippedIn, true)) return;
            slipUnder(PlanLockPath(office.plan), slipped);
        }});
        c.change(*changing, office.plan);
        EXPECT_TRUE(slippedIn) << c.what;
        EXPECT_EQ(readBytes(PlanLockPath(office.plan)).toStdString(), slipped.toStdString()) << c.what;
        changing->setHooks({});
    }
}

// An editor that got the flock of a side file another put a new one in place
// of does not count itself its holder: it waits for the one there now (its
// brief wait, at the window's setting: the other never lets go meanwhile, so
// it is told to wait longer elsewhere), and leaves it to its holder.
TEST(PlanLockChange, TheSideFileReplacedUnderItsNameIsWaitedFor) {
    Office office;
    PlanLock editor = office.editor("ivanov", 100);
    const QString side = PlanLockChangePath(office.plan);
    EXPECT_EQ(side, QDir(office.dir.path()).filePath(".~vrd.lock"));
    int replacement = -1;
    editor.setHooks({nullptr, [&] {
                         if (replacement >= 0) return;
                         // Another editor's side file, held by it, under the name.
                         slipUnder(side, QByteArray());
                         replacement = ::open(QFile::encodeName(side).constData(), O_RDONLY | O_CLOEXEC);
                         ASSERT_GE(replacement, 0);
                         ASSERT_EQ(::flock(replacement, LOCK_EX | LOCK_NB), 0);
                     }});
    const PlanLock::Taking taking = editor.take(office.plan);
    EXPECT_FALSE(taking.taken());
    EXPECT_EQ(taking.failure, PlanLock::Failure::WaitLonger);
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(office.plan)));
    struct stat named {};
    struct stat held {};
    ASSERT_EQ(::lstat(QFile::encodeName(side).constData(), &named), 0);
    ASSERT_EQ(::fstat(replacement, &held), 0);
    EXPECT_EQ(named.st_ino, held.st_ino) << "the other editor's side file is left to it";

    // Let go by its holder, the side file serves the editor, which removes it after.
    ::close(replacement);
    EXPECT_TRUE(editor.take(office.plan).taken());
    EXPECT_FALSE(QFileInfo::exists(side));
}

}  // namespace
}  // namespace veredan
