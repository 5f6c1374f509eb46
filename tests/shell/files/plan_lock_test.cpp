#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "shell/files/plan_lock.h"
#include "shell/files/plan_path.h"
#include "fake_processes.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

const QDateTime kLockTime(QDate(2026, 12, 14), QTime(9, 15));

PlanLockOwner owner(const QString& user, const QString& host, qint64 pid, QDateTime since = kLockTime,
                    std::optional<qint64> startTicks = std::nullopt) {
    return {user, host, pid, since, startTicks};
}

// A moment as a clock of that zone shows it: 09:15 at +10:00 is 23:15 UTC of the day before.
QDateTime inZone(int secondsAheadOfUtc, QTime time = QTime(9, 15)) {
    return QDateTime(QDate(2026, 12, 14), time, QTimeZone(secondsAheadOfUtc));
}
constexpr int kUtc = 0;
constexpr int kVladivostok = 10 * 3600;
constexpr int kNewYork = -5 * 3600;

// Sets a file's modification time, as a lock written that long ago has it.
void setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The processes of one machine; by default started the day before the locks.
class Processes : public testing::FakeProcesses {
public:
    void start(qint64 pid, QDateTime started = kLockTime.addDays(-1), std::optional<qint64> startTicks = std::nullopt) {
        FakeProcesses::start(pid, std::move(started), startTicks);
    }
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
    // The time carries its offset from UTC, the holder's start follows it.
    const struct {
        PlanLockOwner owner;
        QByteArray text;
    } cases[] = {
        {owner("Иванов, ИП", "plan-pc", 4242, inZone(kVladivostok), 123456),
         "Иванов  ИП,plan-pc,4242,2026-12-14T09:15:00+10:00 start=123456\n"},
        {owner("ivanov", "plan-pc", 4242, inZone(kUtc)), "ivanov,plan-pc,4242,2026-12-14T09:15:00Z\n"},
        {owner("ivanov", "plan-pc", 4242, inZone(kNewYork), 0), "ivanov,plan-pc,4242,2026-12-14T09:15:00-05:00 start=0\n"},
        {owner("ivanov", "plan-pc", 4242, QDateTime()), "ivanov,plan-pc,4242,\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanLockText(c.owner), c.text);
        const std::optional<PlanLockOwner> read = ParsePlanLockText(c.text);
        ASSERT_TRUE(read) << c.text.constData();
        EXPECT_EQ(read->user, QString(c.owner.user).replace(',', ' '));
        EXPECT_EQ(read->host, "plan-pc");
        EXPECT_EQ(read->pid, 4242);
        EXPECT_EQ(read->since, c.owner.since) << c.text.constData();  // the same moment
        EXPECT_EQ(read->startTicks, c.owner.startTicks) << c.text.constData();
    }
    // This machine's local time is written with its offset: the lock of now names now.
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray nowText = PlanLockText(owner("ivanov", "plan-pc", 4242, now));
    EXPECT_TRUE(nowText.endsWith("Z\n") || nowText.contains('+') || nowText.count('-') == 3) << nowText.constData();
    EXPECT_EQ(ParsePlanLockText(nowText)->since.toSecsSinceEpoch(), now.toSecsSinceEpoch());

    // Texts that name nobody: the lock is taken over.
    for (const char* damaged : {"", "ivanov,plan-pc,4242", "ivanov,plan-pc,x,2026-12-14T09:15:00",
                                "ivanov,plan-pc,-5,2026-12-14T09:15:00", "ivanov,,4242,2026-12-14T09:15:00",
                                "ivanov,plan-pc,4242,2026-12-14T09:15:00Z start=1,x", "\xff\xfe binary,,,"})
        EXPECT_FALSE(ParsePlanLockText(damaged)) << damaged;
    // What cannot be read of the time and the start is unknown; the owner is named all the same.
    for (const char* odd : {"ivanov,plan-pc,4242,yesterday start=-1", "ivanov,plan-pc,4242,start=x",
                            "ivanov,plan-pc,4242,2026-13-45T99:15:00 start=99999999999999999999"}) {
        const std::optional<PlanLockOwner> read = ParsePlanLockText(odd);
        ASSERT_TRUE(read) << odd;
        EXPECT_FALSE(read->since.isValid()) << odd;
        EXPECT_FALSE(read->startTicks) << odd;
    }
}

// The lock lines older editors of this program wrote and read: "user,host,pid,since" with a local time.
TEST(PlanLockFile, ReadsTheLinesOfOlderEditorsAndTheyReadItsLines) {
    const std::optional<PlanLockOwner> old = ParsePlanLockText("ivanov,plan-pc,4242,2026-12-14T09:15:00\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->since, kLockTime);  // the local time, as the older editor meant it
    EXPECT_EQ(old->since.timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(old->startTicks);

    // How an older editor reads a lock: exactly four fields, a number, a
    // host, and a time it may fail to read. It finds the owner of this
    // program's line and, the time unread, holds the lock while that
    // process runs.
    const auto olderEditorReads = [](const QByteArray& text) -> std::optional<PlanLockOwner> {
        const QStringList fields = QString::fromUtf8(text).trimmed().split(QLatin1Char(','));
        if (fields.size() != 4) return std::nullopt;
        bool pidRead = false;
        const PlanLockOwner read{fields[0], fields[1], fields[2].toLongLong(&pidRead),
                                 QDateTime::fromString(fields[3], Qt::ISODate)};
        if (!pidRead || read.pid <= 0 || read.host.isEmpty()) return std::nullopt;
        return read;
    };
    const std::optional<PlanLockOwner> read =
        olderEditorReads(PlanLockText(owner("ivanov", "plan-pc", 4242, inZone(kVladivostok), 123456)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->user, "ivanov");
    EXPECT_EQ(read->host, "plan-pc");
    EXPECT_EQ(read->pid, 4242);
    EXPECT_TRUE(PlanLockAlive(*read, "plan-pc", {true, kLockTime.addYears(1)}));
    EXPECT_FALSE(PlanLockAlive(*read, "plan-pc", {false, kLockTime}));
    // Without the start, the older editor reads the time with its offset as the moment it is.
    const std::optional<PlanLockOwner> timed = olderEditorReads(PlanLockText(owner("ivanov", "plan-pc", 4242, inZone(kUtc))));
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->since, inZone(kUtc));
}

// A lock in the old form, its time the writer's local time without an offset,
// is read as this computer's local time: the writer's clock may have run in
// any zone, so a live holder holds it unless it started later than the lock's
// time by more than any zone's offset from UTC.
TEST(PlanLockFile, AnOldFormLockHoldsUnlessItsProcessStartedLaterThanAnyZoneAllows) {
    const int here = kLockTime.offsetFromUtc();
    const struct {
        const char* what;
        int writerAheadOfHere;     // the writer's zone, ahead of this one's
        qint64 startedSecondsAfter;  // the process's start, after the lock was taken
        bool alive;
    } cases[] = {
        {"written here, its holder started before", 0, -60, true},
        {"written 12 h behind, its holder started before", -12 * 3600, -300, true},
        {"written 12 h ahead, its holder started before", 12 * 3600, -300, true},
        {"written 11 h behind, its number taken 2 h later", -11 * 3600, 2 * 3600, true},
        {"written here, its number taken 15 h later", 0, 15 * 3600, false},
        {"written 12 h ahead, its number taken a day later", 12 * 3600, 27 * 3600, false},
        {"written here, its number taken days later", 0, 3 * 24 * 3600, false},
    };
    for (const auto& c : cases) {
        const std::optional<PlanLockOwner> read = ParsePlanLockText("ivanov,plan-pc,100,2026-12-14T09:15:00\n");
        ASSERT_TRUE(read);
        // The moment the writer meant: 09:15 as its own clock showed it.
        const QDateTime taken(QDate(2026, 12, 14), QTime(9, 15), QTimeZone(here + c.writerAheadOfHere));
        const ProcessInfo process{true, taken.addSecs(c.startedSecondsAfter).toLocalTime()};
        EXPECT_EQ(PlanLockAlive(*read, "plan-pc", process), c.alive) << c.what;
    }
}

// A lock written by an editor whose clock runs in one zone, read by an editor
// of another zone: the holder's start and the lock's time are one moment
// wherever they are read.
TEST(PlanLockFile, ALockWrittenInOneZoneHoldsInAnother) {
    const struct {
        const char* what;
        int writerZone;
        int startedSecondsBefore;  // the holder's start, before the lock was taken
        bool alive;
    } cases[] = {
        {"written in UTC, the holder started a few seconds before", kUtc, 5, true},
        {"written in Vladivostok, the holder started a few seconds before", kVladivostok, 5, true},
        {"written in New York, the holder started an hour before", kNewYork, 3600, true},
        {"written in Vladivostok, its number taken by a process a minute later", kVladivostok, -60, false},
        {"written in UTC, its number taken by a process a minute later", kUtc, -60, false},
    };
    for (const auto& c : cases) {
        const QDateTime taken = inZone(c.writerZone);
        const QByteArray text = PlanLockText(owner("ivanov", "plan-pc", 100, taken));
        const std::optional<PlanLockOwner> read = ParsePlanLockText(text);
        ASSERT_TRUE(read) << c.what;
        // The process as this machine tells it: a moment, in this machine's local time.
        const ProcessInfo process{true, taken.addSecs(-c.startedSecondsBefore).toLocalTime()};
        EXPECT_EQ(PlanLockAlive(*read, "plan-pc", process), c.alive) << c.what << ": " << text.constData();
    }
}

// Which locks still hold: the process a lock names, as this machine tells of it.
TEST(PlanLockFile, ALockHoldsWhileItsProcessRunsSinceBeforeIt) {
    const struct {
        const char* what;
        QString host;
        std::optional<qint64> lockTicks;  // the holder's start the lock records
        ProcessInfo process;
        bool alive;
    } cases[] = {
        {"another machine's, whatever runs here", "other-pc", 500, {}, true},
        {"its process has ended", "plan-pc", {}, {false, kLockTime.addSecs(-60)}, false},
        {"its process started before the lock", "plan-pc", {}, {true, kLockTime.addSecs(-3600)}, true},
        {"its process started within a second of the lock", "plan-pc", {}, {true, kLockTime.addSecs(1)}, true},
        {"its number belongs to a process started later", "plan-pc", {}, {true, kLockTime.addSecs(60)}, false},
        {"its number belongs to a process of a later day", "plan-pc", {}, {true, kLockTime.addDays(400)}, false},
        {"its process runs, its start unknown", "plan-pc", {}, {true, QDateTime()}, true},
        // The start in ticks tells the process whatever the wall clock did.
        {"its process, the clock set forward since", "plan-pc", 500, {true, kLockTime.addSecs(3600), 500}, true},
        {"its process, the clock set back since", "plan-pc", 500, {true, kLockTime.addYears(-1), 500}, true},
        {"its number belongs to another process started before the lock", "plan-pc", 500,
         {true, kLockTime.addSecs(-60), 400}, false},
        {"its process ended, its start recorded", "plan-pc", 500, {false, kLockTime.addSecs(-60), 500}, false},
        {"its start recorded, the process's unknown", "plan-pc", 500, {true, kLockTime.addSecs(60)}, false},
        {"its start not recorded, the process's known", "plan-pc", {}, {true, kLockTime.addSecs(-60), 400}, true},
    };
    // The lock's time as this editor writes it, with its offset.
    const QDateTime lockTime = kLockTime.toOffsetFromUtc(kLockTime.offsetFromUtc());
    for (const auto& c : cases) {
        EXPECT_EQ(PlanLockAlive(owner("ivanov", c.host, 100, lockTime, c.lockTicks), "plan-pc", c.process), c.alive)
            << c.what;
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
    ASSERT_TRUE(editors.first.take(plan).taken());
    EXPECT_TRUE(editors.first.holds(plan));
    EXPECT_FALSE(editors.first.heldByOther(plan));  // its own lock
    const std::optional<PlanLockOwner> holder = editors.second.heldByOther(plan);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->user, "ivanov");
    EXPECT_EQ(holder->pid, 100);
    const PlanLock::Taking refused = editors.second.take(plan);
    EXPECT_FALSE(refused.taken());
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->pid, 100);
    EXPECT_EQ(lockOwner(plan)->pid, 100);

    editors.first.drop();
    EXPECT_FALSE(QFile::exists(PlanLockPath(plan)));
    EXPECT_TRUE(editors.second.take(plan).taken());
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
        {"it names nobody", "garbage\n"},
    };
    editors.processes.start(400, kLockTime.addDays(-1));
    for (const auto& c : leftOver) {
        writeBytes(PlanLockPath(plan), c.lock);
        EXPECT_FALSE(editors.second.heldByOther(plan)) << c.what;
        EXPECT_TRUE(editors.second.take(plan).taken()) << c.what;
        EXPECT_EQ(lockOwner(plan)->user, "petrov") << c.what;
        editors.second.drop();
    }

    // Whether another machine's process runs cannot be known: its lock holds
    // until the user opens the plan anyway, which takes it over, and it is
    // given back when the editor that took it over lets the plan go.
    const QByteArray otherMachines = PlanLockText(owner("sidorov", "other-pc", 100));
    writeBytes(PlanLockPath(plan), otherMachines);
    const PlanLock::Taking refused = editors.second.take(plan);
    EXPECT_FALSE(refused.taken());
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->host, "other-pc");
    ASSERT_TRUE(editors.second.takeOver(plan).taken());
    EXPECT_TRUE(editors.second.holds(plan));
    EXPECT_EQ(lockOwner(plan)->user, "petrov");
    // The next editor is told of the one that took it over.
    const std::optional<PlanLockOwner> told = editors.first.heldByOther(plan);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->pid, 200);
    editors.second.drop();
    EXPECT_EQ(readBytes(PlanLockPath(plan)), otherMachines);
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
    EXPECT_TRUE(lock.take(plan).taken());
    EXPECT_EQ(lockOwner(plan)->pid, me.pid);
    lock.drop();

    writeBytes(PlanLockPath(plan), PlanLockText(owner("ivanov", me.host, parent, QDateTime::currentDateTime())));
    const PlanLock::Taking refused = lock.take(plan);
    EXPECT_FALSE(refused.taken());
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->pid, parent);
}

