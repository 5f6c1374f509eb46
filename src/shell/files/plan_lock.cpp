#include "shell/files/plan_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>

#include "platform/files/file_age_rules.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_replacement.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/left_temporaries.h"
#include "platform/files/lock_wait.h"
#include "platform/files/temporary_names.h"
#include "platform/files/unique_descriptor.h"
#include "platform/user_names.h"
#include "shell/files/plan_path.h"

namespace veredan {

// The lock file of a plan on disk: read, made, and changed only while it is still the very one read. Who holds it is
// PlanLock's reasoning; these calls only read and write.
namespace plan_lock_files {

// A lock file is one short line; anything much longer is no lock of ours.
constexpr qint64 kMaxLockFileBytes = 4096;

// What stands under the lock's name.
struct Found {
    bool exists = false;
    bool folder = false;      // a folder under the lock's name: nothing can be locked
    bool writing = false;     // a regular file whose writer has not finished it yet
    bool unreadable = false;  // a regular file this user may not read
    uid_t fileOwner = 0;
    FileIdentity identity;
    std::optional<PlanLockOwner> owner;  // whom it names: none for nobody
    QByteArray text;
};

// The rights of the lock files of a plan (see PlanLock), in the plan's group
// where the user may give it.
struct Rights {
    mode_t mode = 0644;
    std::optional<gid_t> group;

    static Rights forPlan(const QByteArray& realPlanPath) {
        Rights rights;
        struct stat plan {};
        if (::stat(realPlanPath.constData(), &plan) != 0) return rights;
        rights.mode |= plan.st_mode & (S_IWGRP | S_IWOTH);
        rights.group = plan.st_gid;
        return rights;
    }
    // Gives the open file these rights (as far as the user may).
    void applyTo(int fd) const {
        // The group first: a change of group may clear mode bits. A user outside the plan's group keeps their own.
        if (group) (void)::fchown(fd, uid_t(-1), *group);
        (void)::fchmod(fd, mode);
    }
};

using Hook = std::function<void()>;

// The outcome of changing the lock file only while it is the one seen (see stillSeen).
struct Change {
    // NotTheOneSeen: another file stands under the name (any file, where none was seen).
    enum Result { Done, NotTheOneSeen, Failed } result = Done;
    int error = 0;  // the system's error number of Failed
    bool refused() const { return result == Failed && (error == EPERM || error == EACCES); }
};

// The text of the open lock file, as much of it as a lock file may hold.
QByteArray textOf(int fd) {
    QByteArray text(kMaxLockFileBytes, Qt::Uninitialized);
    qint64 length = 0;
    ReadPieceAt(fd, text.data(), text.size(), 0, length, systemFileCalls());
    text.truncate(length);
    return text;
}

Found find(const QByteArray& name) {
    Found found;
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return found;
    found.exists = true;
    found.folder = S_ISDIR(info.st_mode);
    found.identity = FileIdentity::of(info);
    found.fileOwner = info.st_uid;
    if (!S_ISREG(info.st_mode)) return found;
    const UniqueDescriptor fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        found.unreadable = errno == EACCES || errno == EPERM;
        return found;
    }
    // What was opened may have replaced what was looked at: it counts only when it is that regular file.
    struct stat opened {};
    if (::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode) && FileIdentity::of(opened) == found.identity) {
        QByteArray text = textOf(fd.get());
        // A lock file without its end of line changed this recently is being written by the editor that just
        // created it (where the folder takes no links it is created empty and then written; a lock rewritten in
        // place is empty for a moment). Older, it was left so by a crash.
        const bool justChanged = std::llabs(SecondsSinceChange(opened)) <= kLockBeingWrittenSeconds;
        found.writing = !text.endsWith('\n') && justChanged;
        if (!found.writing) found.owner = ParsePlanLockText(text);
        found.text = std::move(text);
    }
    return found;
}

namespace {

// How long a lock file's own flock is waited for: its holder rewrites a line in place under it.
constexpr qint64 kLockFileFlockWaitMs = 200;

// Whether the file under the lock's name is still the one seen (beforeChange, when given, called first): its number and
// its text (the system may give a removed lock's number to the next new file; another editor's lock names another
// process or time).
bool stillSeen(const QByteArray& name, const Found& seen, const Hook& beforeChange) {
    if (beforeChange) beforeChange();
    const Found now = find(name);
    return now.exists && !now.unreadable && now.identity == seen.identity && now.text == seen.text;
}

}  // namespace

