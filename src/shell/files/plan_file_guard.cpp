#include "shell/files/plan_file_guard.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/files/backup_record.h"
#include "platform/files/extended_attributes.h"
#include "platform/files/file_rights.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/unique_descriptor.h"
#include "platform/long_work.h"
#include "platform/prompts.h"
#include "shell/files/plan_lock_messages.h"
#include "shell/files/plan_path.h"

namespace veredan {

namespace {

// Whether the error is the system refusing the effective user writing (the
// rights of a save's open or rename as they would meet them).
bool writeRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Whether the plan at path can only be read here, so that no save could
// replace it: the user may not write its folder (where the new file and the
// lock are made) or its file, or its file has no write bit for anyone, which
// its owner set to keep it as it is (and holds for root too, see
// FileCalls::checkWritable). A plan that is not there is none of these: its
// reader tells what is wrong.
bool planReadOnlyOnDisk(const QString& path) {
    const QString real = RealPlanPath(path);
    const QByteArray file = QFile::encodeName(real);
    const QByteArray folder = QFile::encodeName(QFileInfo(real).absolutePath());
    struct stat info {};
    if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return writeRefused(systemFileCalls().checkWritable(file)) ||
           writeRefused(::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno);
}

// Whether a plan whose lock was not taken is read-only until an open takes it: the guard kept the lock from it (held
// all through the wait, or that wait cancelled), never a folder that takes no lock file.
bool ReadOnlyUntilLocked(const PlanLock::Taking& taking) {
    return taking.failure == PlanLock::Failure::Busy || taking.failure == PlanLock::Failure::WaitLonger;
}

}  // namespace

// How often kept drops are tried again while the window is idle.
constexpr int kKeptDropsRetryMs = 3000;

PlanFileGuard::PlanFileGuard(PlanLockOwner me, PlanLock::ProcessProbe probe, LookUnderName lookUnderName)
    : m_lookUnderName(lookUnderName), m_lock(std::move(me), std::move(probe)) {
    m_keptDropsRetry.setInterval(kKeptDropsRetryMs);
    QObject::connect(&m_keptDropsRetry, &QTimer::timeout, [this] { retryKeptDrops(); });
}

PlanLock::Taking PlanFileGuard::takenWithWait(Take take, const QString& path, LongWorkRunner* longWork) {
    PlanLock::Taking taking = (m_lock.*take)(path, {});
    if (taking.failure == PlanLock::Failure::WaitLonger) {
        GivenOrInlineRunner runner(longWork);
        m_taking = true;
        const bool done = runner.run([&](WorkProgress& progress) {
            progress.beginStage(QStringLiteral("Ожидание: другое окно программы меняет блокировку плана..."), 0);
            // All its waits within the open's bound: spent, the take says the guard was busy.
            const QDeadlineTimer bound(m_longWaitMs);
            const auto stop = [&progress, &bound] { return progress.cancelRequested() || bound.hasExpired(); };
            taking = (m_lock.*take)(path, {true, stop, m_longWaitMs});
        });
        m_taking = false;
        // Cancelled: a lock taken as Cancel was pressed is given back (a plan held before is never waited for).
        if (!done) m_lock.drop(path);
        if (!done) taking = {PlanLock::Failure::WaitLonger};
    }
    watchKeptDrops();
    return taking;
}

void PlanFileGuard::watchKeptDrops() {
    if (!m_lock.dropsLeft()) m_keptDropsRetry.stop();
    else if (!m_keptDropsRetry.isActive()) m_keptDropsRetry.start();
}

void PlanFileGuard::keepLockOf(const QString& path) {
    m_lock.keepOnly(path);
    watchKeptDrops();
}

void PlanFileGuard::retryKeptDrops() {
    if (m_taking) return;
    m_lock.retryDrops({false, nullptr, 0});
    watchKeptDrops();
}

bool PlanFileGuard::beforeOpening(const QString& path, Prompts& prompts, LongWorkRunner* longWork) {
    keepLockOf(m_plan.path);
    // No other editor can change a plan through this one where it cannot be saved.
    m_plan.pendingReadOnly = planReadOnlyOnDisk(path);
    if (m_plan.pendingReadOnly) return true;
    if (m_lock.holds(path)) return true;
    const PlanLock::Taking taking = takenWithWait(&PlanLock::take, path, longWork);
    // The wait cancelled: the open is given up.
    if (taking.failure == PlanLock::Failure::WaitLonger) return false;
    if (taking.taken()) return true;
    if (!taking.holder) return openedUnlocked(path, taking, prompts);
    const QString question =
        QStringLiteral("План %1 уже открыт для правки: %2.\nФайл блокировки: %3\n\n"
                       "Открыть его только для чтения? Сохранить его тогда можно будет только под другим именем.\n"
                       "\"Нет\" откроет план для правки, и изменения одного окна могут заменить изменения другого.")
            .arg(QuotedPath(path), PlanLockOwnerText(*taking.holder), QuotedPath(PlanLockPath(path)));
    switch (prompts.message({question, MessageButtons::YesNoCancel, MessageIcon::Question, 1})) {
    case Answer::Yes: m_plan.pendingReadOnly = true; return true;
    case Answer::No: {
        // The lock names this editor from now on: the next one is told who edits the plan.
        m_plan.agreedHolder = {path, *taking.holder};
        const PlanLock::Taking takenOver = takenWithWait(&PlanLock::takeOver, path, longWork);
        if (takenOver.failure == PlanLock::Failure::WaitLonger) return false;
        return takenOver.taken() || openedUnlocked(path, takenOver, prompts);
    }
    default: return false;
    }
}

bool PlanFileGuard::openedUnlocked(const QString& path, const PlanLock::Taking& taking, Prompts& prompts) {
    m_plan.pendingReadOnly = ReadOnlyUntilLocked(taking);
    // A plan that is not there is not read: its reader says so.
    if (QFileInfo(path).isFile()) tellUnlocked(path, taking, prompts);
    return true;
}

void PlanFileGuard::tellUnlocked(const QString& path, const PlanLock::Taking& taking, Prompts& prompts) {
    const bool readOnly = ReadOnlyUntilLocked(taking);
    if (!readOnly && SamePlanFile(path, m_plan.toldUnlocked)) return;
    if (!readOnly) m_plan.toldUnlocked = path;
    const QString text = readOnly ? QStringLiteral("План %1 открыт только для чтения: %2 Открытый снова, когда "
                                                   "блокировку удастся создать, он откроется для правки.")
                                  : QStringLiteral("План %1 не заблокирован: %2\n\nДругое окно, открывающее этот план, "
                                                   "не будет предупреждено, что он уже открыт для правки, и изменения "
                                                   "одного окна могут заменить изменения другого.");
    prompts.message({text.arg(QuotedPath(path), PlanLockFailureText(path, taking)), MessageButtons::Ok,
                     MessageIcon::Exclamation, 1});
}

void PlanFileGuard::openReadOnly() {
    keepLockOf(m_plan.path);
    m_plan.pendingReadOnly = true;
}

void PlanFileGuard::openingFailed() {
    keepLockOf(m_plan.path);
    if (!SamePlanFile(m_plan.toldUnlocked, m_plan.path)) m_plan.toldUnlocked.clear();
    m_plan.pendingReadOnly = false;
}

void PlanFileGuard::opened(const QString& path) {
    m_plan.path = RealPlanPath(path);
    m_plan.folder.hold(m_plan.path);
    keepPlanFile(m_plan.path);
    m_plan.readOnly = m_plan.pendingReadOnly;
    // The plan's lock is the one lock held from now on (none when read-only): the plan open before gives its back.
    keepLockOf(m_plan.readOnly ? QString() : path);
    if (!SamePlanFile(path, m_plan.toldUnlocked)) m_plan.toldUnlocked.clear();
    m_plan.pendingReadOnly = false;
}

bool PlanFileGuard::beforeSaving(const QString& path, Prompts& prompts) {
    // Taken before any question: a change made while the user answers is asked about again.
    m_plan.agreed = PlanFileStamp::of(path);
    if (!SamePlanFile(path, m_plan.path)) {
        // Another file: its own editor, if any, is asked about.
        const std::optional<PlanLockOwner> owner = m_lock.heldByOther(path);
        if (!owner) return true;
        const QString question =
            QStringLiteral("План %1 открыт для правки: %2.\nФайл блокировки: %3\nЗаменить его всё равно?")
                .arg(QuotedPath(path), PlanLockOwnerText(*owner), QuotedPath(PlanLockPath(path)));
        if (prompts.message({question, MessageButtons::YesNo, MessageIcon::Exclamation, 2}) != Answer::Yes)
            return false;
        m_plan.agreedHolder = {path, *owner};
        return true;
    }
    if (m_plan.readOnly) {
        prompts.message({QStringLiteral("План %1 открыт только для чтения. Сохраните его под другим именем "
                                        "(\"Сохранить как\").")
                             .arg(QuotedPath(path)),
                         MessageButtons::Ok, MessageIcon::Exclamation, 1});
        return false;
    }
    return agreedToWhatStandsThere(path, prompts, false);
}

bool PlanFileGuard::replaceChangedFile(const QString& path, Prompts& prompts) {
    m_plan.agreed = PlanFileStamp::of(path);
    return agreedToWhatStandsThere(path, prompts, true);
}

void PlanFileGuard::keepPlanFile(const QString& path) {
    m_plan.opened = m_lookUnderName(path);
    m_plan.rights.reset();
    const UniqueDescriptor file(::open(QFile::encodeName(path).constData(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    // Only the file looked at above: one put under the name in between has rights that are not the plan's.
    if (file.valid() && ::fstat(file.get(), &info) == 0 && FileIdentity::of(info) == m_plan.opened.identity)
        m_plan.rights = RightsOfFile(file.get(), systemAttributeCalls());
}

std::optional<FileRights> PlanFileGuard::rightsForReplacement() const {
    if (!m_plan.replacingOther) return std::nullopt;
    // Rights that could not be read give the replacing file its owner's alone: it widens nobody's.
    return m_plan.rights ? m_plan.rights : FileRights{::geteuid(), ::getegid(), 0600, std::nullopt};
}

bool PlanFileGuard::agreedToWhatStandsThere(const QString& path, Prompts& prompts, bool afterWait) {
    const NameAtSaveDecision decision =
        DecideNameAtSave(m_lookUnderName(path), m_plan.opened, path, BackupPathOfSave(path), afterWait);
    m_plan.replacingOther = false;
    switch (decision.how) {
    case NameAtSave::Write: return true;
    case NameAtSave::AskFirst:
        if (prompts.message({decision.text, MessageButtons::YesNo, MessageIcon::Exclamation, 2}) != Answer::Yes)
            return false;
        m_plan.replacingOther = decision.standing == StandingCase::OtherFile;
        return true;
    case NameAtSave::Refused: break;
    }
    prompts.message({decision.text, MessageButtons::Ok, MessageIcon::Exclamation, 1});
    return false;
}

void PlanFileGuard::saved(const QString& path, Prompts& prompts, LongWorkRunner* longWork, bool intoHeldFolder) {
    // The plan's own file was written in the held folder, or where that was removed in the one made again there;
    // any other save, where its path led.
    if (!intoHeldFolder || path != m_plan.path || m_plan.folder.now().path.isEmpty()) m_plan.folder.hold(path);
    m_plan.path = path;
    keepPlanFile(path);
    m_plan.readOnly = false;
    // A file written over another editor's lock (the user chose to replace
    // it, or to edit the plan beside that editor) is this editor's from now
    // on: the lock says so. Any other editor's lock stays its own. The plan's
    // own lock is made anew if it went with its folder.
    m_lock.keepOnly(path);
    PlanLock::Taking taking = takenWithWait(&PlanLock::take, path, longWork);
    // This program's own lock (its folder moved, or another window's) counts as no other editor, as beforeSaving
    // counts it.
    const bool agreed = taking.holder && taking.holder->named() &&
                        (taking.holder->sameProcess(m_lock.owner()) ||
                         (m_plan.agreedHolder && SamePlanFile(m_plan.agreedHolder->first, path) &&
                          m_plan.agreedHolder->second.sameProcess(*taking.holder)));
    if (agreed) taking = takenWithWait(&PlanLock::takeOver, path, longWork);
    if (taking.taken()) return;
    // Written, but held read-only until an open takes its lock where the guard kept it from being taken, as an open is.
    m_plan.readOnly = ReadOnlyUntilLocked(taking);
    tellUnlocked(path, taking, prompts);
}

void PlanFileGuard::releaseLock() { keepLockOf(QString()); }

void PlanFileGuard::closed() {
    releaseLock();
    m_plan = OpenPlan();
}

}  // namespace veredan
