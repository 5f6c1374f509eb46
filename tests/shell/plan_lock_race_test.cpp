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
};

// Starts one taker for each argument list, has them all take the plan at one
// moment, then drop it, and waits for their end.
Round raceFor(const QString& plan, const std::vector<QStringList>& takers) {
    std::vector<std::unique_ptr<QProcess>> processes;
    Round round;
    for (const QStringList& arguments : takers) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processes.back()->start(QStringLiteral(VEREDAN_PLAN_LOCK_TAKER), arguments + QStringList{plan});
    }
    for (auto& process : processes) round.said.append(nextLine(*process));
    // All take the plan at one moment, a little after all are told it.
    const QByteArray moment = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 100) + '\n';
    for (auto& process : processes) process->write(moment);
    for (auto& process : processes) {
        const QByteArray said = nextLine(*process);
        round.said.append(said);
        if (said == "held") ++round.held;
        if (said != "taken") continue;
        ++round.taken;
        round.holder = process->processId();
    }
    round.named = ParsePlanLockText(readBytes(PlanLockPath(plan)));
    for (auto& process : processes) {
        process->write("drop\n");
        process->closeWriteChannel();
    }
    for (auto& process : processes) {
        if (!process->waitForFinished(30000) || process->exitCode() != 0) round.said.append("not ended");
    }
    return round;
}

// Of three and of four editors taking a plan whose lock an ended editor
// left, started as separate processes, exactly one holds it, round after
// round; the others are told it is held. Nothing is left beside the plan
// once they end.
TEST(PlanLockRace, OfSeveralEditorsTakingAPlanWithALeftOverLockExactlyOneHoldsIt) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    const QByteArray leftOver = PlanLockText(
        {"ivanov", QSysInfo::machineHostName(), numberOfNoProcess(), QDateTime::currentDateTime(), std::nullopt});
    constexpr int kRounds = 20;
    for (const int editors : {3, 4}) {
        for (int round = 0; round < kRounds; ++round) {
            const QString where = QStringLiteral("%1 editors, round %2").arg(editors).arg(round);
            writeBytes(PlanLockPath(plan), leftOver);
            const Round r = raceFor(plan, std::vector<QStringList>(std::size_t(editors)));
            const QByteArray said = r.said.join(' ');
            ASSERT_EQ(r.taken, 1) << where.toStdString() << ": " << said.constData();
            EXPECT_EQ(r.held, editors - 1) << where.toStdString() << ": " << said.constData();
            ASSERT_TRUE(r.named) << where.toStdString();
            EXPECT_EQ(r.named->pid, r.holder) << where.toStdString();
            EXPECT_FALSE(said.contains("not ended")) << where.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"План 1.vrd"})
                << where.toStdString();
        }
    }
}

// Editors of two or three users of an office, each under umask 077, taking a
// plan of their group folder at once - with the set-group bit alone, or with
// the sticky bit besides, owned by root or by a fourth user - whether no lock
// is there, one a crashed editor of one of them left, or one a fourth user's
// left: exactly one holds it and the others are told it is held. Once they
// end, nothing is left beside the plan but, in a sticky folder, a lock that
// its owner alone may remove, reading as free.
TEST(PlanLockRace, OfSeveralUsersEditorsTakingAPlanOfTheirGroupFolderExactlyOneHoldsIt) {
    using testing::kColleagues;
    using testing::kFourthUser;
    using testing::OfficeFolder;
    if (::geteuid() != 0) GTEST_SKIP() << "only root may run a process as another user";
    const struct {
        mode_t mode;
        uid_t owner;
    } folders[] = {{02770, 0}, {03770, kFourthUser}};
    const struct {
        int editors;
        int users;
    } offices[] = {{3, 2}, {4, 3}};
    enum LeftOver { None, OneOfThem, FourthUser };
    constexpr int kRounds = 5;
    for (const auto& folder : folders) {
        OfficeFolder office(folder.mode, folder.owner);
        for (const auto& o : offices) {
            std::vector<QStringList> takers;
            for (int i = 0; i < o.editors; ++i) {
                const uid_t user = kColleagues[i % o.users];
                takers.push_back({"--uid", QString::number(user), "--gid", QString::number(user), "--groups",
                                  QString::number(testing::kOfficeGroup), "--umask", "077"});
            }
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
                    const Round r = raceFor(office.plan(), takers);
                    const QByteArray said = r.said.join(' ');
                    ASSERT_EQ(r.taken, 1) << where << ": " << said.constData();
                    EXPECT_EQ(r.held, o.editors - 1) << where << ": " << said.constData();
                    ASSERT_TRUE(r.named) << where;
                    EXPECT_EQ(r.named->pid, r.holder) << where;
                    EXPECT_FALSE(said.contains("not ended")) << where;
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

}  // namespace
}  // namespace veredan