// Writes the whole text over what the open file held.
int writeOver(int fd, const QByteArray& text, const FileCalls& calls) {
    if (const int error = calls.truncate(fd, 0); error != 0) return error;
    return calls.writeAllAt(fd, text.constData(), text.size(), 0);
}

// Takes the open lock file's own flock, which whoever rewrites a lock file in place holds from its last look at the
// text until the new one is written: false only where another held it all the while (no flocks: the rewrite goes on).
bool lockForRewrite(int fd) {
    const int locked = WaitForLock(fd, LOCK_EX, {kLockFileFlockWaitMs, nullptr, nullptr});
    return locked != EWOULDBLOCK && locked != ECANCELED;
}

// Writes text over the lock file itself, as a lock the folder keeps from being removed or replaced (see PlanLock) may
// still be changed by whoever may write it: under its flock, compared with the one seen through the descriptor
// written. Where the text cannot be written whole, the text seen is written back.
Change rewriteIfStill(const QByteArray& name, const Found& seen, const QByteArray& text, const FileCalls& calls,
                      const Hook& beforeChange) {
    if (beforeChange) beforeChange();
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return stillSeen(name, seen, nullptr) ? Change{Change::Failed, error} : Change{Change::NotTheOneSeen};
    }
    // The file opened is the one seen only while it has its number and its text still.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || FileIdentity::of(opened) != seen.identity ||
        !lockForRewrite(fd) || textOf(fd) != seen.text) {
        ::close(fd);
        return {Change::NotTheOneSeen};
    }
    int error = writeOver(fd, text, calls);
    if (error != 0) (void)writeOver(fd, seen.text, calls);
    error = closeAfter(error, fd, calls);
    return error == 0 ? Change{Change::Done} : Change{Change::Failed, error};
}

// Puts a new file holding text, with the rights, under the lock's name in one step, written whole under a temporary
// name first so that no editor reads it half written: linked where no file was seen there (never replacing one made
// meanwhile), else renamed over the one seen while that is still it, or rewritten in place where the folder keeps it.
// Where the folder takes no links, a lock none stands for is created exclusively and written in place.
Change put(const QByteArray& name, const Found& seen, const QByteArray& text, const Rights& rights,
           const FileCalls& calls, const Hook& beforeChange) {
    // Creates the file under the path, where none stands: 0, or the system's error number (a file not written
    // whole is removed).
    const auto writeNew = [&](const QByteArray& path) {
        int fd = -1;
        if (const int created = calls.createNew(path, 0644, fd); created != 0) return created;
        rights.applyTo(fd);
        const int error = closeAfter(calls.writeAll(fd, text.constData(), text.size()), fd, calls);
        if (error != 0) calls.remove(path);
        return error == EEXIST ? EIO : error;
    };
    QByteArray side;
    const int aside = MakeTemporaryIn(FolderOfPath(name), side, writeNew, kLockTemporaryPrefix);
    if (!seen.exists) {
        if (aside == 0) {
            const int linked = ::link(side.constData(), name.constData()) == 0 ? 0 : errno;
            ::unlink(side.constData());
            if (linked == 0) return {Change::Done};
            if (linked == EEXIST) return {Change::NotTheOneSeen};
            if (linked == ENAMETOOLONG) return {Change::Failed, linked};
        }
        const int error = writeNew(name);
        if (error == 0) return {Change::Done};
        return error == EEXIST ? Change{Change::NotTheOneSeen} : Change{Change::Failed, error};
    }
    Change change{Change::Failed, aside};
    if (aside == 0) {
        change = {Change::NotTheOneSeen};
        if (stillSeen(name, seen, beforeChange)) {
            const bool renamed = ::rename(side.constData(), name.constData()) == 0;
            change = renamed ? Change{Change::Done} : Change{Change::Failed, errno};
        }
        if (change.result != Change::Done) ::unlink(side.constData());
    }
    return change.refused() ? rewriteIfStill(name, seen, text, calls, beforeChange) : change;
}

// Removes the file under the lock's name.
Change removeIfStill(const QByteArray& name, const Found& seen, const Hook& beforeChange) {
    if (!stillSeen(name, seen, beforeChange)) return {Change::NotTheOneSeen};
    if (::unlink(name.constData()) == 0 || errno == ENOENT) return {Change::Done};
    return {Change::Failed, errno};
}