// Two editors taking one plan at the same moment: exactly one gets it, whatever
// stood under the lock's name before. The other is told who, at the window's
// own setting: the guard, held for moments, is waited for that long.
TEST(PlanLockFile, OfTwoEditorsTakingOnePlanAtOnceExactlyOneGetsIt) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    const struct {
        const char* before;
        QByteArray lock;  // null for none
    } cases[] = {
        {"no lock", QByteArray()},
        {"a lock its editor left behind", PlanLockText(owner("sidorov", "plan-pc", 300))},
        {"a lock that names nobody", "garbage\n"},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 80; ++round) {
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
            ASSERT_NE(results[0].taken(), results[1].taken()) << c.before << ", round " << round;
            const int winner = results[0].taken() ? 0 : 1;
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
        return free && editors.second.take(plan).taken();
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
    EXPECT_TRUE(editors.second.take(plan).taken());
    EXPECT_FALSE(QFileInfo(PlanLockPath(plan)).isSymLink());
    EXPECT_EQ(lockOwner(plan)->pid, 200);
    EXPECT_EQ(readBytes(elsewhere), otherLock);

    // Where no lock of the folder can be changed (a folder stands under the
    // name of the side file that lets editors change locks one at a time), a
    // live editor's lock still holds, and a left-over one is left as it is.
    editors.second.drop();
    ASSERT_TRUE(QDir(dir.path()).mkdir(".~vrd.lock"));
    for (const qint64 pid : {100, 300}) {
        const QByteArray lock = PlanLockText(owner("ivanov", "plan-pc", pid));
        writeBytes(PlanLockPath(plan), lock);
        const PlanLock::Taking taking = editors.second.take(plan);
        EXPECT_FALSE(taking.taken()) << pid;
        EXPECT_EQ(taking.holder ? taking.holder->pid : 0, pid == 100 ? 100 : 0) << pid;
        EXPECT_EQ(taking.failure, pid == 100 ? PlanLock::Failure::Held : PlanLock::Failure::CannotWrite) << pid;
        EXPECT_FALSE(editors.second.takeOver(plan).taken()) << pid;
        EXPECT_EQ(readBytes(PlanLockPath(plan)), lock) << pid;
    }
    ASSERT_TRUE(QDir(dir.path()).rmdir(".~vrd.lock"));
    ASSERT_TRUE(QFile::remove(PlanLockPath(plan)));

    // A folder under the lock's name takes no lock: the plan stays unlocked, unasked.
    editors.second.drop();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QFileInfo(PlanLockPath(plan)).fileName()));
    const PlanLock::Taking refused = editors.first.take(plan);
    EXPECT_FALSE(refused.taken());
    EXPECT_FALSE(refused.holder);
    EXPECT_EQ(refused.failure, PlanLock::Failure::NameInUse);
}

