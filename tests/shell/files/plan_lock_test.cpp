#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "shell/files/plan_lock.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

const QDateTime kLockTime(QDate(2026, 12, 14), QTime(9, 15));

PlanLockOwner owner(const QString& user, const QString& host, qint64 pid, QDateTime since = kLockTime) {
    return {user, host, pid, since};
}

// The processes of one machine: each running one with its start. Safe to
// ask from several threads.
class Processes {
public:
    void start(qint64 pid, QDateTime started = kLockTime.addDays(-1)) {
        const std::lock_guard lock(m_mutex);
        m_started[pid] = started;
    }
    void end(qint64 pid) {
        const std::lock_guard lock(m_mutex);
        m_started.erase(pid);
    }
    PlanLock::ProcessProbe probe() {
        return [this](qint64 pid) {
            const std::lock_guard lock(m_mutex);
            const auto found = m_started.find(pid);
            return found == m_started.end() ? ProcessInfo{} : ProcessInfo{true, found->second};
        };
    }

private:
    std::mutex m_mutex;
    std::map<qint64, QDateTime> m_started;
};

// Two editors of one machine, both running.
struct TwoEditors {
    TwoEditors() {
        processes.start(100);
        processes.start(200);
    }
    Processes processes;
    PlanLock first{owner("ivanov", "plan-pc", 100), processes.probe()};
    PlanLock second{owner("petrov", "plan-pc", 200), processes.probe()};
};

std::optional<PlanLockOwner> lockOwner(const QString& plan) { return ParsePlanLockText(readBytes(PlanLockPath(plan))); }

TEST(PlanLockFile, LiesBesideThePlanAndNamesItsOwnerOnOneLine) {
    EXPECT_EQ(PlanLockPath("/plans/План 1.vrd"), "/plans/.~lock.План 1.vrd#");
    const QByteArray text = PlanLockText(owner("Иванов, ИП", "plan-pc", 4242));
    EXPECT_EQ(text, QByteArray("Иванов  ИП,plan-pc,4242,2026-12-14T09:15:00\n"));
    const std::optional<PlanLockOwner> read = ParsePlanLockText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->user, "Иванов  ИП");
    EXPECT_EQ(read->host, "plan-pc");
    EXPECT_EQ(read->pid, 4242);
    EXPECT_EQ(read->since, kLockTime);

    // Texts that name nobody: the lock is taken over.
    for (const char* damaged : {"", "ivanov,plan-pc,4242", "ivanov,plan-pc,x,2026-12-14T09:15:00",
                                "ivanov,plan-pc,-5,2026-12-14T09:15:00", "ivanov,,4242,2026-12-14T09:15:00",
                                "\xff\xfe binary,,,"})
        EXPECT_FALSE(ParsePlanLockText(damaged)) << damaged;
}

// Which locks still hold: the process a lock names, as this machine tells of it.
TEST(PlanLockFile, ALockHoldsWhileItsProcessRunsSinceBeforeIt) {
    const struct {
        const char* what;
        QString host;
        ProcessInfo process;
        bool alive;
    } cases[] = {
        {"another machine's, whatever runs here", "other-pc", {}, true},
        {"its process has ended", "plan-pc", {false, kLockTime.addSecs(-60)}, false},
        {"its process started before the lock", "plan-pc", {true, kLockTime.addSecs(-3600)}, true},
        {"its process started within a second of the lock", "plan-pc", {true, kLockTime.addSecs(1)}, true},
        {"its number belongs to a process started later", "plan-pc", {true, kLockTime.addSecs(60)}, false},
        {"its number belongs to a process of a later day", "plan-pc", {true, kLockTime.addDays(400)}, false},
        {"its process runs, its start unknown", "plan-pc", {true, QDateTime()}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanLockAlive(owner("ivanov", c.host, 100), "plan-pc", c.process), c.alive) << c.what;
    }
    EXPECT_TRUE(PlanLockAlive(owner("ivanov", "plan-pc", 100, QDateTime()), "plan-pc", {true, kLockTime}))
        << "a lock without its time holds while its process runs";
}