// The user that owns the folder of the lock; "" when it cannot be told.
QString folderOwner(const QByteArray& lockName) {
    struct stat folder {};
    return ::stat(FolderOfPath(lockName).constData(), &folder) == 0 ? UserNameOf(folder.st_uid) : QString();
}

}  // namespace plan_lock_files

namespace {

// A lock's time is written in whole seconds and a process's start is known to about a second: a process counts as
// started after the lock only when it started this much later.
constexpr qint64 kStartSlackSeconds = 2;
// The most a lock time without its offset is off the moment meant (see ParsePlanLockText).
constexpr qint64 kMaxZoneOffsetSeconds = 14 * 3600;
// Tries of taking a lock whose file another editor takes or drops meanwhile, before the plan is left unlocked.
constexpr int kTakeAttempts = 8;
// A lock file being written (see plan_lock_files::Found) is read again a few times over a short while, off the window's
// thread, before it counts as held by an editor not yet named: the writer needs only moments.
constexpr int kWritingRereads = 10;
constexpr int kWritingRereadPauseMs = 20;
// How long the guard is waited for as the PlanLock ends, for all its drops: well within the few seconds a session
// manager gives a program it ends.
constexpr qint64 kEndGuardWaitMs = 1000;
const QLatin1String kStartTicksKey("start=");
const QByteArray kPreviousKey("previous=");
// The earlier holders kept in a lock stay few and short: those beyond are left out.
constexpr qsizetype kMaxPreviousBytes = 2048;
constexpr int kMaxHolders = 16;
// What a lock the folder keeps holds once its holder let it go (see PlanLock):
// not empty, as a lock just emptied would read as one being written.
const QByteArray kFreeLockText("free\n");

QString withoutSeparators(QString text) {
    return text.replace(QLatin1Char(','), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
}

PlanLock::Taking notTaken(int error) {
    return {error == ENAMETOOLONG ? PlanLock::Failure::NameTooLong : PlanLock::Failure::CannotWrite, std::nullopt,
            error};
}

// The time with its offset from UTC, which ISO form writes only for a time so given.
QString isoTimeWithOffset(const QDateTime& time) {
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

// The owner lines a lock text names (see PlanLockText), without their ends of line, its owner's first; earlier
// editors kept the earlier holder's whole lock text in base64, naming those before it, and such locks are read too.
QList<QByteArray> holderLines(const QByteArray& text) {
    const QList<QByteArray> lines = text.left(plan_lock_files::kMaxLockFileBytes).split('\n');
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

// The lock file beside the plan's file, its path resolved already (see PlanLockPath).
QString lockPathBeside(const QString& realPlanPath) {
    const QFileInfo plan(realPlanPath);
    return plan.path() + QStringLiteral("/.~lock.") + plan.fileName() + QLatin1Char('#');
}

}  // namespace

PlanLockOwner PlanLockOwner::thisProcess() {
    PlanLockOwner owner;
    owner.user = CurrentUserName();
    owner.host = QSysInfo::machineHostName();
    owner.pid = QCoreApplication::applicationPid();
    owner.since = QDateTime::currentDateTime();
    owner.startTicks = ProcessOfThisComputer(owner.pid).startTicks;
    return owner;
}

QString PlanLockPath(const QString& planPath) { return lockPathBeside(RealPlanPath(planPath)); }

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

PlanLock::PlanLock(PlanLockOwner me, ProcessProbe probe, const FileCalls& calls)
    : m_me(std::move(me)), m_probe(std::move(probe)), m_calls(calls) {}

PlanLock::~PlanLock() {
    const QDeadlineTimer end(kEndGuardWaitMs);
    dropWhere([](const LockFile&) { return true; }, {true, [&end] { return end.hasExpired(); }, kEndGuardWaitMs});
    for (const LockFile& lock : m_kept) strikeOut(lock);
}

std::optional<PlanLockOwner> PlanLock::liveOwner(const std::optional<PlanLockOwner>& named) const {
    if (!named || isMe(named)) return std::nullopt;
    // Our number in a lock that is not ours: the earlier process given that number has ended.
    if (named->host == m_me.host && named->pid == m_me.pid) return std::nullopt;
    const ProcessInfo process = named->host == m_me.host ? m_probe(named->pid) : ProcessInfo{};
    if (!PlanLockAlive(*named, m_me.host, process)) return std::nullopt;
    return named;
}

bool PlanLock::holds(const QString& planPath) const {
    return std::any_of(m_held.cbegin(), m_held.cend(),
                       [&](const LockFile& held) { return SamePlanFile(held.plan, planPath); });
}

PlanLock::LockFile* PlanLock::heldOrTakenBack(const QString& planPath) {
    const auto same = [&](const LockFile& lock) { return SamePlanFile(lock.plan, planPath); };
    auto held = std::find_if(m_held.begin(), m_held.end(), same);
    if (held != m_held.end()) return &*held;
    // Its drop kept: taken back only while its file is still our own (see take); else left to the drop's retry,
    // which never changes another's lock.
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), same);
    if (kept == m_kept.end() || !stillOwn(*kept)) return nullptr;
    m_held.push_back(std::move(*kept));
    m_kept.erase(kept);
    return &m_held.back();
}

UniqueDescriptor PlanLock::ownLockFile(const QString& path) const {
    UniqueDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return isMe(ParsePlanLockText(plan_lock_files::textOf(fd.get()))) ? std::move(fd) : UniqueDescriptor();
}

bool PlanLock::stillOwn(const LockFile& lock) const {
    // Kept open, the file's number is given to no other file meanwhile: its name leads to it while it has one.
    return lock.file.valid() && NameLeadsTo(AT_FDCWD, QFile::encodeName(lock.path), lock.file.get()) &&
           isMe(ParsePlanLockText(plan_lock_files::textOf(lock.file.get())));
}

void PlanLock::strikeOut(const LockFile& lock) const {
    // Under the file's flock, as every rewrite in place: another editor's text written meanwhile is seen here. A
    // file no longer under the lock's name is written to no one's harm.
    if (!lock.file.valid() || !plan_lock_files::lockForRewrite(lock.file.get())) return;
    const QByteArray text = plan_lock_files::textOf(lock.file.get());
    if (isMe(ParsePlanLockText(text))) {
        const QByteArray handedBack = handedBackText(text);
        (void)plan_lock_files::writeOver(lock.file.get(), handedBack.isEmpty() ? kFreeLockText : handedBack,
                                         m_calls);
    }
    (void)FlockOf(lock.file.get(), LOCK_UN);
}

LockChangeGuard::Settings PlanLock::guardFor(const QByteArray& name, const PlanLockPatience& patience) {
    const QByteArray folder = FolderOfPath(name);
    if (!m_looked.contains(folder)) {
        m_looked.append(folder);
        const UniqueDescriptor fd(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid()) RemoveLeftTemporaries(fd.get());
    }
    return {patience, m_hooks.changeGuardLocked, m_hooks.changeGuardMade, m_hooks.changeGuardWaits, m_now};
}

namespace {

using plan_lock_files::Change;

// The holder of a lock this user may not read: the file's owner, nothing else known.
PlanLockOwner unreadableLockOwner(const plan_lock_files::Found& found) {
    PlanLockOwner owner;
    owner.user = UserNameOf(found.fileOwner);
    owner.unreadable = true;
    return owner;
}

// A lock (or the guard's side file) the folder keeps as it is: who alone may remove it, and whom a lock names.
PlanLock::Taking keptByFolder(PlanLock::Failure failure, const QByteArray& name, uid_t fileOwner, int error,
                              std::optional<PlanLockOwner> named = std::nullopt) {
    PlanLock::Taking taking{failure, std::nullopt, error, std::move(named)};
    taking.fileOwner = UserNameOf(fileOwner);
    taking.folderOwner = plan_lock_files::folderOwner(name);
    return taking;
}

// Why the guard was not held; a guard held by another all through the window's brief wait is waited for longer
// elsewhere.
PlanLock::Taking guardFailure(const LockChangeGuard& guard, const QByteArray& name, const PlanLockPatience& patience) {
    if (guard.mustWaitLonger() || (guard.waitedOut() && !patience.waitsLonger))
        return {PlanLock::Failure::WaitLonger};
    if (guard.waitedOut()) return {PlanLock::Failure::Busy};
    if (const std::optional<uid_t> owner = guard.keptBy())
        return keptByFolder(PlanLock::Failure::SideFileKept, name, *owner, guard.error());
    return notTaken(guard.error());
}

}  // namespace

QString PlanLockChangePath(const QString& planPath) {
    return QFile::decodeName(LockChangeGuardPath(QFile::encodeName(PlanLockPath(planPath))));
}

std::optional<PlanLockOwner> PlanLock::heldByOther(const QString& planPath) const {
    const plan_lock_files::Found found = plan_lock_files::find(QFile::encodeName(PlanLockPath(planPath)));
    if (found.unreadable) return unreadableLockOwner(found);
    if (found.writing) return PlanLockOwner{};
    return liveOwner(found.owner);
}

PlanLock::Taking PlanLock::createLock(const QString& realPlanPath, const QString& lockPath, bool held, bool over,
                                      const PlanLockPatience& patience) {
    PlanLockOwner me = m_me;
    me.since = QDateTime::currentDateTime();
    const QByteArray name = QFile::encodeName(lockPath);
    const auto rights = plan_lock_files::Rights::forPlan(QFile::encodeName(realPlanPath));
    // The taking when the lock found holds the plan: none when it is left over, names nobody or is taken over.
    const auto heldBy = [&](const plan_lock_files::Found& found) -> std::optional<Taking> {
        if (found.unreadable) return Taking{Failure::Unreadable, unreadableLockOwner(found)};
        if (over) return std::nullopt;
        if (found.writing) return Taking{Failure::Held, PlanLockOwner{}};
        // A lock naming this very process is ours: this lock's when it holds the plan, else another window's.
        std::optional<PlanLockOwner> holder = isMe(found.owner) ? found.owner : liveOwner(found.owner);
        if (!holder) return std::nullopt;
        return held ? Taking{} : Taking{Failure::Held, std::move(holder)};
    };
    int rereads = 0;
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        {
            const LockChangeGuard guard(name, guardFor(name, patience));
            const plan_lock_files::Found found = plan_lock_files::find(name);
            // No lock can be made or changed here, but one there still names who holds the plan.
            if (guard.error()) return heldBy(found).value_or(guardFailure(guard, name, patience));
            if (found.folder) return {Failure::NameInUse};
            if (!found.writing || over) {
                if (std::optional<Taking> taking = heldBy(found)) return *taking;
                // None there: made. Left over, naming nobody, or taken over from its holder (who gets it back when
                // this editor lets the plan go): replaced by ours while it is the one read, or where the folder
                // keeps it, rewritten in place naming us, where this user may write it.
                const QByteArray text = PlanLockText(me, over && liveOwner(found.owner) ? found.text : QByteArray());
                const Change put = plan_lock_files::put(name, found, text, rights, m_calls, m_hooks.beforeChange);
                if (put.result == Change::Done) return {};
                if (put.refused() && found.exists)
                    return keptByFolder(over ? Failure::HolderKept : Failure::LeftOverKept, name, found.fileOwner,
                                        put.error, found.owner);
                if (put.result == Change::Failed) return notTaken(put.error);
                // Changed meanwhile by an editor that takes no guard: read again; taken over, held by whoever the
                // lock names now.
                if (over) return {Failure::Held, liveOwner(plan_lock_files::find(name).owner)};
                continue;
            }
        }
        // Being written by an editor that takes no guard: read again in a moment, the guard let go meanwhile.
        if (!patience.waitsLonger) return {Failure::WaitLonger};
        if (++rereads > kWritingRereads || (patience.stop && patience.stop()))
            return {Failure::Held, PlanLockOwner{}};
        QThread::msleep(kWritingRereadPauseMs);
        --attempt;
    }
    return {Failure::CannotWrite};
}

