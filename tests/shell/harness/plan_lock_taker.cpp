// Test-only program (never installed): an editor taking the lock of one plan.
// It answers "ready" once started, takes the lock when it reads a line, at
// the moment the line names (milliseconds since the epoch: several takers
// given one moment take the plan together), says "taken", "held" (another
// editor holds it) or "failed", then drops the lock and ends at the next line
// (or when its input ends).
//
//   plan_lock_taker <plan>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

#include "shell/files/plan_lock.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <plan>\n", argv[0]);
        return 2;
    }
    const QString plan = QString::fromLocal8Bit(argv[1]);
    veredan::PlanLock lock;
    std::string line;
    std::cout << "ready" << std::endl;
    if (!std::getline(std::cin, line)) return 1;
    const qint64 moment = QString::fromStdString(line).toLongLong();
    // Asleep until just before the moment, then awake to it.
    const qint64 asleep = moment - QDateTime::currentMSecsSinceEpoch() - 20;
    if (asleep > 0) QThread::msleep(static_cast<unsigned long>(asleep));
    while (QDateTime::currentMSecsSinceEpoch() < moment) {
    }
    const veredan::PlanLock::Taking taking = lock.take(plan);
    std::cout << (taking.taken ? "taken" : taking.holder ? "held" : "failed") << std::endl;
    std::getline(std::cin, line);
    lock.drop();
    return 0;
}
