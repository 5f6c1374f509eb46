#include "shell/files/plan_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QSysInfo>

#include <utility>

#if defined(Q_OS_UNIX)
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#endif

namespace veredan {

namespace {

// A lock file is one short line; anything much longer is no lock of ours.
constexpr qint64 kMaxLockFileBytes = 4096;

QString withoutCommas(QString text) {
    return text.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

std::optional<PlanLockOwner> readLockFile(const QString& lockPath, bool& exists) {
    QFile file(lockPath);
    exists = file.exists();
    if (!exists || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return ParsePlanLockText(file.read(kMaxLockFileBytes));
}

}  // namespace

PlanLockOwner PlanLockOwner::thisProcess() {
    PlanLockOwner owner;
    owner.user = qEnvironmentVariable("USER");
    if (owner.user.isEmpty()) owner.user = qEnvironmentVariable("USERNAME");
    owner.host = QSysInfo::machineHostName();
    owner.pid = QCoreApplication::applicationPid();
    owner.since = QDateTime::currentDateTime();
    return owner;
}

QString PlanLockPath(const QString& planPath) {
    const QFileInfo plan(planPath);
    return plan.path() + QStringLiteral("/.~lock.") + plan.fileName() + QLatin1Char('#');
}

QByteArray PlanLockText(const PlanLockOwner& owner) {
    return (withoutCommas(owner.user) + QLatin1Char(',') + withoutCommas(owner.host) + QLatin1Char(',') +
            QString::number(owner.pid) + QLatin1Char(',') + owner.since.toString(Qt::ISODate) + QLatin1Char('\n'))
        .toUtf8();
}

std::optional<PlanLockOwner> ParsePlanLockText(const QByteArray& text) {
    const QStringList fields = QString::fromUtf8(text).trimmed().split(QLatin1Char(','));
    if (fields.size() != 4) return std::nullopt;
    PlanLockOwner owner;
    bool pidRead = false;
    owner.user = fields[0];
    owner.host = fields[1];
    owner.pid = fields[2].toLongLong(&pidRead);
    owner.since = QDateTime::fromString(fields[3], Qt::ISODate);
    if (!pidRead || owner.pid <= 0 || owner.host.isEmpty()) return std::nullopt;
    return owner;
}

bool ProcessRunning(qint64 pid) {
#if defined(Q_OS_UNIX)
    if (pid <= 0 || pid != static_cast<qint64>(static_cast<pid_t>(pid))) return false;
    // Signal 0 only asks whether the process exists; EPERM: it does, another user's.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    // Without a way to ask, a lock is taken to be alive: the user decides.
    return pid > 0;
#endif
}

PlanLock::PlanLock(PlanLockOwner me, ProcessProbe running) : m_me(std::move(me)), m_running(std::move(running)) {}

PlanLock::~PlanLock() { drop(); }

std::optional<PlanLockOwner> PlanLock::heldByOther(const QString& planPath) const {
    bool exists = false;
    const std::optional<PlanLockOwner> owner = readLockFile(PlanLockPath(planPath), exists);
    if (!owner || owner->sameProcess(m_me)) return std::nullopt;
    // A process of this machine that has ended left its lock behind.
    if (owner->host == m_me.host && !m_running(owner->pid)) return std::nullopt;
    return owner;
}

bool PlanLock::take(const QString& planPath) {
    if (m_plan == planPath) return true;
    drop();
    if (heldByOther(planPath)) return false;
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    QSaveFile file(PlanLockPath(planPath));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(PlanLockText(me));
    if (!file.commit()) return false;
    m_plan = planPath;
    return true;
}

void PlanLock::drop() {
    if (m_plan.isEmpty()) return;
    const QString lockPath = PlanLockPath(m_plan);
    m_plan.clear();
    bool exists = false;
    const std::optional<PlanLockOwner> owner = readLockFile(lockPath, exists);
    // Another editor may have taken the lock over meanwhile: its lock stays.
    if (owner && owner->sameProcess(m_me)) QFile::remove(lockPath);
}

PlanFileStamp PlanFileStamp::of(const QString& path) {
    const QFileInfo info(path);
    PlanFileStamp stamp;
    if (!info.isFile()) return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    return stamp;
}

}  // namespace veredan