PlanLock::Taking PlanLock::takeLock(const QString& planPath, bool over, const PlanLockPatience& patience) {
    // Held, or its drop kept (taken back before the other kept drops are retried, so that no retry removes it):
    // its lock file is made anew where it went.
    LockFile* const held = heldOrTakenBack(planPath);
    retryDrops(patience);
    // The plan's file resolved once: the lock's name and its rights are that one file's.
    const QString realPlanPath = RealPlanPath(held ? held->plan : planPath);
    const QString lockPath = lockPathBeside(realPlanPath);
    const Taking taking = createLock(realPlanPath, lockPath, held, over, patience);
    if (held) {
        held->path = lockPath;
        // Made anew where it went, or taken over: the file under the name is the one kept from now on.
        if (taking.taken() && !stillOwn(*held)) held->file = ownLockFile(lockPath);
        return over ? taking : Taking{};
    }
    if (taking.taken()) m_held.push_back({planPath, lockPath, ownLockFile(lockPath)});
    return taking;
}

QByteArray PlanLock::handedBackText(const QByteArray& text) const {
    const QList<QByteArray> holders = holderLines(text);
    for (qsizetype i = 1; i < holders.size(); ++i) {
        const std::optional<PlanLockOwner> owner = ParsePlanLockText(holders[i]);
        if (isMe(owner)) continue;
        if (liveOwner(owner)) return withoutMe(lockTextOf(holders.mid(i)));
    }
    return {};
}