TEST(PlanLockFile, OneEditorHoldsAPlanUntilItDropsIt) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    TwoEditors editors;

    EXPECT_FALSE(editors.first.heldByOther(plan));
    ASSERT_TRUE(editors.first.take(plan).taken);
    EXPECT_EQ(editors.first.heldPlan(), plan);
    EXPECT_FALSE(editors.first.heldByOther(plan));  // its own lock
    const std::optional<PlanLockOwner> holder = editors.second.heldByOther(plan);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->user, "ivanov");
    EXPECT_EQ(holder->pid, 100);
    const PlanLock::Taking refused = editors.second.take(plan);
    EXPECT_FALSE(refused.taken);
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->pid, 100);
    EXPECT_EQ(lockOwner(plan)->pid, 100);

    editors.first.drop();
    EXPECT_FALSE(QFile::exists(PlanLockPath(plan)));
    EXPECT_TRUE(editors.second.take(plan).taken);
    EXPECT_EQ(lockOwner(plan)->pid, 200);
    EXPECT_EQ(readBytes(plan), "plan");  // the plan itself is never touched
    // Nothing is left beside the plan but the lock.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(PlanLockFile, ALeftOverLockIsTakenOverAnotherMachinesOnlyWhenAskedTo) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    TwoEditors editors;
    const struct {
        const char* what;
        QByteArray lock;
    } leftOver[] = {
        {"its editor ended (a crash)", PlanLockText(owner("ivanov", "plan-pc", 300))},
        // The number was handed out again after a restart: it runs, started long after the lock.
        {"its number now belongs to a later process", PlanLockText(owner("ivanov", "plan-pc", 400, kLockTime.addYears(-6)))},
        {"it names nobody", "garbage"},
    };
    editors.processes.start(400, kLockTime.addDays(-1));
    for (const auto& c : leftOver) {
        writeBytes(PlanLockPath(plan), c.lock);
        EXPECT_FALSE(editors.second.heldByOther(plan)) << c.what;
        EXPECT_TRUE(editors.second.take(plan).taken) << c.what;
        EXPECT_EQ(lockOwner(plan)->user, "petrov") << c.what;
        editors.second.drop();
    }

    // Whether another machine's process runs cannot be known: its lock holds
    // until the user opens the plan anyway, which takes it over.
    writeBytes(PlanLockPath(plan), PlanLockText(owner("sidorov", "other-pc", 100)));
    const PlanLock::Taking refused = editors.second.take(plan);
    EXPECT_FALSE(refused.taken);
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->host, "other-pc");
    ASSERT_TRUE(editors.second.takeOver(plan));
    EXPECT_EQ(editors.second.heldPlan(), plan);
    EXPECT_EQ(lockOwner(plan)->user, "petrov");
    // The next editor is told of the one that took it over.
    const std::optional<PlanLockOwner> told = editors.first.heldByOther(plan);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->pid, 200);
    editors.second.drop();
    EXPECT_FALSE(QFile::exists(PlanLockPath(plan)));
}

// A process number of this machine reused by a live process that started
// after the lock, as /proc tells it: the lock is taken over unasked.
TEST(PlanLockFile, AProcessOfThisMachineStartedAfterTheLockHoldsNothing) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    const PlanLockOwner me = PlanLockOwner::thisProcess();
    const qint64 parent = ::getppid();  // runs, and is not this editor
    PlanLock lock(me);
    writeBytes(PlanLockPath(plan), PlanLockText(owner("ivanov", me.host, parent, QDateTime(QDate(2020, 1, 1), QTime(9, 0)))));
    EXPECT_FALSE(lock.heldByOther(plan));
    EXPECT_TRUE(lock.take(plan).taken);
    EXPECT_EQ(lockOwner(plan)->pid, me.pid);
    lock.drop();

    writeBytes(PlanLockPath(plan), PlanLockText(owner("ivanov", me.host, parent, QDateTime::currentDateTime())));
    const PlanLock::Taking refused = lock.take(plan);
    EXPECT_FALSE(refused.taken);
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->pid, parent);
}

// Two editors taking one plan at the same moment: exactly one gets it and the
// other is told who, whatever stood under the lock's name before.
TEST(PlanLockFile, OfTwoEditorsTakingOnePlanAtOnceExactlyOneGetsIt) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    const struct {
        const char* before;
        QByteArray lock;  // null for none
    } cases[] = {
        {"no lock", QByteArray()},
        {"a lock its editor left behind", PlanLockText(owner("sidorov", "plan-pc", 300))},
        {"a lock that names nobody", "garbage"},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 40; ++round) {
            TwoEditors editors;
            if (!c.lock.isNull()) writeBytes(PlanLockPath(plan), c.lock);
            std::atomic<int> ready{0};
            PlanLock::Taking results[2];
            PlanLock* locks[2] = {&editors.first, &editors.second};
            std::thread threads[2];
            for (int i = 0; i < 2; ++i) {
                threads[i] = std::thread([&, i] {
                    ++ready;
                    while (ready.load() < 2) std::this_thread::yield();
                    results[i] = locks[i]->take(plan);
                });
            }
            for (std::thread& thread : threads) thread.join();
            ASSERT_NE(results[0].taken, results[1].taken) << c.before << ", round " << round;
            const int winner = results[0].taken ? 0 : 1;
            const PlanLock::Taking& loser = results[1 - winner];
            ASSERT_TRUE(loser.holder) << c.before << ", round " << round;
            EXPECT_EQ(loser.holder->pid, winner == 0 ? 100 : 200);
            EXPECT_EQ(lockOwner(plan)->pid, winner == 0 ? 100 : 200);
            editors.first.drop();
            editors.second.drop();
            ASSERT_FALSE(QFile::exists(PlanLockPath(plan))) << c.before;
        }
    }
    // Nothing is left beside the plan.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

