#include "platform/files/file_replacement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/backup_record.h"
#include "platform/files/extended_attributes.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/in_place_rewrite.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/kept_versions.h"
#include "platform/files/lock_wait.h"
#include "platform/files/name_standing.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/save_messages.h"
#include "platform/files/temporary_names.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/write_failure.h"
#include "platform/files/write_permission.h"
#include "platform/long_work.h"
#include "platform/user_names.h"

namespace veredan {

QString backupPathFor(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return suffix.isEmpty() ? stem + QStringLiteral("_bak") : stem + QStringLiteral("_bak.") + suffix;
}

int FileCalls::createNew(const QByteArray& path, mode_t mode, int& descriptor) const {
    descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openIn(int folder, const QByteArray& name, int flags, int& descriptor) const {
    do {
        descriptor = ::openat(folder, name.constData(), flags | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openForAppending(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openForRewriting(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::truncate(int descriptor, qint64 size) const {
    for (;;) {
        if (::ftruncate(descriptor, static_cast<off_t>(size)) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

namespace {

// Reads once at the offset, or where it is negative at the descriptor's position, through interruptions.
int readRetried(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) {
    for (;;) {
        const ssize_t count = offset < 0 ? ::read(descriptor, data, static_cast<size_t>(size))
                                         : ::pread(descriptor, data, static_cast<size_t>(size), off_t(offset));
        if (count < 0 && errno == EINTR) continue;
        got = count < 0 ? 0 : count;
        return count < 0 ? errno : 0;
    }
}

// Writes all of data at the offset, or where it is negative at the descriptor's position, through interruptions.
int writeRetried(int descriptor, const char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t written = offset < 0 ? ::write(descriptor, data, static_cast<size_t>(size))
                                           : ::pwrite(descriptor, data, static_cast<size_t>(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= written;
        if (offset >= 0) offset += written;
    }
    return 0;
}

}  // namespace

int FileCalls::writeAll(int descriptor, const char* data, qint64 size) const {
    return writeRetried(descriptor, data, size, -1);
}

int FileCalls::read(int descriptor, char* data, qint64 size, qint64& got) const {
    return readRetried(descriptor, data, size, -1, got);
}

int FileCalls::readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const {
    return readRetried(descriptor, data, size, offset, got);
}

int FileCalls::writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const {
    return writeRetried(descriptor, data, size, offset);
}

int FileCalls::sync(int descriptor) const { return ::fsync(descriptor) < 0 ? errno : 0; }

int FileCalls::close(int descriptor) const {
    // The descriptor is gone even when close reports a failure (EINTR too):
    // it is never closed twice.
    return ::close(descriptor) < 0 ? errno : 0;
}

int FileCalls::rename(const QByteArray& from, const QByteArray& to) const {
    return ::rename(from.constData(), to.constData()) < 0 ? errno : 0;
}

int FileCalls::link(const QByteArray& existing, const QByteArray& newName) const {
    // Followed, so that a path through a descriptor names the open file, not the path's own link.
    return ::linkat(AT_FDCWD, existing.constData(), AT_FDCWD, newName.constData(), AT_SYMLINK_FOLLOW) < 0 ? errno : 0;
}

int FileCalls::remove(const QByteArray& path) const { return ::unlink(path.constData()) < 0 ? errno : 0; }

int FileCalls::removeIn(int folder, const QByteArray& name) const {
    return ::unlinkat(folder, name.constData(), 0) < 0 ? errno : 0;
}

int FileCalls::checkWritable(const QByteArray& path) const {
    // A mode without any write bit says nobody is to change the file: root,
    // whom the system lets write it all the same, is refused as well.
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && (info.st_mode & 0222) == 0) return EACCES;
    // The effective user's rights, as an open for writing would meet them.
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) < 0 ? errno : 0;
}

int FileCalls::checkFolder(int) const { return 0; }

int FileCalls::syncFolder(const QByteArray& folder) const {
    const int listed = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may write but not list is synced with its file system, through a file made there
    // without a name, which goes with its descriptor; a file system that makes none leaves the refusal.
    const bool unlisted = listed < 0 && errno == EACCES;
    const int descriptor = unlisted ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : listed;
    if (descriptor < 0) return unlisted ? EACCES : errno;
    const int error = (unlisted ? ::syncfs(descriptor) : ::fsync(descriptor)) < 0 ? errno : 0;
    ::close(descriptor);
    return error;
}

int FileCalls::lockFile(int descriptor, int operation, const LockWait& wait) const {
    if ((operation & LOCK_NB) != 0) return FlockOf(descriptor, operation);
    LockWait hooked = wait;
    hooked.began = [&] {
        waitingForLock(descriptor, operation);
        if (wait.began) wait.began();
    };
    return WaitForLock(descriptor, operation, hooked);
}

qint64 FileCalls::lockWaitMilliseconds() const { return kFileLockWaitMilliseconds; }

void FileCalls::waitingForLock(int, int) const {}

QString FileCalls::fileAtPath(const QString& path) const { return writtenFile(path); }

const ExtendedAttributeCalls& FileCalls::attributeCalls() const { return systemAttributeCalls(); }

std::optional<FileRights> FileCalls::rightsInPlaceOfFile() const { return std::nullopt; }

const FileCalls& systemFileCalls() {
    static const FileCalls calls;
    return calls;
}

namespace {

// How often a save starts again on the file now under its name, where that was replaced while it waited for the lock.
constexpr int kSaveAttempts = 5;

// byReaders: only reads of the file (shared locks) held it when the wait ran out.
FileReplacement busyReplacement(const QString& path, bool byReaders = false) {
    FileReplacement result = failedReplacement(EWOULDBLOCK);
    result.busy = true;
    result.busyReading = byReaders;
    result.error = fileBusyReason(path, byReaders);
    return result;
}

FileReplacement cancelledReplacement() {
    FileReplacement result = failedReplacement(ECANCELED);
    result.cancelled = true;
    return result;
}

// How a save waits for another's lock (the file's, or another's backup's, named as backup): as long as the calls
// allow; with progress, shown as it begins, with Cancel, and the write's stage shown again once it ended.
class SavingWait {
public:
    SavingWait(int descriptor, const FileCalls& calls, WorkProgress* progress, QString backup = {})
        : m_descriptor(descriptor), m_calls(calls), m_progress(progress), m_backup(std::move(backup)) {}

    LockWait wait() {
        if (!m_progress) return {m_calls.lockWaitMilliseconds(), nullptr, nullptr};
        return {m_calls.lockWaitMilliseconds(), [this] { return m_progress->cancelRequested(); },
                [this] {
                    const bool byReaders = !HeldExclusivelyByAnother(m_descriptor);
                    m_progress->beginStage(m_backup.isEmpty() ? waitingForFileStage(byReaders)
                                                              : waitingForBackupStage(m_backup, byReaders),
                                           0);
                    m_progress->offerCancel(true);
                    m_shown = true;
                }};
    }
    // Ends what the wait showed: whether Cancel was pressed by then, so that nothing is written.
    bool cancelledAtItsEnd() {
        if (!m_shown) return false;
        m_progress->offerCancel(false);
        if (m_progress->cancelRequested()) return true;
        m_progress->beginStage(QStringLiteral("Запись файла..."), 0);
        return false;
    }

private:
    int m_descriptor;
    const FileCalls& m_calls;
    WorkProgress* m_progress;
    QString m_backup;
    bool m_shown = false;
};

// The file's lock for a save (see SavingWait); Cancel pressed as it was got lets it go, so nothing is written.
RewriteFileLock lockForSaving(int descriptor, const FileCalls& calls, WorkProgress* progress) {
    SavingWait shown(descriptor, calls, progress);
    RewriteFileLock lock = RewriteFileLock::forSaving(descriptor, calls, shown.wait());
    if (shown.cancelledAtItsEnd() && lock.state() != RewriteFileLock::State::Stopped)
        return RewriteFileLock::stopped();
    return lock;
}

// Whether a new file of the user's can take the file's owner and group: only its owner in its group, or root, may.
bool mayGiveOwnerAndGroupOf(const struct stat& info) {
    const uid_t user = ::geteuid();
    return user == 0 || (user == info.st_uid && UserInGroup(user, info.st_gid));
}

// Whether the user may write the file but not replace its name: a folder with the sticky bit lets only the file's
// owner, the folder's owner and root replace a name.
bool nameReplacementRefused(const LookedAtFile& file) {
    struct stat folder {};
    return ::fstat(file.folder.get(), &folder) == 0 && StickyFolderKeeps(folder, file.info.st_uid);
}

enum class Renaming { Renamed, Refused, Failed };
struct RenameAnswer {
    Renaming how = Renaming::Failed;
    FileReplacement result;
};

// Takes the new file's flock (see the table of locks in file_replacement.h) through a second descriptor kept in held:
// the file is new, so a lock another took on it meanwhile refuses the save (EBUSY). A file system that keeps no such
// locks leaves it unlocked, as it leaves the old file.
int lockNewFile(int descriptor, UniqueDescriptor& held) {
    held.reset(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    if (!held.valid()) return errno;
    return FlockOf(held.get(), LOCK_EX | LOCK_NB) == EWOULDBLOCK ? EBUSY : 0;
}

// Writes the new content under a temporary name and renames it over the file; the old file's second name or copy,
// made before, waits under the backup's record (see backup_record.h), becomes the backup, and the folder is synced.
// The new file stays locked until this returns. Refused, leaving nothing of the attempt, where the folder will not let
// the user replace the file's name or the new file cannot take the file's rights exactly; with rights (another's file
// replaced), the new file takes those instead, as nearly as keepPermissionsOf can.
RenameAnswer replaceByRename(const SavedFile& saved, const QByteArrayList& blocks, const QByteArray& backupName,
                             const FileCalls& calls, const FileRights* rights = nullptr) {
    const LookedAtFile& file = saved.file;
    const bool backupWanted = !backupName.isEmpty();
    BackupToPlace old(saved, backupName, calls);
    QByteArray temporary;
    // The new file stands under the name only where it is the old one's in owner, group and rights; rights given
    // instead are taken as nearly as they can be (none ever gives a user more than they give).
    RightsGiven given = RightsGiven::AsTheOldFile;
    const auto refusedRights = [&] { return !rights && given != RightsGiven::AsTheOldFile; };
    UniqueDescriptor newFileLock;
    int error = MakeTemporaryIn(saved.folder.through, temporary, [&](const QByteArray& name) {
        return writeNewFile(
            name, saved.file.descriptor.get(),
            [&](int descriptor) {
                if (refusedRights()) return EPERM;
                if (const int locked = lockNewFile(descriptor, newFileLock); locked != 0) return locked;
                return writeBlocks(descriptor, blocks, calls);
            },
            calls, true, &given, rights);
    });
    // Another file, a link or a folder put under the name meanwhile is never replaced.
    const bool stillNamed = error != 0 || NameLeadsTo(file.folder.get(), file.name, file.descriptor.get());
    // From here until the backup takes it, the old content waits under its record, which a look finds once the
    // new file is the file.
    if (error == 0 && stillNamed) old.beforeRename(newFileLock.get(), blocks);
    const int renamed = error != 0 ? error : !stillNamed ? EBUSY : calls.rename(temporary, saved.folder.at(file.name));
    if (renamed == 0 || !stillNamed) {
        // Only now does the old content replace the earlier backup. Where the name was taken by something else,
        // the old content may have no other name left: it becomes the backup all the same, as after a save.
        const FileReplacement::BackupOutcome backup = old.place();
        FileReplacement result = renamed == 0 ? writtenIn(saved.folder.through, FileReplacement::Outcome::Renamed, calls)
                                              : failedReplacement(EBUSY);
        if (backupWanted) result.backup = backup;
        if (renamed == 0) return {Renaming::Renamed, std::move(result)};
        const QByteArray kept =
            RenameToKeptVersion(file.folder.get(), temporary.mid(temporary.lastIndexOf('/') + 1), file.name,
                                UnsavedVersionLabel(CurrentUserName(), QDateTime::currentDateTime()));
        if (!kept.isEmpty()) result.newContentKeptIn = saved.folder.shownAt(kept);
        else calls.remove(temporary);
        result.error = fileReplacedDuringSaveReason(saved.shown, result.newContentKeptIn);
        return {Renaming::Failed, std::move(result)};
    }
    if (!temporary.isEmpty()) calls.remove(temporary);
    const bool refused = refusedRights() || (error == 0 && (renamed == EPERM || renamed == EACCES));
    return {refused ? Renaming::Refused : Renaming::Failed, failedReplacement(renamed)};
}

// The backup's part of the save's warning, where it was not placed under its name.
// held: another program held another's backup for longer than the wait allows.
QString backupWarning(const FileReplacement::BackupOutcome& outcome, const QString& backup, bool held) {
    using R = FileReplacement;
    if (const auto* kept = std::get_if<R::BackupKeptBeside>(&outcome))
        return kept->namesHeld         ? backupRecordNamesHeldWarning(backup, kept->keptIn)
               : kept->widerTo.empty() ? backupNotAtItsNameWarning(backup, kept->keptIn, held)
                                       : backupWiderThanPlanWarning(backup, kept->keptIn, kept->widerTo);
    if (const auto* copy = std::get_if<R::BackupNotRewritten>(&outcome))
        return backupNotRewrittenWarning(backup, copy->keptIn, copy->error, copy->writtenWhole);
    if (const auto* none = std::get_if<R::BackupNotKept>(&outcome))
        return none->error != 0 ? backupNotMadeWarning(backup, none->error, none->at)
                                : backupNotAtItsNameWarning(backup, QString(), held);
    return {};
}

// Saves the existing file, open, locked and looked at: the rename or the rewrite in place.
FileReplacement replaceLocked(LookedAtFile& file, const QString& path, const QByteArrayList& blocks,
                              BackupOldFile backup, const FileCalls& calls, WorkProgress* progress) {
    FileReplacement result;
    const SavedFile saved{file, FolderNames::of(file.folder.get(), FolderOfPath(file.path)),
                          PathThrough(file.descriptor.get(), file.path), path};
    // Asked by the file's path, as the caller named it; a mode that lets nobody write the locked file refuses too.
    const int refused = (file.info.st_mode & 0222) == 0 ? EACCES : calls.checkWritable(file.path);
    if (refused == EACCES || refused == EPERM) {
        result = failedReplacement(refused);
        result.targetReadOnly = true;
        result.error = readOnlyFileReason(file.info.st_uid);
        return result;
    }
    // The content the file holds once looked at, saved again, leaves the file and every backup as they are (made
    // durable), so that the backup keeps the version before the last save that changed the file; another's file
    // replaced (rights given) still takes the rights given, with no backup.
    const std::optional<FileRights> rights = calls.rightsInPlaceOfFile();
    const bool unchanged = FileHoldsBlocks(file.descriptor.get(), blocks, calls);
    if (unchanged && !rights) {
        const int synced = calls.sync(file.descriptor.get());
        return synced != 0 ? failedReplacement(synced)
                           : writtenIn(saved.folder.through, FileReplacement::Outcome::Unchanged, calls);
    }
    // The backup lies beside the file written, not beside a link to it.
    QByteArray backupName;
    bool noBackupForLongName = false;
    if (backup == BackupOldFile::Yes && !unchanged) {
        const QByteArray backupPath = QFile::encodeName(backupPathFor(QFile::decodeName(file.path)));
        noBackupForLongName = !nameFits(backupPath);
        if (!noBackupForLongName) backupName = backupPath.mid(backupPath.lastIndexOf('/') + 1);
    }
    // Another user's backup the sticky folder keeps takes the old content in place once the file is written, from a
    // whole copy of the user's own, made and named as the backup's record before the file is touched (see
    // backup_record.h); the save keeps no other.
    BackupUnderName under;
    if (!backupName.isEmpty() && !(rights && nameReplacementRefused(file))) {
        under = BackupNameOf(file.folder.get(), backupName, file.descriptor.get(), calls);
        SavingWait shown(under.file.get(), calls, progress, saved.folder.shownAt(backupName));
        TakeBackupToRewrite(under, calls, shown.wait());
        if (shown.cancelledAtItsEnd() || under.cancelled) return cancelledReplacement();
    }
    std::optional<BackupToPlace> handOver;
    if (under.way == BackupUnderName::Way::InPlace) handOver.emplace(saved, backupName, under.file.get(), blocks, calls);
    const QByteArray keptBackup = handOver ? QByteArray() : backupName;
    if (rights) {
        // Another's file: only a new file of the rights given takes its place. Written over in place it would stay
        // its owner's, with its rights, so where the folder refuses the rename nothing is written.
        RenameAnswer renamed = nameReplacementRefused(file)
                                   ? RenameAnswer{Renaming::Refused, {}}
                                   : replaceByRename(saved, blocks, keptBackup, calls, &*rights);
        result = std::move(renamed.result);
        if (renamed.how == Renaming::Refused) {
            result = failedReplacement(EPERM);
            result.error = othersFileNotReplacedReason();
        }
    } else if (nameReplacementRefused(file) || !mayGiveOwnerAndGroupOf(file.info)) {
        result = RewriteInPlace(saved, blocks, keptBackup, calls);
    } else {
        RenameAnswer renamed = replaceByRename(saved, blocks, keptBackup, calls);
        // A refusal nothing told beforehand: the file is rewritten in place all the same.
        result = renamed.how == Renaming::Refused ? RewriteInPlace(saved, blocks, keptBackup, calls)
                                                  : std::move(renamed.result);
    }
    // Handed over where the file holds the new content, or the tear the next look finishes.
    if (handOver && (result.ok() || !result.oldContentKeptIn.isEmpty())) result.backup = handOver->handOver();
    if (auto* kept = std::get_if<FileReplacement::BackupKeptBeside>(&result.backup)) {
        kept->held = under.held;
        kept->widerTo = under.widerTo;
    }
    if (result.ok() && noBackupForLongName) result.backup = FileReplacement::NoBackupForLongName{};
    const QString told = result.ok() ? backupWarning(result.backup, saved.folder.shownAt(backupName), under.held)
                                     : QString();
    if (!told.isEmpty()) result.warning = result.warning.isEmpty() ? told : told + QLatin1Char(' ') + result.warning;
    return result;
}

// Saves a file where none was open: written under a temporary name, it takes the name by a second name only where
// nothing stands there (else none is answered, for the save to begin again). A folder, a link, a FIFO, a socket or a
// device under the name is never replaced: the save writes nothing and says what stands there.
std::optional<FileReplacement> replaceMissing(const QString& path, const QByteArrayList& blocks, bool lastAttempt,
                                              const FileCalls& calls) {
    const QByteArray target = QFile::encodeName(calls.fileAtPath(path));
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    const UniqueDescriptor folder(::open(FolderOfPath(target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return failedReplacement(errno);
    if (const int refused = calls.checkFolder(folder.get()); refused != 0) return failedReplacement(refused);
    struct stat there {};
    StandingKind found = StandingKind::Nothing;
    if (::fstatat(folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        found = StandingKindOf(there.st_mode);
    } else if (errno != ENOENT) {
        return failedReplacement(errno);
    }
    if (found == StandingKind::Folder) return failedReplacement(EISDIR);
    if (found != StandingKind::Nothing && found != StandingKind::RegularFile) {
        FileReplacement result = failedReplacement(EEXIST);
        result.error = notAFileUnderNameReason(path, found);
        return result;
    }
    if (found == StandingKind::RegularFile) {
        // A file the user may neither write nor read.
        FileReplacement result = failedReplacement(EACCES);
        result.targetReadOnly = true;
        result.error = readOnlyFileReason(there.st_uid);
        return result;
    }
    const FolderNames names = FolderNames::of(folder.get(), FolderOfPath(target));
    QByteArray temporary;
    const int written = writeTemporary(
        names.through, -1, [&](int descriptor) { return writeBlocks(descriptor, blocks, calls); }, calls, temporary);
    if (written != 0) return failedReplacement(written);
    int error = calls.link(temporary, names.at(name));
    bool temporaryLeft = true;
    // A file system without hard links: the rename takes the name.
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK) {
        error = calls.rename(temporary, names.at(name));
        temporaryLeft = error != 0;
    }
    if (temporaryLeft) calls.remove(temporary);
    // Another save made the file meanwhile: this one begins again, over it.
    if (error == EEXIST && !lastAttempt) return std::nullopt;
    if (error != 0) return failedReplacement(error);
    return writtenIn(names.through, FileReplacement::Outcome::Renamed, calls);
}

// Runs work on the file under the path, open and locked for a save, once the look for a rewrite of it cut short has
// finished it (so that a torn file never becomes the backup, nor is added to) or refused it; the look's notice goes
// with the answer. A file replaced while the lock was waited for is opened anew; none opened: missing answers.
FileReplacement withLockedFile(const QString& path, const FileCalls& calls, WorkProgress* progress,
                               const std::function<std::optional<FileReplacement>(bool lastAttempt)>& missing,
                               const std::function<FileReplacement(LookedAtFile&)>& work) {
    for (int attempt = 1;; ++attempt) {
        const bool lastAttempt = attempt == kSaveAttempts;
        std::optional<LookedAtFile> file = LookedAtFile::open(path, calls);
        if (!file) {
            if (std::optional<FileReplacement> done = missing(lastAttempt)) return *done;
            continue;
        }
        const RewriteFileLock lock = lockForSaving(file->descriptor.get(), calls, progress);
        if (lock.state() == RewriteFileLock::State::Stopped) return cancelledReplacement();
        if (lock.state() == RewriteFileLock::State::Busy)
            return busyReplacement(path, !HeldExclusivelyByAnother(file->descriptor.get()));
        if (!NameLeadsTo(file->folder.get(), file->name, file->descriptor.get())) {
            // Another save's file, or none, is saved over; anything else put under the name is left as it is.
            struct stat there {};
            const bool found = ::fstatat(file->folder.get(), file->name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
            if (found && !S_ISREG(there.st_mode)) {
                FileReplacement result = failedReplacement(EBUSY);
                result.error = fileReplacedDuringSaveReason(path, QString());
                return result;
            }
            if (lastAttempt) return busyReplacement(path);
            continue;
        }
        // As it is now the lock is held: another's save may have changed it meanwhile.
        if (::fstat(file->descriptor.get(), &file->info) != 0) return failedReplacement(errno);
        const LookBeside look = FinishInterruptedRewriteOf(*file, lock.state(), calls);
        const InterruptedRewrite& found = look.rewrite;
        const bool refused = found.keepsFileFromUse() || found.readOnlyFromCopy();
        const FileNotice notice{InterruptedRewriteNotice(look, path).text, refused};
        FileReplacement result;
        if (notice.refused) {
            result.error = notice.text;
            result.targetReadOnly = found.readOnlyFromCopy() != nullptr;
        } else {
            result = work(*file);
        }
        result.notice = notice;
        return result;
    }
}

}  // namespace

FileReplacement replaceFile(const QString& path, const QByteArrayList& blocks, BackupOldFile backup,
                            const FileCalls& calls, WorkProgress* progress) {
    return withLockedFile(
        path, calls, progress,
        [&](bool lastAttempt) { return replaceMissing(path, blocks, lastAttempt, calls); },
        [&](LookedAtFile& file) { return replaceLocked(file, path, blocks, backup, calls, progress); });
}

FileReplacement appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls) {
    return withLockedFile(
        path, calls, nullptr, [](bool) { return std::optional<FileReplacement>(failedReplacement(ENOENT)); },
        [&](LookedAtFile& file) {
            int descriptor = -1;
            if (const int error = calls.openForAppending(PathThrough(file.descriptor.get(), file.path), descriptor);
                error != 0)
                return failedReplacement(error);
            struct stat opened {};
            int error = ::fstat(descriptor, &opened) != 0 ? errno : 0;
            if (error == 0 && !(FileIdentity::of(opened) == FileIdentity::of(file.info))) error = EBUSY;
            if (error == 0) error = calls.writeAll(descriptor, bytes.constData(), bytes.size());
            error = closeAfter(error, descriptor, calls);
            if (error != 0) return failedReplacement(error);
            FileReplacement result;
            result.outcome = FileReplacement::Outcome::RewrittenInPlace;
            return result;
        });
}

}  // namespace veredan