QByteArray PlanLock::withoutMe(const QByteArray& text) const {
    QList<QByteArray> holders = holderLines(text);
    const qsizetype before = holders.size();
    holders.erase(std::remove_if(holders.begin() + 1, holders.end(),
                                 [this](const QByteArray& line) { return isMe(ParsePlanLockText(line)); }),
                  holders.end());
    return holders.size() == before ? text : lockTextOf(holders);
}

void PlanLock::dropWhere(const std::function<bool(const LockFile&)>& picked, const PlanLockPatience& patience) {
    const auto kept = std::stable_partition(m_held.begin(), m_held.end(), std::not_fn(picked));
    std::move(kept, m_held.end(), std::back_inserter(m_kept));
    m_held.erase(kept, m_held.end());
    retryDrops(patience);
}

void PlanLock::drop(const QString& planPath) {
    dropWhere([&](const LockFile& held) { return SamePlanFile(held.plan, planPath); });
}

void PlanLock::keepOnly(const QString& planPath) {
    dropWhere([&](const LockFile& held) { return !SamePlanFile(held.plan, planPath); });
}

void PlanLock::retryDrops(const PlanLockPatience& patience) {
    std::vector<LockFile> kept = std::exchange(m_kept, {});
    for (LockFile& lock : kept)
        if (!dropLock(lock, patience)) m_kept.push_back(std::move(lock));
}

