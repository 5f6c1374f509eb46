#include "platform/process_info.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <string>

#include "platform/process_stat.h"

#if defined(Q_OS_UNIX)
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace veredan {

namespace {

// /proc's files are short; more than this is no file of the system's.
constexpr qint64 kMaxProcFileBytes = 64 * 1024;

QByteArray procFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(kMaxProcFileBytes);
}

// The system's start, in seconds since the epoch: "btime" of /proc/stat; 0 when unknown.
qint64 bootTime() {
    for (const QByteArray& line : procFile(QStringLiteral("/proc/stat")).split('\n')) {
        if (!line.startsWith("btime ")) continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        return ok ? seconds : 0;
    }
    return 0;
}

}  // namespace

ProcessInfo ProcessOfThisComputer(qint64 pid) {
    ProcessInfo info;
#if defined(Q_OS_UNIX)
    if (pid <= 0 || pid != static_cast<qint64>(static_cast<pid_t>(pid))) return info;
    const std::optional<std::string> line = readProcessStatLine(pid);
    if (!line || line->find(')') == std::string::npos) {
        // No /proc here: signal 0 only asks whether the process exists (EPERM: another user's).
        info.running = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
        return info;
    }
    const std::optional<ProcessStat> stat = parseProcessStat(*line);
    if (!stat) return info;
    info.running = stat->state != 'Z' && stat->state != 'X';
    if (stat->startTicks) info.startTicks = qint64(*stat->startTicks);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const qint64 boot = bootTime();
    if (info.startTicks && ticksPerSecond > 0 && boot > 0) {
        info.started = QDateTime::fromMSecsSinceEpoch(boot * 1000 + *info.startTicks * 1000 / ticksPerSecond);
    }
#else
    // Without a way to ask, a process is taken to run: the user decides.
    info.running = pid > 0;
#endif
    return info;
}

}  // namespace veredan
