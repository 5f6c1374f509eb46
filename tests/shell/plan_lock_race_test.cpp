// Editors started as processes of their own, all taking one plan at once.
// Apart from the thread-checking program: it starts processes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "office_folder.h"
#include "shell/files/plan_lock.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

// The next line a process writes, without its end; "" when it wrote none in time.
QByteArray nextLine(QProcess& process) {
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000)) return {};
    }
    return process.readLine().trimmed();
}

// A process number no process of this computer has: one above the highest the system hands out.
qint64 numberOfNoProcess() {
    const QByteArray highest = readBytes("/proc/sys/kernel/pid_max").trimmed();
    return highest.isEmpty() ? (qint64(1) << 30) : highest.toLongLong() + 1;
}

// What the editors of one round said and left.
struct Round {
    int taken = 0;
    int held = 0;
    qint64 holder = 0;                  // the process that took the plan
    std::optional<PlanLockOwner> named;  // whom the lock named while they held it
    QByteArrayList said;

    QByteArray told() const { return said.join(' '); }
};

// Editors of one plan, one process each, started once for many rounds: the
// start of a process costs far more than a round, and a machine loaded by
// other work would make a round of new processes last seconds.
class Takers {
public:
    // One taker for each argument list, each ready once it is made.
    Takers(QString plan, const std::vector<QStringList>& takers) : m_plan(std::move(plan)) {
        for (const QStringList& arguments : takers) {
            m_processes.push_back(std::make_unique<QProcess>());
            m_processes.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_processes.back()->start(QStringLiteral(VEREDAN_PLAN_LOCK_TAKER), arguments + QStringList{m_plan});
        }
        for (auto& process : m_processes) m_started.append(nextLine(*process));
    }
    // Their input ends: each ends too.
    ~Takers() {
        for (auto& process : m_processes) process->closeWriteChannel();
        for (auto& process : m_processes) process->waitForFinished(30000);
    }
    Takers(const Takers&) = delete;
    Takers& operator=(const Takers&) = delete;

    // What each said once started: "ready" from each.
    const QByteArrayList& started() const { return m_started; }

    // All take the plan at one moment, a little after all are told it; then
    // all drop it, and the round ends once each has.
    Round round() {
        Round round;
        const QByteArray moment = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 100) + '\n';
        for (auto& process : m_processes) process->write(moment);
        for (auto& process : m_processes) {
            const QByteArray said = nextLine(*process);
            round.said.append(said);
            if (said == "held") ++round.held;
            if (said != "taken") continue;
            ++round.taken;
            round.holder = process->processId();
        }
        round.named = ParsePlanLockText(readBytes(PlanLockPath(m_plan)));
        for (auto& process : m_processes) process->write("drop\n");
        for (auto& process : m_processes) {
            if (nextLine(*process) != "dropped") round.said.append("not dropped");
        }
        return round;
    }

private:
    QString m_plan;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QByteArrayList m_started;
};

// The takers of editors of two or three users of an office, each under umask
// 077, taking plans together: users taking turns among the editors.
std::vector<QStringList> colleaguesTaking(int editors, int users) {
    std::vector<QStringList> takers;
    for (int i = 0; i < editors; ++i) {
        const uid_t user = testing::kColleagues[i % users];
        takers.push_back({"--uid", QString::number(user), "--gid", QString::number(user), "--groups",
                          QString::number(testing::kOfficeGroup), "--umask", "077"});
    }
    return takers;
}

// Editors of an office as its members run them: three of two users, four of three.
const struct {
    int editors;
    int users;
} kOffices[] = {{3, 2}, {4, 3}};

// Of three and of four editors taking a plan whose lock an ended editor
// left, started as separate processes, exactly one holds it, round after
// round; the others are told it is held. Nothing is left beside the plan
// once they let it go.
// One round's answers: exactly one editor took the plan, the lock names it, and the others were told it is held.
void expectOneHolder(const Round& r, int editors, const std::string& where) {
    ASSERT_EQ(r.taken, 1) << where << ": " << r.told().constData();
    EXPECT_EQ(r.held, editors - 1) << where << ": " << r.told().constData();
    ASSERT_TRUE(r.named) << where;
    EXPECT_EQ(r.named->pid, r.holder) << where;
    EXPECT_FALSE(r.told().contains("not dropped")) << where;
}

TEST(PlanLockRace, OfSeveralEditorsTakingAPlanWithALeftOverLockExactlyOneHoldsIt) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    const QByteArray leftOver = PlanLockText(
        {"ivanov", QSysInfo::machineHostName(), numberOfNoProcess(), QDateTime::currentDateTime(), std::nullopt});
    constexpr int kRounds = 20;
    for (const int editors : {3, 4}) {
        Takers takers(plan, std::vector<QStringList>(std::size_t(editors)));
        ASSERT_EQ(takers.started(), QByteArrayList(editors, "ready"));
        for (int round = 0; round < kRounds; ++round) {
            const std::string where = QStringLiteral("%1 editors, round %2").arg(editors).arg(round).toStdString();
            writeBytes(PlanLockPath(plan), leftOver);
            expectOneHolder(takers.round(), editors, where);
            if (::testing::Test::HasFatalFailure()) return;
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"План 1.vrd"})
                << where;
        }
    }
}

