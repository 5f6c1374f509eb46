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
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "shell/files/plan_path.h"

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
// A lock file without its end of line changed this recently is being
// written by the editor that just created it (where the folder takes no
// links it is created empty and then written): it is read again a few times
// over a short while - the writer needs only moments - before it counts as
// held by an editor not yet named. Older, it was left so by a crash.
constexpr qint64 kWritingSeconds = 5;
constexpr int kWritingRereads = 10;
constexpr int kWritingRereadPauseMs = 20;
const QLatin1String kStartTicksKey("start=");
const QByteArray kPreviousKey("previous=");
// The lock texts kept of editors the lock was taken over from stay short: a
// longer one keeps only its owner's line.
constexpr qsizetype kMaxPreviousBytes = 2048;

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
    bool folder = false;   // a folder under the lock's name: nothing can be locked
    bool writing = false;  // a regular file whose writer has not finished it yet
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
        const bool justChanged = std::llabs(qint64(std::time(nullptr)) - qint64(opened.st_mtime)) <= kWritingSeconds;
        found.writing = !text.endsWith('\n') && justChanged;
        if (!found.writing) found.owner = ParsePlanLockText(text);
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
struct Created {
    Creation result = Creation::Failed;
    int error = 0;  // the system's error number of Failed
};

// Creates the lock file holding text when no file is under its name. The
// text is written aside and linked under the lock's name, so that no other
// editor ever reads a half written lock; where the folder cannot hold links
// the lock file is created exclusively and written in place.
Created createLockFile(const QString& lockPath, const QByteArray& text) {
    const QByteArray name = QFile::encodeName(lockPath);
    const QByteArray side = writeSideFile(lockPath, text);
    if (!side.isEmpty()) {
        const int linked = ::link(side.constData(), name.constData());
        const int linkError = errno;
        ::unlink(side.constData());
        if (linked == 0) return {Creation::Created};
        if (linkError == EEXIST) return {Creation::Exists};
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return {errno == EEXIST ? Creation::Exists : Creation::Failed, errno};
    const bool written = writeAll(fd, text);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(name.constData());
        return {Creation::Failed, error};
    }
    return {Creation::Created};
}

// Removes the file under the lock's name when it is still the one seen: it
// is moved aside first, and put back when another editor replaced it
// meanwhile. A file is the one seen when it has its number and its text: the
// system may give a removed lock's number straight to the next new file, but
// another editor's lock names another process or another time. Returns the
// system's error number when the file could not be moved (0 otherwise).
int removeIfStill(const QString& lockPath, const LockFileFound& seen) {
    const QByteArray name = QFile::encodeName(lockPath);
    const QByteArray aside =
        name + ".gone." + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    if (::rename(name.constData(), aside.constData()) != 0) return errno == ENOENT ? 0 : errno;
    const LockFileFound moved = findLockFile(QFile::decodeName(aside));
    if (moved.exists && moved.identity == seen.identity && moved.text == seen.text) {
        ::unlink(aside.constData());
        return 0;
    }
    // Not the one seen: back under its name, unless yet another lock stands there now.
    if (::link(aside.constData(), name.constData()) != 0 && errno != EEXIST) {
        ::rename(aside.constData(), name.constData());
        return 0;
    }
    ::unlink(aside.constData());
    return 0;
}

// Puts text under the lock's name in one step when the file there is still
// the one seen. Between the look and the replacement another editor may
// take the lock over: its line is then replaced, which names an editor that
// still holds the plan rather than leaving it unlocked.
void replaceIfStill(const QString& lockPath, const LockFileFound& seen, const QByteArray& text) {
    const QByteArray side = writeSideFile(lockPath, text);
    if (side.isEmpty()) {
        removeIfStill(lockPath, seen);
        return;
    }
    const LockFileFound now = findLockFile(lockPath);
    const bool still = now.exists && now.identity == seen.identity && now.text == seen.text;
    if (!still || ::rename(side.constData(), QFile::encodeName(lockPath).constData()) != 0) ::unlink(side.constData());
}

// The time with its offset from UTC, which ISO form writes only for a time so given.
QString isoTimeWithOffset(const QDateTime& time) {
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

}  // namespace