TEST(PlanLockFile, DroppingLeavesALockThatAnotherEditorTookOver) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    TwoEditors editors;
    ASSERT_TRUE(editors.first.take(plan).taken());
    // The first is taken for ended, the second takes the plan over.
    editors.processes.end(100);
    ASSERT_TRUE(editors.second.take(plan).taken());
    editors.processes.start(100);
    editors.first.drop();
    ASSERT_TRUE(QFile::exists(PlanLockPath(plan)));
    EXPECT_EQ(lockOwner(plan)->user, "petrov");
}

// A window holds the open plan's lock and the one of a plan it opens beside
// it: kept as the only one once that plan is open, the open plan's goes; each
// is dropped once.
TEST(PlanLockFile, ThePlanOpenedBesideTheOpenOneKeepsItsLockAlone) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    const QString other = dir.filePath("План 2.vrd");
    Processes processes;
    processes.start(100);
    PlanLock window(owner("ivanov", "plan-pc", 100), processes.probe());
    ASSERT_TRUE(window.take(plan).taken());
    ASSERT_TRUE(window.take(other).taken());
    EXPECT_TRUE(window.holds(plan));
    EXPECT_TRUE(QFile::exists(PlanLockPath(plan)));
    window.keepOnly(other);
    EXPECT_FALSE(window.holds(plan));
    EXPECT_TRUE(window.holds(other));
    EXPECT_FALSE(QFile::exists(PlanLockPath(plan)));
    EXPECT_TRUE(QFile::exists(PlanLockPath(other)));
    window.drop(plan);
    EXPECT_TRUE(QFile::exists(PlanLockPath(other)));
    window.drop();
    EXPECT_FALSE(QFile::exists(PlanLockPath(other)));
}

