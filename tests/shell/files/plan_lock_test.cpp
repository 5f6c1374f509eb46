#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

#include "shell/files/plan_lock.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

PlanLockOwner owner(const QString& user, const QString& host, qint64 pid) {
    return {user, host, pid, QDateTime(QDate(2026, 12, 14), QTime(9, 15))};
}

// Two editors of one machine and the processes that are running there.
struct TwoEditors {
    std::set<qint64> running{100, 200};
    PlanLock::ProcessProbe probe = [this](qint64 pid) { return running.count(pid) > 0; };
    PlanLock first{owner("ivanov", "plan-pc", 100), probe};
    PlanLock second{owner("petrov", "plan-pc", 200), probe};
};

TEST(PlanLockFile, LiesBesideThePlanAndNamesItsOwnerOnOneLine) {
    EXPECT_EQ(PlanLockPath("/plans/План 1.vrd"), "/plans/.~lock.План 1.vrd#");
    const QByteArray text = PlanLockText(owner("Иванов, ИП", "plan-pc", 4242));
    EXPECT_EQ(text, QByteArray("Иванов  ИП,plan-pc,4242,2026-12-14T09:15:00\n"));
    const std::optional<PlanLockOwner> read = ParsePlanLockText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->user, "Иванов  ИП");
    EXPECT_EQ(read->host, "plan-pc");
    EXPECT_EQ(read->pid, 4242);
    EXPECT_EQ(read->since, QDateTime(QDate(2026, 12, 14), QTime(9, 15)));

    // Texts that name nobody: the lock is taken over.
    for (const char* damaged : {"", "ivanov,plan-pc,4242", "ivanov,plan-pc,x,2026-12-14T09:15:00",
                                "ivanov,plan-pc,-5,2026-12-14T09:15:00", "ivanov,,4242,2026-12-14T09:15:00",
                                "\xff\xfe binary,,,"})
        EXPECT_FALSE(ParsePlanLockText(damaged)) << damaged;
}

TEST(PlanLockFile, OneEditorHoldsAPlanUntilItDropsIt) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    TwoEditors editors;

    EXPECT_FALSE(editors.first.heldByOther(plan));
    ASSERT_TRUE(editors.first.take(plan));
    EXPECT_EQ(editors.first.heldPlan(), plan);
    EXPECT_FALSE(editors.first.heldByOther(plan));  // its own lock
    const std::optional<PlanLockOwner> holder = editors.second.heldByOther(plan);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->user, "ivanov");
    EXPECT_EQ(holder->pid, 100);
    EXPECT_FALSE(editors.second.take(plan));

    editors.first.drop();
    EXPECT_FALSE(QFile::exists(PlanLockPath(plan)));
    EXPECT_TRUE(editors.second.take(plan));
    EXPECT_EQ(ParsePlanLockText(readBytes(PlanLockPath(plan)))->pid, 200);
    EXPECT_EQ(readBytes(plan), "plan");  // the plan itself is never touched
}

TEST(PlanLockFile, AnEndedEditorsLockIsTakenOverAnotherMachinesIsNot) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    TwoEditors editors;

    // The first editor ended without dropping its lock (a crash).
    writeBytes(PlanLockPath(plan), PlanLockText(owner("ivanov", "plan-pc", 100)));
    editors.running.erase(100);
    EXPECT_FALSE(editors.second.heldByOther(plan));
    ASSERT_TRUE(editors.second.take(plan));
    EXPECT_EQ(ParsePlanLockText(readBytes(PlanLockPath(plan)))->user, "petrov");

    // Whether another machine's process runs cannot be known: its lock holds.
    editors.second.drop();
    writeBytes(PlanLockPath(plan), PlanLockText(owner("sidorov", "other-pc", 100)));
    EXPECT_TRUE(editors.second.heldByOther(plan));
    EXPECT_FALSE(editors.second.take(plan));

    // A damaged lock file names nobody.
    writeBytes(PlanLockPath(plan), "garbage");
    EXPECT_TRUE(editors.second.take(plan));
}

TEST(PlanLockFile, DroppingLeavesALockThatAnotherEditorTookOver) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    TwoEditors editors;
    ASSERT_TRUE(editors.first.take(plan));
    // The first is taken for ended, the second takes the plan over.
    editors.running.erase(100);
    ASSERT_TRUE(editors.second.take(plan));
    editors.running.insert(100);
    editors.first.drop();
    ASSERT_TRUE(QFile::exists(PlanLockPath(plan)));
    EXPECT_EQ(ParsePlanLockText(readBytes(PlanLockPath(plan)))->user, "petrov");
}

TEST(PlanLockFile, AFolderThatCannotHoldTheLockLeavesThePlanUnlocked) {
    TwoEditors editors;
    EXPECT_FALSE(editors.first.take("/nonexistent-folder/План 1.vrd"));
    EXPECT_EQ(editors.first.heldPlan(), QString());
}

TEST(PlanLockFile, ProcessesOfThisMachineAreToldRunningOrEnded) {
    EXPECT_TRUE(ProcessRunning(PlanLockOwner::thisProcess().pid));
    EXPECT_FALSE(ProcessRunning(999999999));  // beyond any process number the system hands out
    EXPECT_FALSE(ProcessRunning(0));
}

}  // namespace
}  // namespace veredan
