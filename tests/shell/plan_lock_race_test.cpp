// Editors started as processes of their own, all taking one plan at once.
// Apart from the thread-checking program: it starts processes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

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
            std::vector<std::unique_ptr<QProcess>> takers;
            for (int i = 0; i < editors; ++i) {
                takers.push_back(std::make_unique<QProcess>());
                takers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                takers.back()->start(QStringLiteral(VEREDAN_PLAN_LOCK_TAKER), {plan});
            }
            for (auto& taker : takers) ASSERT_EQ(nextLine(*taker), "ready") << where.toStdString();
            // All take the plan at one moment, a little after all are told it.
            const QByteArray moment = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 100) + '\n';
            for (auto& taker : takers) taker->write(moment);
            int taken = 0;
            qint64 holder = 0;
            for (auto& taker : takers) {
                const QByteArray said = nextLine(*taker);
                EXPECT_TRUE(said == "taken" || said == "held") << where.toStdString() << ": " << said.constData();
                if (said == "taken") {
                    ++taken;
                    holder = taker->processId();
                }
            }
            const std::optional<PlanLockOwner> named = ParsePlanLockText(readBytes(PlanLockPath(plan)));
            for (auto& taker : takers) {
                taker->write("drop\n");
                taker->closeWriteChannel();
            }
            for (auto& taker : takers) {
                EXPECT_TRUE(taker->waitForFinished(30000)) << where.toStdString();
                EXPECT_EQ(taker->exitCode(), 0) << where.toStdString();
            }
            ASSERT_EQ(taken, 1) << where.toStdString();
            ASSERT_TRUE(named) << where.toStdString();
            EXPECT_EQ(named->pid, holder) << where.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"План 1.vrd"})
                << where.toStdString();
        }
    }
}

}  // namespace
}  // namespace veredan