TEST(PlanLockFile, AFolderThatCannotHoldTheLockLeavesThePlanUnlocked) {
    TwoEditors editors;
    const PlanLock::Taking taking = editors.first.take("/nonexistent-folder/План 1.vrd");
    EXPECT_FALSE(taking.taken());
    EXPECT_FALSE(taking.holder);
    EXPECT_EQ(taking.failure, PlanLock::Failure::CannotWrite);
    EXPECT_EQ(taking.error, ENOENT);
    EXPECT_FALSE(editors.first.takeOver("/nonexistent-folder/План 1.vrd").taken());
    EXPECT_FALSE(editors.first.holds("/nonexistent-folder/План 1.vrd"));
}

// One plan however its path is written: its lock lies beside its real file,
// and an editor holding it is known by every spelling.
TEST(PlanLockFile, APlanIsLockedBesideItsRealFileHoweverItsPathIsWritten) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real");
    const QString plan = real + "/План 1.vrd";
    writeBytes(plan, "plan");
    ASSERT_TRUE(QFile::link(real, dir.filePath("via")));
    ASSERT_TRUE(QFile::link(plan, dir.filePath("link.vrd")));
    const QString realFolder = QFileInfo(real).canonicalFilePath();
    const QString realLock = realFolder + "/.~lock.План 1.vrd#";
    const QString spellings[] = {plan,
                                 dir.filePath("via/План 1.vrd"),
                                 real + "/./План 1.vrd",
                                 real + "/../real/План 1.vrd",
                                 dir.filePath("via/../real/План 1.vrd"),
                                 dir.filePath("link.vrd")};
    for (const QString& spelling : spellings) {
        EXPECT_EQ(PlanLockPath(spelling), realLock) << spelling.toStdString();
        EXPECT_TRUE(SamePlanFile(spelling, plan)) << spelling.toStdString();
    }
    // A plan not saved yet, through the linked folder: locked beside where it will lie.
    EXPECT_EQ(PlanLockPath(dir.filePath("via/План 2.vrd")), realFolder + "/.~lock.План 2.vrd#");
    EXPECT_TRUE(SamePlanFile(dir.filePath("via/План 2.vrd"), real + "/План 2.vrd"));
    EXPECT_FALSE(SamePlanFile(dir.filePath("via/План 2.vrd"), plan));
    EXPECT_FALSE(SamePlanFile(dir.filePath("via/План 2.vrd"), dir.filePath("via/План 3.vrd")));
    EXPECT_FALSE(SamePlanFile(plan, QString()));

    TwoEditors editors;
    for (const QString& taken : spellings) {
        ASSERT_TRUE(editors.first.take(taken).taken()) << taken.toStdString();
        for (const QString& other : spellings) {
            const PlanLock::Taking refused = editors.second.take(other);
            EXPECT_FALSE(refused.taken()) << taken.toStdString() << " then " << other.toStdString();
            ASSERT_TRUE(refused.holder);
            EXPECT_EQ(refused.holder->pid, 100);
            // Its holder taking it again by another spelling keeps it.
            EXPECT_TRUE(editors.first.take(other).taken());
            EXPECT_TRUE(editors.first.holds(taken));
            ASSERT_TRUE(lockOwner(plan)) << taken.toStdString() << " then " << other.toStdString();
            EXPECT_EQ(lockOwner(plan)->pid, 100);
        }
        editors.first.drop();
        EXPECT_FALSE(QFile::exists(realLock));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".~lock.link.vrd#")));  // none beside the link
}