bool PlanLock::dropLock(const LockFile& lock, const PlanLockPatience& patience) {
    const auto rights = plan_lock_files::Rights::forPlan(QFile::encodeName(RealPlanPath(lock.plan)));
    const QByteArray name = QFile::encodeName(lock.path);
    // Another editor changing a lock of the folder all the while: tried again later. Where no guard can be held
    // at all the lock is left as it is: once this editor has ended, the next takes it over.
    const LockChangeGuard guard(name, guardFor(name, patience));
    if (guard.error()) return !guard.waitedOut() && !guard.mustWaitLonger();
    const plan_lock_files::Found found = plan_lock_files::find(name);
    if (!found.owner) return true;
    const auto put = [&](const QByteArray& text) {
        return plan_lock_files::put(name, found, text, rights, m_calls, m_hooks.beforeChange).result;
    };
    if (!isMe(found.owner)) {
        // Taken over meanwhile: where it cannot be written without us, it stays exactly as it is.
        const QByteArray without = withoutMe(found.text);
        if (without != found.text) put(without);
        return true;
    }
    // The lock this editor holds of the plan now (taken anew after the drop was kept): not the one dropped.
    if (std::any_of(m_held.cbegin(), m_held.cend(),
                    [&](const LockFile& held) { return held.path == lock.path && stillOwn(held); }))
        return true;
    // Given back (see drop), else removed, also where that cannot be written; a lock the folder keeps is freed.
    const QByteArray handedBack = handedBackText(found.text);
    if (!handedBack.isEmpty() && put(handedBack) != Change::Failed) return true;
    if (plan_lock_files::removeIfStill(name, found, m_hooks.beforeChange).refused())
        plan_lock_files::rewriteIfStill(name, found, kFreeLockText, m_calls, m_hooks.beforeChange);
    return true;
}

PlanFileStamp PlanFileStamp::of(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return ofFile(info);
}

PlanFileStamp PlanFileStamp::ofFile(const struct stat& info) {
    return S_ISREG(info.st_mode) ? PlanFileStamp{FileStamp::of(info)} : PlanFileStamp{};
}

}  // namespace veredan
