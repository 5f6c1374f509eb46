#include "shell/files/plan_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>

#include "platform/file_identity.h"
#include "platform/file_replacement.h"
#include "platform/temporary_names.h"
#include "shell/files/plan_path.h"

namespace veredan {

namespace {

// A lock file is one short line; anything much longer is no lock of ours.
constexpr qint64 kMaxLockFileBytes = 4096;
// A lock's time is written in whole seconds and a process's start is known
// to about a second: a process counts as started after the lock only when it
// started this much later.
constexpr qint64 kStartSlackSeconds = 2;
// A lock time written without its offset from UTC (older editors wrote the
// local time) is read as this computer's local time, which is off the moment
// meant by as much as a zone's offset from UTC.
constexpr qint64 kMaxZoneOffsetSeconds = 14 * 3600;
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
// The earlier holders kept in a lock stay few and short: those beyond are left out.
constexpr qsizetype kMaxPreviousBytes = 2048;
constexpr int kMaxHolders = 16;
// The side file whose flock() an editor holds while it reads a lock file of
// the folder and changes it: one short name for the whole folder, whatever
// the plans are called. No plan's lock (".~lock.<name>#") nor temporary file
// (".~vrd" and ten letters) is ever so named.
constexpr char kGuardName[] = ".~vrd.lock";
// How long an editor waits for another to finish changing a lock of the
// folder: a change takes moments; one held longer is held by no editor.
constexpr std::chrono::seconds kGuardWait(5);
constexpr std::chrono::milliseconds kGuardPause(2);

QString withoutSeparators(QString text) {
    return text.replace(QLatin1Char(','), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Lets the editors of this program change a folder's lock files one at a
// time, each comparing the lock it read with the one it changes: held, it is
// the flock() of the folder's side file (kGuardName). Whoever holds it
// removes the side file as it lets go, so that nothing is left beside the
// plans; an editor that got the flock of a side file no longer under that
// name tries the one there now. The side file is made read-only: an flock
// needs no more, and any user who may read the folder can hold it.
class LockChangeGuard {
public:
    explicit LockChangeGuard(const QByteArray& lockName) : m_path(FolderOfPath(lockName) + '/' + kGuardName) {
        const auto deadline = std::chrono::steady_clock::now() + kGuardWait;
        for (;;) {
            int fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                fd = ::open(m_path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0444);
                if (fd < 0 && errno == EEXIST) continue;
            }
            if (fd < 0 && errno == EINTR) continue;
            if (fd < 0) {
                m_error = errno;
                return;
            }
            struct stat opened {};
            if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                m_error = S_ISDIR(opened.st_mode) ? EISDIR : EEXIST;
                ::close(fd);
                return;
            }
            int locked = 0;
            while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(kGuardPause);
            struct stat named {};
            if (locked == 0 && ::lstat(m_path.constData(), &named) == 0 &&
                FileIdentity::of(named) == FileIdentity::of(opened)) {
                m_fd = fd;
                return;
            }
            const int error = locked == 0 ? EWOULDBLOCK : errno;
            ::close(fd);
            if (std::chrono::steady_clock::now() >= deadline) {
                m_error = error;
                return;
            }
        }
    }
    ~LockChangeGuard() {
        if (m_fd < 0) return;
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
    LockChangeGuard(const LockChangeGuard&) = delete;
    LockChangeGuard& operator=(const LockChangeGuard&) = delete;

    // The system's error number when the guard could not be held; 0 while it is.
    int error() const { return m_error; }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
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
LockFileFound findLockFile(const QByteArray& name) {
    LockFileFound found;
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return found;
    found.exists = true;
    found.folder = S_ISDIR(info.st_mode);
    found.identity = FileIdentity::of(info);
    if (!S_ISREG(info.st_mode)) return found;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return found;
    // What was opened may have replaced what was looked at: it counts only when it is that regular file.
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && FileIdentity::of(opened) == found.identity) {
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

// Whether the file under the lock's name is still the one seen: it has its
// number and its text (the system may give a removed lock's number straight
// to the next new file, but another editor's lock names another process or
// another time).
bool stillSeen(const QByteArray& name, const LockFileFound& seen) {
    const LockFileFound now = findLockFile(name);
    return now.exists && now.identity == seen.identity && now.text == seen.text;
}

// A new file beside the lock holding text, under a temporary name (see
// TemporaryNameIn) put into side; the system's error number when none can be
// written (side is then empty).
int writeSideFile(const QByteArray& lockName, const QByteArray& text, const PlanLock::FileWriter& write,
                  QByteArray& side) {
    return MakeTemporaryIn(FolderOfPath(lockName), side, [&](const QByteArray& name) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return errno;
        int error = write(fd, text);
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) ::unlink(name.constData());
        return error == EEXIST ? EIO : error;
    });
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
Created createLockFile(const QByteArray& name, const QByteArray& text, const PlanLock::FileWriter& write) {
    QByteArray side;
    if (writeSideFile(name, text, write, side) == 0) {
        const int linked = ::link(side.constData(), name.constData());
        const int linkError = errno;
        ::unlink(side.constData());
        if (linked == 0) return {Creation::Created};
        if (linkError == EEXIST) return {Creation::Exists};
        if (linkError == ENAMETOOLONG) return {Creation::Failed, linkError};
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return {errno == EEXIST ? Creation::Exists : Creation::Failed, errno};
    int error = write(fd, text);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        return {Creation::Failed, error};
    }
    return {Creation::Created};
}

// Removes the file under the lock's name when it is still the one seen.
// Returns the system's error number when it could not be removed (0 otherwise).
int removeIfStill(const QByteArray& name, const LockFileFound& seen) {
    if (!stillSeen(name, seen)) return 0;
    return ::unlink(name.constData()) == 0 || errno == ENOENT ? 0 : errno;
}

// Puts text under the lock's name in one step when the file there is still
// the one seen. Returns the system's error number when the text could not
// be written: the file under the lock's name is then left as it is.
int replaceIfStill(const QByteArray& name, const LockFileFound& seen, const QByteArray& text,
                   const PlanLock::FileWriter& write) {
    QByteArray side;
    if (const int error = writeSideFile(name, text, write, side)) return error;
    if (!stillSeen(name, seen) || ::rename(side.constData(), name.constData()) != 0) ::unlink(side.constData());
    return 0;
}

PlanLock::Taking notTaken(int error) {
    return {false, std::nullopt,
            error == ENAMETOOLONG ? PlanLock::Failure::NameTooLong : PlanLock::Failure::CannotWrite, error};
}

// The time with its offset from UTC, which ISO form writes only for a time so given.
QString isoTimeWithOffset(const QDateTime& time) {
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

// The owner lines a lock text names, each without its end of line: its
// owner's first, then those of the earlier holders it was taken over from,
// nearest first. Each earlier holder is a line "previous=" and its owner
// line with tabs for commas; the editors before kept the earlier holder's
// whole lock text in base64 instead, itself naming those before it, and such
// locks are read too.
QList<QByteArray> holderLines(const QByteArray& text) {
    const QList<QByteArray> lines = text.left(kMaxLockFileBytes).split('\n');
    QList<QByteArray> holders{lines.constFirst()};
    for (qsizetype i = 1; i < lines.size() && holders.size() < kMaxHolders; ++i) {
        if (!lines[i].startsWith(kPreviousKey)) continue;
        const QByteArray value = lines[i].mid(kPreviousKey.size());
        if (value.contains('\t')) {
            holders.append(QByteArray(value).replace('\t', ','));
            continue;
        }
        // Decoded, the nested text is shorter than the line holding it: the reading ends.
        holders.append(holderLines(QByteArray::fromBase64(value.trimmed())));
    }
    if (holders.size() > kMaxHolders) holders.resize(kMaxHolders);
    return holders;
}

// The lock text of holders as holderLines() reads them: the first line as
// it stands, the earlier holders that name an editor after it, as many as fit.
QByteArray lockTextOf(const QList<QByteArray>& holders) {
    if (holders.isEmpty()) return {};
    QByteArray text = holders.constFirst() + '\n';
    qsizetype previousBytes = 0;
    for (qsizetype i = 1; i < holders.size(); ++i) {
        if (holders[i].contains('\t') || !ParsePlanLockText(holders[i])) continue;
        // Tabs for commas: an older editor, which reads four comma-separated fields of the whole text, still does.
        const QByteArray line = kPreviousKey + QByteArray(holders[i]).replace(',', '\t') + '\n';
        previousBytes += line.size();
        if (previousBytes > kMaxPreviousBytes) break;
        text += line;
    }
    return text;
}

}  // namespace

PlanLockOwner PlanLockOwner::thisProcess() {
    PlanLockOwner owner;
    owner.user = qEnvironmentVariable("USER");
#if defined(Q_OS_UNIX)
    if (owner.user.isEmpty()) {
        // The user as the system's user database names the one this process runs as.
        std::array<char, 4096> buffer{};
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            owner.user = QString::fromLocal8Bit(found->pw_name);
    }
#endif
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
    const QByteArray line = (withoutSeparators(owner.user) + QLatin1Char(',') + withoutSeparators(owner.host) +
                             QLatin1Char(',') + QString::number(owner.pid) + QLatin1Char(',') + since)
                                .toUtf8();
    return lockTextOf(QList<QByteArray>{line} + (previous.isEmpty() ? QList<QByteArray>() : holderLines(previous)));
}

QByteArray PreviousPlanLockText(const QByteArray& text) { return lockTextOf(holderLines(text).mid(1)); }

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
    const qint64 slack =
        kStartSlackSeconds + (owner.since.timeSpec() == Qt::LocalTime ? kMaxZoneOffsetSeconds : 0);
    const bool startedLater =
        process.started.isValid() && owner.since.isValid() && process.started > owner.since.addSecs(slack);
    return !startedLater;
}

PlanLock::PlanLock(PlanLockOwner me, ProcessProbe probe, FileWriter write)
    : m_me(std::move(me)), m_probe(std::move(probe)), m_write(std::move(write)) {
    if (!m_write)
        m_write = [](int fd, const QByteArray& bytes) {
            return systemFileCalls().writeAll(fd, bytes.constData(), bytes.size());
        };
}

PlanLock::~PlanLock() { drop(); }

std::optional<PlanLockOwner> PlanLock::liveOwner(const std::optional<PlanLockOwner>& named) const {
    if (!named || named->sameProcess(m_me)) return std::nullopt;
    // Our number in a lock that is not ours: the earlier process given that number has ended.
    if (named->host == m_me.host && named->pid == m_me.pid) return std::nullopt;
    const ProcessInfo process = named->host == m_me.host ? m_probe(named->pid) : ProcessInfo{};
    if (!PlanLockAlive(*named, m_me.host, process)) return std::nullopt;
    return named;
}

bool PlanLock::holds(const QString& planPath) const { return !m_plan.isEmpty() && SamePlanFile(m_plan, planPath); }

std::optional<PlanLockOwner> PlanLock::heldByOther(const QString& planPath) const {
    const LockFileFound found = findLockFile(QFile::encodeName(PlanLockPath(planPath)));
    if (found.writing) return PlanLockOwner{};
    return liveOwner(found.owner);
}

PlanLock::Taking PlanLock::createLock(const QString& lockPath, bool held) {
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    const QByteArray text = PlanLockText(me);
    const QByteArray name = QFile::encodeName(lockPath);
    // The taking when the lock found holds the plan: none when it is left over or names nobody.
    const auto heldBy = [&](const LockFileFound& found) -> std::optional<Taking> {
        // A lock naming this very process is ours: this lock's when it holds the plan, else another window's.
        if (found.owner && found.owner->sameProcess(m_me)) return Taking{held, held ? std::nullopt : found.owner};
        if (std::optional<PlanLockOwner> holder = liveOwner(found.owner)) return Taking{held, std::move(holder)};
        return std::nullopt;
    };
    int rereads = 0;
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        {
            const LockChangeGuard guard(name);
            if (guard.error()) {
                // No lock can be made or changed here, but one there still names who holds the plan.
                const LockFileFound found = findLockFile(name);
                if (found.writing) return {false, PlanLockOwner{}};
                return heldBy(found).value_or(notTaken(guard.error()));
            }
            const Created created = createLockFile(name, text, m_write);
            if (created.result == Creation::Created) return {true};
            if (created.result == Creation::Failed) return notTaken(created.error);
            const LockFileFound found = findLockFile(name);
            if (!found.exists) continue;  // dropped meanwhile by an editor that takes no guard
            if (found.folder) return {false, std::nullopt, Failure::NameInUse};
            if (!found.writing) {
                if (std::optional<Taking> taking = heldBy(found)) return *taking;
                // Left over, or naming nobody: taken over.
                if (const int error = removeIfStill(name, found)) return notTaken(error);
                continue;
            }
        }
        // Being written by an editor that takes no guard: read again in a moment, the guard let go meanwhile.
        if (++rereads > kWritingRereads) return {false, PlanLockOwner{}};
        QThread::msleep(kWritingRereadPauseMs);
        --attempt;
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
    const QByteArray name = QFile::encodeName(lockPath);
    const LockChangeGuard guard(name);
    if (guard.error()) return false;
    // The editor it is taken from gets it back when this one lets the plan go.
    const LockFileFound found = findLockFile(name);
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    QByteArray side;
    if (writeSideFile(name, PlanLockText(me, liveOwner(found.owner) ? found.text : QByteArray()), m_write, side) != 0)
        return false;
    // The rename replaces whatever regular file or link stands there, in one step.
    if (::rename(side.constData(), name.constData()) != 0) {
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
    const QList<QByteArray> holders = holderLines(text);
    for (qsizetype i = 1; i < holders.size(); ++i) {
        const std::optional<PlanLockOwner> owner = ParsePlanLockText(holders[i]);
        if (owner && owner->sameProcess(m_me)) continue;
        if (liveOwner(owner)) return withoutMe(lockTextOf(holders.mid(i)));
    }
    return {};
}

QByteArray PlanLock::withoutMe(const QByteArray& text) const {
    QList<QByteArray> holders = holderLines(text);
    const qsizetype before = holders.size();
    holders.erase(std::remove_if(holders.begin() + 1, holders.end(),
                                 [this](const QByteArray& line) {
                                     const std::optional<PlanLockOwner> owner = ParsePlanLockText(line);
                                     return owner && owner->sameProcess(m_me);
                                 }),
                  holders.end());
    return holders.size() == before ? text : lockTextOf(holders);
}

void PlanLock::drop() {
    if (m_plan.isEmpty()) return;
    const QByteArray name = QFile::encodeName(std::exchange(m_lockPath, QString()));
    m_plan.clear();
    // Without the guard the lock is left as it is: once this editor has ended, the next takes it over.
    const LockChangeGuard guard(name);
    if (guard.error()) return;
    const LockFileFound found = findLockFile(name);
    if (!found.owner) return;
    if (!found.owner->sameProcess(m_me)) {
        // Another editor took the lock over meanwhile: it stays theirs, without us to give it back to - or,
        // where that cannot be written, exactly as it is.
        const QByteArray without = withoutMe(found.text);
        if (without != found.text) replaceIfStill(name, found, without, m_write);
        return;
    }
    // Ours: given back to the editor it was taken from, else (or where that cannot be written) removed.
    const QByteArray handedBack = handedBackText(found.text);
    if (handedBack.isEmpty() || replaceIfStill(name, found, handedBack, m_write) != 0) removeIfStill(name, found);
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