// A lock naming this very process is never left over: of two locks of one
// process (two windows), the second is told the plan is held.
TEST(PlanLockFile, ALockOfThisVeryProcessIsNeverLeftOver) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    Processes processes;
    processes.start(100, kLockTime.addDays(-1), 500);
    PlanLock window(owner("ivanov", "plan-pc", 100, kLockTime, 500), processes.probe());
    PlanLock otherWindow(owner("ivanov", "plan-pc", 100, kLockTime, 500), processes.probe());
    ASSERT_TRUE(window.take(plan).taken());
    const PlanLock::Taking refused = otherWindow.take(plan);
    EXPECT_FALSE(refused.taken());
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->pid, 100);
    otherWindow.drop();
    ASSERT_TRUE(lockOwner(plan));
    EXPECT_EQ(lockOwner(plan)->pid, 100);
    window.drop();

    // The same number in a lock an earlier process left, its start another: left over.
    // The same number in a lock that tells no start, an older editor's: not
    // this process, which tells its start, and that editor has ended.
    for (const std::optional<qint64> earlier : {std::optional<qint64>(400), std::optional<qint64>()}) {
        writeBytes(PlanLockPath(plan), PlanLockText(owner("ivanov", "plan-pc", 100, kLockTime, earlier)));
        EXPECT_FALSE(otherWindow.heldByOther(plan));
        EXPECT_TRUE(window.take(plan).taken());
        EXPECT_EQ(lockOwner(plan)->startTicks, 500);
        window.drop();
        EXPECT_FALSE(QFile::exists(PlanLockPath(plan)));
    }
}