// Editors of two or three users of an office, each under umask 077, taking a
// plan of their group folder at once - with the set-group bit alone, or with
// the sticky bit besides, owned by root or by a fourth user - whether no lock
// is there, one a crashed editor of one of them left, or one a fourth user's
// left: exactly one holds it and the others are told it is held, round after
// round (a hundred and more of three editors, and as many of four). Once they
// let it go, nothing is left beside the plan but, in a sticky folder, a lock
// that its owner alone may remove, reading as free.
TEST(PlanLockRace, OfSeveralUsersEditorsTakingAPlanOfTheirGroupFolderExactlyOneHoldsIt) {
    using testing::kColleagues;
    using testing::kFourthUser;
    using testing::OfficeFolder;
    if (::geteuid() != 0) GTEST_SKIP() << "only root may run a process as another user";
    const struct {
        mode_t mode;
        uid_t owner;
    } folders[] = {{02770, 0}, {03770, kFourthUser}};
    enum LeftOver { None, OneOfThem, FourthUser };
    constexpr int kRounds = 17;
    for (const auto& folder : folders) {
        OfficeFolder office(folder.mode, folder.owner);
        for (const auto& o : kOffices) {
            Takers takers(office.plan(), colleaguesTaking(o.editors, o.users));
            ASSERT_EQ(takers.started(), QByteArrayList(o.editors, "ready"));
            for (const LeftOver left : {None, OneOfThem, FourthUser}) {
                for (int round = 0; round < kRounds; ++round) {
                    const std::string where = QStringLiteral("folder %1, %2 editors of %3 users, left over %4, round %5")
                                                  .arg(folder.mode, 0, 8)
                                                  .arg(o.editors)
                                                  .arg(o.users)
                                                  .arg(int(left))
                                                  .arg(round)
                                                  .toStdString();
                    office.clear();
                    if (left != None) office.leaveLock(left == OneOfThem ? kColleagues[0] : kFourthUser, 0664);
                    expectOneHolder(takers.round(), o.editors, where);
                    if (::testing::Test::HasFatalFailure()) return;
                    QStringList remaining = office.files();
                    remaining.removeOne("План 1.vrd");
                    if (remaining.removeOne(".~lock.План 1.vrd#")) {
                        const QByteArray freed = readBytes(office.lock());
                        EXPECT_TRUE(folder.mode & S_ISVTX) << where << ": a lock is left";
                        EXPECT_TRUE(freed.endsWith('\n') && !ParsePlanLockText(freed)) << where << ": " << freed.constData();
                    }
                    EXPECT_EQ(remaining, QStringList()) << where;
                }
            }
        }
    }
}

// The folder's side file a fourth user's editor left that the others may not
// open (0400: made under umask 077 by an editor that ended before it gave the
// file its mode), in their group folder without the sticky bit, with or
// without a crashed editor's lock: the first of them to meet it removes it
// and makes it anew at once, and exactly one holds the plan, round after round.
TEST(PlanLockRace, ASideFileTheOthersMayNotOpenIsRemovedAndExactlyOneHoldsThePlan) {
    using testing::kColleagues;
    using testing::kFourthUser;
    using testing::OfficeFolder;
    if (::geteuid() != 0) GTEST_SKIP() << "only root may run a process as another user";
    constexpr int kRounds = 10;
    OfficeFolder office(02770, 0);
    for (const auto& o : kOffices) {
        Takers takers(office.plan(), colleaguesTaking(o.editors, o.users));
        ASSERT_EQ(takers.started(), QByteArrayList(o.editors, "ready"));
        for (const bool lockLeft : {false, true}) {
            for (int round = 0; round < kRounds; ++round) {
                const std::string where = QStringLiteral("%1 editors of %2 users, %3, round %4")
                                              .arg(o.editors)
                                              .arg(o.users)
                                              .arg(QLatin1String(lockLeft ? "a lock left" : "no lock"))
                                              .arg(round)
                                              .toStdString();
                office.clear();
                office.leaveSideFile(kFourthUser, 0400);
                if (lockLeft) office.leaveLock(kColleagues[0], 0664);
                expectOneHolder(takers.round(), o.editors, where);
                if (::testing::Test::HasFatalFailure()) return;
                EXPECT_EQ(office.files(), QStringList{"План 1.vrd"}) << where;
            }
        }
    }
}

}  // namespace
}  // namespace veredan