// Only a regular file is read as a lock: a FIFO under the lock's name never
// blocks the editor, a link is not followed, and both name nobody.
TEST(PlanLockFile, WhatIsNoRegularFileUnderTheLocksNameNamesNobody) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    const QByteArray lockName = QFile::encodeName(PlanLockPath(plan));
    TwoEditors editors;

    ASSERT_EQ(::mkfifo(lockName.constData(), 0600), 0);
    auto taking = std::async(std::launch::async, [&] {
        const bool free = !editors.second.heldByOther(plan);
        return free && editors.second.take(plan).taken;
    });
    if (taking.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Blocked opening the FIFO: a writer lets it go, and the test fails.
        const int writer = ::open(lockName.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        taking.wait();
        FAIL() << "reading the lock waited on a FIFO";
    }
    EXPECT_TRUE(taking.get());
    struct stat info {};
    ASSERT_EQ(::lstat(lockName.constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(lockOwner(plan)->pid, 200);
    editors.second.drop();

    // A link to a live editor's lock elsewhere is no lock of this plan; its target is left alone.
    const QString elsewhere = dir.filePath("elsewhere");
    const QByteArray otherLock = PlanLockText(owner("ivanov", "plan-pc", 100));
    writeBytes(elsewhere, otherLock);
    ASSERT_TRUE(QFile::link(elsewhere, PlanLockPath(plan)));
    EXPECT_FALSE(editors.second.heldByOther(plan));
    EXPECT_TRUE(editors.second.take(plan).taken);
    EXPECT_FALSE(QFileInfo(PlanLockPath(plan)).isSymLink());
    EXPECT_EQ(lockOwner(plan)->pid, 200);
    EXPECT_EQ(readBytes(elsewhere), otherLock);

    // A folder under the lock's name takes no lock: the plan stays unlocked, unasked.
    editors.second.drop();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QFileInfo(PlanLockPath(plan)).fileName()));
    const PlanLock::Taking refused = editors.first.take(plan);
    EXPECT_FALSE(refused.taken);
    EXPECT_FALSE(refused.holder);
}

TEST(PlanLockFile, DroppingLeavesALockThatAnotherEditorTookOver) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    TwoEditors editors;
    ASSERT_TRUE(editors.first.take(plan).taken);
    // The first is taken for ended, the second takes the plan over.
    editors.processes.end(100);
    ASSERT_TRUE(editors.second.take(plan).taken);
    editors.processes.start(100);
    editors.first.drop();
    ASSERT_TRUE(QFile::exists(PlanLockPath(plan)));
    EXPECT_EQ(lockOwner(plan)->user, "petrov");
}

// A lock handed from one holder to another stays on disk and is dropped once.
TEST(PlanLockFile, AHandedOverLockIsHeldByTheNewHolderAlone) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    const QString other = dir.filePath("План 2.vrd");
    Processes processes;
    processes.start(100);
    PlanLock open(owner("ivanov", "plan-pc", 100), processes.probe());
    PlanLock opening(owner("ivanov", "plan-pc", 100), processes.probe());
    ASSERT_TRUE(open.take(plan).taken);
    ASSERT_TRUE(opening.take(other).taken);
    open.takeFrom(opening);
    EXPECT_EQ(open.heldPlan(), other);
    EXPECT_EQ(opening.heldPlan(), QString());
    EXPECT_FALSE(QFile::exists(PlanLockPath(plan)));
    opening.drop();
    EXPECT_TRUE(QFile::exists(PlanLockPath(other)));
    open.drop();
    EXPECT_FALSE(QFile::exists(PlanLockPath(other)));
}

TEST(PlanLockFile, AFolderThatCannotHoldTheLockLeavesThePlanUnlocked) {
    TwoEditors editors;
    const PlanLock::Taking taking = editors.first.take("/nonexistent-folder/План 1.vrd");
    EXPECT_FALSE(taking.taken);
    EXPECT_FALSE(taking.holder);
    EXPECT_FALSE(editors.first.takeOver("/nonexistent-folder/План 1.vrd"));
    EXPECT_EQ(editors.first.heldPlan(), QString());
}

}  // namespace
}  // namespace veredan