TEST(PlanLockFile, TakingTheHeldPlanAgainMakesItsLockAnewWhenItWentWithItsFolder) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Планы");
    const QString plan = folder + "/План 1.vrd";
    writeBytes(plan, "plan");
    TwoEditors editors;
    ASSERT_TRUE(editors.first.take(plan).taken());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeBytes(plan, "saved");  // the save makes the folder again
    EXPECT_TRUE(editors.first.take(plan).taken());
    ASSERT_TRUE(lockOwner(plan));
    EXPECT_EQ(lockOwner(plan)->pid, 100);
    EXPECT_FALSE(editors.second.take(plan).taken());

    // A lock another editor took over meanwhile stays theirs.
    ASSERT_TRUE(editors.second.takeOver(plan).taken());
    EXPECT_TRUE(editors.first.take(plan).taken());
    EXPECT_EQ(lockOwner(plan)->pid, 200);
}

// An editor that took the lock over from one still editing the plan gives it
// back, the other's own text, when it lets the plan go; an editor that lets
// the plan go first is given nothing back.
TEST(PlanLockFile, ALockTakenOverIsGivenBackToTheEditorStillEditing) {
    const struct {
        const char* what;
        bool thirdTakesOver;  // from the second
        qint64 ends;          // the process that ends meanwhile; 0 for none
        qint64 letsGo;        // the editor that drops its lock meanwhile; 0 for none
        qint64 closes;        // the editor that then lets the plan go
        qint64 ownerAfter;    // 0: no lock is left
    } cases[] = {
        {"the first still edits", false, 0, 0, 200, 100},
        {"the first has ended", false, 100, 0, 200, 0},
        {"the first let the plan go", false, 0, 100, 200, 0},
        {"a third took it over, the second closes", true, 0, 0, 200, 300},
        {"a third took it over, the second ended: back to the first", true, 200, 0, 300, 100},
        {"a third took it over, the second let go: back to the first", true, 0, 200, 300, 100},
        {"a third took it over, the first let go", true, 0, 100, 300, 200},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString plan = dir.filePath("План 1.vrd");
        Processes processes;
        for (const qint64 pid : {100, 200, 300}) processes.start(pid);
        std::map<qint64, std::unique_ptr<PlanLock>> editors;
        for (const qint64 pid : {100, 200, 300})
            editors[pid] = std::make_unique<PlanLock>(owner(QString::number(pid), "plan-pc", pid), processes.probe());
        ASSERT_TRUE(editors[100]->take(plan).taken());
        const QByteArray firstText = readBytes(PlanLockPath(plan));
        ASSERT_FALSE(editors[200]->take(plan).taken());
        ASSERT_TRUE(editors[200]->takeOver(plan).taken());
        const QByteArray secondText = readBytes(PlanLockPath(plan));
        EXPECT_EQ(PreviousPlanLockText(secondText), firstText) << c.what;
        if (c.thirdTakesOver) {
            ASSERT_TRUE(editors[300]->takeOver(plan).taken());
        }
        EXPECT_EQ(lockOwner(plan)->pid, c.thirdTakesOver ? 300 : 200) << c.what;
        if (c.ends) processes.end(c.ends);
        if (c.letsGo) editors[c.letsGo]->drop();

        editors[c.closes]->drop();
        if (c.ownerAfter == 0) {
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan))) << c.what;
            continue;
        }
        ASSERT_TRUE(lockOwner(plan)) << c.what;
        EXPECT_EQ(lockOwner(plan)->pid, c.ownerAfter) << c.what;
        if (c.ownerAfter == 100) {
            EXPECT_EQ(readBytes(PlanLockPath(plan)), firstText) << c.what;
        }
        // The editor given the lock back removes it as it lets the plan go, given nothing back itself.
        for (const qint64 pid : {100, 200, 300}) {
            if (pid != c.ownerAfter) editors[pid]->drop();
        }
        EXPECT_EQ(lockOwner(plan)->pid, c.ownerAfter) << c.what;
        editors[c.ownerAfter]->drop();
        EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan))) << c.what;
    }
}

