#include "shell/files/plan_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <utility>

namespace veredan {

namespace {

// A lock file is one short line; anything much longer is no lock of ours.
constexpr qint64 kMaxLockFileBytes = 4096;
// A lock's time is written in whole seconds and a process's start is known
// to about a second: a process counts as started after the lock only when it
// started this much later.
constexpr qint64 kStartSlackSeconds = 2;
// Tries of taking a lock whose file changes under us (another editor takes
// or drops it meanwhile) before the plan is left unlocked.
constexpr int kTakeAttempts = 8;

QString withoutCommas(QString text) {
    return text.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Which file stands under the lock's name: a file replaced meanwhile is another one.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct LockFileFound {
    bool exists = false;
    bool folder = false;  // a folder under the lock's name: nothing can be locked
    FileIdentity identity;
    QByteArray text;                     // what a regular file holds (its first bytes)
    std::optional<PlanLockOwner> owner;  // none unless it is a regular file naming one
};

// The lock file as it stands, without following a link and without waiting
// on a FIFO or device put under its name.
LockFileFound findLockFile(const QString& lockPath) {
    LockFileFound found;
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return found;
    found.exists = true;
    found.folder = S_ISDIR(info.st_mode);
    found.identity = {info.st_dev, info.st_ino};
    if (!S_ISREG(info.st_mode)) return found;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return found;
    // What was opened may have replaced what was looked at: it counts only when it is that regular file.
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        FileIdentity{opened.st_dev, opened.st_ino} == found.identity) {
        QByteArray text(kMaxLockFileBytes, Qt::Uninitialized);
        qsizetype length = 0;
        while (length < text.size()) {
            const ssize_t got = ::read(fd, text.data() + length, std::size_t(text.size() - length));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            length += got;
        }
        text.truncate(length);
        found.owner = ParsePlanLockText(text);
        found.text = std::move(text);
    }
    ::close(fd);
    return found;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += n;
    }
    return true;
}

// A new file beside the lock holding text, under a name no one else uses;
// empty when none can be written.
QByteArray writeSideFile(const QString& lockPath, const QByteArray& text) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QByteArray name =
            QFile::encodeName(lockPath) + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return {};
        const bool written = writeAll(fd, text);
        if (::close(fd) != 0 || !written) {
            ::unlink(name.constData());
            return {};
        }
        return name;
    }
    return {};
}

enum class Creation { Created, Exists, Failed };

// Creates the lock file holding text when no file is under its name. The
// text is written aside and linked under the lock's name, so that no other
// editor ever reads a half written lock; where the folder cannot hold links
// the lock file is created exclusively and written in place.
Creation createLockFile(const QString& lockPath, const QByteArray& text) {
    const QByteArray name = QFile::encodeName(lockPath);
    const QByteArray side = writeSideFile(lockPath, text);
    if (!side.isEmpty()) {
        const int linked = ::link(side.constData(), name.constData());
        const int linkError = errno;
        ::unlink(side.constData());
        if (linked == 0) return Creation::Created;
        if (linkError == EEXIST) return Creation::Exists;
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? Creation::Exists : Creation::Failed;
    const bool written = writeAll(fd, text);
    if (::close(fd) != 0 || !written) {
        ::unlink(name.constData());
        return Creation::Failed;
    }
    return Creation::Created;
}

// Removes the file under the lock's name when it is still the one seen: it
// is moved aside first, and put back when another editor replaced it
// meanwhile. A file is the one seen when it has its number and its text: the
// system may give a removed lock's number straight to the next new file, but
// another editor's lock names another process or another time.
void removeIfStill(const QString& lockPath, const LockFileFound& seen) {
    const QByteArray name = QFile::encodeName(lockPath);
    const QByteArray aside =
        name + ".gone." + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    if (::rename(name.constData(), aside.constData()) != 0) return;
    const LockFileFound moved = findLockFile(QFile::decodeName(aside));
    if (moved.exists && moved.identity == seen.identity && moved.text == seen.text) {
        ::unlink(aside.constData());
        return;
    }
    // Not the one seen: back under its name, unless yet another lock stands there now.
    if (::link(aside.constData(), name.constData()) != 0 && errno != EEXIST) {
        ::rename(aside.constData(), name.constData());
        return;
    }
    ::unlink(aside.constData());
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

bool PlanLockAlive(const PlanLockOwner& owner, const QString& thisHost, const ProcessInfo& process) {
    if (owner.host != thisHost) return true;
    if (!process.running) return false;
    const bool startedLater = process.started.isValid() && owner.since.isValid() &&
                              process.started > owner.since.addSecs(kStartSlackSeconds);
    return !startedLater;
}

PlanLock::PlanLock(PlanLockOwner me, ProcessProbe probe) : m_me(std::move(me)), m_probe(std::move(probe)) {}

PlanLock::~PlanLock() { drop(); }

std::optional<PlanLockOwner> PlanLock::liveOwner(const std::optional<PlanLockOwner>& named) const {
    if (!named || named->sameProcess(m_me)) return std::nullopt;
    const ProcessInfo process = named->host == m_me.host ? m_probe(named->pid) : ProcessInfo{};
    if (!PlanLockAlive(*named, m_me.host, process)) return std::nullopt;
    return named;
}

std::optional<PlanLockOwner> PlanLock::heldByOther(const QString& planPath) const {
    return liveOwner(findLockFile(PlanLockPath(planPath)).owner);
}

PlanLock::Taking PlanLock::take(const QString& planPath) {
    if (!m_plan.isEmpty() && m_plan == planPath) return {true, std::nullopt};
    drop();
    const QString lockPath = PlanLockPath(planPath);
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    const QByteArray text = PlanLockText(me);
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        const Creation created = createLockFile(lockPath, text);
        if (created == Creation::Created) {
            m_plan = planPath;
            return {true, std::nullopt};
        }
        if (created == Creation::Failed) break;
        const LockFileFound found = findLockFile(lockPath);
        if (!found.exists) continue;  // dropped meanwhile
        if (found.folder) break;
        if (std::optional<PlanLockOwner> holder = liveOwner(found.owner)) return {false, std::move(holder)};
        // Left over, or naming nobody: taken over, unless another editor took it meanwhile.
        removeIfStill(lockPath, found);
    }
    return {false, std::nullopt};
}

bool PlanLock::takeOver(const QString& planPath) {
    drop();
    const QString lockPath = PlanLockPath(planPath);
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    const QByteArray side = writeSideFile(lockPath, PlanLockText(me));
    if (side.isEmpty()) return false;
    // The rename replaces whatever regular file or link stands there, in one step.
    if (::rename(side.constData(), QFile::encodeName(lockPath).constData()) != 0) {
        ::unlink(side.constData());
        return false;
    }
    m_plan = planPath;
    return true;
}

void PlanLock::takeFrom(PlanLock& other) {
    if (&other == this) return;
    drop();
    m_plan = std::exchange(other.m_plan, QString());
}

void PlanLock::drop() {
    if (m_plan.isEmpty()) return;
    const QString lockPath = PlanLockPath(m_plan);
    m_plan.clear();
    const LockFileFound found = findLockFile(lockPath);
    // Another editor may have taken the lock over meanwhile: its lock stays.
    if (found.owner && found.owner->sameProcess(m_me)) removeIfStill(lockPath, found);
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