PlanLockOwner PlanLockOwner::thisProcess() {
    PlanLockOwner owner;
    owner.user = qEnvironmentVariable("USER");
    if (owner.user.isEmpty()) owner.user = qEnvironmentVariable("USERNAME");
    owner.host = QSysInfo::machineHostName();
    owner.pid = QCoreApplication::applicationPid();
    owner.since = QDateTime::currentDateTime();
    owner.startTicks = ProcessOfThisComputer(owner.pid).startTicks;
    return owner;
}

QString PlanLockPath(const QString& planPath) {
    const QFileInfo plan(RealPlanPath(planPath));
    return plan.path() + QStringLiteral("/.~lock.") + plan.fileName() + QLatin1Char('#');
}

QByteArray PlanLockText(const PlanLockOwner& owner, const QByteArray& previous) {
    QString since = isoTimeWithOffset(owner.since);
    if (owner.startTicks) since += QLatin1Char(' ') + kStartTicksKey + QString::number(*owner.startTicks);
    QByteArray text = (withoutCommas(owner.user) + QLatin1Char(',') + withoutCommas(owner.host) + QLatin1Char(',') +
                       QString::number(owner.pid) + QLatin1Char(',') + since + QLatin1Char('\n'))
                          .toUtf8();
    if (previous.isEmpty()) return text;
    const QByteArray kept = previous.size() > kMaxPreviousBytes ? previous.left(previous.indexOf('\n') + 1) : previous;
    // Base64 holds no comma and no line break: an older editor still reads four fields.
    return text + kPreviousKey + kept.toBase64() + '\n';
}

QByteArray PreviousPlanLockText(const QByteArray& text) {
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(kPreviousKey)) return QByteArray::fromBase64(line.mid(kPreviousKey.size()).trimmed());
    }
    return {};
}

std::optional<PlanLockOwner> ParsePlanLockText(const QByteArray& text) {
    // The owner's line: the first, as older editors wrote a lock's only line.
    const QString trimmed = QString::fromUtf8(text).trimmed();
    const QStringList fields = trimmed.left(trimmed.indexOf(QLatin1Char('\n'))).split(QLatin1Char(','));
    if (fields.size() != 4) return std::nullopt;
    PlanLockOwner owner;
    bool pidRead = false;
    owner.user = fields[0];
    owner.host = fields[1];
    owner.pid = fields[2].toLongLong(&pidRead);
    if (!pidRead || owner.pid <= 0 || owner.host.isEmpty()) return std::nullopt;
    // "since", then what else is known of the holder, blank-separated.
    const QStringList stamp = fields[3].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!stamp.isEmpty()) owner.since = QDateTime::fromString(stamp.constFirst(), Qt::ISODate);
    for (const QString& item : stamp) {
        if (!item.startsWith(kStartTicksKey)) continue;
        bool ticksRead = false;
        const qint64 ticks = item.mid(kStartTicksKey.size()).toLongLong(&ticksRead);
        if (ticksRead && ticks >= 0) owner.startTicks = ticks;
    }
    return owner;
}

bool PlanLockAlive(const PlanLockOwner& owner, const QString& thisHost, const ProcessInfo& process) {
    if (owner.host != thisHost) return true;
    if (!process.running) return false;
    // The start in ticks tells the process itself, whatever the clock did since the lock was written.
    if (owner.startTicks && process.startTicks) return *owner.startTicks == *process.startTicks;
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

bool PlanLock::holds(const QString& planPath) const { return !m_plan.isEmpty() && SamePlanFile(m_plan, planPath); }

std::optional<PlanLockOwner> PlanLock::heldByOther(const QString& planPath) const {
    const LockFileFound found = findLockFile(PlanLockPath(planPath));
    if (found.writing) return PlanLockOwner{};
    return liveOwner(found.owner);
}

PlanLock::Taking PlanLock::createLock(const QString& lockPath, bool held) {
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    const QByteArray text = PlanLockText(me);
    int rereads = 0;
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        const Created created = createLockFile(lockPath, text);
        if (created.result == Creation::Created) return {true};
        if (created.result == Creation::Failed) return {false, std::nullopt, Failure::CannotWrite, created.error};
        const LockFileFound found = findLockFile(lockPath);
        if (!found.exists) continue;  // dropped meanwhile
        if (found.folder) return {false, std::nullopt, Failure::NameInUse};
        if (found.writing) {
            if (++rereads > kWritingRereads) return {false, PlanLockOwner{}};
            QThread::msleep(kWritingRereadPauseMs);
            --attempt;
            continue;
        }
        // A lock naming this very process is ours: this lock's when it holds the plan, else another window's.
        if (found.owner && found.owner->sameProcess(m_me)) return {held, held ? std::nullopt : found.owner};
        if (std::optional<PlanLockOwner> holder = liveOwner(found.owner)) return {held, std::move(holder)};
        // Left over, or naming nobody: taken over, unless another editor took it meanwhile.
        if (const int error = removeIfStill(lockPath, found)) return {false, std::nullopt, Failure::CannotWrite, error};
    }
    return {false, std::nullopt, Failure::CannotWrite};
}