// A lock file still being written names nobody yet: only just changed, it
// holds (read again for a moment off the window's thread - on it the take
// says it must wait longer - then named as an editor opening the plan); left
// so long ago, its writer crashed and it is taken over.
TEST(PlanLockFile, ALockFileBeingWrittenHoldsUntilItIsOld) {
    const struct {
        const char* what;
        QByteArray text;
        int secondsAgo;
        bool held;
    } cases[] = {
        {"empty, just created", "", 0, true},
        {"cut in its number", "ivanov,plan-pc,10", 0, true},
        {"cut in its start", "ivanov,plan-pc,100,2026-12-14T09:15:00Z start=12", 0, true},
        {"empty, left a minute ago", "", 60, false},
        {"cut in its number, left a minute ago", "ivanov,plan-pc,10", 60, false},
        {"cut in its start, left a minute ago", "ivanov,plan-pc,100,2026-12-14T09:15:00Z start=12", 60, false},
        {"whole, naming nobody", "garbage\n", 0, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString plan = dir.filePath("План 1.vrd");
        Processes processes;
        processes.start(100, kLockTime.addDays(-1), 12345);
        processes.start(200);
        PlanLock second(owner("petrov", "plan-pc", 200), processes.probe());
        writeBytes(PlanLockPath(plan), c.text);
        if (c.secondsAgo > 0) setModified(PlanLockPath(plan), QDateTime::currentDateTime().addSecs(-c.secondsAgo));

        const std::optional<PlanLockOwner> holder = second.heldByOther(plan);
        PlanLock::Taking taking = second.take(plan);
        EXPECT_EQ(taking.taken(), !c.held) << c.what;
        if (c.held) {
            EXPECT_EQ(taking.failure, PlanLock::Failure::WaitLonger) << c.what;
            EXPECT_FALSE(taking.holder) << c.what;
            taking = second.take(plan, {true});
            EXPECT_FALSE(taking.taken()) << c.what;
            ASSERT_TRUE(holder) << c.what;
            EXPECT_FALSE(holder->named()) << c.what;
            ASSERT_TRUE(taking.holder) << c.what;
            EXPECT_FALSE(taking.holder->named()) << c.what;
            EXPECT_EQ(readBytes(PlanLockPath(plan)), c.text) << c.what;  // left to its writer
        } else {
            EXPECT_FALSE(holder) << c.what;
            EXPECT_EQ(lockOwner(plan)->pid, 200) << c.what;
        }
    }
}

TEST(PlanLockFile, AFolderThatTakesNoNewFileSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into a read-only folder";
    QTemporaryDir dir;
    const QString folder = dir.filePath("только чтение");
    writeBytes(folder + "/План 1.vrd", "plan");
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    TwoEditors editors;
    const PlanLock::Taking taking = editors.first.take(folder + "/План 1.vrd");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(taking.taken());
    EXPECT_FALSE(taking.holder);
    EXPECT_EQ(taking.failure, PlanLock::Failure::CannotWrite);
    EXPECT_EQ(taking.error, EACCES);
}

// A plan whose name fits the file system is locked, and its left-over lock
// taken over, up to the longest name whose lock's name fits too; beyond,
// the taking says the lock's name is too long, and nothing is left.
TEST(PlanLockFile, APlanOfAnyNameIsLockedWhereItsLocksNameFits) {
    for (const int bytes : {240, 246, 247, 248, 250, 255}) {
        QTemporaryDir dir;
        // "План" (8 bytes) and letters up to the length, ".vrd" last.
        const QString name = QStringLiteral("План") + QString(bytes - 12, QLatin1Char('x')) + QStringLiteral(".vrd");
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString plan = dir.filePath(name);
        writeBytes(plan, "plan");
        const bool lockFits = bytes + 8 <= 255;  // ".~lock." and "#"
        TwoEditors editors;
        if (lockFits) writeBytes(PlanLockPath(plan), PlanLockText(owner("sidorov", "plan-pc", 300)));
        const PlanLock::Taking taking = editors.first.take(plan);
        EXPECT_EQ(taking.taken(), lockFits) << bytes;
        if (lockFits) {
            EXPECT_EQ(lockOwner(plan)->pid, 100) << bytes;
            EXPECT_EQ(editors.second.take(plan).holder->pid, 100) << bytes;
            ASSERT_TRUE(editors.second.takeOver(plan).taken()) << bytes;
            editors.second.drop();
            EXPECT_EQ(lockOwner(plan)->pid, 100) << bytes;
            editors.first.drop();
        } else {
            EXPECT_FALSE(taking.holder) << bytes;
            EXPECT_EQ(taking.failure, PlanLock::Failure::NameTooLong) << bytes;
            EXPECT_EQ(taking.error, ENAMETOOLONG) << bytes;
            EXPECT_FALSE(editors.first.takeOver(plan).taken()) << bytes;
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name}) << bytes;
    }
}

// Where the disk takes no more, an editor letting the plan go cannot write
// the lock another editor took over from it without itself: that lock stays
// exactly as it is, and a third editor is told of the one editing.
TEST(PlanLockFile, AFullDiskLeavesAnotherEditorsLockAsItIs) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    Processes processes;
    for (const qint64 pid : {100, 200, 300}) processes.start(pid);
    struct FullDiskCalls : FileCalls {
        bool full = false;
        int writeAll(int fd, const char* data, qint64 size) const override {
            return full ? ENOSPC : FileCalls::writeAll(fd, data, size);
        }
        int writeAllAt(int fd, const char* data, qint64 size, qint64 offset) const override {
            return full ? ENOSPC : FileCalls::writeAllAt(fd, data, size, offset);
        }
    } calls;
    bool& diskFull = calls.full;
    PlanLock first(owner("ivanov", "plan-pc", 100), processes.probe(), calls);
    PlanLock second(owner("petrov", "plan-pc", 200), processes.probe(), calls);
    PlanLock third(owner("sidorov", "plan-pc", 300), processes.probe(), calls);
    ASSERT_TRUE(first.take(plan).taken());
    ASSERT_TRUE(second.takeOver(plan).taken());
    const QByteArray secondsLock = readBytes(PlanLockPath(plan));
    ASSERT_EQ(ParsePlanLockText(PreviousPlanLockText(secondsLock))->pid, 100);

    diskFull = true;
    first.drop();
    EXPECT_EQ(readBytes(PlanLockPath(plan)), secondsLock);
    const PlanLock::Taking refused = third.take(plan);
    EXPECT_FALSE(refused.taken());
    ASSERT_TRUE(refused.holder);
    EXPECT_EQ(refused.holder->pid, 200);
    // Nor can the third take it over: the lock stays the second's.
    EXPECT_FALSE(third.takeOver(plan).taken());
    EXPECT_EQ(readBytes(PlanLockPath(plan)), secondsLock);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

    // Its own lock, which it cannot hand back to the first while the disk is full, the second removes.
    diskFull = false;
    ASSERT_TRUE(first.takeOver(plan).taken());
    ASSERT_TRUE(second.takeOver(plan).taken());
    diskFull = true;
    second.drop();
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan)));
}

// The earlier holders a lock keeps are one flat list, nearest first, each on
// a line of its own that an older editor does not count among the owner's
// fields; locks that keep them nested, as the editors before wrote them, are
// read as well, and handed back alike.
TEST(PlanLockFile, ALockKeepsItsEarlierHoldersAsAFlatList) {
    const QByteArray first = PlanLockText(owner("ivanov", "plan-pc", 100, inZone(kUtc), 11));
    const QByteArray second = PlanLockText(owner("petrov", "plan-pc", 200, inZone(kUtc), 22), first);
    const QByteArray third = PlanLockText(owner("sidorov", "plan-pc", 300, inZone(kUtc), 33), second);
    EXPECT_EQ(third,
              "sidorov,plan-pc,300,2026-12-14T09:15:00Z start=33\n"
              "previous=petrov\tplan-pc\t200\t2026-12-14T09:15:00Z start=22\n"
              "previous=ivanov\tplan-pc\t100\t2026-12-14T09:15:00Z start=11\n");
    EXPECT_EQ(third.count(','), 3);

    const QByteArray nested = "sidorov,plan-pc,300,2026-12-14T09:15:00Z start=33\nprevious=" +
                              QByteArray("petrov,plan-pc,200,2026-12-14T09:15:00Z start=22\nprevious=" +
                                         first.toBase64() + '\n')
                                  .toBase64() +
                              '\n';
    for (const QByteArray& text : {third, nested}) {
        EXPECT_EQ(PreviousPlanLockText(text), second) << text.constData();
        EXPECT_EQ(PreviousPlanLockText(PreviousPlanLockText(text)), first) << text.constData();
        EXPECT_EQ(PreviousPlanLockText(first), QByteArray());

        // The third lets the plan go, the second has ended: the first gets its lock back.
        QTemporaryDir dir;
        const QString plan = dir.filePath("План 1.vrd");
        Processes processes;
        processes.start(100, kLockTime.addDays(-1), 11);
        processes.start(300, kLockTime.addDays(-1), 33);
        PlanLock thirdEditor(owner("sidorov", "plan-pc", 300, kLockTime, 33), processes.probe());
        ASSERT_TRUE(thirdEditor.take(plan).taken());
        writeBytes(PlanLockPath(plan), text);
        thirdEditor.drop();
        EXPECT_EQ(readBytes(PlanLockPath(plan)), first) << text.constData();
    }
    // What is no holder's line is not kept; a list too long keeps the nearest holders.
    EXPECT_EQ(PlanLockText(owner("sidorov", "plan-pc", 300, inZone(kUtc)), "garbage\nprevious=\t\t\n"),
              "sidorov,plan-pc,300,2026-12-14T09:15:00Z\n");
    QByteArray chain = first;
    for (int pid = 101; pid < 200; ++pid) chain = PlanLockText(owner("x", "plan-pc", pid, inZone(kUtc)), chain);
    EXPECT_LE(chain.size(), 4096);
    EXPECT_EQ(ParsePlanLockText(PreviousPlanLockText(chain))->pid, 198);
}

// The lock names the user this editor runs as, from the system's user
// database where the environment does not name one.
TEST(PlanLockFile, TheLockNamesTheUserWhereTheEnvironmentDoesNot) {
    const QByteArray user = qgetenv("USER");
    const QByteArray userName = qgetenv("USERNAME");
    qunsetenv("USER");
    qunsetenv("USERNAME");
    const PlanLockOwner me = PlanLockOwner::thisProcess();
    if (!user.isNull()) qputenv("USER", user);
    if (!userName.isNull()) qputenv("USERNAME", userName);
    const struct passwd* entry = ::getpwuid(::geteuid());
    ASSERT_TRUE(entry);
    EXPECT_EQ(me.user, QString::fromLocal8Bit(entry->pw_name));
}

}  // namespace
}  // namespace veredan