PlanLock::Taking PlanLock::take(const QString& planPath) {
    if (holds(planPath)) {
        // The file may have gone with its folder: made anew where it is now.
        m_lockPath = PlanLockPath(m_plan);
        createLock(m_lockPath, true);
        return {true};
    }
    drop();
    const QString lockPath = PlanLockPath(planPath);
    Taking taking = createLock(lockPath, false);
    if (taking.taken) {
        m_plan = planPath;
        m_lockPath = lockPath;
    }
    return taking;
}

bool PlanLock::takeOver(const QString& planPath) {
    if (!holds(planPath)) drop();
    const QString lockPath = PlanLockPath(planPath);
    // The editor it is taken from gets it back when this one lets the plan go.
    const LockFileFound found = findLockFile(lockPath);
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    const QByteArray side =
        writeSideFile(lockPath, PlanLockText(me, liveOwner(found.owner) ? found.text : QByteArray()));
    if (side.isEmpty()) return false;
    // The rename replaces whatever regular file or link stands there, in one step.
    if (::rename(side.constData(), QFile::encodeName(lockPath).constData()) != 0) {
        ::unlink(side.constData());
        return false;
    }
    m_plan = planPath;
    m_lockPath = lockPath;
    return true;
}

void PlanLock::takeFrom(PlanLock& other) {
    if (&other == this) return;
    drop();
    m_plan = std::exchange(other.m_plan, QString());
    m_lockPath = std::exchange(other.m_lockPath, QString());
}

QByteArray PlanLock::handedBackText(const QByteArray& text) const {
    // Each text kept is shorter than the one keeping it: the walk ends.
    for (QByteArray previous = PreviousPlanLockText(text); !previous.isEmpty();
         previous = PreviousPlanLockText(previous)) {
        const std::optional<PlanLockOwner> owner = ParsePlanLockText(previous);
        if (owner && owner->sameProcess(m_me)) continue;
        if (liveOwner(owner)) return previous;
    }
    return {};
}

QByteArray PlanLock::withoutMe(const QByteArray& text) const {
    const QByteArray previous = PreviousPlanLockText(text);
    if (previous.isEmpty()) return text;
    const std::optional<PlanLockOwner> owner = ParsePlanLockText(previous);
    const QByteArray rest = owner && owner->sameProcess(m_me) ? PreviousPlanLockText(previous) : withoutMe(previous);
    const QByteArray ownLine = text.left(text.indexOf('\n') + 1);
    return rest.isEmpty() ? ownLine : ownLine + kPreviousKey + rest.toBase64() + '\n';
}

void PlanLock::drop() {
    if (m_plan.isEmpty()) return;
    const QString lockPath = std::exchange(m_lockPath, QString());
    m_plan.clear();
    const LockFileFound found = findLockFile(lockPath);
    if (!found.owner) return;
    if (!found.owner->sameProcess(m_me)) {
        // Another editor took the lock over meanwhile: it stays theirs, without us to give it back to.
        const QByteArray without = withoutMe(found.text);
        if (without != found.text) replaceIfStill(lockPath, found, without);
        return;
    }
    const QByteArray handedBack = handedBackText(found.text);
    if (!handedBack.isEmpty()) replaceIfStill(lockPath, found, handedBack);
    else removeIfStill(lockPath, found);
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
